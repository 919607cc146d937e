// The installed host bridge, and the default one that ignores every call.
#include "engine/HostBridge.h"

namespace engine {
namespace {

// Stands in until the program installs its host: there is nobody to call.
class IgnoringHostBridge : public HostBridge {
public:
    void callStaticVoidMethod(const std::string&, const std::string&) override {}
};

std::unique_ptr<HostBridge>& installed() {
    static std::unique_ptr<HostBridge> bridge = std::make_unique<IgnoringHostBridge>();
    return bridge;
}

}  // namespace

HostBridge& HostBridge::get() { return *installed(); }

void HostBridge::install(std::unique_ptr<HostBridge> bridge) {
    installed() = bridge ? std::move(bridge) : std::make_unique<IgnoringHostBridge>();
}

}  // namespace engine
