/*
 * Swaps the runner's visible skin when a character is selected in the store. Awake finds the
 * runner's components and subscribes ApplySkinForType to the selection event. That method hides
 * the old skin, passes the new skin's parts to the effect, movement and character components, and
 * ends with the OnSkinApplied hook, which the preview class extends.
 */
#include "characters/CharacterSkinController.h"

#include <algorithm>

#include "characters/AIController.h"
#include "characters/Character.h"
#include "characters/CharacterMovement.h"
#include "characters/CharacterVFX.h"
#include "characters/Respawnable.h"
#include "core/GameEventsSystem.h"
#include "platform/object/Animator.h"
#include "platform/render/ParticleSystem.h"

namespace kivo {

void CharacterSkinController::SetCharacter(Character* value) {
    character = value;
}

void CharacterSkinController::SetCurrentAnimator(Animator* value) {
    currentAnimator = value;
}

void CharacterSkinController::Awake() {
    // An object with an AIController never subscribes, so the player's choice in the store leaves
    // it alone.
    if (GetComponent<AIController>()) {
        return;
    }
    character = GetComponent<Character>();
    characterVfx = GetComponent<CharacterVFX>();
    characterMovement = GetComponent<CharacterMovement>();
    GameEventsSystem<StoreControllerEvent, CharacterType>::Instance().Subscribe(
        StoreControllerEvent::OnCharacterSelected,
        {this, &CharacterSkinController::ApplySkinForType}, true);
}

void CharacterSkinController::ApplySkinForType(CharacterType type) {
    auto entry = std::find_if(skinsData.begin(), skinsData.end(),
                              [type](const CharacterSkinData& d) { return d.type == type; });
    if (entry == skinsData.end()) {
        return;
    }
    // The old skin is hidden while currentSkin still refers to it. Selecting the same skin again
    // hides it here and shows it again below.
    if (GameObject* shown = currentSkin.get()) {
        shown->SetActive(false);
    }
    // Each component is optional: a missing one is skipped and the rest of the switch goes on.
    if (CharacterVFX* vfx = characterVfx.get()) {
        vfx->defaultDeathEffect = entry->deathFx;
    }
    if (CharacterMovement* movement = characterMovement.get()) {
        movement->UpdateAnimator(entry->animator.get());
    }
    currentSkin = entry->ragdoll;
    // Set before OnSkinApplied runs, because the preview's override reads it through
    // CurrentAnimator.
    currentAnimator = entry->animator;
    GameObject* ragdoll = currentSkin.get();
    if (ragdoll) {
        ragdoll->SetActive(true);
    }
    if (Character* c = character.get()) {
        c->UpdateAnimator(entry->animator.get());
        c->UpdateRagdoll(ragdoll);
        c->SetCharacterType(type);
        // The respawn comes after the new animator, ragdoll and type are handed over, so it works
        // on the new skin, and it uses the present position to keep the runner in place.
        if (Respawnable* respawnable = c->GetRespawnable()) {
            respawnable->Respawn(c->transform().position());
        }
    }
    if (ragdoll) {
        OnSkinApplied(*ragdoll);
    }
}

void CharacterSkinController::OnSkinApplied(GameObject& ragdoll) {
    Character::SetRagdollEnabled(ragdoll, false);
}

void NewCharacterSkinController::OnSkinApplied(GameObject& ragdoll) {
    CharacterSkinController::OnSkinApplied(ragdoll);
    // The base class has already put the ragdoll to rest, and CurrentAnimator is the new skin's by
    // now.
    if (Animator* animator = CurrentAnimator()) {
        animator->SetBool("isOpenning", true);
    }
}

}  // namespace kivo
