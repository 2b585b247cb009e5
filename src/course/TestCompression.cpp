#include "course/TestCompression.h"
