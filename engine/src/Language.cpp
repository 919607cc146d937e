// Reading the device language from the locale variables, in the order the C library honours them.
#include "engine/Language.h"

#include <cctype>
#include <cstdlib>
#include <string>

namespace engine {
namespace {

std::optional<Language>& overrideSlot() {
    static std::optional<Language> slot;
    return slot;
}

}  // namespace

Language languageOfLocale(std::string_view locale) {
    // The language is what comes before the territory, the codeset or the modifier: "ko_KR.UTF-8@x".
    std::string lang;
    for (char c : locale) {
        if (c == '_' || c == '.' || c == '@' || c == '-') break;
        lang.push_back(char(std::tolower(static_cast<unsigned char>(c))));
    }
    if (lang == "ko" || lang == "kor" || lang == "korean") return Language::Korean;
    if (lang == "ja" || lang == "jpn" || lang == "japanese") return Language::Japanese;
    return Language::English;
}

std::optional<Language> languageFromCode(std::string_view code) {
    if (code == "en") return Language::English;
    if (code == "ko") return Language::Korean;
    if (code == "ja") return Language::Japanese;
    return std::nullopt;
}

Language deviceLanguage() {
    if (overrideSlot()) return *overrideSlot();
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = std::getenv(name);
        if (value && *value) return languageOfLocale(value);
    }
    return Language::English;
}

void overrideDeviceLanguage(std::optional<Language> language) { overrideSlot() = language; }

}  // namespace engine
