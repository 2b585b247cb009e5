/*
 * Runs a restartable countdown as a coroutine: StartCountDown shows the first number, CountDown
 * subtracts frame time, and Show updates the label and beeps on a change.
 */
#include "match/StartMatchCountDown.h"

#include <cmath>

#include "platform/audio/SoundLibrary.h"
#include "platform/base/Format.h"
#include "platform/time/Time.h"
#include "services/SoundManager.h"

namespace kivo {

void StartMatchCountDown::StartCountDown() {
    StopCoroutine(countDown_);
    countDown_ = {};
    // -1 differs from every number that beeps, so restarting at the same number beeps again.
    shown_ = -1;
    Show(settings.countDownFrom);
    countDown_ = StartCoroutine(CountDown(static_cast<float>(settings.countDownFrom)));
}

Routine StartMatchCountDown::CountDown(float remaining) {
    while (remaining > 0) {
        remaining -= Time::deltaTime();
        // Rounding up keeps 3 on the label while 2.98 remains, and Show stays silent for the
        // repeat.
        Show(static_cast<int>(std::ceil(remaining)));
        co_await WaitForEndOfFrame{};
    }
    SoundManager::PlayGameSound(SoundLibrary::CountdownGo(), 0.6f);
    onCountDownFinished.Invoke();
}

void StartMatchCountDown::Show(int value) {
    if (value != shown_ && value > 0) {
        SoundManager::PlayGameSound(SoundLibrary::CountdownBeep(), 0.45f);
    }
    shown_ = value;
    if (ui::Text* label = countDownText.get()) {
        label->text = Format("{0}", value);
    }
}

}  // namespace kivo
