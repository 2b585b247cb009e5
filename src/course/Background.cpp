/*
 * Measures the screen once in Awake and draws the texture over that same rectangle in each OnGUI.
 */
#include "course/Background.h"

#include "platform/input/Input.h"

namespace kivo {

void Background::Awake() {
    _rect = {0, 0, static_cast<float>(Input::screenWidth()),
             static_cast<float>(Input::screenHeight())};
}

void Background::OnGUI() {
    ui::Gui::DrawTexture(_rect, _texture, /*alphaBlend=*/true);
    ui::Gui::DrawTexture(_rect, _texture);
}

}  // namespace kivo
