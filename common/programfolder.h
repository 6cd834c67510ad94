#pragma once

#include <QString>

// Where the program's data files ("Samples", "HAND-M.CUR", "drag.ico", "x/o.cjs") lie: the
// executable's folder in the build tree, <prefix>/share/pendrel in an installed tree.
QString ProgramFolder();
// The same answer for an executable in the given folder: its ../share/pendrel when that folder
// exists, else the executable's folder itself.
QString ProgramFolderFor(const QString& executableFolder);
