// The one-line text box: a touch focuses it, typed text and Backspace edit it, Enter returns.
#pragma once

#include <set>
#include <string>

#include "engine/EventListener.h"
#include "engine/Geometry.h"
#include "engine/Node.h"

namespace engine {

class EditBox;
class Label;

// Told what the player does in a text box. Every call comes on the main thread, from input.
class EditBoxDelegate {
public:
    virtual ~EditBoxDelegate() = default;
    // The box took the keyboard.
    virtual void editBoxEditingDidBegin(EditBox* /*box*/) {}
    // The box gave the keyboard up (Enter, Back, a touch elsewhere, closeKeyboard).
    virtual void editBoxEditingDidEnd(EditBox* /*box*/) {}
    // The player's typing or Backspace changed the text to `text`; setText does not call this.
    virtual void editBoxTextChanged(EditBox* /*box*/, const std::string& /*text*/) {}
    // Enter was pressed; editing has ended just before.
    virtual void editBoxReturn(EditBox* /*box*/) {}
};

class EditBox : public Node {
public:
    // What the box accepts. Any and SingleLine take any text on one line; Numeric takes digits.
    enum class InputMode { Any, SingleLine, Numeric };
    // Password shows each character as '*'; Sensitive tells the platform not to learn the text.
    enum class InputFlag { Normal, Password, Sensitive };
    // The label a platform keyboard gives its return key.
    enum class ReturnType { Default, Done, Send, Search, Go };

    // The font the box uses until told otherwise: the game's font that also draws Korean.
    static constexpr const char* kDefaultFont = "NanumBarunGothicBold.ttf";
    static constexpr float kDefaultFontSize = 24;
    // Room between the box's left edge and its text.
    static constexpr float kTextInset = 8;

    // A box of `size`; `background` (usually a nine-slice sprite, may be null) is stretched to it.
    static EditBox* create(const Size& size, Node* background = nullptr);

    // Replaces the text, cut to the maximum length; broken UTF-8 bytes are dropped. No delegate call.
    void setText(const std::string& text);
    const std::string& getText() const { return text_; }
    // Shown in the placeholder colour while the text is empty.
    void setPlaceHolder(const std::string& text);
    const std::string& getPlaceHolder() const { return placeholder_; }

    void setFont(const std::string& fontFile, float size);
    void setFontName(const std::string& fontFile) { setFont(fontFile, fontSize_); }
    void setFontSize(float size) { setFont(fontFile_, size); }
    const std::string& getFontName() const { return fontFile_; }
    float getFontSize() const { return fontSize_; }
    void setFontColor(const Color3B& color);
    const Color3B& getFontColor() const { return fontColor_; }
    void setPlaceholderFontColor(const Color3B& color);
    const Color3B& getPlaceholderFontColor() const { return placeholderColor_; }

    // At most `chars` characters (not bytes); 0 or less: no limit. Longer text is cut at once.
    void setMaxLength(int chars);
    int getMaxLength() const { return maxLength_; }
    void setInputMode(InputMode mode) { inputMode_ = mode; }
    InputMode getInputMode() const { return inputMode_; }
    void setInputFlag(InputFlag flag);
    InputFlag getInputFlag() const { return inputFlag_; }
    void setReturnType(ReturnType type) { returnType_ = type; }
    ReturnType getReturnType() const { return returnType_; }

    // Not retained: the delegate must outlive the box or be cleared first.
    void setDelegate(EditBoxDelegate* delegate) { delegate_ = delegate; }
    EditBoxDelegate* getDelegate() const { return delegate_; }

    // Starts editing (the box then takes typed text); another box that was editing stops first.
    void openKeyboard();
    // Ends editing, telling the delegate; nothing when not editing.
    void closeKeyboard();
    bool isEditing() const { return editing_; }

    // What the box shows: the text (masked for passwords) or, when empty, the placeholder.
    std::string getDisplayedText() const;
    // The label drawing the text, and the one drawing the placeholder.
    Label* getTextLabel() const { return textLabel_; }
    Label* getPlaceholderLabel() const { return placeholderLabel_; }

    // Resizes the box, its background and the place of its text.
    void setContentSize(const Size& size) override;
    void onEnter() override;
    void onExit() override;

protected:
    EditBox(const Size& size, Node* background);
    ~EditBox() override;

private:
    void insertTyped(const std::string& typed);
    void eraseLast();
    void pressReturn();
    void tellTextChanged();
    void refresh();
    void stopEditing(bool tellDelegate);

    std::string text_;
    std::string placeholder_;
    std::string fontFile_ = kDefaultFont;
    float fontSize_ = kDefaultFontSize;
    Color3B fontColor_ = Color3B::WHITE;
    Color3B placeholderColor_ = Color3B::GRAY;
    int maxLength_ = 0;
    InputMode inputMode_ = InputMode::Any;
    InputFlag inputFlag_ = InputFlag::Normal;
    ReturnType returnType_ = ReturnType::Default;
    EditBoxDelegate* delegate_ = nullptr;
    bool editing_ = false;

    RefPtr<Node> background_;
    Label* textLabel_ = nullptr;         // children of the box
    Label* placeholderLabel_ = nullptr;
    RefPtr<EventListenerTouchOneByOne> touchListener_;
    RefPtr<EventListenerKeyboard> keyListener_;
    std::set<KeyCode> keysPressedWhileEditing_;  // their releases are the box's too
    RefPtr<EventListenerTextInput> textListener_;
    // While editing: asks about every touch first, to end editing on a touch elsewhere.
    RefPtr<EventListenerTouchOneByOne> outsideWatcher_;
};

}  // namespace engine
