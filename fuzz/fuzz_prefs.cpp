// The preferences store's open path on damaged files: the input is written as
// prefs.db in a fresh folder, opened to read and to write (which may move it
// aside and start afresh), then used. Only PreferencesError may come out, and
// an opened store must take and give back a value.

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/base/Log.h"
#include "platform/prefs/PreferencesStore.h"

namespace fs = std::filesystem;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const fs::path root = [] {
        kivo::Log::SetConsoleLevel(kivo::LogLevel::Warning);
        // A memory file system, where the store's syncs cost nothing.
        const fs::path base =
            fs::is_directory("/dev/shm") ? fs::path("/dev/shm") : fs::temp_directory_path();
        std::string pattern = (base / "kivo-fuzz-XXXXXX").string();
        if (!mkdtemp(pattern.data())) {
            std::abort();
        }
        return fs::path(pattern);
    }();
    const fs::path folder = root / "data";
    fs::remove_all(folder);
    fs::create_directory(folder);
    {
        std::ofstream out(folder / kivo::PreferencesStore::kFileName, std::ios::binary);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    try {
        if (auto reader = kivo::PreferencesStore::OpenReadOnly(folder)) {
            reader->Entries();
            reader->GetInt("CurrentLevel", 1);
        }
    } catch (const kivo::PreferencesError&) {
    }
    try {
        auto store = kivo::PreferencesStore::Open(folder);
        store->Entries();
        if (!store->SetInt("CurrentLevel", 7) || store->GetInt("CurrentLevel", 0) != 7) {
            std::abort();
        }
        store->Checkpoint();
    } catch (const kivo::PreferencesError&) {
    }
    return 0;
}
