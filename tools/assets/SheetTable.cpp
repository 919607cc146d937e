// Every rectangle of every texture sheet, as the game's screens cut them, and what it shows.
#include "SheetTable.h"

namespace assets {

// Lists the texture sheets with their pixel sizes, and the rectangles on them with a name, an art
// type and often a variant number. A cut refers to its sheet by file name, so the names here and
// in the add functions must match exactly. cuts() calls one add function per sheet, and each
// appends its rows to the same vector. Both tables are built on first use and then shared as const
// references. The coordinates form a fixed layout: moving or resizing a cut affects whoever reads
// that rectangle and may run into its neighbours.
const std::vector<Sheet>& sheets() {
    static const std::vector<Sheet> list = {
        {"sprite_total.png", 2048, 2048},
        {"game_total.png", 2048, 2048},
        {"panels.png", 1024, 512},
        {"game_effects.png", 256, 64},
    };
    return list;
}

namespace {

// Indexed by piece kind with the same numbers as pieceColour(), hence the empty entry at 0. These
// words only build the readable names of the cuts; the kind itself travels in the variant.
const char* const kindName[] = {"", "red", "green", "blue", "yellow", "garbage"};

// The sheet is a grid of 64 x 62 cells. The first four rows hold the joined pieces, one row per
// kind and one column per face, and 16 faces of 64 pixels fill the width of 1024. Kind and face
// are packed as k * 16 + f, so blue with face 5 sits at (320, 124) with variant 53; dividing by 16
// gives back the kind and the remainder the face.
void addPanels(std::vector<Cut>& t) {
    const char* S = "panels.png";
    for (int k = 1; k <= 4; ++k)
        for (int f = 0; f < 16; ++f)
            t.push_back({S, 64 * f, 62 * (k - 1), 64, 62,
                         std::string(kindName[k]) + " piece face " + std::to_string(f), Art::Piece, k * 16 + f});
    t.push_back({S, 0, 248, 64, 62, "garbage block", Art::Block});
    // The only loop here that runs to 5, because garbage flashes too. The offset of 4 puts kind 1
    // in column 5, at x = 320, and kind 5 at x = 576, clear of the garbage block at the row's
    // start.
    for (int k = 1; k <= 5; ++k)
        t.push_back({S, 64 * (k + 4), 248, 64, 62, std::string(kindName[k]) + " clearing flash", Art::Flash, k});
    // Two cells tall, so these fill columns 0 to 3 of this row and the next, down to y = 434. Cuts
    // of ordinary height in those two rows therefore start at column 5.
    for (int k = 1; k <= 4; ++k)
        t.push_back({S, 64 * (k - 1), 310, 64, 124, std::string(kindName[k]) + " drop stretch", Art::Stretch, k});
    for (int k = 1; k <= 4; ++k)
        t.push_back({S, 64 * (k + 4), 310, 64, 62, std::string(kindName[k]) + " particle", Art::Particle, k});
    t.push_back({S, 640, 310, 64, 62, "top-out marker", Art::TopOut});
    // Positions and names are paired by index, so both arrays must keep the same order and length.
    // The first entry lies last on the sheet, at x = 704, while the others run from 320 upwards.
    const int worthX[] = {704, 320, 384, 448, 512, 576, 640};
    const char* worthName[] = {"garbage 0 (empty)", "garbage 1", "garbage 6", "garbage 30",
                               "garbage 200", "garbage 300", "garbage 400"};
    // The variant is the index, not the amount in the name: "garbage 30" is stored as 3. The
    // literal 7 must follow the arrays if they grow.
    for (int i = 0; i < 7; ++i) t.push_back({S, worthX[i], 372, 64, 62, worthName[i], Art::Worth, i});
    // This rectangle and the next lie inside red face 0, which also starts at (0, 0). They overlap
    // another cut, so they carry PartOf and no picture of their own.
    t.push_back({S, 0, 0, 2, 2, "landing preview placeholder", Art::PartOf});
    t.push_back({S, 0, 0, 1, 1, "piece placeholder", Art::PartOf});
}

void addEffects(std::vector<Cut>& t) {
    // Four comets of 64 pixels fill the sheet's width of 256 exactly; a fifth kind would need a
    // wider entry in sheets().
    for (int c = 1; c <= 4; ++c)
        t.push_back({"game_effects.png", 64 * (c - 1), 0, 64, 64, std::string(kindName[c]) + " attack comet",
                     Art::Comet, c});
}

// Neighbours here are packed with two pixels between them. Down the left edge, the upgrade panel
// ends at 560 + 468 = 1028 and the GO banner starts at 1030, then ends at 1238 with the DRAW
// banner at 1240. A cut that grows by more than the gap runs into the next one.
void addGameTotal(std::vector<Cut>& t) {
    const char* S = "game_total.png";
    t.push_back({S, 0, 0, 986, 558, "controls panel", Art::ControlsPanel});
    t.push_back({S, 988, 0, 422, 770, "well stencil", Art::WellStencil});
    // For frames and name plates, variant 0 is the player and 1 the opponent, the numbering
    // sideColour() uses. The two well frames and the well stencil share one size, 422 x 770, as do
    // the next frames and their stencil at 130 x 158, so resize each group together.
    t.push_back({S, 1412, 0, 422, 770, "player well frame", Art::WellFrame, 0});
    t.push_back({S, 852, 985, 422, 770, "opponent well frame", Art::WellFrame, 1});
    t.push_back({S, 0, 560, 850, 468, "upgrade panel", Art::UpgradePanel});
    t.push_back({S, 718, 1432, 130, 158, "player next frame", Art::NextFrame, 0});
    t.push_back({S, 852, 560, 130, 158, "opponent next frame", Art::NextFrame, 1});
    t.push_back({S, 714, 1639, 130, 158, "next stencil", Art::NextStencil});
    t.push_back({S, 852, 772, 792, 211, "READY banner", Art::Banner, BannerReady});
    t.push_back({S, 0, 1030, 467, 208, "GO banner", Art::Banner, BannerGo});
    t.push_back({S, 298, 1639, 414, 169, "WIN banner", Art::Banner, BannerWin});
    t.push_back({S, 300, 1471, 416, 166, "LOSE banner", Art::Banner, BannerLose});
    t.push_back({S, 0, 1240, 450, 152, "DRAW banner", Art::Banner, BannerDraw});
    t.push_back({S, 0, 1684, 280, 81, "ALL CLEAR banner", Art::Banner, BannerAllClear});
    // One card serves three stages, so the variant is (stage - 1) / 3: stages 4 to 6 give 1 and
    // stage 12 gives 3. The locked card has the same size and can take the place of an open one.
    t.push_back({S, 452, 1240, 180, 229, "stage card 1-3", Art::Card, 0});
    t.push_back({S, 266, 1810, 180, 229, "stage card 4-6", Art::Card, 1});
    t.push_back({S, 448, 1810, 180, 229, "stage card 7-9", Art::Card, 2});
    t.push_back({S, 634, 1201, 180, 229, "stage card 10-12", Art::Card, 3});
    t.push_back({S, 630, 1810, 180, 229, "locked card", Art::CardLocked});
    t.push_back({S, 469, 1030, 305, 169, "online emblem", Art::Emblem});
    t.push_back({S, 0, 1394, 298, 146, "waiting mark", Art::WaitMark});
    t.push_back({S, 0, 1542, 296, 140, "ready mark", Art::ReadyMark});
    t.push_back({S, 846, 1757, 264, 56, "player name plate", Art::NamePlate, 0});
    t.push_back({S, 0, 1767, 264, 56, "opponent name plate", Art::NamePlate, 1});
}

// Rows are grouped by use, not by place on the sheet, so a row's neighbours in this list say
// nothing about its neighbours in the picture. Check a new rectangle against the whole function
// before adding it.
void addSpriteTotal(std::vector<Cut>& t) {
    const char* S = "sprite_total.png";
    // Buttons that carry a text image on top.
    t.push_back({S, 1277, 355, 300, 111, "green button (ready, make, resume)", Art::Button, Green});
    t.push_back({S, 1554, 938, 300, 111, "orange button (unready, join)", Art::Button, Orange});
    t.push_back({S, 1501, 647, 300, 111, "red button (exit)", Art::Button, Red});
    t.push_back({S, 1621, 468, 300, 111, "blue button (retry)", Art::Button, Blue});
    // The same art type and colour as the red exit button above, but 309 x 101 instead of 300 x
    // 111. Type and variant do not identify a cut by themselves; the rectangle is needed as well.
    t.push_back({S, 1325, 1065, 309, 101, "red button (stage / editor exit)", Art::Button, Red});
    t.push_back({S, 1325, 1168, 309, 101, "slate button (control type, size)", Art::Button, Slate});
    t.push_back({S, 362, 1361, 309, 101, "yellow button (chosen type, opacity)", Art::Button, Yellow});
    t.push_back({S, 724, 1194, 309, 101, "purple button (reset)", Art::Button, Purple});
    t.push_back({S, 1288, 1271, 297, 87, "teal button (custom)", Art::Button, Teal});
    t.push_back({S, 673, 1361, 299, 66, "gold button (coin gift)", Art::Button, Gold});
    t.push_back({S, 0, 1638, 200, 85, "gold button (upgrade)", Art::Button, Gold});
    t.push_back({S, 1803, 638, 245, 74, "green button (buy level)", Art::Button, Green});
    t.push_back({S, 0, 1560, 216, 76, "OK button", Art::OkButton});
    t.push_back({S, 362, 1542, 216, 76, "cancel button", Art::CancelButton});
    t.push_back({S, 1712, 179, 165, 140, "pause button", Art::PauseButton});
    // The arrow's direction is the variant, 0 for left and 1 for right. The pair sits side by
    // side: the left one ends at 1380 and the right one starts at 1382.
    t.push_back({S, 1263, 647, 117, 114, "left arrow button", Art::ArrowButton, 0});
    t.push_back({S, 1382, 647, 117, 114, "right arrow button", Art::ArrowButton, 1});
    t.push_back({S, 796, 604, 100, 100, "close button (upgrade)", Art::CloseButton});
    t.push_back({S, 1438, 148, 120, 120, "close button (controls)", Art::CloseButton});
    t.push_back({S, 284, 1943, 85, 85, "options button", Art::OptionsButton});
    t.push_back({S, 891, 1429, 163, 140, "skip button", Art::SkipButton});
    // Occupies the last two pixels in each direction, 2046 to 2048, so it ends exactly on the edge
    // of the 2048 sheet.
    t.push_back({S, 2046, 2046, 2, 2, "invisible button", Art::Clear});

    // Bars, frames and panels.
    t.push_back({S, 0, 0, 1280, 106, "top bar", Art::TopBar});
    t.push_back({S, 1288, 1360, 274, 70, "coin box", Art::CoinBox});
    t.push_back({S, 1438, 270, 75, 80, "dialog frame (9-slice)", Art::DialogFrame});
    t.push_back({S, 1458, 1008, 50, 50, "dark strip (9-slice)", Art::DarkStrip});
    // The middle of the dark strip above: 20 pixels in from its corner at (1458, 1008) and 10
    // wide, which leaves 20 on the far side. If the strip moves, this row must move with it.
    t.push_back({S, 1478, 1028, 10, 10, "modal blocker (strip centre)", Art::PartOf});
    t.push_back({S, 1989, 103, 50, 50, "input field frame", Art::FieldFrame});
    t.push_back({S, 366, 440, 533, 162, "options menu (lobby)", Art::OptionsMenu, 5});
    t.push_back({S, 1230, 766, 324, 162, "options menu (match)", Art::OptionsMenu, 3});
    t.push_back({S, 1690, 581, 250, 55, "win-streak ribbon", Art::StreakRibbon});
    t.push_back({S, 724, 1069, 599, 123, "result title ribbon", Art::TitleRibbon});
    t.push_back({S, 362, 900, 391, 97, "LEVEL UP ribbon", Art::LevelUpRibbon});
    t.push_back({S, 1556, 760, 184, 176, "level-up burst", Art::LevelUpBurst});

    // Lobby tiles.
    t.push_back({S, 796, 766, 432, 294, "tile: computer stages", Art::ModeTile, 3});
    // The variants are not in list order: quick match is 1, room match 2, computer stages 3 and
    // single play 4. Reordering the rows is harmless, renumbering them is not.
    t.push_back({S, 362, 604, 432, 294, "tile: quick match", Art::ModeTile, 1});
    t.push_back({S, 800, 108, 432, 294, "tile: room match", Art::ModeTile, 2});
    t.push_back({S, 366, 144, 432, 294, "tile: single play", Art::ModeTile, 4});

    // Items: buttons and timers (player look, opponent look, timer backs), panel picks, upgrade art.
    t.push_back({S, 506, 1691, 130, 130, "cloud button / timer", Art::ItemButton, Cloud * 4 + 0});
    // The variant packs the item and its look as item * 4 + look, with look 0 for the player, 1
    // for the opponent and 2 for the timer back. An item numbered 1 would give 4, 5 and 6. The
    // factor 4 leaves one value free per item, and whoever unpacks the number has to use the same
    // factor.
    t.push_back({S, 1056, 1522, 130, 130, "bubble button / timer", Art::ItemButton, BubbleItem * 4 + 0});
    t.push_back({S, 0, 1877, 130, 130, "magnet button / timer", Art::ItemButton, MagnetItem * 4 + 0});
    t.push_back({S, 872, 1641, 130, 130, "opponent cloud timer", Art::ItemButton, Cloud * 4 + 1});
    t.push_back({S, 1579, 336, 130, 130, "opponent bubble timer", Art::ItemButton, BubbleItem * 4 + 1});
    t.push_back({S, 740, 1641, 130, 130, "opponent magnet timer", Art::ItemButton, MagnetItem * 4 + 1});
    t.push_back({S, 1342, 1432, 130, 130, "cloud timer back", Art::ItemButton, Cloud * 4 + 2});
    t.push_back({S, 152, 1842, 130, 130, "bubble timer back", Art::ItemButton, BubbleItem * 4 + 2});
    t.push_back({S, 351, 1725, 130, 130, "magnet timer back", Art::ItemButton, MagnetItem * 4 + 2});
    t.push_back({S, 483, 1823, 116, 133, "cloud not picked", Art::ItemPick, Cloud * 2 + 0});
    // Only two states here, so the packing is item * 2 + picked, unlike the factor 4 of the
    // buttons and timers.
    t.push_back({S, 1474, 1512, 116, 133, "cloud picked", Art::ItemPick, Cloud * 2 + 1});
    t.push_back({S, 1636, 1203, 116, 133, "bubble not picked", Art::ItemPick, BubbleItem * 2 + 0});
    t.push_back({S, 1188, 1566, 116, 133, "bubble picked", Art::ItemPick, BubbleItem * 2 + 1});
    t.push_back({S, 1004, 1654, 116, 133, "magnet not picked", Art::ItemPick, MagnetItem * 2 + 0});
    t.push_back({S, 738, 1773, 116, 133, "magnet picked", Art::ItemPick, MagnetItem * 2 + 1});
    t.push_back({S, 1942, 535, 106, 84, "cloud icon", Art::ItemSmall, Cloud});
    t.push_back({S, 1923, 449, 106, 84, "bubble icon", Art::ItemSmall, BubbleItem});
    t.push_back({S, 284, 1857, 106, 84, "magnet icon", Art::ItemSmall, MagnetItem});
    // The selected tab, variant 1, comes first in the list; the plain one is 0. Both are 133 x
    // 132, so one can replace the other without a shift.
    t.push_back({S, 218, 1560, 133, 132, "item tab selected", Art::ItemTab, 1});
    t.push_back({S, 740, 1507, 133, 132, "item tab", Art::ItemTab, 0});
    t.push_back({S, 1416, 0, 147, 146, "selection ring", Art::SelectRing});
    t.push_back({S, 202, 1694, 147, 146, "large icon frame", Art::IconFrame});
    t.push_back({S, 1234, 355, 41, 41, "coin", Art::Coin});
    // The same art and size as the coin before it, held as a second cut at its own place.
    t.push_back({S, 1234, 108, 41, 41, "flying coin", Art::Coin});
    t.push_back({S, 629, 108, 53, 30, "flying VS mark", Art::VsMark});
    t.push_back({S, 684, 108, 51, 30, "flying XP mark", Art::XpMark});

    // Item effects and sky.
    t.push_back({S, 1742, 760, 256, 174, "item cloud", Art::CloudPuff, 2});
    // The variant tells the three clouds apart: 0 is the small sky cloud, 1 the large one and 2
    // the item cloud, which is listed first.
    t.push_back({S, 353, 1620, 151, 103, "small sky cloud", Art::CloudPuff, 0});
    t.push_back({S, 1035, 1194, 251, 174, "large sky cloud", Art::CloudPuff, 1});
    t.push_back({S, 1208, 1432, 132, 132, "bubble burst", Art::BubbleBurst});
    t.push_back({S, 796, 706, 58, 58, "bubble", Art::Bubble});
    t.push_back({S, 1282, 0, 132, 142, "magnet burst", Art::MagnetBurst});
    t.push_back({S, 392, 1857, 86, 87, "magnet", Art::Magnet});
    t.push_back({S, 1234, 151, 202, 202, "magnet halo small", Art::Halo, 0});
    // The large halo, variant 1, is 364 pixels wide against 202 for the small one, so each has its
    // own cut.
    t.push_back({S, 0, 108, 364, 364, "magnet halo large", Art::Halo, 1});

    // Options menu icons.
    t.push_back({S, 453, 1958, 80, 72, "music on", Art::OptionIcon, MusicOn});
    t.push_back({S, 601, 1823, 80, 72, "music off", Art::OptionIcon, MusicOff});
    t.push_back({S, 1306, 1640, 80, 72, "effects on", Art::OptionIcon, SoundOn});
    t.push_back({S, 1306, 1566, 80, 72, "effects off", Art::OptionIcon, SoundOff});
    t.push_back({S, 856, 1773, 80, 72, "screen stretched", Art::OptionIcon, ScreenStretch});
    t.push_back({S, 1474, 1432, 80, 72, "screen fitted", Art::OptionIcon, ScreenFit});
    t.push_back({S, 371, 1946, 80, 72, "controls", Art::OptionIcon, ControlsIcon});
    t.push_back({S, 132, 1974, 80, 72, "tutorial", Art::OptionIcon, TutorialIcon});

    // Dialog marks.
    t.push_back({S, 1989, 50, 51, 51, "loading spinner", Art::Spinner});
    t.push_back({S, 1621, 581, 67, 63, "done mark", Art::DoneMark});

    // On-screen controls.
    t.push_back({S, 1560, 184, 150, 150, "d-pad left", Art::DPad, PadLeft});
    t.push_back({S, 1879, 179, 150, 150, "d-pad right", Art::DPad, PadRight});
    t.push_back({S, 0, 1725, 150, 150, "d-pad down", Art::DPad, PadDown});
    t.push_back({S, 1056, 1370, 150, 150, "d-pad A (turn left)", Art::DPad, PadA});
    t.push_back({S, 1636, 1051, 150, 150, "d-pad B (turn right)", Art::DPad, PadB});
    t.push_back({S, 1564, 1360, 150, 150, "d-pad up (drop)", Art::DPad, PadUp});
    // The five stick pictures share one size of 360 x 360, so they can be exchanged in place. The
    // variants run centre, left, right, up, down.
    t.push_back({S, 0, 474, 360, 360, "stick centre", Art::Stick, 0});
    t.push_back({S, 0, 1198, 360, 360, "stick left", Art::Stick, 1});
    t.push_back({S, 362, 999, 360, 360, "stick right", Art::Stick, 2});
    t.push_back({S, 901, 404, 360, 360, "stick up", Art::Stick, 3});
    t.push_back({S, 0, 836, 360, 360, "stick down", Art::Stick, 4});
    // The variant is button * 2 + pressed: A gives 0 and 1, B gives 2 and 3.
    t.push_back({S, 1263, 468, 177, 177, "stick A", Art::StickButton, 0});
    t.push_back({S, 1810, 0, 177, 177, "stick A pressed", Art::StickButton, 1});
    t.push_back({S, 1631, 0, 177, 177, "stick B", Art::StickButton, 2});
    t.push_back({S, 1442, 468, 177, 177, "stick B pressed", Art::StickButton, 3});

    // Tutorial pointer and hints.
    t.push_back({S, 580, 1556, 158, 133, "hand", Art::Hand, 0});
    // The pressing hand is as large as the resting one, 158 x 133, so switching the variant leaves
    // the rectangle's size unchanged.
    t.push_back({S, 1298, 930, 158, 133, "hand pressing", Art::Hand, 1});
    t.push_back({S, 724, 999, 69, 68, "touch ring", Art::TouchRing});
    t.push_back({S, 580, 1464, 90, 90, "touch glow", Art::TouchGlow});
    t.push_back({S, 517, 108, 110, 32, "hint: pair moves sideways", Art::Hint, SideArrowPair});
    t.push_back({S, 366, 108, 149, 32, "hint: slide sideways", Art::Hint, SideArrowSwipe});
    t.push_back({S, 1565, 0, 31, 182, "hint: pair moves down", Art::Hint, DownArrowPair});
    t.push_back({S, 1598, 0, 31, 182, "hint: slide down", Art::Hint, DownArrowSwipe});
    // The drop and swipe-up hints are both 32 x 135 and stand side by side, at x = 1264 and x =
    // 1230, two pixels apart.
    t.push_back({S, 1264, 930, 32, 135, "hint: pair drops", Art::Hint, DropArrowPair});
    t.push_back({S, 1230, 930, 32, 135, "hint: swipe up", Art::Hint, UpArrowSwipe});
    t.push_back({S, 974, 1297, 37, 98, "hint: turn", Art::Hint, TurnArrow});
    t.push_back({S, 737, 108, 43, 27, "next indicator", Art::NextArrow});
}

}  // namespace

const std::vector<Cut>& cuts() {
    // Runs once, on the first call. The calls fix the order of the table as panels, effects, game
    // total, sprite total, which differs from the order in sheets(), so match a cut to its sheet
    // by name and not by position.
    static const std::vector<Cut> table = [] {
        std::vector<Cut> t;
        addPanels(t);
        addEffects(t);
        addGameTotal(t);
        addSpriteTotal(t);
        return t;
    }();
    return table;
}

}  // namespace assets
