#pragma once

#include "platform/object/Component.h"
#include "platform/object/Ref.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiEvent.h"

namespace kivo {

// StartMatchCountDown's tuning values; a scene reads them from its tuning file's
// "StartMatchCountDown" section.
struct StartMatchCountDownSettings {
    int countDownFrom = 3;

    template <typename Fields>
    void Describe(Fields& field) {
        field("countDownFrom", countDownFrom);
    }
};

// The countdown before the race: shows countDownFrom, counts down the seconds
// and calls onCountDownFinished once on the step after it showed 0. Each new
// number above 0 beeps; the start sounds as it finishes.
class StartMatchCountDown : public Component {
  public:
    ui::UiEvent<> onCountDownFinished;
    StartMatchCountDownSettings settings;
    Ref<ui::Text> countDownText;

    // Starts the countdown again, cancelling one that is running.
    void StartCountDown();

  private:
    Routine CountDown(float remaining);
    void Show(int value);

    Coroutine countDown_;
    int shown_ = -1;
};

}  // namespace kivo
