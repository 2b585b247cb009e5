#include "match/StartMatchCountDown.h"

#include <cmath>

#include "platform/base/Format.h"
#include "platform/time/Time.h"

namespace kivo {

void StartMatchCountDown::StartCountDown() {
    StopCoroutine(countDown_);
    countDown_ = {};
    Show(settings.countDownFrom);
    countDown_ = StartCoroutine(CountDown(static_cast<float>(settings.countDownFrom)));
}

Routine StartMatchCountDown::CountDown(float remaining) {
    while (remaining > 0) {
        remaining -= Time::deltaTime();
        Show(static_cast<int>(std::ceil(remaining)));
        co_await WaitForEndOfFrame{};
    }
    onCountDownFinished.Invoke();
}

void StartMatchCountDown::Show(int value) {
    if (ui::Text* label = countDownText.get()) {
        label->text = Format("{0}", value);
    }
}

}  // namespace kivo
