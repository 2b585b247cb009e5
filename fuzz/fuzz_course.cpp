// The course loader on damaged content: the first byte picks the file the
// rest is: a block file (alone, as every group's block), or the catalogue
// or the generator file of the shipped content. Only AssetError may come out.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "course/CourseCatalogue.h"
#include "platform/assets/AssetError.h"
#include "platform/assets/Assets.h"
#include "platform/base/Log.h"

namespace {

kivo::CourseCatalogue::Files ShippedFiles() {
    namespace fs = std::filesystem;
    kivo::CourseCatalogue::Files files;
    const fs::path root = kivo::Assets::Path("course");
    for (const auto& entry : fs::recursive_directory_iterator(root)) {
        if (entry.is_regular_file() && entry.path().extension() == ".json") {
            std::ifstream in(entry.path(), std::ios::binary);
            std::ostringstream text;
            text << in.rdbuf();
            files[fs::relative(entry.path(), root).string()] = text.str();
        }
    }
    return files;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const kivo::CourseCatalogue::Files shipped = [] {
        kivo::Log::SetConsoleLevel(kivo::LogLevel::Warning);
        return ShippedFiles();
    }();
    if (size == 0) {
        return 0;
    }
    const std::string text(reinterpret_cast<const char*>(data) + 1, size - 1);
    kivo::CourseCatalogue::Files files;
    switch (data[0] % 3) {
        case 0:
            // The block alone, in every role, so each run builds one block.
            files["blocks/fuzzed.json"] = text;
            files["catalogue.json"] =
                R"({"blockGroups": [{"unlockLevel": 1, "lockLevel": 100, "blocks": ["fuzzed"]}]})";
            files["generator.json"] = R"({"safeStartZonesGroup": {"blocks": ["fuzzed"]},
                                          "safeFinishZonesGroup": {"blocks": ["fuzzed"]}})";
            break;
        case 1:
            files = shipped;
            files["catalogue.json"] = text;
            break;
        default:
            files = shipped;
            files["generator.json"] = text;
            break;
    }
    try {
        kivo::CourseCatalogue::Parse(files, {}, "course/");
    } catch (const kivo::AssetError&) {
    }
    return 0;
}
