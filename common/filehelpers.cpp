#include "common/filehelpers.h"
