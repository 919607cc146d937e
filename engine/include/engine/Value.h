// A loosely typed value read from a property list: nothing, a truth value, a number, a text, a list or a dictionary.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace engine {

class Value;
// Dictionaries keep their keys sorted, so walking one is the same on every run.
using ValueMap = std::map<std::string, Value>;
using ValueVector = std::vector<Value>;

class Value {
public:
    enum class Type { None, Boolean, Integer, Real, String, Vector, Map };

    // Nothing (Type::None); the others hold the given value of their kind.
    Value();
    Value(bool v);
    Value(int v);
    Value(int64_t v);
    Value(double v);
    Value(float v);
    Value(const char* v);
    Value(std::string v);
    Value(ValueVector v);
    Value(ValueMap v);
    Value(const Value& other);
    Value(Value&& other) noexcept;
    Value& operator=(const Value& other);
    Value& operator=(Value&& other) noexcept;
    ~Value();

    // The kind held, and whether it is nothing.
    Type getType() const { return type_; }
    bool isNull() const { return type_ == Type::None; }

    // Scalars convert between each other: a text reads as the number it begins with (0 if none),
    // a number reads as true when it is not 0, "true"/"yes"/"1" read as true. Lists and
    // dictionaries read as 0, false and "".
    bool asBool() const;
    // Integers outside the 32-bit range are clamped to it.
    int asInt() const;
    int64_t asInt64() const;
    double asDouble() const;
    float asFloat() const { return float(asDouble()); }
    // Numbers in decimal (reals in their shortest exact form), truth values as "true"/"false".
    std::string asString() const;
    // The list or dictionary held; an empty one for any other kind of value.
    const ValueVector& asValueVector() const;
    const ValueMap& asValueMap() const;

    // Same kind and same contents (a real and an integer of one value are not equal).
    bool operator==(const Value& other) const;
    bool operator!=(const Value& other) const { return !(*this == other); }

private:
    void copyFrom(const Value& other);

    Type type_ = Type::None;
    bool bool_ = false;
    int64_t int_ = 0;
    double real_ = 0;
    std::string string_;
    std::unique_ptr<ValueVector> vector_;
    std::unique_ptr<ValueMap> map_;
};

}  // namespace engine
