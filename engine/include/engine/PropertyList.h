// Reading XML property lists (dict, array, string, integer, real, true, false; nested) into Values.
#pragma once

#include <cstddef>
#include <string_view>

#include "engine/Value.h"

namespace engine {

class PropertyList {
public:
    // Parses a whole property-list document into `root` (its top dict or array, or a lone scalar).
    // Returns false and leaves `root` empty when the bytes are not a well-formed property list.
    // Safe on any bytes: nesting deeper than kMaxDepth is refused rather than recursed into.
    [[nodiscard]] static bool parse(std::string_view bytes, Value& root);
    // The top dictionary of a document; empty when the document is broken or its top is not a dict.
    static ValueMap parseDictionary(std::string_view bytes);

    static constexpr int kMaxDepth = 200;
};

}  // namespace engine
