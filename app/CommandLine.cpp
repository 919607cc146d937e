// Command-line parsing for kelo on CLI11: one table of options, every mistake named.
#include "CommandLine.h"

#include <CLI/CLI.hpp>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <functional>

#include "engine/Director.h"
#include "engine/Timing.h"
#include "DirectScenes.h"
#include "screens/GalleryScene.h"

namespace {

// Reads a whole decimal number of 0 or more and writes `out` only on success, so a default in it
// survives bad text. "12x" fails because strtol stops at the x, and "abc" because it stops at the
// first letter.
bool parseCount(const std::string& text, long& out) {
    if (text.empty()) return false;
    char* end = nullptr;
    // strtol sets errno when a number is too big for a long but never clears it, so an older error
    // would otherwise make a good number fail.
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
    // isfinite turns away "inf" and "nan", which strtod accepts, and also a number too big for a
    // double, which it returns as infinity; errno is therefore not needed here.
    if (*end != '\0' || !std::isfinite(v) || v < 0) return false;
    out = v;
    return true;
}

// Splits at the first x: "1280x800" gives 1280 and 800, while "1280x800x2" fails because "800x2"
// is not a number. Each side must be from 1 to 16384, and `out` is written only when both are.
bool parseSize(const std::string& text, engine::Size& out) {
    const size_t x = text.find('x');
    long w = 0, h = 0;
    if (x == std::string::npos || !parseCount(text.substr(0, x), w) || !parseCount(text.substr(x + 1), h)) return false;
    if (w < 1 || h < 1 || w > 16384 || h > 16384) return false;
    out = engine::Size(float(w), float(h));
    return true;
}

// A whole number from `lo` to `hi`.
bool parseRange(const std::string& text, long lo, long hi, int& out) {
    // parseCount refuses negative numbers, so a `lo` below 0 would have no effect. `hi` must fit
    // an int for the cast below to keep the value.
    long v = 0;
    if (!parseCount(text, v) || v < lo || v > hi) return false;
    out = int(v);
    return true;
}

// The gallery's pages as they follow "one of:" in messages.
std::string galleryPages() {
    // Each name brings its own leading space, so the list can follow the colon of "one of:"
    // directly.
    std::string list;
    for (const std::string& page : GalleryScene::Pages()) list += " " + page;
    return list;
}

// The screens --scene opens, as they follow "one of:" in messages.
std::string sceneNames() {
    std::string list;
    for (const DirectScene& s : DirectScenes()) list += " " + s.name;
    return list;
}

// One option: its names for CLI11 ("-h,--help"), the name of its value (empty for a switch), its
// help (lines after the first are indented under it), and what it does to the command line, returning
// the mistake's text or nothing. Adding an option is adding one entry to `options()`.
struct Option {
    // CLI11 gets the whole text; help shows only what follows the last comma, so the long name has
    // to come last.
    std::string names;
    // Being empty or not also decides how parseCommandLine registers the option: as a flag, or as
    // an option that takes one value.
    std::string value;
    std::string help;
    // Called once for each time the option is given, with an empty string for a switch. It may
    // leave a refused value in the command line, since a mistake makes parseCommandLine drop the
    // whole of it.
    std::function<std::string(CommandLine&, const std::string&)> apply;
};

// Built at the first call, when the lists of pages and scenes are put into the help texts. The
// order of the entries is the order of the help and also the order in which options are applied:
// with both --show-all and --exact-fit given, --exact-fit wins, whichever was typed first.
const std::vector<Option>& options() {
    static const std::vector<Option> table = {
        {"--headless", "", "no window and no sound card; fixed 1/60 s frames as fast as possible",
         [](CommandLine& cl, const std::string&) { cl.headless = true; return std::string(); }},
        {"--frames", "N", "stop after N frames",
         [](CommandLine& cl, const std::string& v) {
             return parseCount(v, cl.frames) ? "" : "--frames wants a whole number of frames, not '" + v + "'";
         }},
        {"--screenshot", "PATH",
         "write the last frame as a PNG file at PATH; when PATH is a folder\n"
         "(an existing one, or a name ending in '/'), write a picture into it\n"
         "every --every frames, named frame-000030.png and so on",
         [](CommandLine& cl, const std::string& v) { cl.screenshot = v; return std::string(); }},
        {"--every", "K", "frames between pictures written into a --screenshot folder (30)",
         [](CommandLine& cl, const std::string& v) {
             // parseCount lets 0 through, so the lower limit needs a test of its own, made after
             // the number is stored.
             return parseCount(v, cl.every) && cl.every >= 1
                        ? ""
                        : "--every wants a number of frames of at least 1, not '" + v + "'";
         }},
        {"--screenshot-at", "S:PATH",
         "write the first frame at or after S seconds of game time to PATH;\n"
         "may be given several times",
         [](CommandLine& cl, const std::string& v) {
             // Only the first colon divides, so the path may hold more of them:
             // "2.5:shots/a:b.png" means 2.5 s and "shots/a:b.png". A missing colon, bad seconds
             // or an empty path are all refused with the same message.
             const size_t colon = v.find(':');
             TimedScreenshot shot;
             if (colon == std::string::npos || !parseSeconds(v.substr(0, colon), shot.seconds) ||
                 colon + 1 >= v.size())
                 return "--screenshot-at wants SECONDS:PATH, not '" + v + "'";
             shot.path = v.substr(colon + 1);
             // Appends where the other options overwrite, so each use adds one more picture.
             cl.screenshotsAt.push_back(shot);
             return std::string();
         }},
        {"--lang", "en|ko|ja", "play in English, Korean or Japanese whatever the locale says",
         [](CommandLine& cl, const std::string& v) {
             // The result is stored first and then tested: it counts as false when the code is not
             // a known language.
             cl.language = engine::languageFromCode(v);
             return cl.language ? "" : "--lang wants en, ko or ja, not '" + v + "'";
         }},
        {"--window", "WxH", "window size (or picture size when headless), 1280x800 by default",
         [](CommandLine& cl, const std::string& v) {
             return parseSize(v, cl.window) ? ""
                                            : "--window wants WIDTHxHEIGHT such as 1280x800, not '" + v + "'";
         }},
        {"--show-all", "", "fit the screen with borders, whatever the stored setting says",
         [](CommandLine& cl, const std::string&) { cl.fit = CommandLine::Fit::ShowAll; return std::string(); }},
        {"--exact-fit", "", "stretch the screen to the window, whatever the stored setting says",
         [](CommandLine& cl, const std::string&) { cl.fit = CommandLine::Fit::ExactFit; return std::string(); }},
        {"--gallery", "PAGE",
         "show one message box or the button kinds on a plain screen instead of\n"
         "the game, for screenshots; PAGE is one of:" + galleryPages(),
         [](CommandLine& cl, const std::string& v) {
             const auto& pages = GalleryScene::Pages();
             cl.gallery = v;
             // The name must match a page exactly, capitals included.
             return std::find(pages.begin(), pages.end(), v) != pages.end()
                        ? ""
                        : "--gallery wants one of:" + galleryPages() + ", not '" + v + "'";
         }},
        {"--seed", "N",
         "seed of the game's random draws, the title's parade included (by default\n"
         "the clock's in a window and " + std::to_string(CommandLine::kHeadlessSeed) +
             " when headless, so headless runs repeat)",
         [](CommandLine& cl, const std::string& v) {
             long seed = 0;
             if (!parseCount(v, seed)) return "--seed wants a whole number, not '" + v + "'";
             cl.seed = seed;
             return std::string();
         }},
        {"--match", "MODE",
         "open the match screen in play mode MODE instead of the title: 1 quick match,\n"
         "2 room match, 3 against the computer, 4 single play; an account is\n"
         "registered with the configured web service first when none is stored",
         [](CommandLine& cl, const std::string& v) {
             // Modes begin at 1, which leaves 0 free to mean that no --match was given; crossCheck
             // relies on that.
             return parseRange(v, 1, 4, cl.match) ? "" : "--match wants a play mode from 1 to 4, not '" + v + "'";
         }},
        {"--stage", "N",
         "with --match 3: choose stage card N (0-11), opened for this run only",
         [](CommandLine& cl, const std::string& v) {
             // Stage 0 is a real card, so crossCheck takes a negative number, not 0, as the sign
             // that the option is missing. The same goes for --autoplay and --step.
             return parseRange(v, 0, 11, cl.stage) ? "" : "--stage wants a stage from 0 to 11, not '" + v + "'";
         }},
        {"--autoplay", "STAGE",
         "with --match: the computer of stage STAGE (0-11) plays the player's board;\n"
         "with --match 3 the screen also picks its card and closes the result",
         [](CommandLine& cl, const std::string& v) {
             return parseRange(v, 0, 11, cl.autoplay) ? "" : "--autoplay wants a stage from 0 to 11, not '" + v + "'";
         }},
        {"--nickname", "NAME", "with --match: the nickname to register when no account is stored",
         [](CommandLine& cl, const std::string& v) {
             cl.nickname = v;
             // An empty name has to be refused here, because crossCheck reads an empty nickname as
             // the option not being given. --join and --trace refuse empty text for the same
             // reason.
             return v.empty() ? std::string("--nickname wants a name") : std::string();
         }},
        {"--scene", "NAME",
         "open one screen instead of the intro; NAME is one of:" + sceneNames() +
             "\n(upgrade and controls: the lobby with that panel open; pad: the layout\n"
             "editor); all but the title first need an account, as --match does",
         [](CommandLine& cl, const std::string& v) {
             cl.scene = v;
             return FindDirectScene(v) ? "" : "--scene wants one of:" + sceneNames() + ", not '" + v + "'";
         }},
        {"--controls", "TYPE",
         "choose control type TYPE as the controls panel does (stored): 1 and 2\n"
         "swipes and taps, 3 the d-pad, 4 the stick",
         [](CommandLine& cl, const std::string& v) {
             return parseRange(v, 1, 4, cl.controls) ? "" : "--controls wants a type from 1 to 4, not '" + v + "'";
         }},
        {"--make-room", "", "with --match 2: make a friend room and wait in it",
         [](CommandLine& cl, const std::string&) { cl.makeRoom = true; return std::string(); }},
        {"--join", "NICK", "with --match 2: join the friend room of the player NICK",
         [](CommandLine& cl, const std::string& v) {
             cl.join = v;
             return v.empty() ? std::string("--join wants a nickname") : std::string();
         }},
        {"--step", "N",
         "with --scene tutorial: start at step N in the order the tutorial shows\n"
         "them, 0 the introduction to 10 the credits",
         [](CommandLine& cl, const std::string& v) {
             return parseRange(v, 0, 10, cl.step) ? "" : "--step wants a step from 0 to 10, not '" + v + "'";
         }},
        {"--trace", "FILE",
         "with --match: write a line to FILE for each new game, locked pair,\n"
         "clearing step and garbage fall of both boards (README.md: the board trace)",
         [](CommandLine& cl, const std::string& v) {
             cl.trace = v;
             return v.empty() ? std::string("--trace wants a file name") : std::string();
         }},
        {"--matches", "N",
         "with --match 1 or 2 and --autoplay: end the run once the result of the\n"
         "N-th match is closed",
         [](CommandLine& cl, const std::string& v) {
             return parseRange(v, 1, 1000000, cl.matches) ? ""
                                                          : "--matches wants a number of matches of at least 1, not '" + v + "'";
         }},
        {"-h,--help", "", "this text",
         [](CommandLine& cl, const std::string&) { cl.help = true; return std::string(); }},
    };
    return table;
}

// The option's long name as help and messages show it.
std::string longName(const Option& o) { return o.names.substr(o.names.rfind(',') + 1); }

// The checks between options, made once every option is read.
std::string crossCheck(const CommandLine& cl) {
    // Returns the first mistake found, or an empty string. As it runs after all options are
    // applied, the order in which they were typed does not matter. This general test comes first,
    // so --stage 3 alone is told that --match is missing, before the narrower test for --match 3
    // further down.
    if (cl.match == 0 && (cl.stage >= 0 || cl.autoplay >= 0 || !cl.nickname.empty() || !cl.trace.empty()))
        return "--stage, --autoplay, --nickname and --trace need --match MODE";
    // Both conditions must hold: --match 3 --autoplay 2 --matches 5 is refused for its mode,
    // --match 1 --matches 5 for the missing --autoplay.
    if (cl.matches > 0 && (cl.match < 1 || cl.match > 2 || cl.autoplay < 0))
        return "--matches needs --match 1 or 2 and --autoplay: it counts the online matches the computer plays";
    if ((cl.makeRoom || !cl.join.empty()) && cl.match != 2)
        return "--make-room and --join need --match 2: only the room match has friend rooms";
    if (cl.makeRoom && !cl.join.empty()) return "--make-room and --join each choose the room; give one";
    if (cl.stage >= 0 && cl.match != 3) return "--stage needs --match 3: only the computer match has stage cards";
    if (cl.match != 0 && !cl.gallery.empty()) return "--match and --gallery each open a screen of their own; give one";
    // Together with the test above, this leaves at most one of the three options that choose the
    // opening screen.
    if (!cl.scene.empty() && (cl.match != 0 || !cl.gallery.empty()))
        return "--scene, --match and --gallery each open a screen of their own; give one";
    if (cl.step >= 0 && cl.scene != "tutorial") return "--step needs --scene tutorial";
    for (const TimedScreenshot& shot : cl.screenshotsAt) {
        // Game time at the last frame. With frames of 1/60 s, --frames 120 ends at 2 s, so a
        // picture at 2.5 s is refused and one at 2 s is accepted; the tolerance keeps rounding
        // from refusing that exact end. A negative frame count means no limit, and then any time
        // will do.
        const double last = double(cl.frames) * engine::Director::kFrameSeconds;
        if (cl.frames >= 0 && shot.seconds > last + engine::kTimeTolerance)
            return "--screenshot-at " + shot.path + " is at " + std::to_string(shot.seconds) +
                   " s, after the last of --frames " + std::to_string(cl.frames) + " (" + std::to_string(last) +
                   " s): it would never be written";
    }
    return "";
}

}  // namespace

// Made from the same table the parser uses, so a new entry appears here by itself.
std::string usageText() {
    std::string text = "usage: kelo [options]\n  Without options the game opens in a window.\n\n";
    constexpr size_t kColumn = 24;
    for (const Option& o : options()) {
        std::string head = longName(o) + (o.value.empty() ? "" : " " + o.value);
        // Pads to 24 characters, or to two spaces past a longer head. The longest now,
        // "--screenshot-at S:PATH", has 22 and just fits; a longer one would push its first help
        // line out of the column.
        head.resize(std::max(kColumn, head.size() + 2), ' ');
        std::string help = o.help;
        // Indents each further help line by 26 spaces: the column of 24 and the two spaces before
        // the head. The step of 27 passes the line break and the spaces just inserted, so the
        // search goes on in the text behind them.
        for (size_t at = 0; (at = help.find('\n', at)) != std::string::npos; at += kColumn + 3)
            help.insert(at + 1, std::string(kColumn + 2, ' '));
        text += "  " + head + help + "\n";
    }
    return text +
           "\n"
           "  Alt+Enter or F11 switches fullscreen. Settings live in $KELO_CONFIG_DIR, else\n"
           "  $XDG_CONFIG_HOME/kelo-kelo, else ~/.config/kelo-kelo.\n";
}

// Works in three stages: CLI11 sorts the words into options and values, each option's `apply`
// checks and stores its values, and crossCheck judges the combination. The first mistake ends it
// with nullopt and its text in `error`; on success `error` is left empty.
std::optional<CommandLine> parseCommandLine(int argc, char** argv, std::string& error) {
    CLI::App app("kelo");
    app.set_help_flag();  // --help is one of our options, and usageText() its text
    app.allow_extras();   // so that an unknown word is named in our own words
    // Has to come before the options are added, since they take over these defaults when created.
    // TakeAll keeps every value of a repeated option, which --screenshot-at needs; for an option
    // that overwrites, the last one typed counts, though the earlier ones are checked too.
    app.option_defaults()->multi_option_policy(CLI::MultiOptionPolicy::TakeAll);
    std::vector<CLI::Option*> parsed;
    // parsed[i] belongs to options()[i], and the loop that applies them counts on it. The pointers
    // are owned by `app` and last only as long as it does.
    for (const Option& o : options())
        parsed.push_back(o.value.empty() ? app.add_flag(o.names) : app.add_option(o.names)->expected(1));
    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        // A value missing at the end of the line is the one mistake CLI11 finds before we do.
        const std::string what = e.what();
        // The message is cut at its first colon to keep the option's name, as in "--frames needs a
        // value". Without a colon, find gives npos and the whole message stays.
        error = what.substr(0, what.find(':')) + " needs a value";
        return std::nullopt;
    }
    // Tested before any value is looked at, so an unknown word is reported ahead of a bad value.
    // Stray words without dashes land here too, and only the first is named.
    if (!app.remaining().empty()) {
        error = "unknown option '" + app.remaining().front() + "'";
        return std::nullopt;
    }
    CommandLine cl;
    for (size_t i = 0; i < parsed.size(); ++i) {
        const Option& o = options()[i];
        // A switch has no values to read, so it gets one empty string for each time it was given.
        // An option that was not given yields an empty list, its `apply` is not called and the
        // default stays.
        std::vector<std::string> values = o.value.empty() ? std::vector<std::string>(parsed[i]->count()) : parsed[i]->results();
        for (const std::string& v : values) {
            error = o.apply(cl, v);
            if (!error.empty()) return std::nullopt;
        }
    }
    // Only now are all options in place; an earlier call could complain of a --match that simply
    // had not been applied yet.
    error = crossCheck(cl);
    if (!error.empty()) return std::nullopt;
    return cl;
}
