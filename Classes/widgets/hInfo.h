// The player panel of the waiting view: class, name, level, rating, counters, streak and item picks.
#pragma once

#include <string>

#include "engine/ControlButton.h"
#include "engine/LayerColor.h"

class hInfo : public engine::LayerColor {
public:
    // Children.
    static constexpr int kBack = 1, kClassIcon = 2, kKoreanName = 3, kLatinName = 4, kLevel = 5, kRate = 6,
                         kRecord1 = 7, kRecord2 = 8, kRecord3 = 9, kRecord4 = 10, kTotal = 11, kRibbon = 12,
                         kStreakCaption = 13, kStreak = 14, kCloudIcon = 20, kBubbleIcon = 21, kMagnetIcon = 22,
                         kCloudButton = 30, kBubbleButton = 31, kMagnetButton = 32, kReadyMark = 40;
    // The panels under the match screen's room layer.
    static constexpr int kTagPlayer = 2601, kTagOpponent = 2602;
    static constexpr float kWidth = 406, kHeight = 570;

    // A hidden, empty panel of 406 x 570, anchored at its centre so that it pops about it: place it
    // by its centre, e.g. lower-left corner (45, 60) is position (45 + 203, 60 + 285).
    static hInfo* create();
    // Builds the children; the opponent's panel has no item buttons. The panel stays hidden.
    void CreateInfo(bool opponent);
    // Player panel only: `handler` gets the touch-up-inside of the item buttons 30-32.
    void SetButton(engine::Ref* target, engine::ControlButton::Handler handler);
    template <class T>
    void SetButton(T* target, void (T::*method)(engine::Ref*, engine::ControlEvent)) {
        SetButton(target, [target, method](engine::Ref* s, engine::ControlEvent e) { (target->*method)(s, e); });
    }
    // Shows the fields: class icon by rating, the name in the label its bytes call for, the counters
    // and their total, the win-streak ribbon from a streak of 1.
    void Refresh();
    // Visible, popping from scale 0 through 1.1 and 0.9 to 1 in 0.3 s.
    void Show();
    // Invisible at once.
    void Hide();
    // Shows the ready mark; the player panel's item buttons stop taking touches.
    void Ready();
    // Hides the ready mark; the player panel's item buttons take touches again.
    void UnReady();
    // Each item icon shows its picked or not-picked picture.
    void ItemRefresh();
    // Clears the three picks and shows it.
    void ItemReset();
    // Whether the item buttons may pick; the icons show it at opacity 255 or 100.
    void ItemEnable(bool on);

    bool isOpponent = false;
    std::string playerName;
    float rate = 0;
    int level = 0;
    int record1 = 0, record2 = 0, record3 = 0, record4 = 0;
    int winStreak = 0;
    bool itemPickEnabled = false;
    int cloudLevel = 0, bubbleLevel = 0, magnetLevel = 0;
    bool cloudPicked = false, bubblePicked = false, magnetPicked = false;

protected:
    hInfo() = default;
    bool init();

private:
    void setButtonsEnabled(bool on);
};
