#pragma once

#include <cstddef>
#include <utility>

#include "platform/base/Random.h"

namespace kivo {

class IListExtensions {
  public:
    // In-place shuffle from the shared random stream: for i from 0 to n - 2,
    // swap entry i with entry j, j uniform in [i, n).
    template <typename List>
    static void Shuffle(List& list) {
        const size_t n = list.size();
        for (size_t i = 0; i + 1 < n; ++i) {
            size_t j = static_cast<size_t>(Random::Range(static_cast<int>(i), static_cast<int>(n)));
            using std::swap;
            swap(list[i], list[j]);
        }
    }
};

}  // namespace kivo
