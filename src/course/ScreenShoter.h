#pragma once

#include <string>

#include "platform/object/Component.h"

namespace kivo {

// Saves a screenshot into the data folder's screenshots/ when S is pressed,
// under the next number whose file is not there yet.
class ScreenShoter : public Component {
  public:
    // The number of the next screenshot, shared by every instance.
    static inline int currentNumber = 0;

    // "ScreenShot_<number>.png".
    static std::string FileName(int number);

    void Update() override;
};

}  // namespace kivo
