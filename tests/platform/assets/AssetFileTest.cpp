#include "platform/assets/AssetFile.h"

#include <gtest/gtest.h>

#include "platform/assets/AssetError.h"
#include "platform/assets/TextAsset.h"
#include "support/TempFolder.h"

namespace kivo {
namespace {

using testing::TempFolder;
using testing::WriteFile;

TEST(AssetFileTest, ReadsEveryByteOfTheFile) {
    TempFolder temp;
    // Larger than one read, with bytes a text read would change.
    std::string bytes(40000, 'x');
    bytes[0] = '\0';
    bytes[20000] = '\r';
    bytes[39999] = '\n';
    WriteFile(temp / "blob.bin", bytes);
    std::string read = "stale";
    ASSERT_TRUE(ReadAssetFile(temp / "blob.bin", &read));
    EXPECT_EQ(read, bytes);
    WriteFile(temp / "empty.json", "");
    ASSERT_TRUE(ReadAssetFile(temp / "empty.json", &read));
    EXPECT_EQ(read, "");
}

TEST(AssetFileTest, AMissingFileSaysWhyAndTheLoaderNamesIt) {
    TempFolder temp;
    std::string read, why;
    EXPECT_FALSE(ReadAssetFile(temp / "none.json", &read, &why));
    EXPECT_FALSE(why.empty());
    try {
        TextAsset::Load(temp / "none.json");
        FAIL() << "expected AssetError";
    } catch (const AssetError& e) {
        EXPECT_NE(std::string(e.what()).find("none.json"), std::string::npos) << e.what();
    }
}

}  // namespace
}  // namespace kivo
