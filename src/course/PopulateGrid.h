#pragma once

#include "platform/object/Component.h"
#include "platform/object/ObjectTemplate.h"

namespace kivo {

// Fills its object with copies of a card template.
class PopulateGrid : public Component {
  public:
    const ObjectTemplate* cardTemplate = nullptr;
    int cardNumber = 10;

    void Start() override;
};

}  // namespace kivo
