// The tuning reader on any text: parsed, read into the settings records of
// the game's components as the scene builder reads them, then checked for
// unread keys. Only TuningError may come out.

#include <cstddef>
#include <cstdint>
#include <string>

#include "characters/FollowTransform.h"
#include "core/Tuning.h"
#include "match/CameraManager.h"
#include "match/GameManager.h"
#include "match/MatchmakingStatus.h"
#include "store/StoreController.h"

namespace {

template <typename T>
void ReadSettings(kivo::Tuning& tuning, const char* name) {
    decltype(T::settings) settings;
    tuning.Component(name).Read(settings);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    try {
        kivo::Tuning tuning = kivo::Tuning::Parse(text, "tuning.json");
        ReadSettings<kivo::GameManager>(tuning, "GameManager");
        ReadSettings<kivo::CameraManager>(tuning, "CameraManager");
        ReadSettings<kivo::FollowTransform>(tuning, "FollowTransform");
        ReadSettings<kivo::MatchmakingStatus>(tuning, "MatchmakingStatus");
        ReadSettings<kivo::StoreController>(tuning, "StoreController");
        tuning.CheckAllRead();
    } catch (const kivo::TuningError&) {
    }
    return 0;
}
