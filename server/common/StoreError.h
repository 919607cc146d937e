// A failure of the account database, whichever backend keeps it.
#pragma once

#include <stdexcept>
#include <string>

namespace web {

class StoreError : public std::runtime_error {
public:
    StoreError(const std::string& what, bool unavailable) : std::runtime_error(what), unavailable_(unavailable) {}
    // The database could not be reached, or stayed locked: nothing changed, and the same request may
    // succeed later (answered 503). Otherwise the request itself failed (500).
    bool unavailable() const { return unavailable_; }

private:
    bool unavailable_;
};

}  // namespace web
