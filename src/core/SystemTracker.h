#pragma once

#include <memory>
#include <vector>

namespace kivo {

class IDestroyable {
  public:
    virtual ~IDestroyable() = default;
    virtual void Destroy() = 0;
};

// Remembers every event bus that was created so they can all be wiped at once.
class SystemTracker {
  public:
    static void Add(std::shared_ptr<IDestroyable> destroyable);
    // Destroys every entry, first added first, then forgets them all.
    static void ClearAll();
    static size_t Count();

  private:
    static std::vector<std::shared_ptr<IDestroyable>>& Systems();
};

}  // namespace kivo
