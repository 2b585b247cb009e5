#pragma once

#include <string>
#include <vector>

#include "platform/assets/TextAsset.h"

namespace kivo {

class TextParser {
  public:
    // The asset's text split at every line feed and every carriage return
    // (separator "\n|\r|\r\n"); a CR LF pair leaves an empty piece between
    // them, and empty pieces are kept.
    static std::vector<std::string> parseTextAsset(const TextAsset& ft);
};

}  // namespace kivo
