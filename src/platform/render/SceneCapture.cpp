#include "platform/render/SceneCapture.h"

#include <vector>

namespace kivo {

ui::Sprite SceneCapture::Picture() {
    if (ui::Sprite found = ui::Sprite::Find(textureName)) {
        return found;
    }
    return ui::Sprite::Create(textureName, width, height,
                              std::vector<uint8_t>(static_cast<size_t>(width * height * 4), 0));
}

}  // namespace kivo
