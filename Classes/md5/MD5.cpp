// MD5 message digest, written after the algorithm of RFC 1321.
#include "md5/MD5.h"

#include <algorithm>
#include <cstring>

namespace {

// T[i] = floor(2^32 * |sin(i + 1)|), the additive constants of the 64 steps.
constexpr std::uint32_t kSine[64] = {
    0xd76aa478, 0xe8c7b756, 0x242070db, 0xc1bdceee, 0xf57c0faf, 0x4787c62a, 0xa8304613, 0xfd469501,
    0x698098d8, 0x8b44f7af, 0xffff5bb1, 0x895cd7be, 0x6b901122, 0xfd987193, 0xa679438e, 0x49b40821,
    0xf61e2562, 0xc040b340, 0x265e5a51, 0xe9b6c7aa, 0xd62f105d, 0x02441453, 0xd8a1e681, 0xe7d3fbc8,
    0x21e1cde6, 0xc33707d6, 0xf4d50d87, 0x455a14ed, 0xa9e3e905, 0xfcefa3f8, 0x676f02d9, 0x8d2a4c8a,
    0xfffa3942, 0x8771f681, 0x6d9d6122, 0xfde5380c, 0xa4beea44, 0x4bdecfa9, 0xf6bb4b60, 0xbebfbc70,
    0x289b7ec6, 0xeaa127fa, 0xd4ef3085, 0x04881d05, 0xd9d4d039, 0xe6db99e5, 0x1fa27cf8, 0xc4ac5665,
    0xf4292244, 0x432aff97, 0xab9423a7, 0xfc93a039, 0x655b59c3, 0x8f0ccc92, 0xffeff47d, 0x85845dd1,
    0x6fa87e4f, 0xfe2ce6e0, 0xa3014314, 0x4e0811a1, 0xf7537e82, 0xbd3af235, 0x2ad7d2bb, 0xeb86d391,
};

// Left-rotation amounts, four per round.
constexpr unsigned kShift[4][4] = {{7, 12, 17, 22}, {5, 9, 14, 20}, {4, 11, 16, 23}, {6, 10, 15, 21}};

// n must stay between 1 and 31, since a shift by 32 is undefined; the amounts in kShift run from 4
// to 23.
constexpr std::uint32_t rotl(std::uint32_t x, unsigned n) { return (x << n) | (x >> (32 - n)); }

// Assembles the word byte by byte, so the result depends on neither the host's byte order nor the
// alignment of p: 01 02 03 04 gives 0x04030201.
std::uint32_t loadLittle(const unsigned char* p) {
    return std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16 |
           std::uint32_t(p[3]) << 24;
}

void storeLittle(std::uint32_t v, unsigned char* p) {
    for (int i = 0; i < 4; ++i) p[i] = static_cast<unsigned char>(v >> (8 * i));
}

}  // namespace

MD5::MD5() : state_{0x67452301, 0xefcdab89, 0x98badcfe, 0x10325476} {}

MD5::MD5(std::string_view text) : MD5() { update(text).finalize(); }

// Input is digested in blocks of 64 bytes, and a shorter rest waits in buffer_ for the next call.
// With 60 bytes waiting and 10 arriving, 4 complete the block and 6 start the next one.
MD5& MD5::update(const unsigned char* bytes, std::size_t length) {
    if (finalized_) return *this;
    // The fill of buffer_ is not stored but derived from the bit count, so it must be read before
    // the count grows.
    std::size_t used = static_cast<std::size_t>((bitCount_ / 8) % 64);
    bitCount_ += static_cast<std::uint64_t>(length) * 8;
    std::size_t offset = 0;
    if (used > 0) {
        std::size_t take = std::min(length, 64 - used);
        std::memcpy(buffer_.data() + used, bytes, take);
        offset = take;
        if (used + take < 64) return *this;
        transform(buffer_.data());
    }
    // Whole blocks are read straight from the caller's memory; buffer_ holds nothing still needed
    // here, so the tail can go to its start.
    for (; offset + 64 <= length; offset += 64) transform(bytes + offset);
    if (offset < length) std::memcpy(buffer_.data(), bytes + offset, length - offset);
    return *this;
}

MD5& MD5::update(std::string_view text) {
    return update(reinterpret_cast<const unsigned char*>(text.data()), text.size());
}

MD5& MD5::finalize() {
    if (finalized_) return *this;
    unsigned char lengthBytes[8];
    // The length is saved before padding, because the update calls below add the padding to
    // bitCount_ too.
    for (int i = 0; i < 8; ++i) lengthBytes[i] = static_cast<unsigned char>(bitCount_ >> (8 * i));
    // One 0x80 byte, then zeros up to 56 bytes modulo 64, then the original length in bits.
    static const unsigned char padding[64] = {0x80};
    std::size_t used = static_cast<std::size_t>((bitCount_ / 8) % 64);
    // At least one padding byte is needed and 8 bytes must remain for the length. With 3 bytes
    // used the padding is 53; with 60 used it is 60, running 56 bytes into a further block.
    std::size_t padLength = used < 56 ? 56 - used : 120 - used;
    update(padding, padLength);
    // These 8 bytes fill the block exactly, so the last transform has run before state_ is read.
    update(lengthBytes, 8);
    for (int i = 0; i < 4; ++i) storeLittle(state_[i], digest_.data() + 4 * i);
    // Set only now, since update ignores its input once this flag is up.
    finalized_ = true;
    return *this;
}

std::string MD5::hexdigest() const {
    if (!finalized_) return {};
    static const char digits[] = "0123456789abcdef";
    std::string out;
    out.reserve(32);
    for (unsigned char b : digest_) {
        out.push_back(digits[b >> 4]);
        out.push_back(digits[b & 15]);
    }
    return out;
}

void MD5::transform(const unsigned char block[64]) {
    std::uint32_t x[16];
    for (int i = 0; i < 16; ++i) x[i] = loadLittle(block + 4 * i);
    // The steps work on copies, because the old state is added back at the end.
    std::uint32_t a = state_[0], b = state_[1], c = state_[2], d = state_[3];
    for (unsigned i = 0; i < 64; ++i) {
        unsigned round = i / 16;
        std::uint32_t f;
        unsigned k;
        // Each round mixes b, c and d differently and reads the 16 words in its own order: round 1
        // starts with words 1, 6 and 11.
        switch (round) {
        case 0: f = (b & c) | (~b & d); k = i; break;
        case 1: f = (b & d) | (c & ~d); k = (5 * i + 1) % 16; break;
        case 2: f = b ^ c ^ d; k = (3 * i + 5) % 16; break;
        default: f = c ^ (b | ~d); k = (7 * i) % 16; break;
        }
        // Unsigned sums wrap modulo 2^32, as the algorithm requires.
        std::uint32_t rotated = rotl(a + f + kSine[i] + x[k], kShift[round][i % 4]);
        // The order matters: each variable is passed on before it is overwritten, and b changes
        // last.
        a = d;
        d = c;
        c = b;
        b = b + rotated;
    }
    state_[0] += a;
    state_[1] += b;
    state_[2] += c;
    state_[3] += d;
}

std::string md5(std::string_view text) { return MD5(text).hexdigest(); }
