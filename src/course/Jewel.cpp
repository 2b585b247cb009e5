/*
 * Pays one jewel unit when a Character without an AIController enters the trigger. The vibration,
 * sound and effects come first and the event last; a missing effect or model is skipped without
 * stopping the payment.
 */
#include "course/Jewel.h"

#include "characters/AIController.h"
#include "characters/Character.h"
#include "core/GameEventsSystem.h"
#include "course/JewelEvent.h"
#include "platform/audio/SoundLibrary.h"
#include "platform/physics/Collider.h"
#include "services/SoundManager.h"
#include "services/VibroControllerHelper.h"

namespace kivo {

void Jewel::OnTriggerEnter(Collider& other) {
    GameObject& object = other.gameObject();
    // Bots are told apart by their AIController, so a player's runner carrying one would collect
    // nothing.
    if (!object.GetComponent<Character>() || object.GetComponent<AIController>()) {
        return;
    }
    VibroControllerHelper::PlayShort();
    SoundManager::PlayGameSound(SoundLibrary::Coin(), 0.6f);
    if (ParticleSystem* effect = collectJewelEffect.get()) {
        effect->Play();
    }
    if (GameObject* model = view.get()) {
        model->SetActive(false);
    }
    if (ParticleSystem* effect = baseEffect.get()) {
        effect->Stop();
    }
    GameEventsSystem<JewelEvent, int>::Instance().Raise(JewelEvent::Collected, 1);
}

}  // namespace kivo
