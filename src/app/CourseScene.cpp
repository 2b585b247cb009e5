/*
 * Builds a view of one course block: the block at the origin, three characters near its entry and
 * a main camera behind them. Positions along z derive from the design's length, so the framing
 * adapts to the block. The catalogue is loaded once and reused by later calls, and an unknown
 * block throws before anything is added to the scene.
 */
#include "app/CourseScene.h"

#include <memory>

#include "app/DevStage.h"
#include "characters/SkinCatalogue.h"
#include "course/CourseCatalogue.h"
#include "platform/assets/AssetError.h"
#include "platform/assets/Assets.h"
#include "platform/object/Scene.h"
#include "platform/render/Camera.h"

namespace kivo::app {

void BuildCourseScene(Scene& scene, const std::string& blockId) {
    // The copies point at the catalogue's templates, which live as long as the process.
    static const std::shared_ptr<const CourseCatalogue> catalogue =
        CourseCatalogue::Load(Assets::Path("course"));
    const BlockDesign* design = catalogue->FindDesign(blockId);
    if (!design) {
        throw AssetError("course/blocks/" + blockId + ".json", "", "no such block");
    }
    DressDevStage(scene, {50, 125, 0}, Color::FromHex(0xd8ccf6), 600, {0, -10.5f, 0});

    scene.Instantiate(*catalogue->FindBlock(blockId)->block.blockTemplate, {0, 0, 0},
                      math::Identity());

    // The block is centred on z = 0. A length of 20 puts the entry at -10, the characters at -7,
    // -5.5 and -4, and the camera at -19, looking at -1.
    const float entry = -design->length() / 2;
    const SkinCatalogue& skins = SkinCatalogue::Shipped();
    const CharacterType types[] = {CharacterType::Pepper, CharacterType::Banana,
                                   CharacterType::Egg};
    const float xs[] = {0, -4, 4};
    for (size_t i = 0; i < 3; ++i) {
        scene.Instantiate(*skins.Template(types[i]), {xs[i], 0, entry + 3 + 1.5f * i},
                          math::Identity());
    }

    GameObject& cameraObject = scene.CreateGameObject("Main Camera");
    cameraObject.transform().SetPosition({0, 13, entry - 9});
    cameraObject.transform().LookAt({0, 0, entry + design->length() * 0.45f});
    Camera& camera = cameraObject.AddComponent<Camera>();
    camera.mainCamera = true;
    camera.fieldOfView = 60;
}

}  // namespace kivo::app
