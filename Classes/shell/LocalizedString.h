// Message texts by key in the player's language, from the three string tables.
#pragma once

#include <string>

class LocalizedString {
public:
    // The text of `key` in the current language with "/n" turned into line breaks; the key itself
    // when the table or the key is missing. The table is read at every call.
    static std::string Create(const char* key);
    // Every `from` replaced by `to`, searching on after each inserted `to`.
    static std::string replaceAll(std::string text, const std::string& from, const std::string& to);
    // The table file of a language: 1 Korean, 2 Japanese, anything else English.
    static const char* TableFile(int language);
};
