/*
 * Lays out the catalogue's skins for a picture in two rows, nine in front and the rest on a raised
 * step behind, each with a name tag. The stage and the step come first, then one loop places each
 * skin from its index alone, so the catalogue's order is the order across the picture. The camera
 * is added last and frames both rows.
 */
#include "app/SkinsScene.h"

#include <string>

#include "app/DevStage.h"
#include "characters/SkinBuilder.h"
#include "characters/SkinCatalogue.h"
#include "platform/base/Enum.h"
#include "platform/object/Animator.h"
#include "platform/object/Scene.h"
#include "platform/render/Camera.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/NameTag.h"

namespace kivo::app {

void BuildSkinsScene(Scene& scene, const char* state) {
    DressDevStage(scene, {45, 160, 0}, Color::FromHex(0xf6e7f0), 60, {0, 0, 0});

    // The back row stands on a step.
    constexpr float kStepHeight = 0.7f;
    // The box is centred at half its height, so its base lies at 0 and its top at 0.7, the height
    // at which the back row is placed.
    GameObject& stand = scene.CreateGameObject("Step");
    stand.transform().SetPosition({0, kStepHeight / 2, -2.2f});
    stand.AddComponent<MeshRenderer>(
        MeshDesc{MeshShape::RoundedBox, {15, kStepHeight, 2.2f}, 0.15f, 0},
        Material::Lit(Color::FromHex(0xc9b8f0)));

    const SkinCatalogue& catalogue = SkinCatalogue::Shipped();
    const auto& skins = catalogue.skins();
    const std::string wanted = state ? state : "Idle";
    for (size_t i = 0; i < skins.size(); ++i) {
        const SkinDesign& design = *skins[i];
        const bool back = i >= 9;
        const size_t column = back ? i - 9 : i;
        // The subtraction runs only for an index of 9 or more, so it cannot wrap. With seventeen
        // skins the back row counts 8, and its column 0 gets x = 3.5 * 1.45 = 5.075.
        const size_t count = back ? skins.size() - 9 : 9;
        // The camera looks down -z, so the world's -x is on the right of the picture.
        const float x = -(static_cast<float>(column) - (static_cast<float>(count) - 1) / 2) * 1.45f;
        const float step = back ? kStepHeight : 0;
        GameObject& skin = scene.Instantiate(*catalogue.Template(design.type),
                                             {x, step, back ? -2.0f : 0}, math::Identity());
        Animator* animator = skin.GetComponent<Animator>();
        // Idle, like a name not listed here, sets no parameter and leaves the animator as
        // instantiated.
        if (wanted == "Run") {
            animator->SetBool("isRunning", true);
        } else if (wanted == "Win") {
            animator->SetBool("win", true);
        } else if (wanted == "Opening") {
            animator->SetBool("isOpenning", true);
        }
        NameTag& tag = skin.AddComponent<NameTag>(EnumName(design.type));
        tag.offset = {0, design.Height() + 0.35f, 0};
    }

    GameObject& cameraObject = scene.CreateGameObject("Main Camera");
    cameraObject.transform().SetPosition({0, 3.2f, 10.5f});
    cameraObject.transform().LookAt({0, 1.0f, -1});
    Camera& camera = cameraObject.AddComponent<Camera>();
    camera.mainCamera = true;
    camera.fieldOfView = 40;
}

}  // namespace kivo::app
