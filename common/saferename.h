#pragma once

#include <QString>

// The ways a rename can be made without overwriting a file, strongest first. A file system that
// refuses one way is asked the next.
enum class RenameMethod
{
    NoReplace,      // one atomic rename that the kernel refuses when the target exists
    LinkThenUnlink, // a hard link (refused when the target exists), then the old name removed
    TestThenRename, // a plain rename after an existence test: only for file systems that offer neither
};

struct RenameOutcome
{
    bool ok = false;
    int error = 0;                                 // errno of the refusal
    RenameMethod method = RenameMethod::NoReplace; // the way that settled it
};

// Renames source to target and never replaces an existing target, starting with the given method
// and falling back only when the file system cannot do it.
RenameOutcome SafeRename(const QString& source, const QString& target,
                         RenameMethod first = RenameMethod::NoReplace);

// The description an error report shows for a refused rename.
QString RenameErrorText(int error);
