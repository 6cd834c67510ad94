#pragma once

// The passes a front end runs, each handed the host it runs for and the program's context.
#include "engine/passes/passcontext.h"
#include "engine/passes/passhost.h"
#include "engine/passes/preview.h"
#include "engine/passes/renamepass.h"
#include "engine/passes/undo.h"
