// The table of every rectangle the game cuts from a texture sheet, with what each one shows.
#pragma once

#include <string>
#include <vector>

namespace assets {

// What a cut shows; the drawing code has one picture per value (its `arg` picks the variant).
enum class Art {
    PartOf,  // a corner of another cut, drawn by that cut (placeholders, the blocker patch)
    Clear,   // fully transparent (invisible buttons)
    // panels.png
    Piece,       // arg = kind * 16 + face
    Block,       // garbage block
    Flash,       // arg = kind 1..5 (5 = garbage)
    Stretch,     // arg = kind 1..5
    Particle,    // arg = kind 1..4
    TopOut,      // top-out marker
    Worth,       // arg = 0 empty, 1 small, 2 row, 3 rock, 4..6 large 1..3
    // game_effects.png
    Comet,       // arg = colour 1..4
    // game_total.png
    WellStencil,
    WellFrame,   // arg = side (0 player, 1 opponent)
    NextFrame,   // arg = side
    NextStencil,
    Banner,      // arg = Banner
    Card,        // arg = tier 0..3
    CardLocked,
    Emblem,
    WaitMark,
    ReadyMark,
    NamePlate,   // arg = side
    UpgradePanel,
    ControlsPanel,
    // sprite_total.png
    Button,       // arg = ButtonColour; plain face under a text image
    OkButton,
    CancelButton,
    PauseButton,
    ArrowButton,  // arg = 0 left, 1 right
    CloseButton,
    OptionsButton,
    SkipButton,
    TopBar,
    CoinBox,
    DialogFrame,
    DarkStrip,
    FieldFrame,
    OptionsMenu,  // arg = number of slots
    StreakRibbon,
    TitleRibbon,
    LevelUpRibbon,
    LevelUpBurst,
    ModeTile,      // arg = play mode 1..4
    ItemButton,    // arg = item * 4 + look (look 0 player, 1 opponent, 2 timer back)
    ItemPick,      // arg = item * 2 + picked
    ItemSmall,     // arg = item
    ItemTab,       // arg = selected
    SelectRing,
    IconFrame,
    Coin,
    VsMark,
    XpMark,
    CloudPuff,     // arg = 0 small sky cloud, 1 large sky cloud, 2 item cloud
    BubbleBurst,
    Bubble,
    MagnetBurst,
    Magnet,
    Halo,          // arg = 0 small, 1 large
    OptionIcon,    // arg = OptionIcon
    Spinner,
    DoneMark,
    DPad,          // arg = DPadFace
    Stick,         // arg = direction 0..4
    StickButton,   // arg = button (0 A, 1 B) * 2 + pressed
    Hand,          // arg = pressed
    TouchRing,
    TouchGlow,
    Hint,          // arg = Hint
    NextArrow,
};

enum Banner { BannerReady, BannerGo, BannerWin, BannerLose, BannerDraw, BannerAllClear };
enum ButtonColour { Green, Orange, Red, Blue, Slate, Yellow, Purple, Teal, Gold };
enum Item { Cloud, BubbleItem, MagnetItem };
enum OptionIcon { MusicOn, MusicOff, SoundOn, SoundOff, ScreenStretch, ScreenFit, ControlsIcon, TutorialIcon };
enum DPadFace { PadLeft, PadRight, PadDown, PadA, PadB, PadUp };
enum Hint { SideArrowPair, SideArrowSwipe, DownArrowPair, DownArrowSwipe, DropArrowPair, UpArrowSwipe, TurnArrow };

struct Cut {
    std::string sheet;
    int x, y, w, h;
    std::string what;  // shown on the contact sheet
    Art art;
    int arg = 0;
};

struct Sheet {
    std::string file;
    int width, height;
};

// The texture sheets and their sizes.
const std::vector<Sheet>& sheets();
// Every rectangle of every sheet, in the order the pictures are drawn.
const std::vector<Cut>& cuts();

}  // namespace assets
