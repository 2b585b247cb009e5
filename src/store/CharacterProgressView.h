#pragma once

#include "platform/object/Component.h"

namespace kivo {

// Marks the objects that show a character's progress; it has no behaviour.
class CharacterProgressView : public Component {};

}  // namespace kivo
