// Translations: one text in each of the game's three languages.
#pragma once

#include <string>
#include <vector>

#include "Text.h"

namespace assets {

struct Words {
    std::string key;
    std::string en, ko, ja;

    const std::string& in(Lang lang) const { return lang == Lang::Ko ? ko : lang == Lang::Ja ? ja : en; }
};

// The message texts of the three string tables, by message key ("/n" where a line breaks).
const std::vector<Words>& messages();

// The words drawn into text images, by a name of their own (see TextImages.cpp for where each goes).
const std::vector<Words>& captions();
// The caption called `key`; throws when there is none.
const Words& caption(const std::string& key);

}  // namespace assets
