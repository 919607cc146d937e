// The result panel after a match: the rewards counted up in five stages with ticks and flying marks.
#pragma once

#include "engine/ControlButton.h"
#include "engine/LayerColor.h"

class hResult : public engine::LayerColor {
public:
    // Children.
    static constexpr int kBack = 1, kCaptions = 2, kRibbon = 3, kRateChange = 5, kCoinBonus = 6, kChain = 7,
                         kExpBonus = 8, kRate = 10, kExp = 11, kCoins = 12, kMarks = 15, kClose = 20;
    // The title image inside the ribbon.
    static constexpr int kTitle = 2;
    static constexpr float kWidth = 820, kHeight = 570;

    // The panel, shown, centred 30 above the window's centre (it unrolls about its centre).
    static hResult* create();

    // Labels 5-8 and 10 from the fields; coins and experience show 0.
    void Refresh();
    // Makes the panel and its parent visible, unrolls it, then counts (ShowDone); a count already
    // running starts again.
    void Show();
    // Rolls the panel up and hides it and its parent; the count stops at once where it is.
    void Hide();

    // The five stages, scheduled one after the other by the count.
    void deUpdate(float dt);
    void rateUpdate(float dt);
    void coUpdate(float dt);
    void cbUpdate(float dt);
    void xbUpdate(float dt);
    // Five marks flying from `from` to the rating, coins or experience label.
    void VsAction(engine::Vec2 from);
    void CoinAction(engine::Vec2 from);
    void ExpAction(engine::Vec2 from);
    // End of the unroll: the first stage starts.
    void ShowDone(engine::Node* node);
    // End of the roll-up: the panel and its parent are hidden.
    void HideDone(engine::Node* node);
    // A mark removes itself.
    void DeleteDone(engine::Node* node);

    // True while one of the five stages is scheduled.
    bool isCounting() const;
    // The close button; the match screen attaches its handler.
    engine::ControlButton* closeButton() const { return getChildByTag<engine::ControlButton>(kClose); }

    int prevLevel = 0;
    float shownRate = 0;
    float rateChange = 0;
    float targetRate = 0;
    float rateStep = 0;
    int maxChain = 0;
    int outcome = 0;  // 1 won, 2 lost
    int baseCoins = 0, baseExp = 0;
    int chainCoins = 0, chainExp = 0;
    int finalCoins = 0, finalExp = 0;
    int shownCoins = 0, shownExp = 0;
    int coinStep = 0, expStep = 0;

protected:
    hResult() = default;
    bool init();

private:
    void showCoins();
    void showExp();
    void marks(engine::Rect cut, int toLabel, engine::Vec2 from);
    // A stage's first advancing tick turns its 0.1 s start into the 0.02 s pace.
    template <class Stage>
    void quicken(Stage stage) {
        schedule(stage, 0.02f);
    }
};
