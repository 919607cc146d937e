// The host side of the game on the desktop: its six host methods are logged, and the update call
// says where a newer version comes from.
#pragma once

#include <ostream>
#include <string>

#include "engine/HostBridge.h"

namespace engine {

class DesktopHostBridge : public HostBridge {
public:
    // Log lines go to `log` (standard output by default), which must outlive the bridge.
    explicit DesktopHostBridge(std::ostream& log);
    DesktopHostBridge();

    // "RecStart", "RecStop", "ShowAdPopup", "HideAdPopup", "UpdateApp" and "LoadFullAD" are logged
    // as "host call: <method>"; "UpdateApp" also tells where to get the new version. Others are ignored.
    void callStaticVoidMethod(const std::string& className, const std::string& method) override;

private:
    std::ostream& log_;
};

}  // namespace engine
