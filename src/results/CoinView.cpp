/*
 * Writes the given count to the label and restarts the particles on each call, even for an
 * unchanged count; empty references are skipped.
 */
#include "results/CoinView.h"

#include "platform/base/Format.h"
#include "platform/render/ParticleSystem.h"

namespace kivo {

void CoinView::UpdateCoinsCoint(int count) {
    if (ui::Text* label = coinsCountText.get()) {
        label->text = Format("{0}", count);
    }
    if (ParticleSystem* p = particles.get()) {
        p->Stop();
        p->Clear();
        p->time = 0;
        p->Play();
    }
}

}  // namespace kivo
