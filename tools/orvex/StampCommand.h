#pragma once

// orvex stamp --text TEXT | --image FILE.jpg --rect X,Y,W,H [--pages RANGE] [--at X,Y]
//             [--unit mm|pt|in|px|twips] [--font NAME --size N --color NAME|#RRGGBB]
//             [--angle DEG] [--opacity A] [--formatted] [--password PW] IN OUT
int RunStampCommand(int argc, char** argv);
