/*
 * Sets two objects to opposite states; a missing one is skipped without affecting the other.
 */
#include "course/ActiveModel.h"

namespace kivo {

void ActiveModel::Set(bool IsActive) {
    if (GameObject* on = Actived.get()) {
        on->SetActive(IsActive);
    }
    if (GameObject* off = Deactivated.get()) {
        off->SetActive(!IsActive);
    }
}

}  // namespace kivo
