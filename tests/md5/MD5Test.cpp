// The digest behind every web request signature: it must agree with RFC 1321 byte for byte.
#include "md5/MD5.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct Vector {
    const char* text;
    const char* digest;
};

// The test suite of RFC 1321, appendix A.5.
const Vector kRfcVectors[] = {
    {"", "d41d8cd98f00b204e9800998ecf8427e"},
    {"a", "0cc175b9c0f1b6a831c399e269772661"},
    {"abc", "900150983cd24fb0d6963f7d28e17f72"},
    {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
    {"abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b"},
    {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789",
     "d174ab98d277d9f5a5611c2c9f419d9f"},
    {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
     "57edf4a22be3c955ac49da2e2107b67a"},
};

TEST(MD5Digest, MatchesEveryRfc1321Vector) {
    for (const Vector& v : kRfcVectors) {
        EXPECT_EQ(md5(v.text), v.digest) << "text: \"" << v.text << "\"";
        EXPECT_EQ(MD5(v.text).hexdigest(), v.digest) << "text: \"" << v.text << "\"";
    }
}

TEST(MD5Digest, PiecewiseUpdatesEqualOneShotAtEverySplit) {
    // Long enough to cross block boundaries and the 56-byte padding edge from every split point.
    std::string text;
    for (int i = 0; i < 200; ++i) text.push_back(static_cast<char>('a' + i % 26));
    for (std::size_t length : {55u, 56u, 63u, 64u, 65u, 119u, 120u, 128u, 200u}) {
        std::string message = text.substr(0, length);
        std::string whole = md5(message);
        for (std::size_t split = 0; split <= length; ++split) {
            MD5 piecewise;
            piecewise.update(message.substr(0, split)).update(message.substr(split)).finalize();
            ASSERT_EQ(piecewise.hexdigest(), whole) << "length " << length << ", split " << split;
        }
        MD5 bytewise;
        for (char c : message) bytewise.update(std::string(1, c));
        EXPECT_EQ(bytewise.finalize().hexdigest(), whole) << "length " << length;
    }
}

TEST(MD5Digest, PaddingBoundaryLengthsMatchKnownDigests) {
    // Digests of 'a' repeated, checked against an independent implementation.
    const std::pair<std::size_t, const char*> cases[] = {
        {55, "ef1772b6dff9a122358552954ad0df65"},
        {56, "3b0c8ac703f828b04c6c197006d17218"},
        {64, "014842d480b571495a4a0363793f7367"},
        {1000000, "7707d6ae4e027c70eea2a935c2296f21"},
    };
    for (auto [length, digest] : cases) EXPECT_EQ(md5(std::string(length, 'a')), digest) << length;
}

TEST(MD5Digest, HashesRawBytesOfNonAsciiText) {
    // A Korean nickname is signed over its UTF-8 bytes; zero and high bytes are ordinary input.
    EXPECT_EQ(md5("\xed\x95\x9c\xea\xb8\x80"), "52b8c54ab4ea672ee6cdfdfef0a31db4");
    EXPECT_EQ(md5(std::string("\x00\xff\x80", 3)), "4fd64cb80c3f86e1e9d0f559af8b370f");
    EXPECT_NE(md5(std::string("a\0b", 3)), md5("ab"));
}

TEST(MD5Digest, IsLowerCaseHexAndFixedOnceFinalized) {
    MD5 digest("abc");
    std::string before = digest.hexdigest();
    digest.update("more bytes").finalize();
    EXPECT_EQ(digest.hexdigest(), before);
    EXPECT_EQ(before.size(), 32u);
    EXPECT_EQ(before.find_first_not_of("0123456789abcdef"), std::string::npos);
    EXPECT_EQ(MD5().update("abc").hexdigest(), "") << "no digest before finalize";
}

}  // namespace
