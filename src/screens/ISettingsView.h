#pragma once

namespace kivo {

// The settings screen as screen switching sees it.
class ISettingsView {
  public:
    virtual ~ISettingsView() = default;
    virtual void SetVibroEnabled(bool isEnabled) = 0;
};

}  // namespace kivo
