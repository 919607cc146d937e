// Modal message boxes: message with OK, question, loading note, toast, nickname entry, level-up, menu.
#pragma once

#include <string>

#include "engine/EditBox.h"
#include "engine/Scene.h"

class hMsgbox : public engine::Layer, public engine::EditBoxDelegate {
public:
    // Scene tags the screens put boxes under (z-order equal to the tag).
    static constexpr int kTagNickname = 30000;
    static constexpr int kTagLoading = 30002;
    static constexpr int kTagMessage = 30003;
    static constexpr int kTagExit = 30004;
    static constexpr int kTagLevelUp = 30005;
    static constexpr int kTagToast = 30006;
    // The note that the settings cannot be saved, on whatever screen runs when that is found.
    static constexpr int kTagSaveFailure = 30007;
    // The single-play menu of the match screen sits under its own tag, above the other boxes.
    static constexpr int kTagMenu = 2501;
    static constexpr int kZMenu = 30001;
    // Child tags, the same in every kind of box.
    static constexpr int kBlocker = 1, kPanel = 2, kFrame = 3, kOk = 4, kCancel = 5, kLabel = 6, kInput = 7,
                         kNickText = 8, kDecoration = 9, kNumbers = 10, kCaret = 11;
    // The nickname box's caret blinks on and off once in this time while the field edits.
    static constexpr float kCaretBlinkSeconds = 1.0f;
    // The nickname box takes at most this many characters.
    static constexpr int kNicknameLength = 8;

    enum Style { Pop = 0, Unfold = 1, Toast = 2 };

    static hMsgbox* createOK(const std::string& text);
    static hMsgbox* createCancel(const std::string& text);
    static hMsgbox* createLoading(const std::string& text);
    static hMsgbox* createToast(const std::string& text);
    static hMsgbox* createNickInput(const std::string& text);
    static hMsgbox* createLvup(int level);
    static hMsgbox* createMenu();

    // Shows the box with its style's animation; nothing when already shown. A toast then removes itself.
    void Show();
    // Hides it again (it stays in the scene); nothing when not shown.
    void Hide();
    // Animates it away and removes it; a toast ignores this.
    void Delete();
    // A loading box turns into a done note, waits 1 s and removes itself (shown or not).
    void Complete(const std::string& text);

    // The reward amount of the level-up box for `level`.
    static int LevelUpReward(int level);

    int boxStyle = Pop;
    bool boxShown = false;

    // The nickname entry's delegate calls.
    void editBoxEditingDidBegin(engine::EditBox* box) override;
    void editBoxEditingDidEnd(engine::EditBox* box) override;
    void editBoxTextChanged(engine::EditBox* box, const std::string& text) override;
    void editBoxReturn(engine::EditBox* box) override;

    engine::Node* panel() const { return getChildByTag(kPanel); }

protected:
    hMsgbox();
    // The build step: hidden, not shown, the window's size.
    bool init();

private:
    static hMsgbox* createBox(int style, engine::Size panelSize, bool blocker);
    void addFrame(engine::Rect rect, engine::Rect insets);
    engine::Node* addButton(int tag, engine::Rect rect, engine::Vec2 at);
    engine::Node* addMessage(const std::string& text, engine::Vec2 at);
    // Puts the nickname box's caret just after the shown text.
    void placeCaret();
    void HideDone();
    void DelDone();
    void CompleteDone();
};
