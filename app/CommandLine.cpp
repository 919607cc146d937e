// Command-line parsing for kelo: every option checked, every mistake named.
#include "CommandLine.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>

#include "screens/GalleryScene.h"

namespace {

bool parseCount(const std::string& text, long& out) {
    if (text.empty()) return false;
    char* end = nullptr;
    errno = 0;
    const long v = std::strtol(text.c_str(), &end, 10);
    if (errno != 0 || *end != '\0' || v < 0) return false;
    out = v;
    return true;
}

bool parseSeconds(const std::string& text, double& out) {
    if (text.empty()) return false;
    char* end = nullptr;
    const double v = std::strtod(text.c_str(), &end);
    if (*end != '\0' || !std::isfinite(v) || v < 0) return false;
    out = v;
    return true;
}

bool parseSize(const std::string& text, engine::Size& out) {
    const size_t x = text.find('x');
    long w = 0, h = 0;
    if (x == std::string::npos || !parseCount(text.substr(0, x), w) || !parseCount(text.substr(x + 1), h)) return false;
    if (w < 1 || h < 1 || w > 16384 || h > 16384) return false;
    out = engine::Size(float(w), float(h));
    return true;
}

// The gallery's pages as they follow "one of:" in messages.
std::string galleryPages() {
    std::string list;
    for (const std::string& page : GalleryScene::Pages()) list += " " + page;
    return list;
}

}  // namespace

std::string usageText() {
    return "usage: kelo [options]\n"
           "  Without options the game opens in a window.\n"
           "\n"
           "  --headless              no window and no sound card; fixed 1/60 s frames as fast as possible\n"
           "  --frames N              stop after N frames\n"
           "  --screenshot PATH       write the last frame as a PNG file at PATH; when PATH is a folder\n"
           "                          (an existing one, or a name ending in '/'), write a picture into it\n"
           "                          every --every frames, named frame-000030.png and so on\n"
           "  --every K               frames between pictures written into a --screenshot folder (30)\n"
           "  --screenshot-at S:PATH  write the first frame at or after S seconds of game time to PATH;\n"
           "                          may be given several times\n"
           "  --lang en|ko|ja         play in English, Korean or Japanese whatever the locale says\n"
           "  --window WxH            window size (or picture size when headless), 1280x800 by default\n"
           "  --show-all              fit the screen with borders, whatever the stored setting says\n"
           "  --exact-fit             stretch the screen to the window, whatever the stored setting says\n"
           "  --gallery PAGE          show one message box or the button kinds on a plain screen instead of\n"
           "                          the game, for screenshots; PAGE is one of:" + galleryPages() + "\n"
           "  --help                  this text\n"
           "\n"
           "  Alt+Enter or F11 switches fullscreen. Settings live in $KELO_CONFIG_DIR, else\n"
           "  $XDG_CONFIG_HOME/kelo-kelo, else ~/.config/kelo-kelo.\n";
}

std::optional<CommandLine> parseCommandLine(int argc, char** argv, std::string& error) {
    CommandLine cl;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        auto value = [&](std::string& out) {
            if (i + 1 >= argc) {
                error = arg + " needs a value";
                return false;
            }
            out = argv[++i];
            return true;
        };
        std::string v;
        if (arg == "--help" || arg == "-h") {
            cl.help = true;
        } else if (arg == "--headless") {
            cl.headless = true;
        } else if (arg == "--frames") {
            if (!value(v)) return std::nullopt;
            if (!parseCount(v, cl.frames)) {
                error = "--frames wants a whole number of frames, not '" + v + "'";
                return std::nullopt;
            }
        } else if (arg == "--screenshot") {
            if (!value(cl.screenshot)) return std::nullopt;
        } else if (arg == "--every") {
            if (!value(v)) return std::nullopt;
            if (!parseCount(v, cl.every) || cl.every < 1) {
                error = "--every wants a number of frames of at least 1, not '" + v + "'";
                return std::nullopt;
            }
        } else if (arg == "--screenshot-at") {
            if (!value(v)) return std::nullopt;
            const size_t colon = v.find(':');
            TimedScreenshot shot;
            if (colon == std::string::npos || !parseSeconds(v.substr(0, colon), shot.seconds) ||
                colon + 1 >= v.size()) {
                error = "--screenshot-at wants SECONDS:PATH, not '" + v + "'";
                return std::nullopt;
            }
            shot.path = v.substr(colon + 1);
            cl.screenshotsAt.push_back(shot);
        } else if (arg == "--lang") {
            if (!value(v)) return std::nullopt;
            cl.language = engine::languageFromCode(v);
            if (!cl.language) {
                error = "--lang wants en, ko or ja, not '" + v + "'";
                return std::nullopt;
            }
        } else if (arg == "--window") {
            if (!value(v)) return std::nullopt;
            if (!parseSize(v, cl.window)) {
                error = "--window wants WIDTHxHEIGHT such as 1280x800, not '" + v + "'";
                return std::nullopt;
            }
        } else if (arg == "--show-all") {
            cl.fit = CommandLine::Fit::ShowAll;
        } else if (arg == "--exact-fit") {
            cl.fit = CommandLine::Fit::ExactFit;
        } else if (arg == "--gallery") {
            if (!value(cl.gallery)) return std::nullopt;
            const auto& pages = GalleryScene::Pages();
            if (std::find(pages.begin(), pages.end(), cl.gallery) == pages.end()) {
                error = "--gallery wants one of:" + galleryPages() + ", not '" + cl.gallery + "'";
                return std::nullopt;
            }
        } else {
            error = "unknown option '" + arg + "'";
            return std::nullopt;
        }
    }
    return cl;
}
