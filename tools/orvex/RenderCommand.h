#pragma once

// orvex render [--pages RANGE] [--dpi N] [--rotate DEG] [--password PW] [--recorded]
//              --out PATTERN FILE
int RunRenderCommand(int argc, char** argv);
