// One owned byte buffer of the socket transport, reference-counted like every engine object.
#pragma once

#include <cstdint>
#include <memory>
#include <string_view>

#include "engine/Ref.h"

class hSocketData : public engine::Ref {
public:
    // A buffer holding a copy of `length` bytes from `bytes`, handed to the autorelease pool.
    // Main thread only (the pool is the main thread's); worker threads use engine::make.
    static hSocketData* create(const void* bytes, uint32_t length);

    // Copies the bytes: the copy owns its own array and its own reference count.
    hSocketData(const void* bytes, uint32_t length);
    hSocketData(const hSocketData& other);
    hSocketData& operator=(const hSocketData&) = delete;

    const unsigned char* bytes() const { return bytes_.get(); }
    uint32_t length() const { return length_; }
    // The bytes as a text view, valid while the buffer lives.
    std::string_view view() const { return {reinterpret_cast<const char*>(bytes_.get()), length_}; }

private:
    std::unique_ptr<unsigned char[]> bytes_;
    uint32_t length_ = 0;
};
