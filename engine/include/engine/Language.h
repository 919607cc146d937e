// The device language, read from the locale environment, with a command-line override.
#pragma once

#include <optional>
#include <string_view>

namespace engine {

enum class Language { English, Korean, Japanese };

// The language a locale name such as "ko_KR.UTF-8" or "ja" names; English for anything else.
Language languageOfLocale(std::string_view locale);

// The language of a short code "en", "ko" or "ja"; nothing for any other text.
std::optional<Language> languageFromCode(std::string_view code);

// The device language: the override when one is set, else the first non-empty of LC_ALL,
// LC_MESSAGES and LANG. Main thread.
Language deviceLanguage();

// Makes deviceLanguage() answer `language` (nothing: back to the environment). Main thread.
void overrideDeviceLanguage(std::optional<Language> language);

}  // namespace engine
