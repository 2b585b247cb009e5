#pragma once

#include "platform/base/Enum.h"
#include "platform/object/Ref.h"

namespace kivo {

class Popup;

// The popups the popup controller knows. Subscription and Policy open over
// the popup below (it stays visible); the back key never closes Policy.
KIVO_ENUM(PopupTitle, Settings = 0, Subscription = 1, SlimesShowcase = 2, Policy = 3, Slime = 4,
          RewardedVideo = 5)

// A popup and its title; an empty record has no popup.
struct PopupData {
    PopupTitle popupTitle = PopupTitle::Settings;
    Ref<Popup> popup;

    bool operator==(const PopupData& other) const {
        return popupTitle == other.popupTitle && popup.get() == other.popup.get();
    }
};

// Raised (PopupData bus) with the closed popup's data every time a popup is closed.
KIVO_ENUM(PopupControllerEvent, OnBack = 0)

}  // namespace kivo
