#include "engine/nametemplate.h"
