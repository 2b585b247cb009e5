#pragma once

#include "platform/object/Component.h"
#include "platform/object/Ref.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiEvent.h"

namespace kivo {

// The countdown before the race: shows countDownFrom, counts down the seconds
// and calls onCountDownFinished once on the step after it showed 0.
class StartMatchCountDown : public Component {
  public:
    ui::UiEvent<> onCountDownFinished;
    int countDownFrom = 3;
    Ref<ui::Text> countDownText;

    // Starts the countdown again, cancelling one that is running.
    void StartCountDown();

  private:
    Routine CountDown(float remaining);
    void Show(int value);

    Coroutine countDown_;
};

}  // namespace kivo
