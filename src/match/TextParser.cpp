#include "match/TextParser.h"

namespace kivo {

std::vector<std::string> TextParser::parseTextAsset(const TextAsset& ft) {
    // The separator's alternatives are tried in order, so "\r" always matches
    // before "\r\n" could: the text splits at every single CR and LF.
    std::vector<std::string> pieces;
    std::string piece;
    for (char c : ft.text) {
        if (c == '\n' || c == '\r') {
            pieces.push_back(std::move(piece));
            piece.clear();
        } else {
            piece.push_back(c);
        }
    }
    pieces.push_back(std::move(piece));
    return pieces;
}

}  // namespace kivo
