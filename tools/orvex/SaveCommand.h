#pragma once

// orvex save [--incremental] [--password PW] [--encrypt 40|128 --user-password U
//            --owner-password O --allow LIST] IN OUT
int RunSaveCommand(int argc, char** argv);
