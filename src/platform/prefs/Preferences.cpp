/*
 * Keeps one current store in a function-local static and forwards each preference call to it.
 * Open(), OpenInMemory() and Close() swap or drop that store, while two remembered texts outlive
 * it so that Problem() can still explain a failed open or close. Nothing here locks, so calls must
 * not overlap between threads.
 */
#include "platform/prefs/Preferences.h"

#include <fmt/format.h>

#include "platform/base/Log.h"
#include "platform/loop/Application.h"

namespace kivo {

namespace fs = std::filesystem;

namespace {

std::unique_ptr<PreferencesStore>& Slot() {
    static std::unique_ptr<PreferencesStore> current;
    return current;
}

// Why the store of the data folder could not be opened; empty when it was.
std::string& OpenProblem() {
    static std::string problem;
    return problem;
}

// What Close() left unsaved.
std::string& CloseProblem() {
    static std::string problem;
    return problem;
}

}  // namespace

bool Preferences::Open(const fs::path& folder) {
    // In the background a phone may end the process without a word: what
    // waits in memory is written (and the log checkpointed) on the way there.
    static const Application::ListenerId saver = Application::AddPauseListener([](bool paused) {
        // Registered once, at the first Open(), so it looks up whichever store is current at each
        // pause.
        if (paused && Slot()) {
            Slot()->Checkpoint();
        }
    });
    (void)saver;
    Close();
    CloseProblem().clear();
    try {
        Slot() = PreferencesStore::Open(folder);
        OpenProblem().clear();
        return true;
    } catch (const PreferencesError& e) {
        Log::Error("Preferences: {}; using an in-memory store, nothing will be kept", e.what());
        OpenProblem() = e.what();
        Slot() = PreferencesStore::OpenInMemory();
        return false;
    }
}

void Preferences::OpenInMemory() {
    // The replaced store is closed by its destructor, so values it fails to write are not reported
    // by Problem().
    Slot() = PreferencesStore::OpenInMemory();
    OpenProblem().clear();
    CloseProblem().clear();
}

bool Preferences::Close() {
    if (!Slot()) {
        return CloseProblem().empty();
    }
    // The store flushes in one transaction: if 3 values wait and it fails, all 3 are still
    // unsaved.
    const size_t unsaved = Slot()->unsaved();
    if (!Slot()->Close()) {
        CloseProblem() = fmt::format("{} value(s) not saved: {}", unsaved, Slot()->problem());
    }
    Slot().reset();
    // An earlier failure keeps this false until Open() or OpenInMemory() clears it.
    return CloseProblem().empty();
}

std::string Preferences::Problem() {
    if (!OpenProblem().empty()) {
        return OpenProblem();
    }
    if (Slot() && !Slot()->problem().empty()) {
        return Slot()->problem();
    }
    return CloseProblem();
}

// The reference is valid only until the store is next replaced or closed.
PreferencesStore& Preferences::Current() {
    if (!Slot()) {
        Slot() = PreferencesStore::OpenInMemory();
    }
    return *Slot();
}

void Preferences::SetInt(std::string_view key, int value) {
    // The store's result is dropped here; a failed write shows up in Problem().
    Current().SetInt(key, value);
}
void Preferences::SetFloat(std::string_view key, float value) {
    Current().SetFloat(key, value);
}
void Preferences::SetString(std::string_view key, std::string_view value) {
    Current().SetString(key, value);
}
int Preferences::GetInt(std::string_view key, int def) {
    return Current().GetInt(key, def);
}
float Preferences::GetFloat(std::string_view key, float def) {
    return Current().GetFloat(key, def);
}
std::string Preferences::GetString(std::string_view key, std::string_view def) {
    return Current().GetString(key, def);
}
std::vector<PrefEntry> Preferences::Entries() {
    return Current().Entries();
}
bool Preferences::Checkpoint() {
    // For a file store, true does not mean the checkpoint has finished: it runs on another thread,
    // and its error surfaces at a later call.
    return Current().Checkpoint();
}

}  // namespace kivo
