#pragma once

#include "platform/object/Component.h"

namespace kivo {

// A placeholder component of the authored scenes; it does nothing.
class TestCompression : public Component {};

}  // namespace kivo
