// Signing and checking the web requests' signatures.
#include "Signature.h"

#include "md5/MD5.h"

namespace web {

// Turns the configured texts of the signed endpoints into a table that sign() looks up by endpoint
// name; verify() computes the signature anew through sign() and compares. fromConfig() goes on
// through the remaining endpoints after a gap, so one call reports every absent key, and then
// discards the half-filled signer.
std::optional<Signer> Signer::fromConfig(const engine::ConfigFile& config, std::vector<std::string>* missing) {
    Signer signer;
    bool complete = true;
    for (const std::string& endpoint : engine::ConfigFile::signedEndpoints()) {
        std::string prefixKey = "sig." + endpoint + ".prefix";
        std::string suffixKey = "sig." + endpoint + ".suffix";
        for (const std::string& key : {prefixKey, suffixKey}) {
            if (config.has(key)) continue;
            complete = false;
            if (missing) missing->push_back(key);
        }
        signer.setTexts(endpoint, config.get(prefixKey), config.get(suffixKey));
    }
    if (!complete) return std::nullopt;
    return signer;
}

void Signer::setTexts(const std::string& endpoint, std::string prefix, std::string suffix) {
    texts_[endpoint] = {std::move(prefix), std::move(suffix)};
}

std::string Signer::sign(const std::string& endpoint, std::string_view values) const {
    auto it = texts_.find(endpoint);
    if (it == texts_.end()) return {};
    MD5 digest;
    digest.update(it->second.prefix).update(values).update(it->second.suffix);
    return digest.finalize().hexdigest();
}

bool Signer::verify(const std::string& endpoint, std::string_view values, std::string_view signature) const {
    // sign() answers an unknown endpoint with an empty string, which must not be compared as if it
    // were a signature.
    if (texts_.count(endpoint) == 0) return false;
    return constantTimeEqual(sign(endpoint, values), signature);
}

}  // namespace web
