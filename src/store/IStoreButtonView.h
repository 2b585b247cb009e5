#pragma once

namespace kivo {

// The main screen's way into the store.
class IStoreButtonView {
  public:
    virtual ~IStoreButtonView() = default;
    // "counter / maxCount", and the mark that something can be opened now.
    virtual void Setup(int counter, int maxCount, bool shouldShowNotification) = 0;
};

}  // namespace kivo
