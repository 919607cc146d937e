// The one-line text box: focus, typing within the length limit, keys, and what it shows.
#include "engine/EditBox.h"

#include <limits>

#include "engine/ControlHit.h"
#include "engine/Director.h"
#include "engine/Label.h"
#include "engine/Utf8.h"

namespace engine {
namespace {

// There is one keyboard: the box that holds it, if any.
EditBox* keyboardOwner = nullptr;

// Asked before every other touch handler, so a touch anywhere else ends editing first.
constexpr int kOutsideWatcherPriority = std::numeric_limits<int>::min();

EventDispatcher& dispatcher() { return Director::getInstance()->getEventDispatcher(); }

Color4B opaque(const Color3B& c) { return Color4B{c.r, c.g, c.b, 255}; }

// Typed text as the box takes it: whole characters, no control characters, digits only if asked.
std::string acceptable(const std::string& typed, EditBox::InputMode mode) {
    std::string clean = utf8Sanitized(typed);
    std::string out;
    out.reserve(clean.size());
    for (char c : clean) {
        const auto b = static_cast<unsigned char>(c);
        // Testing single bytes cannot split a character: in UTF-8 the bytes of a multi-byte
        // character are all 0x80 or above, so neither test here matches them.
        if (b < 0x20 || b == 0x7f) continue;
        // Drops multi-byte characters whole as well, since none of their bytes is a digit: "a1é2"
        // becomes "12".
        if (mode == EditBox::InputMode::Numeric && (b < '0' || b > '9')) continue;
        out.push_back(c);
    }
    return out;
}

}  // namespace

EditBox::EditBox(const Size& size, Node* background) : background_(background) {
    setAnchorPoint(Vec2(0.5f, 0.5f));
    if (background) {
        background->setAnchorPoint(Vec2(0.5f, 0.5f));
        addChild(background, -1);
    }
    placeholderLabel_ = Label::createWithTTF("", fontFile_, fontSize_);
    textLabel_ = Label::createWithTTF("", fontFile_, fontSize_);
    for (Label* l : {placeholderLabel_, textLabel_}) {
        l->setAnchorPoint(Vec2(0, 0.5f));
        addChild(l);
    }
    textLabel_->setTextColor(opaque(fontColor_));
    placeholderLabel_->setTextColor(opaque(placeholderColor_));
    // Has to follow the creation of the background and labels, because it also places them.
    setContentSize(size);
    refresh();
}

EditBox::~EditBox() {
    // The global pointer does not own the box, so it must not outlive it: the next openKeyboard
    // would call closeKeyboard on it.
    if (keyboardOwner == this) keyboardOwner = nullptr;
    // The watcher's handler captures this and is not tied to a node, so it has to be taken off the
    // dispatcher explicitly.
    if (outsideWatcher_) dispatcher().removeEventListener(outsideWatcher_);
}

EditBox* EditBox::create(const Size& size, Node* background) {
    auto* box = new EditBox(size, background);
    box->autorelease();
    return box;
}

void EditBox::setContentSize(const Size& size) {
    Node::setContentSize(size);
    if (background_) {
        background_->setContentSize(size);
        background_->setPosition(size.width / 2, size.height / 2);
    }
    for (Label* l : {placeholderLabel_, textLabel_})
        if (l) l->setPosition(kTextInset, size.height / 2);
}

// Replaces the text without telling the delegate; only typing and erasing report a change.
void EditBox::setText(const std::string& text) {
    text_ = utf8Sanitized(text);
    // The limit counts characters, not bytes: with a limit of 3, "añob" is cut to "año". Zero or
    // less means no limit.
    if (maxLength_ > 0) text_ = std::string(utf8Prefix(text_, size_t(maxLength_)));
    refresh();
}

void EditBox::setPlaceHolder(const std::string& text) {
    placeholder_ = utf8Sanitized(text);
    refresh();
}

void EditBox::setFont(const std::string& fontFile, float size) {
    fontFile_ = fontFile;
    fontSize_ = size;
    for (Label* l : {placeholderLabel_, textLabel_}) l->setTTFConfig(TTFConfig(fontFile, size));
}

void EditBox::setFontColor(const Color3B& color) {
    fontColor_ = color;
    textLabel_->setTextColor(opaque(color));
}

void EditBox::setPlaceholderFontColor(const Color3B& color) {
    placeholderColor_ = color;
    placeholderLabel_->setTextColor(opaque(color));
}

void EditBox::setMaxLength(int chars) {
    maxLength_ = chars;
    // Passing the present text through setText cuts it to the new limit at once.
    setText(text_);
}

void EditBox::setInputFlag(InputFlag flag) {
    inputFlag_ = flag;
    refresh();
}

std::string EditBox::getDisplayedText() const {
    if (text_.empty()) return placeholder_;
    // One star for each character, so a two-byte letter does not show as two.
    if (inputFlag_ == InputFlag::Password) return std::string(utf8Length(text_), '*');
    return text_;
}

void EditBox::refresh() {
    const bool empty = text_.empty();
    // getDisplayedText returns the placeholder for an empty text, so the text label is given an
    // empty string itself; the placeholder has its own label and colour.
    textLabel_->setString(empty ? std::string() : getDisplayedText());
    textLabel_->setVisible(!empty);
    placeholderLabel_->setString(placeholder_);
    placeholderLabel_->setVisible(empty);
}

void EditBox::openKeyboard() {
    if (editing_) return;
    // The previous box finishes first, so its delegate hears of the end before this box's delegate
    // hears of the beginning.
    if (keyboardOwner) keyboardOwner->closeKeyboard();
    keyboardOwner = this;
    editing_ = true;
    outsideWatcher_ = EventListenerTouchOneByOne::create();
    outsideWatcher_->onTouchBegan = [this](Touch* t) {
        // Closing drops outsideWatcher_ while its own handler is running; the dispatcher's ordered
        // list still holds a reference, so the listener outlives the call.
        if (!touchLandsOn(this, *t)) closeKeyboard();
        return false;  // only watches: the touch goes on to whatever it landed on
    };
    dispatcher().addEventListenerWithFixedPriority(outsideWatcher_, kOutsideWatcherPriority);
    if (delegate_) delegate_->editBoxEditingDidBegin(this);
}

void EditBox::closeKeyboard() { stopEditing(true); }

void EditBox::stopEditing(bool tellDelegate) {
    // Makes a repeated close harmless: one edit reports its end at most once.
    if (!editing_) return;
    RefPtr<Node> keep(this);  // the delegate may remove the box
    // The state is fully cleared before the delegate is told, so a delegate that closes the box
    // again returns at once and one that reopens it starts a new edit.
    editing_ = false;
    if (keyboardOwner == this) keyboardOwner = nullptr;
    if (outsideWatcher_) {
        dispatcher().removeEventListener(outsideWatcher_);
        outsideWatcher_.reset();
    }
    if (tellDelegate && delegate_) delegate_->editBoxEditingDidEnd(this);
}

void EditBox::insertTyped(const std::string& typed) {
    if (!editing_) return;
    std::string add = acceptable(typed, inputMode_);
    if (maxLength_ > 0) {
        const size_t have = utf8Length(text_);
        // With a limit of 10 and 8 characters present, "abcde" adds only "ab". The comparison
        // comes first because the unsigned subtraction would wrap round if the text were ever
        // longer than the limit.
        const size_t room = have >= size_t(maxLength_) ? 0 : size_t(maxLength_) - have;
        add = std::string(utf8Prefix(add, room));
    }
    // When nothing typed is accepted or fits, the delegate gets no change callback.
    if (add.empty()) return;
    text_ += add;
    refresh();
    tellTextChanged();
}

void EditBox::eraseLast() {
    if (!editing_ || !utf8PopBack(text_)) return;
    refresh();
    tellTextChanged();
}

void EditBox::tellTextChanged() {
    if (!delegate_) return;
    RefPtr<Node> keep(this);         // the delegate may remove the box
    const std::string text = text_;  // and with it the text it is handed
    delegate_->editBoxTextChanged(this, text);
}

void EditBox::pressReturn() {
    if (!editing_) return;
    // stopEditing guards the box only until it returns; this reference also covers the second
    // delegate call.
    RefPtr<Node> keep(this);
    stopEditing(true);
    if (delegate_) delegate_->editBoxReturn(this);
}

void EditBox::onEnter() {
    Node::onEnter();
    if (touchListener_) return;
    touchListener_ = EventListenerTouchOneByOne::create();
    touchListener_->setSwallowTouches(true);
    touchListener_->onTouchBegan = [this](Touch* t) { return isShownOnScreen(this) && touchLandsOn(this, *t); };
    touchListener_->onTouchEnded = [this](Touch* t) {
        // The touch is claimed at its beginning, but the keyboard opens only if the release is
        // still on the box, so sliding off cancels the tap.
        if (touchLandsOn(this, *t) && isShownOnScreen(this)) openKeyboard();
    };
    keyListener_ = EventListenerKeyboard::create();
    // While editing, the box's keys are its own: a Back that ends the edit must not also reach the
    // screen behind (which would, say, open its exit question on the release).
    keyListener_->onKeyPressed = [this](KeyCode key) {
        // Set before the key acts, because Enter and Back clear editing_. The dispatcher reads the
        // flag after this handler returns, so each key is decided by the state it arrived in.
        keyListener_->setSwallowKeys(editing_);
        if (editing_) keysPressedWhileEditing_.insert(key);
        if (key == KeyCode::Backspace) eraseLast();
        if (key == KeyCode::Enter) pressReturn();
        if (key == KeyCode::Back) closeKeyboard();
    };
    keyListener_->onKeyReleased = [this](KeyCode key) {
        // A release follows its own press, not the present state. Back pressed while editing is
        // recorded and ends the edit; its release finds the record, is swallowed and removes it,
        // so the next Back passes through.
        keyListener_->setSwallowKeys(keysPressedWhileEditing_.erase(key) > 0);
    };
    textListener_ = EventListenerTextInput::create();
    textListener_->onText = [this](const std::string& typed) { insertTyped(typed); };
    for (EventListener* l : std::initializer_list<EventListener*>{touchListener_, keyListener_, textListener_})
        dispatcher().addEventListenerWithSceneGraphPriority(l, this);
}

void EditBox::onExit() {
    // A box leaving the screen stops editing quietly: the player did not finish anything.
    stopEditing(false);
    for (EventListener* l : std::initializer_list<EventListener*>{touchListener_, keyListener_, textListener_})
        if (l) dispatcher().removeEventListener(l);
    // onEnter registers again only when touchListener_ is null, so a box that returns to the
    // screen needs it cleared here.
    touchListener_.reset();
    keyListener_.reset();
    textListener_.reset();
    Node::onExit();
}

}  // namespace engine
