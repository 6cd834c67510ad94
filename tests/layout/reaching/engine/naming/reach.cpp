// Naming is a leaf: reaching into the passes must fail the layout check.
#include "engine/passes/passes.h"
