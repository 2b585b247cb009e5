/*
 * Passes links to an installed opener and records each one in the captures alive at that moment.
 * Captures enter and leave a shared list of raw pointers in their constructor and destructor, so
 * the list never outlives them.
 */
#include "platform/devices/Links.h"

#include <algorithm>

#include "platform/base/Log.h"

namespace kivo {

namespace {

std::vector<LinkCapture*>& Captures() {
    static std::vector<LinkCapture*> captures;
    return captures;
}

std::function<bool(const std::string&)>& Opener() {
    static std::function<bool(const std::string&)> opener;
    return opener;
}

}  // namespace

bool Links::Open(const std::string& url) {
    // Recording comes first, so captures see a link even if no opener is set or it fails.
    for (LinkCapture* c : Captures()) {
        c->links_.push_back(url);
    }
    if (!Opener()) {
        Log::Info("Open link {}", url);
        return false;
    }
    const bool opened = Opener()(url);
    if (!opened) {
        Log::Warning("The link {} could not be opened", url);
    }
    return opened;
}

void Links::SetOpener(std::function<bool(const std::string&)> opener) {
    Opener() = std::move(opener);
}

LinkCapture::LinkCapture() {
    Captures().push_back(this);
}

LinkCapture::~LinkCapture() {
    std::erase(Captures(), this);
}

}  // namespace kivo
