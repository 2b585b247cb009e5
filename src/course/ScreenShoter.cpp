#include "course/ScreenShoter.h"

#include "platform/base/Log.h"
#include "platform/input/Input.h"
#include "platform/prefs/DataFolder.h"
#include "platform/render/ScreenCapture.h"

namespace kivo {

std::string ScreenShoter::FileName(int number) {
    return "ScreenShot_" + std::to_string(number) + ".png";
}

void ScreenShoter::Update() {
    if (!Input::GetKeyDown(Key::S)) {
        return;
    }
    const std::string name = FileName(currentNumber++);
    const std::filesystem::path& folder = DataFolder::Current();
    if (folder.empty()) {
        Log::Warning("No data folder to save {} in", name);
        return;
    }
    RequestScreenCapture((folder / "screenshots" / name).string());
}

}  // namespace kivo
