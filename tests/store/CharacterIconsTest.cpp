/*
 * Checks the pictures drawn for the store's characters: each store icon name has one, each has a
 * silhouette of the same shape, and the folder on disk gives back what it kept and draws the rest.
 * The tests draw with a real renderer on a private display, then look up sprites by name and
 * compare the RGBA bytes held by TextureStore. Sprites and textures are reached through static
 * calls and not through the fixture, so the tests with made-up stores use icon names of their own.
 */
#include "store/CharacterIcons.h"

#include <gtest/gtest.h>

#include <stb/stb_image_write.h>
#include <set>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "app/PlayCommand.h"
#include "characters/SkinCatalogue.h"
#include "platform/base/Enum.h"
#include "platform/desktop/Desktop.h"
#include "platform/loop/Engine.h"
#include "platform/ui/Texture.h"
#include "store/CharacterIconFolder.h"
#include "store/StoreContent.h"
#include "store/StoreController.h"
#include "support/PrivateDisplay.h"
#include "support/TempFolder.h"

namespace kivo {
namespace {

class CharacterIconsTest : public testing::PrivateDisplayTest {
  protected:
    void SetUp() override {
        std::string error;
        // A fatal failure in SetUp() keeps the test body from running, so the tests can count on a
        // working renderer.
        ASSERT_TRUE(desktop_.Open(WindowOptions::ContextOnly(), &error)) << error;
    }

    // Declared before `desktop_`, which is built from it: members are constructed in the order of
    // declaration.
    Engine engine_;
    Desktop desktop_{engine_};
};

struct Coverage {
    int drawn = 0;         // pixels with any opacity
    int cornersDrawn = 0;  // of the four corner pixels
};

Coverage Measure(const ui::TextureData& t) {
    Coverage c;
    // Starts at 3 and steps by 4 to visit just the alpha byte of each RGBA pixel.
    for (size_t i = 3; i < t.rgba.size(); i += 4) {
        c.drawn += t.rgba[i] > 0 ? 1 : 0;
    }
    for (int y : {0, t.height - 1}) {
        for (int x : {0, t.width - 1}) {
            // The alpha byte of the pixel at (x, y). In a 256 x 256 picture the last corner is
            // (255 * 256 + 255) * 4 + 3 = 262143, the final byte.
            c.cornersDrawn += t.rgba[(static_cast<size_t>(y) * t.width + x) * 4 + 3] > 0;
        }
    }
    return c;
}

// KIVO_ICON_SHEET names a PNG to get every icon side by side, for looking at them.
void WriteContactSheet(const std::vector<const ui::TextureData*>& icons) {
    const char* path = std::getenv("KIVO_ICON_SHEET");
    if (!path || icons.empty()) {
        return;
    }
    const int side = CharacterIcons::kSize, columns = 6;
    // Rounds up, so that a last row that is only partly filled gets its space: 17 icons in 6
    // columns give (17 + 5) / 6 = 3 rows.
    const int rows = (static_cast<int>(icons.size()) + columns - 1) / columns;
    const int w = side * columns, h = side * rows;
    // A checkerboard shows what is transparent.
    std::vector<uint8_t> sheet(static_cast<size_t>(w) * h * 4);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const uint8_t bg = ((x / 16 + y / 16) % 2) ? 200 : 235;
            uint8_t* d = &sheet[(static_cast<size_t>(y) * w + x) * 4];
            d[0] = d[1] = d[2] = bg;
            d[3] = 255;
            // The cell this pixel falls in, counted row by row: with a side of 256, pixel (300,
            // 300) is in column 1 of row 1, so index 7.
            const size_t index = static_cast<size_t>((y / side) * columns + x / side);
            // The last row can have cells without an icon, such as index 17 of 18 cells for 17
            // icons. They keep the checkerboard.
            if (index < icons.size()) {
                const uint8_t* s =
                    &icons[index]->rgba[(static_cast<size_t>(y % side) * side + x % side) * 4];
                for (int c = 0; c < 3; ++c) {
                    // Blends the icon over the background by its alpha: 255 gives the icon's
                    // colour, 0 the background. A value of 100 with alpha 128 over 200 gives
                    // (12800 + 25400) / 255 = 149.
                    d[c] = static_cast<uint8_t>((s[c] * s[3] + bg * (255 - s[3])) / 255);
                }
            }
        }
    }
    stbi_write_png(path, w, h, 4, sheet.data(), w * 4);
}

TEST_F(CharacterIconsTest, StartUpRegistersAPictureUnderEveryStoreIconName) {
    // One sprite for each character. The silhouettes are registered by name too, but they are not
    // part of the returned list.
    EXPECT_EQ(app::CreateCharacterIcons(desktop_.renderer()).size(), 17u);
    StoreController store;
    StoreContent::Load(StoreContent::DefaultFile()).ApplyTo(store);
    std::vector<const ui::TextureData*> icons;
    for (CharacterType type : StoreController::GetCharacterTypes()) {
        SCOPED_TRACE(EnumName(type));
        const std::string name = store.GetIconForCharacterType(type);
        ASSERT_FALSE(name.empty());
        const ui::Sprite sprite = ui::Sprite::Find(name);
        ASSERT_TRUE(sprite);
        EXPECT_EQ(sprite.name, name);
        EXPECT_EQ(sprite.width, CharacterIcons::kSize);
        EXPECT_EQ(sprite.height, CharacterIcons::kSize);
        const ui::TextureData* texture = ui::TextureStore::Get(sprite.texture);
        ASSERT_NE(texture, nullptr);
        const Coverage c = Measure(*texture);
        // For 256 x 256 pixels the limits below are more than 8192 and fewer than 49152 drawn
        // pixels, which catches an empty picture as well as a filled square.
        const int all = CharacterIcons::kSize * CharacterIcons::kSize;
        // The runner fills a good part of the picture and leaves its corners empty.
        EXPECT_GT(c.drawn, all / 8);
        EXPECT_LT(c.drawn, all * 3 / 4);
        EXPECT_EQ(c.cornersDrawn, 0);
        // The closed look: the same shape, one colour.
        const ui::Sprite shadow = ui::Sprite::Find(CharacterIcons::SilhouetteName(name));
        ASSERT_TRUE(shadow);
        const ui::TextureData* silhouette = ui::TextureStore::Get(shadow.texture);
        ASSERT_EQ(silhouette->rgba.size(), texture->rgba.size());
        std::set<uint32_t> colours;
        for (size_t i = 0; i < texture->rgba.size(); i += 4) {
            // Alpha has to agree pixel by pixel, soft edges included; that is what makes it the
            // same shape.
            EXPECT_EQ(silhouette->rgba[i + 3], texture->rgba[i + 3]);
            // A fully transparent pixel shows no colour, so whatever its other three bytes hold
            // does not count.
            if (silhouette->rgba[i + 3] > 0) {
                // Packs red, green and blue into one number, so that the set counts distinct
                // colours: 0x12, 0x34, 0x56 become 0x123456.
                colours.insert(silhouette->rgba[i] << 16 | silhouette->rgba[i + 1] << 8 |
                               silhouette->rgba[i + 2]);
            }
        }
        EXPECT_EQ(colours.size(), 1u);
        icons.push_back(texture);
    }
    WriteContactSheet(icons);
}

TEST_F(CharacterIconsTest, DrawsOnlyTheCharactersTheStoreNames) {
    StoreController store;
    StoreGroupData group;
    // The NONE entry is an empty place in the group. It gets no picture, so three entries give two
    // sprites, in the order of the group.
    group.characterDatas = {{CharacterType::Egg, "test/egg"},
                            {CharacterType::NONE, ""},
                            {CharacterType::Milk_Pink, "test/pink milk"}};
    store.storeGroupDatas = {group};
    const auto sprites =
        CharacterIcons::CreateAll(desktop_.renderer(), store, SkinCatalogue::Shipped());
    ASSERT_EQ(sprites.size(), 2u);
    EXPECT_EQ(sprites[0].name, "test/egg");
    EXPECT_EQ(sprites[1].name, "test/pink milk");
    EXPECT_EQ(ui::Sprite::Find("test/egg"), sprites[0]);
    // Different skins make different pictures.
    EXPECT_NE(ui::TextureStore::Get(sprites[0].texture)->rgba,
              ui::TextureStore::Get(sprites[1].texture)->rgba);
    // Drawn again, the same textures take the pictures.
    const size_t textures = ui::TextureStore::count();
    const auto again =
        CharacterIcons::CreateAll(desktop_.renderer(), store, SkinCatalogue::Shipped());
    // Equal sprites and an unchanged texture count mean that a sprite handed out earlier stays
    // valid and shows the new picture.
    EXPECT_EQ(again, sprites);
    EXPECT_EQ(ui::TextureStore::count(), textures);
}

// The folder draws what it does not hold and reads what it does; a picture cut
// short, or one of a skin as it no longer is, is drawn again or removed.
TEST_F(CharacterIconsTest, TheFolderReadsThePicturesItKeptAndDrawsTheRest) {
    testing::TempFolder data;
    StoreController store;
    StoreGroupData group;
    group.characterDatas = {{CharacterType::Egg, "test/cached egg"},
                            {CharacterType::Banana, "test/cached banana"}};
    store.storeGroupDatas = {group};
    const SkinCatalogue& skins = SkinCatalogue::Shipped();
    const std::filesystem::path folder = data.path() / "icons";

    // The folder does not exist yet and nothing is kept, so both pictures are drawn, and written
    // out for the next cache.
    CharacterIconFolder cache(folder);
    const auto drawn = cache.Load(&desktop_.renderer(), store, skins);
    ASSERT_EQ(drawn.size(), 2u);
    EXPECT_EQ(cache.drawn(), 2);
    // Copied, because the later loads put pictures into the same texture again.
    const std::vector<uint8_t> egg =
        ui::TextureStore::Get(ui::Sprite::Find("test/cached egg").texture)->rgba;

    // A stale picture, and the banana's cut short.
    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        files.push_back(entry.path());
    }
    ASSERT_EQ(files.size(), 2u);
    const auto banana = std::find_if(files.begin(), files.end(), [](const auto& f) {
        // A search limited to position 0 is a test for the start of the name. Only the character's
        // part of the file name is matched, since the rest is not fixed here.
        return f.filename().string().rfind("Banana-", 0) == 0;
    });
    ASSERT_NE(banana, files.end());
    // A whole picture file is exactly the RGBA bytes, 256 * 256 * 4 = 262144, as the last check
    // confirms, so one of 1000 bytes can be told by its size.
    std::filesystem::resize_file(*banana, 1000);
    // This lies beside the egg's current file and differs in the rest of its name. Loading has to
    // remove it and still read the current one.
    std::ofstream(folder / "Egg-0000000000000000-v1.rgba") << "an old look";

    CharacterIconFolder later(folder);
    // The egg is read from its file. The banana's file is unusable and there is nothing to draw
    // with, so it is left out of the result without an error.
    const auto read = later.Load(nullptr, store, skins);  // no renderer: only what is kept
    EXPECT_EQ(later.read(), 1);
    ASSERT_EQ(read.size(), 1u);
    EXPECT_EQ(read[0].name, "test/cached egg");
    EXPECT_EQ(ui::TextureStore::Get(ui::Sprite::Find("test/cached egg").texture)->rgba, egg);
    EXPECT_FALSE(std::filesystem::exists(folder / "Egg-0000000000000000-v1.rgba"));

    later.Load(&desktop_.renderer(), store, skins);
    // The counts are those of the latest Load() and not running totals: the egg is read for the
    // second time, and the count is still 1.
    EXPECT_EQ(later.read(), 1);
    EXPECT_EQ(later.drawn(), 1);
    // The banana was written back under the same name, at full length again.
    EXPECT_EQ(std::filesystem::file_size(*banana), egg.size());
}

}  // namespace
}  // namespace kivo
