// Account keys from OpenSSL's random source, stored as SHA-256 digests.
#include "Secrets.h"

#include <openssl/evp.h>
#include <openssl/rand.h>

#include <stdexcept>

namespace web {
namespace {

// Writes two digits for each byte, high half first, and keeps leading zeros: 0x0a becomes "0a".
// The output is therefore exactly twice the input length.
std::string hex(const unsigned char* bytes, std::size_t length) {
    static const char digits[] = "0123456789abcdef";
    std::string out;
    out.reserve(length * 2);
    for (std::size_t i = 0; i < length; ++i) {
        out.push_back(digits[bytes[i] >> 4]);
        out.push_back(digits[bytes[i] & 15]);
    }
    return out;
}

}  // namespace

std::string newAccountKey() {
    unsigned char bytes[16];
    // RAND_bytes returns 1 only on success; on failure no key is made, since the buffer's content
    // could not be relied on.
    if (RAND_bytes(bytes, sizeof bytes) != 1) throw std::runtime_error("no secure random bytes");
    return hex(bytes, sizeof bytes);
}

// Hashes the key's text as given, not the 16 bytes behind it, so upper-case digits would give
// another digest. Equal keys give equal digests, which look-up by digest depends on.
std::string accountKeyDigest(std::string_view key) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    if (EVP_Digest(key.data(), key.size(), digest, &length, EVP_sha256(), nullptr) != 1) {
        throw std::runtime_error("SHA-256 failed");
    }
    return hex(digest, length);
}

bool constantTimeEqual(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    unsigned char difference = 0;
    for (std::size_t i = 0; i < a.size(); ++i) {
        // Differences are gathered with OR and the loop has no early exit.
        difference |= static_cast<unsigned char>(a[i] ^ b[i]);
    }
    return difference == 0;
}

}  // namespace web
