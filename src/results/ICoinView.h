#pragma once

namespace kivo {

// The in-race coin counter that screen switching keeps up to date.
class ICoinView {
  public:
    virtual ~ICoinView() = default;
    virtual void UpdateCoinsCoint(int count) = 0;
};

}  // namespace kivo
