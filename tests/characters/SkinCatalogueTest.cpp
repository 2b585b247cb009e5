/*
 * Checks that the shipped catalogue gives a complete skin for each character, that parsing small
 * texts yields the right content keys and faults, and that an instantiated skin animates its
 * bones. The parsing tests build their text with File from one Pepper skin plus variants of it,
 * then change only the piece under test. The animation tests share a fixture that puts the
 * Cucumber skin in a drawn scene; they set animator flags, run frames and read the bone transforms
 * back.
 */
#include "characters/SkinCatalogue.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "characters/SkinAnimation.h"
#include "characters/SkinBuilder.h"
#include "platform/assets/AssetError.h"
#include "platform/loop/Engine.h"
#include "platform/object/Animator.h"
#include "platform/object/Scene.h"
#include "platform/physics/CharacterJoint.h"
#include "platform/physics/Rigidbody.h"

namespace kivo {
namespace {

TEST(SkinCatalogueTest, TheShippedFileHasASkinWithHipsForEveryCharacter) {
    const SkinCatalogue& catalogue = SkinCatalogue::Shipped();
    ASSERT_EQ(catalogue.skins().size(), 17u);
    Engine engine;
    // Collects the types seen. A repeated type would leave fewer than 17 entries here, which the
    // count of skins alone would not show.
    std::set<CharacterType> types;
    for (const auto& design : catalogue.skins()) {
        types.insert(design->type);
        const ObjectTemplate* t = catalogue.Template(design->type);
        ASSERT_NE(t, nullptr);
        GameObject& skin = engine.scene().Instantiate(*t);
        SCOPED_TRACE(skin.name);
        EXPECT_EQ(skin.name, "Skin_" + EnumName(design->type));
        EXPECT_NE(skin.GetComponent<Animator>(), nullptr);
        Transform* hips = skin.transform().Find("Hips");
        ASSERT_NE(hips, nullptr);
        EXPECT_EQ(hips->parent(), &skin.transform());
        EXPECT_NE(hips->gameObject().GetComponent<Rigidbody>(), nullptr);
        EXPECT_EQ(skin.GetComponent<CharacterSkin>()->type, design->type);
        // A trunk and four limbs, each limb joined to the trunk; all at rest.
        auto bodies = skin.GetComponentsInChildren<Rigidbody>();
        EXPECT_EQ(bodies.size(), 5u);
        for (Rigidbody* body : bodies) {
            // A kinematic body is not moved by forces, and without collision detection it touches
            // nothing, so the limbs stay out of the simulation while the skin is only animated.
            EXPECT_TRUE(body->isKinematic());
            EXPECT_FALSE(body->detectCollisions());
        }
        auto joints = skin.GetComponentsInChildren<CharacterJoint>();
        ASSERT_EQ(joints.size(), 4u);
        for (CharacterJoint* joint : joints) {
            EXPECT_EQ(joint->connectedBody(), hips->gameObject().GetComponent<Rigidbody>());
        }
        // Bounds in the design's own space: each skin must reach below -0.3 and above 0.8, so none
        // can be shipped flat or badly shrunken.
        EXPECT_LT(design->FeetY(), -0.3f);
        EXPECT_GT(design->TopY(), 0.8f);
    }
    EXPECT_EQ(types.size(), 17u);
    EXPECT_EQ(types.count(CharacterType::NONE), 0u);
}

TEST(SkinCatalogueTest, MergedSkinMeshesKeepNoSpareRoom) {
    // Seventeen skins stay loaded for the whole run, drawn or not.
    const SkinCatalogue& catalogue = SkinCatalogue::Shipped();
    for (const auto& design : catalogue.skins()) {
        SCOPED_TRACE(EnumName(design->type));
        const SkinMeshes* meshes = catalogue.Meshes(design->type);
        ASSERT_NE(meshes, nullptr);
        for (const auto& bone : meshes->bones) {
            for (const SkinMeshes::Group& group : bone) {
                // A vector grown by appending usually keeps more capacity than it uses. Equality
                // shows that the merged arrays were sized exactly or trimmed afterwards.
                EXPECT_EQ(group.mesh->vertices.capacity(), group.mesh->vertices.size());
                EXPECT_EQ(group.mesh->indices.capacity(), group.mesh->indices.size());
            }
        }
    }
}

// A variant shares the number of parts and the shape of its base but not its colours. The pointers
// are asserted before anything is read through them.
TEST(SkinCatalogueTest, VariantsTakeTheirBaseShapeInTheirOwnColours) {
    const SkinCatalogue& catalogue = SkinCatalogue::Shipped();
    const SkinDesign* pepper = catalogue.Find(CharacterType::Pepper);
    const SkinDesign* green = catalogue.Find(CharacterType::Pepper_Green);
    ASSERT_TRUE(pepper && green);
    ASSERT_EQ(pepper->parts.size(), green->parts.size());
    EXPECT_EQ(pepper->parts[0].shape, green->parts[0].shape);
    EXPECT_FALSE(pepper->parts[0].color == green->parts[0].color);
    EXPECT_FALSE(pepper->deathColor == green->deathColor);
}

// A file with one complete skin per character: `skin` for Pepper and a plain
// variant of it for the others.
std::string File(const std::string& skin, const std::string& top = "") {
    // The text in top goes before the skins member and must bring its own trailing comma, as the
    // palette in the content key test does.
    std::string text = "{" + top + "\"skins\": [" + skin;
    // Pepper is written first because a variant may only name an earlier skin. The good skin is
    // therefore always /skins/0 and the variants fill 1 to 16.
    for (CharacterType t : EnumValues<CharacterType>()) {
        if (t != CharacterType::Pepper && t != CharacterType::NONE) {
            text += ", {\"type\": \"" + EnumName(t) + "\", \"variantOf\": \"Pepper\"}";
        }
    }
    return text + "]}";
}

// The fault cases below find and replace exact pieces of this text, so a change of spelling or
// spacing here must be made there too. The name "skin" in the colours refers to the palette entry,
// and the height of 1.0 is above the capsule's diameter of 0.8.
const char* kGoodSkin = R"({"type": "Pepper", "palette": {"skin": "#ff0000"}, "deathColor": "skin",
  "hips": {"shape": "capsule", "radius": 0.4, "height": 1.0},
  "parts": [{"name": "Body", "shape": "sphere", "size": [1, 1, 1], "color": "skin"}],
  "face": {"position": [0, 0.3, 0.5]}})";

// The content key follows what the file says about a skin: a change to the
// base skin changes its variants' keys too; the file's palette, all of them.
TEST(SkinCatalogueTest, AContentKeyChangesWithWhatTheFileSaysOfItsSkin) {
    // Parses a fresh catalogue each time and returns the keys of the base skin and of one variant,
    // Egg, which stands for the variants in general.
    auto keys = [](const std::string& skin, const std::string& top = "") {
        const SkinCatalogue c = SkinCatalogue::Parse(File(skin, top), "characters.json");
        return std::pair{c.ContentKey(CharacterType::Pepper), c.ContentKey(CharacterType::Egg)};
    };
    const auto [pepper, egg] = keys(kGoodSkin);
    EXPECT_NE(pepper, 0u);
    EXPECT_NE(pepper, egg);
    // A second parse of the same text gives the same keys, so they depend on the content and not
    // on addresses or on the order of runs.
    EXPECT_EQ(keys(kGoodSkin), std::pair(pepper, egg));
    std::string redder = kGoodSkin;
    // Seven is the length of "#ff0000"; the replacement changes only the colour in the skin's own
    // palette.
    redder.replace(redder.find("#ff0000"), 7, "#ee0000");
    const auto [pepper2, egg2] = keys(redder);
    EXPECT_NE(pepper2, pepper);
    EXPECT_NE(egg2, egg) << "a variant of the changed skin";
    // No skin uses the entry x, yet both keys change, because the palette of the file counts
    // towards each skin.
    const auto [pepper3, egg3] = keys(kGoodSkin, R"("palette": {"x": "#123456"}, )");
    EXPECT_NE(pepper3, pepper);
    EXPECT_NE(egg3, egg);
    // An empty catalogue has no Egg, and 0 is the key for a missing skin. That is why a real key
    // is checked above to differ from 0.
    EXPECT_EQ(SkinCatalogue().ContentKey(CharacterType::Egg), 0u);
}

TEST(SkinCatalogueTest, FaultsNameTheFileThePathAndWhatIsWrong) {
    // The unchanged text must parse first, so that each fault below can only come from its own
    // edit.
    EXPECT_EQ(SkinCatalogue::Parse(File(kGoodSkin), "characters.json").skins().size(), 17u);
    struct Case {
        std::string from, to;  // a change to the good skin
        std::string path, fault;
    };
    // Each case expects the first fault met in reading order. Renaming Pepper to Paprika also
    // leaves the variants without a base, but the fault named is the type at /skins/0. The capsule
    // case sets a height of 0.5 against a diameter of 2 * 0.4 = 0.8.
    const Case cases[] = {
        {"\"type\": \"Pepper\"", "\"type\": \"Paprika\"", "/skins/0/type",
         "unknown character type \"Paprika\""},
        {"\"color\": \"skin\"", "\"color\": \"frosting\"", "/skins/0/parts/0/color",
         "unknown colour \"frosting\" (a palette name or #rrggbb)"},
        {"\"#ff0000\"", "\"red\"", "/skins/0/palette/skin",
         "a palette colour is #rrggbb or #rrggbbaa, not \"red\""},
        {"\"sphere\"", "\"torus\"", "/skins/0/parts/0/shape",
         "unknown shape \"torus\" (box, sphere, capsule, cylinder, cone, roundedBox)"},
        {"[1, 1, 1]", "[1, 0, 1]", "/skins/0/parts/0/size",
         "size [1, 0, 1] is not above 0 in every axis"},
        {"\"height\": 1.0", "\"height\": 0.5", "/skins/0/hips/height",
         "height 0.5 is below the diameter 0.8"},
        {"\"name\": \"Body\"", "\"name\": \"Hips\"", "/skins/0/parts/0/name",
         "a part name must be non-empty, hold no '/' and not be \"Hips\""},
        {"\"deathColor\"", "\"deathColour\"", "/skins/0/deathColour", "unknown member deathColour"},
        {"\"face\": {\"position\": [0, 0.3, 0.5]}",
         "\"face\": {\"position\": [0, 0.3, 0.5], \"mouth\": \"pout\"}", "/skins/0/face/mouth",
         "unknown mouth \"pout\" (smile, open, grin)"},
    };
    for (const Case& c : cases) {
        std::string skin = kGoodSkin;
        // Stops with the text that was not found if a case no longer matches kGoodSkin; replace
        // would otherwise throw on the npos position.
        ASSERT_NE(skin.find(c.from), std::string::npos) << c.from;
        skin.replace(skin.find(c.from), c.from.size(), c.to);
        try {
            SkinCatalogue::Parse(File(skin), "characters.json");
            // Records the failure without leaving the loop, so the remaining cases are still
            // tried.
            ADD_FAILURE() << "no fault for " << c.to;
        } catch (const AssetError& e) {
            EXPECT_EQ(e.file(), "characters.json");
            EXPECT_EQ(e.path(), c.path) << c.to;
            EXPECT_EQ(e.fault(), c.fault) << c.to;
        }
    }
}

TEST(SkinCatalogueTest, EveryCharacterNeedsExactlyOneSkin) {
    const std::string good = File(kGoodSkin);
    std::string missing = good;
    // Must match what File writes to the letter. The leading comma is removed with the entry, so
    // the rest stays valid JSON and the only fault is the missing skin.
    const std::string last = ", {\"type\": \"Pepper_Yellow\", \"variantOf\": \"Pepper\"}";
    missing.erase(missing.find(last), last.size());
    try {
        SkinCatalogue::Parse(missing, "characters.json");
        ADD_FAILURE();
    } catch (const AssetError& e) {
        EXPECT_EQ(e.path(), "/skins");
        EXPECT_EQ(e.fault(), "no skin for Pepper_Yellow");
    }
    std::string twice = good;
    // The last ']' closes the skins array. With 17 skins at 0 to 16 the added Egg gets index 17,
    // and the fault points at this second entry, not at the first.
    twice.insert(twice.rfind(']'), ", {\"type\": \"Egg\", \"variantOf\": \"Pepper\"}");
    try {
        SkinCatalogue::Parse(twice, "characters.json");
        ADD_FAILURE();
    } catch (const AssetError& e) {
        EXPECT_EQ(e.path(), "/skins/17/type");
        EXPECT_EQ(e.fault(), "a second skin for Egg");
    }
    try {
        std::string unknownBase = good;
        // Replaces the base of the first variant only; 21 is the length of the text searched for.
        // At index 1 just Pepper comes earlier, so Egg is refused wherever it stands in the enum.
        unknownBase.replace(unknownBase.find("\"variantOf\": \"Pepper\""), 21,
                            "\"variantOf\": \"Egg\"");
        SkinCatalogue::Parse(unknownBase, "characters.json");
        ADD_FAILURE();
    } catch (const AssetError& e) {
        EXPECT_EQ(e.path(), "/skins/1/variantOf");
        EXPECT_EQ(e.fault(), "no earlier skin \"Egg\" to vary");
    }
}

class SkinAnimationTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The bones are only posed each frame in a drawn scene, so without this the animation
        // tests would read a skin that holds still.
        engine.scene().SetDrawn(true);
        skin = &engine.scene().Instantiate(
            *SkinCatalogue::Shipped().Template(CharacterType::Cucumber));
        animator = skin->GetComponent<Animator>();
        engine.RunFrames(2);
    }
    Quaternion Rotation(const char* bone) {
        return skin->transform().FindDeep(bone)->localRotation();
    }
    // The height of the hips over the skin's root, which rises when the character jumps.
    float Height() { return skin->transform().Find("Hips")->localPosition().y; }

    // Owns the scene that the two pointers below point into.
    Engine engine;
    GameObject* skin = nullptr;
    Animator* animator = nullptr;
};

// The right leg must be well away from rest, the left leg its mirror image, and the right arm on
// the other side from the right leg. A negative product of two angles means they have opposite
// signs.
TEST_F(SkinAnimationTest, RunningSwingsTheLegsAgainstEachOtherAndTheArmsAgainstTheLegs) {
    animator->SetBool("isRunning", true);
    engine.RunFrames(8);
    ASSERT_EQ(animator->currentState(), "Run");
    const float legR = math::EulerAngles(Rotation("LegR")).x;
    const float legL = math::EulerAngles(Rotation("LegL")).x;
    const float armR = math::EulerAngles(Rotation("ArmR")).x;
    // Folds 0..360 into -180..180. A leg swung back by 20 degrees may read as 340, which would
    // spoil both the mirror check and the sign check.
    auto signedAngle = [](float a) { return a > 180 ? a - 360 : a; };
    EXPECT_GT(std::fabs(signedAngle(legR)), 10);
    EXPECT_NEAR(signedAngle(legR), -signedAngle(legL), 0.5f);
    EXPECT_LT(signedAngle(legR) * signedAngle(armR), 0);

    animator->SetBool("isRunning", false);
    engine.RunFrames(3);
    EXPECT_EQ(animator->currentState(), "Idle");
    EXPECT_NEAR(math::EulerAngles(Rotation("LegR")).x, 0, 1e-3);
}

TEST_F(SkinAnimationTest, WinJumpsAndADisabledControllerLeavesTheBonesAlone) {
    animator->SetBool("win", true);
    engine.RunUntil([&] { return Height() > 0.3f; }, 3);
    EXPECT_EQ(animator->currentState(), "Win");
    // Stopped in mid-jump, with the leg moved to a place no pose would give it, so a single write
    // by the animation would show in the exact comparisons below.
    animator->SetEnabled(false);
    Transform* leg = skin->transform().FindDeep("LegL");
    leg->SetLocalPosition({5, 5, 5});
    const float height = Height();
    engine.RunFrames(10);
    EXPECT_EQ(leg->localPosition(), Vector3(5, 5, 5));
    EXPECT_EQ(Height(), height);
    // Playing again puts the limbs back where they belong.
    animator->SetEnabled(true);
    engine.RunFrames(1);
    EXPECT_LT(glm::length(leg->localPosition()), 1);
}

// Headless the bones hold still; the pose of the moment is written on demand
// (a ragdoll falls from it) and depends only on the state and its time.
TEST_F(SkinAnimationTest, HeadlessTheBonesHoldStillUntilThePoseOfTheMomentIsAsked) {
    engine.scene().SetDrawn(false);
    const Quaternion rest = Rotation("LegR");
    animator->SetBool("isRunning", true);
    engine.RunFrames(8);
    ASSERT_EQ(animator->currentState(), "Run");
    EXPECT_EQ(Rotation("LegR"), rest);
    auto* animation = skin->GetComponent<SkinAnimation>();
    animation->WritePose();
    // The phase is 2 pi times the cycles run so far, and the leg's angle is legSwing times its
    // sine. The pose is thus computed from the state's time alone, without the frames before it.
    const float phase = 6.2831853f * animation->runCycle * animator->stateTime();
    const float expected = animation->legSwing * std::sin(phase);
    const float legR = math::EulerAngles(Rotation("LegR")).x;
    EXPECT_NEAR(legR > 180 ? legR - 360 : legR, expected, 0.05f);
    // Makes sure the moment compared is a real swing. Near 0 the check above would also pass for a
    // leg that never moved.
    EXPECT_GT(std::fabs(expected), 10);
}

}  // namespace
}  // namespace kivo
