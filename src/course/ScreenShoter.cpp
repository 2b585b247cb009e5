/*
 * Turns a press of S into a capture request, probing the screenshots folder for a free name.
 */
#include "course/ScreenShoter.h"

#include <filesystem>
#include <system_error>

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
    const std::filesystem::path& folder = DataFolder::Current();
    if (folder.empty()) {
        // The number is used up here too, so repeated presses log different names.
        Log::Warning("No data folder to save {} in", FileName(currentNumber++));
        return;
    }
    // Shots of an earlier run keep their files: the number goes on past them.
    const std::filesystem::path shots = folder / "screenshots";
    std::error_code error;
    // With the error_code overload a failed lookup gives false instead of throwing, which ends the
    // loop.
    while (std::filesystem::exists(shots / FileName(currentNumber), error)) {
        ++currentNumber;
    }
    RequestScreenCapture((shots / FileName(currentNumber++)).string());
}

}  // namespace kivo
