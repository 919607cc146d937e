// Calls into the host application by method name (static, no arguments, no result).
#pragma once

#include <memory>
#include <string>

namespace engine {

class HostBridge {
public:
    virtual ~HostBridge() = default;
    // Calls the host method `method` of `className`; a name the host does not know is ignored.
    virtual void callStaticVoidMethod(const std::string& className, const std::string& method) = 0;

    // The installed bridge (one that ignores every call until the program installs its own).
    static HostBridge& get();
    static void install(std::unique_ptr<HostBridge> bridge);
};

}  // namespace engine
