#pragma once

#include <QString>
#include <QtGlobal>

class NameLimits;

// The file name cut to at most maxBytes bytes of the file system's encoding, ".pdf" kept: cut
// between two characters, back to a space when one lies in the last fifth of what is kept, and
// without spaces or dots at the end. A name that fits, or a limit too small to keep anything,
// leaves the name as it is.
QString FitName(const QString& name, qsizetype maxBytes);

// The target path with its file name fitted to the limit of its folder.
QString FitToFolder(const QString& target, NameLimits& limits);
