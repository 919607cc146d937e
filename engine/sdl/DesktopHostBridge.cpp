// Host calls on the desktop: there is no screen recorder, advertiser or store, so each call is logged.
#include "engine_sdl/DesktopHostBridge.h"

#include "engine/Log.h"

#include <array>
#include <string_view>

namespace engine {
namespace {

constexpr std::array<std::string_view, 6> kHostMethods = {"RecStart",    "RecStop",   "ShowAdPopup",
                                                          "HideAdPopup", "UpdateApp", "LoadFullAD"};

}  // namespace

void DesktopHostBridge::callStaticVoidMethod(const std::string& className, const std::string& method) {
    bool known = false;
    for (std::string_view m : kHostMethods) known = known || m == method;
    if (!known) return;
    logLine(LogLevel::Info, "host call", "%s", method.c_str());
    if (method == "UpdateApp")
        logLine(LogLevel::Warning, "host call",
                "A newer version of Kelo Kelo is needed: update your copy of the game's source (git pull) and "
                "start it again with scripts/play.");
}

}  // namespace engine
