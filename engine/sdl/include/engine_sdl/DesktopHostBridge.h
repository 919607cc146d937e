// The host side of the game on the desktop: its six host methods are logged, and the update call
// says where a newer version comes from.
#pragma once

#include <string>

#include "engine/HostBridge.h"

namespace engine {

class DesktopHostBridge : public HostBridge {
public:
    // "RecStart", "RecStop", "ShowAdPopup", "HideAdPopup", "UpdateApp" and "LoadFullAD" are logged
    // as "host call: <method>"; "UpdateApp" also tells where to get the new version. Others are ignored.
    void callStaticVoidMethod(const std::string& className, const std::string& method) override;
};

}  // namespace engine
