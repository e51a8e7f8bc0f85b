#pragma once

// orvex text [--pages RANGE] [--password PW] FILE
int RunTextCommand(int argc, char** argv);
