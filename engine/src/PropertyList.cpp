// XML property lists read through pugixml into Values.
#include "engine/PropertyList.h"

#include <cerrno>
#include <cstdlib>
#include <pugixml.hpp>

namespace engine {
namespace {

// All the character data directly inside an element (text and CDATA pieces joined).
std::string textOf(const pugi::xml_node& node) {
    std::string text;
    // Text inside child elements is left out: an element holding "a", a child with "c", then "d"
    // gives "ad".
    for (pugi::xml_node c = node.first_child(); c; c = c.next_sibling())
        if (c.type() == pugi::node_pcdata || c.type() == pugi::node_cdata) text += c.value();
    return text;
}

bool isElement(const pugi::xml_node& n) { return n.type() == pugi::node_element; }

// Declared ahead because readDict and readArray call it for nested values, and it calls them back
// for containers.
bool readValue(const pugi::xml_node& node, int depth, Value& out);

bool readDict(const pugi::xml_node& node, int depth, Value& out) {
    ValueMap map;
    pugi::xml_node n = node.first_child();
    while (n) {
        // Stray text between the pairs is skipped, not treated as an error.
        if (!isElement(n)) {
            n = n.next_sibling();
            continue;
        }
        if (std::string_view(n.name()) != "key") return false;
        std::string key = textOf(n);
        pugi::xml_node v = n.next_sibling();
        while (v && !isElement(v)) v = v.next_sibling();
        // A key with no element after it fails the whole dictionary. Two keys in a row fail as
        // well: the second is taken as the value, and readValue knows no "key".
        if (!v) return false;
        Value value;
        if (!readValue(v, depth + 1, value)) return false;
        // A repeated key keeps its last value, as a reader walking the file in order would.
        map[std::move(key)] = std::move(value);
        n = v.next_sibling();
    }
    out = Value(std::move(map));
    return true;
}

bool readArray(const pugi::xml_node& node, int depth, Value& out) {
    ValueVector list;
    for (pugi::xml_node n = node.first_child(); n; n = n.next_sibling()) {
        if (!isElement(n)) continue;
        Value value;
        if (!readValue(n, depth + 1, value)) return false;
        list.push_back(std::move(value));
    }
    out = Value(std::move(list));
    return true;
}

// strtoll skips leading whitespace and the loop below skips trailing, so " 12 " gives 12. "12x",
// "0x1F" (which stops at the x) and empty text are refused.
bool readInteger(const std::string& text, Value& out) {
    const char* b = text.c_str();
    char* end = nullptr;
    // strtoll leaves errno alone on success, so an old ERANGE would make a good number look out of
    // range.
    errno = 0;
    long long v = std::strtoll(b, &end, 10);
    if (end == b || errno == ERANGE) return false;
    while (*end == ' ' || *end == '\t' || *end == '\n' || *end == '\r') ++end;
    if (*end) return false;
    out = Value(int64_t(v));
    return true;
}

// Exponents are accepted, so "1.5e3" gives 1500; text without a leading number, or with more than
// whitespace after it, is refused.
bool readReal(const std::string& text, Value& out) {
    const char* b = text.c_str();
    char* end = nullptr;
    double v = std::strtod(b, &end);
    if (end == b) return false;
    while (*end == ' ' || *end == '\t' || *end == '\n' || *end == '\r') ++end;
    if (*end) return false;
    out = Value(v);
    return true;
}

bool readValue(const pugi::xml_node& node, int depth, Value& out) {
    // The root is read at depth 0 and each container adds one. The limit bounds the recursion, so
    // a deeply nested file fails instead of exhausting the stack.
    if (depth > PropertyList::kMaxDepth) return false;
    const std::string_view name = node.name();
    if (name == "dict") return readDict(node, depth, out);
    if (name == "array") return readArray(node, depth, out);
    if (name == "string") {
        out = Value(textOf(node));
        return true;
    }
    if (name == "integer") return readInteger(textOf(node), out);
    if (name == "real") return readReal(textOf(node), out);
    if (name == "true" || name == "false") {
        out = Value(name == "true");
        return true;
    }
    // An unknown element name fails its container too, and so the whole parse.
    return false;
}

}  // namespace

bool PropertyList::parse(std::string_view bytes, Value& root) {
    // Reset first and assigned only at the end, so a failed parse leaves an empty Value and never
    // a partial tree.
    root = Value();
    pugi::xml_document doc;
    // Whitespace-only strings are kept: "<string> </string>" is a space, not nothing.
    const unsigned options = pugi::parse_default | pugi::parse_ws_pcdata_single;
    if (!doc.load_buffer(bytes.data(), bytes.size(), options)) return false;
    pugi::xml_node top = doc.document_element();
    if (!top) return false;
    // The plist wrapper is optional, and only the first element inside it is read.
    if (std::string_view(top.name()) == "plist") {
        top = top.first_child();
        while (top && !isElement(top)) top = top.next_sibling();
        if (!top) return false;
    }
    Value value;
    if (!readValue(top, 0, value)) return false;
    root = std::move(value);
    return true;
}

// A failed parse gives the same empty map as an empty dictionary; call parse to tell them apart.
ValueMap PropertyList::parseDictionary(std::string_view bytes) {
    Value root;
    if (!parse(bytes, root)) return ValueMap();
    return root.asValueMap();
}

}  // namespace engine
