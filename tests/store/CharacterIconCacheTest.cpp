/*
 * Checks that a low-memory warning frees the pixels of the store's character icons and that
 * opening the store draws them again into the same textures. The warning is pushed into SDL's
 * queue, read by the engine's input hook and passed through the input layer to the application
 * hooks, after which the cache drops its pictures. Without a GL context the test is skipped.
 */
#include "store/CharacterIconCache.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <memory>

#include "../match/GameSceneFixture.h"
#include "app/PlayCommand.h"
#include "platform/desktop/SdlInput.h"
#include "platform/desktop/Window.h"
#include "platform/input/Input.h"
#include "platform/render/Renderer.h"
#include "platform/ui/Image.h"
#include "platform/ui/Texture.h"
#include "screens/UIController.h"
#include "store/CharacterIcons.h"
#include "store/StoreController.h"

namespace kivo::testing {
namespace {

// The game scene with the character icons drawn as `kivo play` draws them,
// and the system's low-memory warning arriving through SDL's event queue.
class CharacterIconCacheTest : public GameSceneTest {
  protected:
    void SetUp() override {
        GameSceneTest::SetUp();
        std::string error;
        if (!window_.Open(WindowOptions::ContextOnly(), &error) || !renderer_.Init(&error)) {
            // Skipping leaves SetUp() here, but TearDown() still runs, so it has to cope with a
            // null `cache_` and a scene that was never launched.
            GTEST_SKIP() << "no GL context to draw the icons: " << error;
        }
        ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_EVENTS), 0) << SDL_GetError();
        // Made before Launch(), so that the icons exist when the store screen takes its sprites.
        // The function is called again after a drop and uses `renderer_`, which therefore has to
        // outlive the cache.
        cache_ = std::make_unique<CharacterIconCache>(
            [this] { return app::CreateCharacterIcons(renderer_); });
        Launch();
        input::ConnectApplicationHooks(engine());
        engine().onInput = [] {
            SDL_Event e;
            // Empties the queue in one go, so an event pushed before RunFrames(1) is handled
            // within that frame.
            while (SDL_PollEvent(&e)) {
                input::HandleSdlEvent(e);
            }
            input::BeginFrame();
        };
    }
    void TearDown() override {
        GameSceneTest::TearDown();
        input::Reset();
        cache_.reset();
        SDL_QuitSubSystem(SDL_INIT_EVENTS);
    }
    // The picture of the Pepper's cell, as the store screen holds it.
    const ui::Sprite& PepperCell() {
        StoreController& store = *manager().GetStoreController();
        const std::string icon = store.GetIconForCharacterType(CharacterType::Pepper);
        for (ui::Image* image : scene().FindObjectsOfType<ui::Image>(true)) {
            if (image->sprite.name == icon) {
                return image->sprite;
            }
        }
        throw std::runtime_error("no image shows " + icon);
    }
    static size_t Pixels(const ui::Sprite& sprite) {
        const ui::TextureData* t = ui::TextureStore::Get(sprite.texture);
        // 0 stands for an unknown texture as well as for one whose pixels have been freed.
        return t ? t->rgba.size() : 0;
    }

    Window window_;
    Renderer renderer_;
    std::unique_ptr<CharacterIconCache> cache_;
};

TEST_F(CharacterIconCacheTest, LowMemoryFreesTheIconsAndTheNextStoreViewDrawsThemAgain) {
    // A copy, as PepperCell() returns a reference into the image. It keeps the texture from before
    // the drop, to compare with the one after the redraw.
    const ui::Sprite cell = PepperCell();
    const size_t full = Pixels(cell);
    EXPECT_EQ(full, 256u * 256u * 4u);
    EXPECT_EQ(cache_->drawings(), 1);

    SDL_Event low{};
    low.type = SDL_APP_LOWMEMORY;
    ASSERT_EQ(SDL_PushEvent(&low), 1);
    engine().RunFrames(1);
    EXPECT_TRUE(cache_->dropped());
    EXPECT_EQ(Pixels(cell), 0u);
    const ui::Sprite silhouette = ui::Sprite::Find(CharacterIcons::SilhouetteName(cell.name));
    EXPECT_EQ(Pixels(silhouette), 0u);
    // Nothing else asked for them: still dropped a while later.
    engine().RunFrames(30);
    EXPECT_EQ(cache_->drawings(), 1);

    // The store view is what asks for the icons again; the 30 frames before it did not.
    scene().FindObjectOfType<UIController>(true)->ShowStoreScreen();
    engine().RunFrames(1);
    EXPECT_FALSE(cache_->dropped());
    EXPECT_EQ(cache_->drawings(), 2);
    // The cell's own sprite (same texture) has its picture again.
    EXPECT_EQ(PepperCell(), cell);
    EXPECT_EQ(Pixels(cell), full);
    EXPECT_EQ(Pixels(silhouette), full);
}

}  // namespace
}  // namespace kivo::testing
