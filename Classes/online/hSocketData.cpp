// The socket transport's byte buffer: a private copy of the bytes it was given.
#include "online/hSocketData.h"

#include <cstring>

hSocketData* hSocketData::create(const void* bytes, uint32_t length) {
    return engine::autoreleased<hSocketData>(bytes, length);
}

hSocketData::hSocketData(const void* bytes, uint32_t length)
    : bytes_(new unsigned char[length ? length : 1]), length_(length) {
    if (length) std::memcpy(bytes_.get(), bytes, length);
}

hSocketData::hSocketData(const hSocketData& other) : hSocketData(other.bytes(), other.length()) {}
