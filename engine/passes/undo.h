#pragma once

#include "engine/passes/renamepass.h"

#include <QString>

class PassHost;
struct PassContext;

// Takes back the renames of the recorded pass `id` (the newest one not undone when empty), as a
// rename pass of its own: newest rename first, never overwriting.
RenameResult RunUndo(PassHost& host, const PassContext& context, const QString& id = {});
