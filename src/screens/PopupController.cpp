/*
 * Keeps the open popups in a vector whose front is the top and shows or hides them as it changes.
 * Open and Close both end in TryOpenActivePopup, which announces the front entry and shows it.
 * Start pushes the root first, and the Close without arguments refuses to remove it. Popups are
 * looked up by title in popupsData, so a title missing there still takes a place in the stack but
 * shows nothing.
 */
#include "screens/PopupController.h"

#include <algorithm>

#include "core/GameEventsSystem.h"
#include "platform/input/Input.h"
#include "screens/Popup.h"

namespace kivo {

void PopupController::Start() {
    Open(rootPopupData.popupTitle);
}

void PopupController::Update() {
    if (Input::GetKeyDown(Key::Back) && !activePopups_.empty() &&
        activePopups_.front().popupTitle != PopupTitle::Policy) {
        Close();
    }
}

void PopupController::Open(PopupTitle popupTitle) {
    if (!activePopups_.empty() && popupTitle != PopupTitle::Subscription &&
        popupTitle != PopupTitle::Policy) {
        SetVisible(activePopups_.front().popupTitle, false);
    }
    activePopups_.insert(activePopups_.begin(), GetPopupData(popupTitle));
    TryOpenActivePopup();
}

// Also runs when a popup below the top is closed, so listeners can hear the same top title again.
void PopupController::TryOpenActivePopup() {
    if (activePopups_.empty()) {
        return;
    }
    const PopupTitle top = activePopups_.front().popupTitle;
    OnPopupChanged.Invoke(top);
    SetVisible(top, true);
}

void PopupController::SetVisible(PopupTitle popupTitle, bool visible) {
    if (Popup* popup = GetPopupData(popupTitle).popup.get()) {
        popup->SetVisible(visible);
    }
}

void PopupController::Close() {
    if (!activePopups_.empty() && activePopups_.front().popupTitle != rootPopupData.popupTitle) {
        // The entry is copied because the called Close erases it from the vector and still needs
        // its data for the OnBack event.
        Close(PopupData(activePopups_.front()));
    }
}

void PopupController::Close(PopupTitle popupTitle) {
    Close(GetPopupData(popupTitle));
}

// A record counts as open only if both title and popup match, but the erase goes by title alone
// and so removes repeated entries together.
void PopupController::Close(const PopupData& popupData) {
    if (std::find(activePopups_.begin(), activePopups_.end(), popupData) == activePopups_.end()) {
        return;
    }
    SetVisible(popupData.popupTitle, false);
    std::erase_if(activePopups_, [&popupData](const PopupData& entry) {
        return entry.popupTitle == popupData.popupTitle;
    });
    GameEventsSystem<PopupControllerEvent, PopupData>::Instance().Raise(
        PopupControllerEvent::OnBack, popupData);
    TryOpenActivePopup();
}

void PopupController::CloseAll() {
    // The count is taken first because the stack shrinks in the loop. With two popups over the
    // root it is 3, and the third Close finds the root on top and does nothing.
    const size_t open = activePopups_.size();
    for (size_t i = 0; i < open; ++i) {
        Close();
    }
}

void PopupController::HideCurrent(bool hide) {
    if (hide) {
        if (!activePopups_.empty()) {
            SetVisible(activePopups_.front().popupTitle, false);
        }
    } else {
        TryOpenActivePopup();
    }
}

void PopupController::ToggleHiddenceCurrent() {
    if (activePopups_.empty()) {
        return;
    }
    Popup* popup = GetPopupData(activePopups_.front().popupTitle).popup.get();
    HideCurrent(popup && popup->IsVisible());
}

PopupData PopupController::GetPopupData(PopupTitle popupTitle) const {
    for (const PopupData& data : popupsData) {
        if (data.popupTitle == popupTitle) {
            return data;
        }
    }
    return PopupData{popupTitle, nullptr};
}

bool PopupController::IsOpen(PopupTitle popupTitle) const {
    return std::any_of(activePopups_.begin(), activePopups_.end(),
                       [popupTitle](const PopupData& d) { return d.popupTitle == popupTitle; });
}

}  // namespace kivo
