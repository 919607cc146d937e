// Every file name and message key the game loads, gathered from the screens that load them.
#include "Manifest.h"

namespace manifest {
namespace {

// Builds the lists of names that the asset tests check against the generated folder and the string
// tables. Names written out singly come first, then range appends the numbered families. Both ends
// of a range are included, so 1 to 7 gives seven names, and a range whose start is above its end
// adds nothing.
void range(std::vector<std::string>& v, const std::string& prefix, int from, int to, const std::string& suffix) {
    for (int i = from; i <= to; ++i) v.push_back(prefix + std::to_string(i) + suffix);
}

}  // namespace

// Complete names, extension included, since the test looks up each one as it stands. Phone
// background 5 is absent because it is listed among the localized bases; background 0 and the
// combo sheet stand in both lists.
std::vector<std::string> files() {
    std::vector<std::string> v = {
        // The twelve sheets the intro loads, in its order.
        "sprite_total.png", "game_total.png", "title_bgr.png", "game_bgr.png", "lobby_bgr.png", "panels.png",
        "game_effects.png", "exp_back.png", "exp.png", "game_combo.png", "game_score_b.png", "game_score_r.png",
        // Separate images named by the screens.
        "brellin.png", "lobby_bgr_sub.png", "help_bgr.png", "help_bgr_sub.png", "credits.png", "effect_blue.png",
        "effect_twinkle.png", "font_result.png", "font_lvup.png", "phone_bgr_0.png", "phone_bgr_1.png",
        "phone_bgr_2.png", "phone_bgr_3.png", "phone_bgr_4.png", "phone_bgr_6.png",
        // Music and effects of the preload lists.
        "bgm_levelup.mp3", "bgm_lose.mp3", "bgm_win.mp3", "bgm_title.mp3", "bgm_game.mp3", "bgm_wait.mp3",
        "bgm_lobby.mp3", "sfx_attack1.mp3", "sfx_attack2.mp3", "sfx_block1.mp3", "sfx_block2.mp3", "sfx_block3.mp3",
        "sfx_bubble.mp3", "sfx_bubbleoff.mp3", "sfx_click.mp3", "sfx_clear.mp3", "sfx_cash.mp3", "sfx_cashoff.mp3",
        "sfx_cloud.mp3", "sfx_count.mp3", "sfx_drop.mp3", "sfx_gamein.mp3", "sfx_gameout.mp3", "sfx_magoff.mp3",
        "sfx_magon.mp3", "sfx_move.wav", "sfx_select.mp3", "sfx_spin.mp3", "sfx_upgrade.mp3", "vo_clear.mp3",
        "vo_draw.mp3", "vo_item1.mp3", "vo_item1a.mp3", "vo_item2.mp3", "vo_item3.mp3", "vo_levelup.mp3",
        "vo_lose.mp3", "vo_readygo.mp3", "vo_win.mp3",
        // Fonts and string tables.
        "NanumBarunGothicBold.ttf", "Valken.ttf", "string_en.plist", "string.plist", "string_ja.plist",
    };
    // Gives sfx_combo1.mp3 to sfx_combo7.mp3; the last one also serves the chain steps after the
    // seventh.
    range(v, "sfx_combo", 1, 7, ".mp3");
    range(v, "vo_combo", 1, 7, ".mp3");
    // Counts from 0, so these are thirteen icons.
    range(v, "classicon", 0, 12, ".png");
    range(v, "pad_bgr", 1, 4, ".png");
    return v;
}

// No extension here: the tests append each language ending themselves, so one base stands for
// three files that must share one size.
std::vector<std::string> localizedBases() {
    std::vector<std::string> v = {
        "title_text", "title_touch", "btn_text_ready", "btn_text_unready", "btn_text_exit", "btn_text_make",
        "btn_text_join", "btn_text_opexit", "btn_text_resume", "btn_text_retry", "btn_text_upgrade",
        "btn_text_custom", "btn_text_getcoin", "btn_text_opreset", "btn_text_opsize", "btn_text_opalpha",
        "btn_text_touch1g", "btn_text_touch1y", "btn_text_touch2g", "btn_text_touch2y", "btn_text_joypad1g",
        "btn_text_joypad1y", "btn_text_joypad2g", "btn_text_joypad2y", "single_back", "gameinfo_r", "gameinfo_b",
        "text_winstreak", "title_result", "text_result", "upgrade_title", "info_back", "lvup_sub_back", "joy_title",
        "phone_bgr_0", "phone_bgr_5", "game_combo",
    };
    // The suffix is empty for the same reason; 0 to 3 makes four bases and therefore twelve files.
    range(v, "lobby_text_", 0, 3, "");
    range(v, "item_text_", 0, 2, "");
    range(v, "classtext", 0, 12, "");
    // Starts at 1, unlike the class texts above, so no classname0 is expected.
    range(v, "classname", 1, 12, "");
    range(v, "help_text_", 0, 10, "");
    return v;
}

// A key added here needs a text in all three tables. The tests reject an empty text, a raw
// newline, and a Korean or Japanese text equal to the English one.
std::vector<std::string> messageKeys() {
    std::vector<std::string> v = {
        "ALREADYNICK", "NOCHAR",      "NICKSUCCESS", "FAILAUTH",    "REGNICK",      "SERVERGETINFO", "APPEXIT",
        "NICKSIZE",    "UPMSG",       "COINNOT",     "UPCOMPLETE",  "INC",          "ITEMTIME",      "CREATECLOUD",
        "CONNECT",     "NOTAUTH",     "NOTVERSION",  "SERVERBUSY",  "FULLROOM",     "NOTFINDROOM",   "ROOMJOIN",
        "ROOMNICK",    "CREATESUCCESS", "CHANGEMAKER", "ROOMEXIT",  "SINGLEUNLOCK", "COINGET",       "COINONCE",
        "PLEASEWAIT",  "DISCONNECT",
    };
    // CLASSNAME1 to CLASSNAME12, the same numbers as the classname images.
    range(v, "CLASSNAME", 1, 12, "");
    return v;
}

}  // namespace manifest
