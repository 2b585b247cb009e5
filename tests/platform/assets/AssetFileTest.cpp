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

// A listed folder gives its files of the extension; a folder with an index
// (as a packaged asset folder, which cannot be listed, has) gives the names
// in the index instead, never a path out of the folder.
TEST(AssetFileTest, AFolderIsListedOrReadFromItsIndex) {
    TempFolder temp;
    WriteFile(temp / "b.json", "{}");
    WriteFile(temp / "a.json", "{}");
    WriteFile(temp / "notes.txt", "");
    std::filesystem::create_directories(temp / "sub.json");
    EXPECT_EQ(ListAssetFolder(temp.path(), ".json"),
              (std::vector<std::string>{"a.json", "b.json"}));
    EXPECT_TRUE(ListAssetFolder(temp / "missing", ".json").empty());

    WriteFile(temp / kAssetIndexFile,
              "b.json\r\nc.json \n\n../secret.json\nsub/d.json\nreadme.md\nb.json\n");
    EXPECT_EQ(ListAssetFolder(temp.path(), ".json"),
              (std::vector<std::string>{"b.json", "c.json"}));
    EXPECT_TRUE(AssetFileExists(temp / "b.json"));
    EXPECT_FALSE(AssetFileExists(temp / "c.json"));
}

}  // namespace
}  // namespace kivo
