// The lobby's item upgrade panel: the three item tabs with their levels, the selected item's picture,
// effect and next level, and the price button that the lobby wires to the purchase.
#pragma once

#include "engine/ControlButton.h"
#include "engine/Scene.h"

class hUpgrade : public engine::Layer {
public:
    // The panel under the lobby (z-order equal to the tag).
    static constexpr int kTagLobby = 500;
    // Children of the panel: background, description, large icon frame, effect text, large icon,
    // next-level label, price button, tabs, small icons, level labels, tab buttons, ring, close, title.
    static constexpr int kBackground = 1, kDescription = 2, kFrame = 3, kEffect = 4, kIcon = 5, kNextLevel = 6,
                         kBuyButton = 7, kFirstTab = 10, kSmallIcon = 20, kFirstLevel = 30, kFirstTabButton = 40,
                         kRing = 53, kClose = 54, kTitle = 55;
    // Children of the price button.
    static constexpr int kCoin = 8, kPrice = 9;
    // The items as the panel numbers them (the web request's item number is one more).
    enum Item { Cloud = 0, Bubble = 1, Magnet = 2, kItems = 3 };
    // A level above this one is complete: nothing more to buy.
    static constexpr int kTopLevel = 49;
    static constexpr float kWidth = 850, kHeight = 468;
    // The panel's scale when open.
    static constexpr float kOpenScale = 1.2f;

    // The panel, hidden, scaled to 1.2, the Cloud selected; placed by its centre.
    static hUpgrade* create();

    // The player's level of `item`, and the price of the next level at `level`.
    static int Level(int item);
    static long long Price(int level);

    // Fills the level labels and shows item `item`: tab, ring, pictures, effect, next level, price.
    // The ring pops (with a sound) only when the selected item changes.
    void Refresh(int item);
    // Pops the panel open; only when closed and at rest.
    void Show();
    // Pops it closed; only when open and at rest. Returns true when the closing began.
    bool Hide();
    // The tab buttons 40-42: select that item.
    void touchUpInsideAction(engine::Ref* sender, engine::ControlEvent event);
    // End of the closing: not shown, hidden.
    void HideDone();

    engine::ControlButton* buyButton() const { return getChildByTag<engine::ControlButton>(kBuyButton); }
    engine::ControlButton* closeButton() const { return getChildByTag<engine::ControlButton>(kClose); }

    int selectedItem = Cloud;
    bool shown = false;

protected:
    hUpgrade() = default;
    bool init();

private:
    void buildTabs();
    void buildDetails();
};
