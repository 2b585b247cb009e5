#pragma once

#include <functional>
#include <string>
#include <vector>

namespace kivo {

// Opens links outside the game (a store page, a web page) and names the
// application's package. The desktop front end installs an opener (SDL); a
// headless run has none, so a link is logged and recorded for any
// LinkCapture alive (tests).
class Links {
  public:
    // The application's package identifier.
    static constexpr const char* kPackageIdentifier = "com.quillfen.kivo";

    // Returns whether the link was handed to the system.
    static bool Open(const std::string& url);
    // Replaces the opener; an empty one restores the headless default.
    static void SetOpener(std::function<bool(const std::string&)> opener);
};

// Collects the links opened while it is alive.
class LinkCapture {
  public:
    LinkCapture();
    ~LinkCapture();
    LinkCapture(const LinkCapture&) = delete;
    LinkCapture& operator=(const LinkCapture&) = delete;

    const std::vector<std::string>& links() const { return links_; }

  private:
    friend class Links;
    std::vector<std::string> links_;
};

}  // namespace kivo
