// Account keys: new random keys, the digest under which the servers store them, comparing secrets.
#pragma once

#include <string>
#include <string_view>

namespace web {

// A new account key: 32 lower-case hexadecimal digits from the system's secure random source.
std::string newAccountKey();
// SHA-256 of the key as 64 lower-case hexadecimal digits; the database keeps only this.
std::string accountKeyDigest(std::string_view key);
// Equal length and equal bytes, in a time that depends only on the length.
bool constantTimeEqual(std::string_view a, std::string_view b);

}  // namespace web
