#pragma once

#include <QString>

// Where the program's data files ("Samples", "HAND-M.CUR", "drag.ico", "x/o.cjs") lie: the
// executable's folder in the build tree, <prefix>/share/pendrel in an installed tree.
QString ProgramFolder();
