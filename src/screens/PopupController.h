#pragma once

#include <vector>

#include "platform/object/Component.h"
#include "platform/ui/UiEvent.h"
#include "screens/PopupTitle.h"

namespace kivo {

// A stack of open popups over a root popup that always stays at the bottom.
// Opening a popup hides the one below (except the overlays Subscription and
// Policy); closing the top one shows the one below again; the back key
// (Escape on the desktop) closes the top popup unless it is Policy.
class PopupController : public Component {
  public:
    // The known popups, and the bottom one.
    std::vector<PopupData> popupsData;
    PopupData rootPopupData;
    // Raised with the title of each popup that becomes the visible top.
    ui::UiEvent<PopupTitle> OnPopupChanged;

    void Open(PopupTitle popupTitle);
    // Closes the top popup unless it is the root.
    void Close();
    void Close(PopupTitle popupTitle);
    void Close(const PopupData& popupData);
    // Closes every popup above the root.
    void CloseAll();
    void HideCurrent(bool hide);
    void ToggleHiddenceCurrent();
    // The first known popup with the title; an empty record when none.
    PopupData GetPopupData(PopupTitle popupTitle) const;

    // Index 0 is the top.
    const std::vector<PopupData>& activePopups() const { return activePopups_; }
    // Whether a popup with the title is on the stack.
    bool IsOpen(PopupTitle popupTitle) const;

    void Start() override;
    void Update() override;

  private:
    void TryOpenActivePopup();
    void SetVisible(PopupTitle popupTitle, bool visible);

    std::vector<PopupData> activePopups_;
};

}  // namespace kivo
