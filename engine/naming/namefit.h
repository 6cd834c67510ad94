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

// The name with " (n)" before its ".pdf" (at its end when it has none), the part before cut as
// FitName cuts so that the whole fits in maxBytes bytes.
QString NumberedName(const QString& name, int n, qsizetype maxBytes);
// The target path with " (n)" set into its file name, fitted to the limit of its folder.
QString NumberedInFolder(const QString& target, int n, NameLimits& limits);
