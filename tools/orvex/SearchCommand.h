#pragma once

// orvex search [--case-sensitive] [--whole-words] [--pages RANGE] [--password PW] [--json]
//              QUERY FILE
// Exit status 0 when something was found, 1 when nothing was, 2 on an error.
int RunSearchCommand(int argc, char** argv);
