/*
 * Turns clicks on the rate prompt into its two events: the later and close buttons raise the same
 * one, and the rate button sends the rating held at the moment of the click. Start also paints the
 * stars to match the initial rating, five by default.
 */
#include "screens/RateScreen.h"

#include "platform/base/Format.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"
#include "screens/StarsView.h"

namespace kivo {

void RateScreen::Setup(int reward) {
    if (ui::Text* text = mainText.get()) {
        text->text = Format("+{0}", reward);
    }
}

void RateScreen::Start() {
    if (ui::Button* later = laterButton.get()) {
        later->onClick.AddListener([this] { OnRemindLaterClicked.Invoke(); });
    }
    if (ui::Button* close = closeButton.get()) {
        close->onClick.AddListener([this] { OnRemindLaterClicked.Invoke(); });
    }
    if (ui::Button* rate = rateButton.get()) {
        rate->onClick.AddListener([this] { OnRatingSelected.Invoke(rating); });
    }
    if (StarsView* stars = starsView.get()) {
        stars->OnSelected(rating);
        stars->OnRatingSelected.AddListener([this](int value) { rating = value; });
    }
}

}  // namespace kivo
