#pragma once

// orvex info [--pages RANGE] [--password PW] FILE
int RunInfoCommand(int argc, char** argv);
