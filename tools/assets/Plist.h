// The string tables: property lists of message key -> text, one per language.
#pragma once

#include <string>

namespace assets {

// Writes string_en.plist, string.plist (Korean) and string_ja.plist into `outDir`.
void writeStringTables(const std::string& outDir);

}  // namespace assets
