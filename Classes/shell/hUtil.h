// The factory of sprites, nine-slice sprites, buttons and stage cards from the two shared sheets,
// and the small conversions several screens use.
#pragma once

#include <string>

#include "engine/ControlButton.h"
#include "engine/Geometry.h"
#include "engine/Label.h"
#include "engine/Scale9Sprite.h"
#include "engine/Sprite.h"

class hUtil {
public:
    static constexpr const char* kMainSheet = "sprite_total.png";
    static constexpr const char* kGameSheet = "game_total.png";
    static constexpr const char* kKoreanFont = "NanumBarunGothicBold.ttf";
    static constexpr const char* kLatinFont = "Valken.ttf";

    static engine::Sprite* CreateSprite(engine::Rect r);
    static engine::Sprite* CreateSpriteGame(engine::Rect r);
    static engine::Scale9Sprite* CreateSprite9(engine::Rect r);
    static engine::Scale9Sprite* CreateSprite9(engine::Rect r, engine::Rect insets);

    // A button on the nine-slice of `r`, press zoom on.
    static engine::ControlButton* CreateDefaultButton(engine::Rect r);
    // The same, scaled to 0.95.
    static engine::ControlButton* CreateItemButton(engine::Rect r);
    // Pressed: the same picture tinted grey; no press zoom.
    static engine::ControlButton* CreateDPadButton(engine::Rect r);
    static engine::ControlButton* CreatePadButton(engine::Rect normal, engine::Rect pressed);
    // Each state's background carries the text image of its text, centred.
    static engine::ControlButton* CreateHighButton(engine::Rect normal, const char* text, engine::Rect pressed,
                                                   const char* pressedText);
    // Disabled state faded to opacity 100; the text image sits at the centre moved by (-5, +3).
    static engine::ControlButton* CreateMainButton(engine::Rect r, const char* text);
    // As CreateMainButton with the text image exactly centred.
    static engine::ControlButton* CreateMainButton2(engine::Rect r, const char* text);
    // The stage card of stage `n` (1-12); its disabled look is the locked card.
    static engine::ControlButton* CreateCardButton(int n);

    // The name of computer stage `stage` (0-11).
    static std::string Ai2name(int stage);
    // The class 0-12 of a rating; 12 above 2100 or for a value that is not a number.
    static int Rate2int(float rate);

    // True when every byte (of at most 255) is printable ASCII without space; true for "".
    static bool CheckEng(const char* text);
    // Centred white labels, with a black outline when `outline` > 0.
    static engine::Label* CreateLabelKor(const std::string& text, float size, int outline);
    static engine::Label* CreateLabelEng(const std::string& text, float size, int outline);

    // The rectangle of the card's background for stage `n`.
    static engine::Rect CardBackground(int n);

private:
    static engine::ControlButton* MainButton(engine::Rect r, const char* text, engine::Vec2 textShift);
    static engine::Label* CreateLabel(const char* font, const std::string& text, float size, int outline);
};
