/*
 * Finds or reserves the texture by name, so captures sharing a name share one picture, whatever
 * their sizes.
 */
#include "platform/render/SceneCapture.h"

#include <vector>

namespace kivo {

ui::Sprite SceneCapture::Picture() {
    if (ui::Sprite found = ui::Sprite::Find(textureName)) {
        return found;
    }
    ui::TextureStore::Reserve(textureName, width, height);
    return ui::Sprite::Find(textureName);
}

}  // namespace kivo
