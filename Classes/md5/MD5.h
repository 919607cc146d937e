// MD5 message digest (RFC 1321): the signatures of the web service requests.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

class MD5 {
public:
    // An empty digest in progress: feed it with update(), then finalize().
    MD5();
    // The finished digest of `text`'s bytes.
    explicit MD5(std::string_view text);

    // Appends bytes to the message; ignored once finalized.
    MD5& update(const unsigned char* bytes, std::size_t length);
    MD5& update(std::string_view text);
    // Pads the message and fixes the digest; later calls do nothing.
    MD5& finalize();
    // The digest as 32 lower-case hexadecimal digits; empty until finalized.
    std::string hexdigest() const;

private:
    void transform(const unsigned char block[64]);

    std::array<std::uint32_t, 4> state_;
    std::uint64_t bitCount_ = 0;
    std::array<unsigned char, 64> buffer_{};
    std::array<unsigned char, 16> digest_{};
    bool finalized_ = false;
};

// MD5 of the text's bytes as 32 lower-case hexadecimal digits.
std::string md5(std::string_view text);
