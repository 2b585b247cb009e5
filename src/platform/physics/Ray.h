#pragma once

// The ray type is shared with the cameras.
#include "platform/base/Ray.h"
