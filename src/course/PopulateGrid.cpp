/*
 * Instantiates the copies once, in Start, as children of its own transform.
 */
#include "course/PopulateGrid.h"

#include "platform/object/Scene.h"

namespace kivo {

void PopulateGrid::Start() {
    if (!cardTemplate) {
        return;
    }
    for (int i = 0; i < cardNumber; ++i) {
        scene().Instantiate(*cardTemplate, &transform());
    }
}

}  // namespace kivo
