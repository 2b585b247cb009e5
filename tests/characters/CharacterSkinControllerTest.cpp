/*
 * Checks that selecting a character changes the look of everything that listens for the selection.
 * Select() raises the store's global event; the player's skin controller answers by showing one
 * skin and handing its animator, ragdoll and death effect to the runner, which is then respawned
 * on the spot. A preview object with its own controller hears the same event and works on its own
 * set of skins.
 */
#include "characters/CharacterSkinController.h"

#include <gtest/gtest.h>

#include "characters/CharacterVFX.h"
#include "characters/SkinBuilder.h"
#include "characters/SkinCatalogue.h"
#include "core/GameEventsSystem.h"
#include "match/GameSceneFixture.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/ParticleSystem.h"

namespace kivo::testing {
namespace {

class CharacterSkinControllerTest : public GameSceneTest {
  protected:
    void SetUp() override {
        GameSceneTest::SetUp();
        Launch();
        engine().RunFrames(5);
    }
    CharacterSkinController& skins() { return *player().GetComponent<CharacterSkinController>(); }
    void Select(CharacterType type) {
        // The event has no addressee: every listening controller in the scene reacts to it, not
        // just the player's.
        GameEventsSystem<StoreControllerEvent, CharacterType>::Instance().Raise(
            StoreControllerEvent::OnCharacterSelected, type);
    }
    GameObject& Skin(CharacterType type) {
        // Skins are children found by name, the prefix followed by the enum's name. The result is
        // dereferenced unchecked, so ask for characters that have a skin.
        return player().transform().Find("Skin_" + EnumName(type))->gameObject();
    }
};

TEST_F(CharacterSkinControllerTest, ThePlayerStartsInTheStoredSelectionWithOneSkinShown) {
    EXPECT_EQ(skins().skinsData.size(), 17u);
    EXPECT_EQ(player().GetCharacterType(), CharacterType::Pepper);
    // Counted over the whole set, since a second visible skin would go unnoticed if just the
    // selected one were checked.
    int shown = 0;
    for (const CharacterSkinData& d : skins().skinsData) {
        shown += d.ragdoll->activeSelf() ? 1 : 0;
    }
    EXPECT_EQ(shown, 1);
    EXPECT_TRUE(Skin(CharacterType::Pepper).activeSelf());
}

TEST_F(CharacterSkinControllerTest, ASwitchDressesTheRunnerAndRespawnsItWhereItStands) {
    player().transform().SetPosition({2, 0.5f, 30});
    // The runner is killed first so that the respawn caused by the switch can be seen.
    player().Die(DeathType::Fall);
    ASSERT_FALSE(player().IsActive());
    const Vector3 where = player().transform().position();

    Select(CharacterType::Milk_Pink);
    GameObject& pink = Skin(CharacterType::Milk_Pink);
    EXPECT_TRUE(pink.activeSelf());
    EXPECT_FALSE(Skin(CharacterType::Pepper).activeSelf());
    EXPECT_EQ(skins().currentSkin.get(), &pink);
    EXPECT_EQ(skins().CurrentAnimator(), pink.GetComponent<Animator>());
    EXPECT_EQ(player().animator.get(), pink.GetComponent<Animator>());
    EXPECT_EQ(player().ragdoll.get(), &pink);
    EXPECT_EQ(player().GetCharacterType(), CharacterType::Milk_Pink);
    // The death effect belongs to the skin, so it has to change along with it.
    EXPECT_EQ(player().GetComponent<CharacterVFX>()->defaultDeathEffect.get(),
              pink.GetComponent<CharacterSkin>()->deathFx.get());
    // Respawned in place: alive again, upright where it was, its new ragdoll at rest.
    EXPECT_TRUE(player().IsActive());
    EXPECT_EQ(player().transform().position(), where);
    // At rest means driven by the animation: kinematic bodies that collide with nothing.
    for (Rigidbody* body : pink.GetComponentsInChildren<Rigidbody>()) {
        EXPECT_TRUE(body->isKinematic());
        EXPECT_FALSE(body->detectCollisions());
    }
    EXPECT_EQ(pink.transform().position(), where);
}

TEST_F(CharacterSkinControllerTest, ACharacterWithoutASkinChangesNothing) {
    // No skin matches this value, so the previous one must stay shown instead of the runner ending
    // up with none.
    Select(CharacterType::NONE);
    EXPECT_EQ(player().GetCharacterType(), CharacterType::Pepper);
    EXPECT_TRUE(Skin(CharacterType::Pepper).activeSelf());
}

TEST_F(CharacterSkinControllerTest, ThePreviewPlaysTheOpeningAnimation) {
    GameObject& preview = scene().CreateGameObject("Preview");
    auto& controller = preview.AddComponent<NewCharacterSkinController>();
    for (CharacterType type : {CharacterType::Egg, CharacterType::Avocado}) {
        GameObject& skin =
            scene().Instantiate(*SkinCatalogue::Shipped().Template(type), &preview.transform());
        // The skins begin hidden, and the selection brings one out.
        skin.SetActive(false);
        auto* look = skin.GetComponent<CharacterSkin>();
        controller.skinsData.push_back({type, look->animator, &skin, look->deathFx});
    }
    Select(CharacterType::Avocado);
    ASSERT_NE(controller.CurrentAnimator(), nullptr);
    EXPECT_TRUE(controller.CurrentAnimator()->GetBool("isOpenning"));
    // The flag is set during the event, but the animator needs frames to move to the new state.
    engine().RunFrames(3);
    EXPECT_EQ(controller.CurrentAnimator()->currentState(), "Opening");
    // The runner switched too, and still shows its own set of skins.
    EXPECT_EQ(player().GetCharacterType(), CharacterType::Avocado);
}

}  // namespace
}  // namespace kivo::testing
