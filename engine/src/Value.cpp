// Values of property lists: construction, copying, conversions between kinds, comparison.
#include "engine/Value.h"

#include <algorithm>
#include <charconv>
#include <cstdlib>
#include <limits>

namespace engine {
namespace {

// Holds one property-list value as a kind tag with a field for each sort of content, lists and
// maps sitting on the heap. Copies are deep through copyFrom(), while moves hand the heap
// containers over. The conversions switch on the tag and fall back to false, zero or an empty
// string for kinds that do not convert. Container reads return references, to a shared empty
// container where there is none.
const ValueVector& emptyVector() {
    static const ValueVector v;
    return v;
}

const ValueMap& emptyMap() {
    static const ValueMap m;
    return m;
}

std::string realToString(double v) {
    char buf[64];
    auto r = std::to_chars(buf, buf + sizeof buf, v);
    return std::string(buf, r.ptr);
}

}  // namespace

Value::Value() = default;
Value::Value(bool v) : type_(Type::Boolean), bool_(v) {}
Value::Value(int v) : type_(Type::Integer), int_(v) {}
Value::Value(int64_t v) : type_(Type::Integer), int_(v) {}
Value::Value(double v) : type_(Type::Real), real_(v) {}
Value::Value(float v) : type_(Type::Real), real_(v) {}
Value::Value(const char* v) : type_(Type::String), string_(v ? v : "") {}
Value::Value(std::string v) : type_(Type::String), string_(std::move(v)) {}
Value::Value(ValueVector v) : type_(Type::Vector), vector_(std::make_unique<ValueVector>(std::move(v))) {}
Value::Value(ValueMap v) : type_(Type::Map), map_(std::make_unique<ValueMap>(std::move(v))) {}
Value::Value(const Value& other) { copyFrom(other); }
Value::Value(Value&& other) noexcept = default;
Value::~Value() = default;

Value& Value::operator=(const Value& other) {
    if (this != &other) {
        // The copy is complete before the old content goes, so a value can be assigned from an
        // element of its own list, and a failed allocation leaves it unchanged.
        Value copy(other);
        *this = std::move(copy);
    }
    return *this;
}

Value& Value::operator=(Value&& other) noexcept = default;

// Expects a freshly built target: a null container in the source does not clear one already held
// here.
void Value::copyFrom(const Value& other) {
    type_ = other.type_;
    bool_ = other.bool_;
    int_ = other.int_;
    real_ = other.real_;
    string_ = other.string_;
    if (other.vector_) vector_ = std::make_unique<ValueVector>(*other.vector_);
    if (other.map_) map_ = std::make_unique<ValueMap>(*other.map_);
}

bool Value::asBool() const {
    switch (type_) {
        case Type::Boolean: return bool_;
        case Type::Integer: return int_ != 0;
        case Type::Real: return real_ != 0;
        case Type::String:
            // The words match in lower case only; other text counts by its leading number, so
            // "0.5" is true while "no" and "TRUE" are false.
            return string_ == "true" || string_ == "yes" || asDouble() != 0;
        default: return false;
    }
}

int64_t Value::asInt64() const {
    switch (type_) {
        case Type::Boolean: return bool_ ? 1 : 0;
        case Type::Integer: return int_;
        case Type::Real: {
            // Out-of-range and NaN conversions are undefined; clamp them first.
            if (!(real_ == real_)) return 0;
            const double lo = double(std::numeric_limits<int64_t>::min());
            // The largest int64_t has no exact double and rounds up to 2^63, which no longer fits;
            // hence the >= below, before the cast.
            const double hi = double(std::numeric_limits<int64_t>::max());
            if (real_ <= lo) return std::numeric_limits<int64_t>::min();
            if (real_ >= hi) return std::numeric_limits<int64_t>::max();
            return int64_t(real_);
        }
        case Type::String: {
            // An integer text reads exactly; anything else (a fraction, an exponent) as a real.
            const char* b = string_.c_str();
            char* end = nullptr;
            long long v = std::strtoll(b, &end, 10);
            // "42abc" stops at the a and gives 42. "1e3" stops at the e after reading 1, so it
            // goes on as a real and gives 1000; "1.9" likewise gives 1.
            if (end != b && *end != '.' && *end != 'e' && *end != 'E') return v;
            return Value(asDouble()).asInt64();
        }
        default: return 0;
    }
}

int Value::asInt() const {
    // Clamped rather than wrapped: 3000000000 becomes 2147483647.
    return int(std::clamp<int64_t>(asInt64(), std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

double Value::asDouble() const {
    switch (type_) {
        case Type::Boolean: return bool_ ? 1 : 0;
        case Type::Integer: return double(int_);
        case Type::Real: return real_;
        case Type::String: return std::strtod(string_.c_str(), nullptr);
        default: return 0;
    }
}

std::string Value::asString() const {
    switch (type_) {
        case Type::Boolean: return bool_ ? "true" : "false";
        case Type::Integer: return std::to_string(int_);
        case Type::Real: return realToString(real_);
        case Type::String: return string_;
        default: return std::string();
    }
}

const ValueVector& Value::asValueVector() const { return vector_ ? *vector_ : emptyVector(); }

const ValueMap& Value::asValueMap() const { return map_ ? *map_ : emptyMap(); }

// Kinds are compared first with no conversion, so integer 1 and real 1.0 differ. Lists and maps go
// through the accessors because a moved-from value keeps its tag but has a null pointer.
bool Value::operator==(const Value& other) const {
    if (type_ != other.type_) return false;
    switch (type_) {
        case Type::None: return true;
        case Type::Boolean: return bool_ == other.bool_;
        case Type::Integer: return int_ == other.int_;
        case Type::Real: return real_ == other.real_;
        case Type::String: return string_ == other.string_;
        case Type::Vector: return asValueVector() == other.asValueVector();
        case Type::Map: return asValueMap() == other.asValueMap();
    }
    return false;
}

}  // namespace engine
