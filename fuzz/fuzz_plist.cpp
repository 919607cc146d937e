// Fuzzes the property-list reader: any bytes parse or are refused without a fault, and the two
// entry points agree: the top dictionary is what the full parse found, or empty when it found none.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "engine/PropertyList.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    engine::Value root;
    const bool parsed = engine::PropertyList::parse(bytes, root);
    const engine::ValueMap top = engine::PropertyList::parseDictionary(bytes);
    if (!parsed && !root.isNull()) std::abort();  // a refusal leaves nothing behind
    const bool isDict = parsed && root.getType() == engine::Value::Type::Map;
    if (isDict ? !(top == root.asValueMap()) : !top.empty()) std::abort();
    return 0;
}
