// Account keys: new random keys, and the digest under which the web service stores them.
#pragma once

#include <string>
#include <string_view>

namespace web {

// A new account key: 32 lower-case hexadecimal digits from the system's secure random source.
std::string newAccountKey();
// SHA-256 of the key as 64 lower-case hexadecimal digits; the database keeps only this.
std::string accountKeyDigest(std::string_view key);

}  // namespace web
