// Request signatures: md5 of the endpoint's prefix text, the signed values and its suffix text.
#pragma once

#include "Secrets.h"

#include "engine/ConfigFile.h"

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace web {

class Signer {
public:
    // The texts of every signed endpoint from sig.<endpoint>.prefix / .suffix; nothing when one is
    // missing, and then `missing` names the absent keys.
    static std::optional<Signer> fromConfig(const engine::ConfigFile& config, std::vector<std::string>* missing);

    void setTexts(const std::string& endpoint, std::string prefix, std::string suffix);
    // md5 of prefix + values + suffix for `endpoint`; the values are already concatenated.
    std::string sign(const std::string& endpoint, std::string_view values) const;
    // True when `signature` is the signature of `values`; an unknown endpoint never verifies.
    bool verify(const std::string& endpoint, std::string_view values, std::string_view signature) const;

private:
    struct Texts {
        std::string prefix, suffix;
    };
    std::map<std::string, Texts> texts_;
};

}  // namespace web
