/*
 * Kills a Character whose collider enters the trigger, passing on the box's type; other colliders
 * change nothing.
 */
#include "course/DeathBox.h"

#include "characters/Character.h"
#include "platform/object/GameObject.h"
#include "platform/physics/Collider.h"

namespace kivo {

void DeathBox::OnTriggerEnter(Collider& other) {
    if (Character* character = other.gameObject().GetComponent<Character>()) {
        character->Die(type);
    }
}

}  // namespace kivo
