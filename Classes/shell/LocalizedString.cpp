// String-table lookups for LocalizedString.
#include "shell/LocalizedString.h"

#include "engine/FileUtils.h"
#include "shell/hGame.h"

// Any language other than 1 or 2 gets the English table.
const char* LocalizedString::TableFile(int language) {
    return language == 1 ? "string.plist" : language == 2 ? "string_ja.plist" : "string_en.plist";
}

std::string LocalizedString::Create(const char* key) {
    // Read again on every call, so a changed language counts from the next lookup.
    const engine::ValueMap table =
        engine::FileUtils::getInstance()->getValueMapFromFile(TableFile(hGame::get()->language));
    auto it = table.find(key);
    if (it == table.end()) return key;
    return replaceAll(it->second.asString(), "/n", "\n");
}

std::string LocalizedString::replaceAll(std::string text, const std::string& from, const std::string& to) {
    // An empty text is found everywhere, so the loop would never end.
    if (from.empty()) return text;
    // Searching on behind the inserted text keeps it from being replaced again.
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}
