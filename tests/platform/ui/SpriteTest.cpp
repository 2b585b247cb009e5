/*
 * Checks that sprites are looked up by texture name, that the latest registration under a name
 * hides the earlier ones, and that releasing a texture takes it out of the lookup.
 */
#include "platform/ui/Sprite.h"

#include <gtest/gtest.h>

namespace kivo::ui {
namespace {

TEST(SpriteTest, FindCoversTheTextureRegisteredLastUnderTheName) {
    const Sprite first = Sprite::Solid("sprite-test/icon", 2, 2, 255, 0, 0);
    const Sprite second = Sprite::Solid("sprite-test/icon", 3, 4, 0, 255, 0);
    const Sprite other = Sprite::Solid("sprite-test/other", 5, 5, 0, 0, 255);
    const Sprite found = Sprite::Find("sprite-test/icon");
    EXPECT_EQ(found, second);
    EXPECT_NE(found.texture, first.texture);
    EXPECT_EQ(found.width, 3);
    EXPECT_EQ(found.height, 4);
    // Releasing the newer texture uncovers the older one, so registrations under one name stack up
    // and do not replace each other.
    TextureStore::Release(second.texture);
    EXPECT_EQ(Sprite::Find("sprite-test/icon"), first);
    EXPECT_FALSE(Sprite::Find("sprite-test/missing"));
    TextureStore::Release(first.texture);
    EXPECT_FALSE(Sprite::Find("sprite-test/icon"));
    TextureStore::Release(other.texture);
}

}  // namespace
}  // namespace kivo::ui
