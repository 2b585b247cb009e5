#pragma once

namespace kivo {

// One-line access to the game manager's haptics controller; does nothing when
// there is none.
class VibroControllerHelper {
  public:
    static void PlayShort();
    static void PlayLong();
    static void SetVibroEnabled(bool isEnabled);
};

}  // namespace kivo
