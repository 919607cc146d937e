// One message or socket event waiting for its reader: the type and the message text without its end byte.
#pragma once

#include <string>

struct GameData {
    int type = 0;
    std::string data;
};
