#pragma once

#include "common/result.h"
#include "common/runner.h"
#include "engine/tools/tooltypes.h"

#include <QString>

// Whether a pass can run the tool: it is found and a copy in the temporary folder really runs.
// The failure's reason is the one message the user sees; it is empty when the user quit meanwhile.
Result<void> CheckTool(Tool tool, const RunSettings& settings = {});

// The resource the processor width selects: 101/102 for the text tool, 103/104 for the
// information tool (the second of each pair on a 64-bit system).
int ToolResourceId(Tool tool);
// Makes sure the temporary folder holds the tool as "pdfinfo.exe" or "pdftotext.exe"; an
// existing copy is left alone.
void EnsureTool(Tool tool);
// The same for another folder of ours (a slot of a preview that runs tools side by side).
void EnsureToolIn(Tool tool, const QString& folder);
ToolIdentity IdentifyTool(Tool tool);
