// TTF labels: style set-up, renderings shared through a bounded cache, and the text's quad.
#include "engine/Label.h"

#include <algorithm>
#include <list>
#include <unordered_map>

#include "QuadDrawing.h"
#include "engine/FileUtils.h"

namespace engine {
namespace {

// Enough for every text on a screen and the recent values of changing counters.
constexpr size_t kCacheLimit = 256;

std::shared_ptr<FontRasterizer>& installedRasterizer() {
    // The holder is never destroyed; the pointer in it stays null until setRasterizer installs
    // one.
    static auto* rasterizer = new std::shared_ptr<FontRasterizer>();
    return *rasterizer;
}

// Renderings by (text, style), the most recently used first. Never destroyed, so no texture is
// released after the backend has shut down.
class RenderCache {
public:
    static RenderCache& shared() {
        static auto* cache = new RenderCache();
        return *cache;
    }

    Texture2D* find(const std::string& key) {
        auto it = index_.find(key);
        if (it == index_.end()) return nullptr;
        // Splicing moves the node to the front without invalidating iterators, so index_ needs no
        // update.
        entries_.splice(entries_.begin(), entries_, it->second);
        return it->second->second.get();
    }

    // The key must not be in the cache yet, which refresh ensures by calling find first. A
    // duplicate would leave an old entry in the list, and evicting that entry would erase the
    // newer one's index.
    void put(const std::string& key, Texture2D* texture) {
        entries_.emplace_front(key, texture);
        index_[key] = entries_.begin();
        while (entries_.size() > kCacheLimit) {
            // The index entry goes first, because the key is read from the list entry that
            // pop_back destroys.
            index_.erase(entries_.back().first);
            entries_.pop_back();
        }
    }

    size_t size() const { return entries_.size(); }
    void clear() {
        index_.clear();
        entries_.clear();
    }

private:
    using Entry = std::pair<std::string, RefPtr<Texture2D>>;
    std::list<Entry> entries_;
    std::unordered_map<std::string, std::list<Entry>::iterator> index_;
};

void appendColor(std::string& key, const Color4B& c) {
    key.push_back(char(c.r));
    key.push_back(char(c.g));
    key.push_back(char(c.b));
    key.push_back(char(c.a));
}

// Whatever changes the rendered picture has to be part of the key, or labels with different styles
// would share one texture. The zero bytes keep text "ab" with font "c" apart from text "a" with
// font "bc".
std::string cacheKey(const std::string& text, const TextStyle& s) {
    std::string key = text;
    key.push_back('\0');
    key += s.fontFile;
    key.push_back('\0');
    key += std::to_string(s.fontSize) + ' ' + std::to_string(s.outlineSize) + ' ' + std::to_string(int(s.align)) +
           ' ' + std::to_string(s.maxLineWidth) + ' ' + std::to_string(s.shadow) + ' ' +
           std::to_string(s.shadowOffset.x) + ' ' + std::to_string(s.shadowOffset.y) + ' ';
    // Colours go in as raw bytes, which may be zero; their fixed length at the end keeps them
    // unambiguous.
    appendColor(key, s.textColor);
    appendColor(key, s.outlineColor);
    appendColor(key, s.shadowColor);
    return key;
}

}  // namespace

Label* Label::createWithTTF(const std::string& text, const std::string& fontFile, float fontSize,
                            const Size& dimensions, TextHAlignment align) {
    Label* l = createWithTTF(TTFConfig(fontFile, fontSize), text, align, dimensions.width);
    l->dimensions_ = dimensions;
    // The inner factory laid the label out before the dimensions were known, so its box is worked
    // out again; the texture needs no new rendering, as the width was already passed as the line
    // limit.
    l->layout();
    return l;
}

Label* Label::createWithTTF(const TTFConfig& config, const std::string& text, TextHAlignment align,
                            float maxLineWidth) {
    auto* l = new Label();
    l->autorelease();
    l->text_ = text;
    l->style_.align = align;
    l->style_.maxLineWidth = maxLineWidth;
    // Only fills in the style, so the single refresh below renders with everything set.
    l->applyConfig(config);
    l->refresh();
    return l;
}

void Label::setString(const std::string& text) {
    // An unchanged text costs nothing, unless the label is still waiting for a rasterizer; then
    // the call is another chance to render.
    if (text == text_ && !dirty_) return;
    text_ = text;
    refresh();
}

void Label::setTTFConfig(const TTFConfig& config) {
    applyConfig(config);
    refresh();
}

void Label::applyConfig(const TTFConfig& config) {
    config_ = config;
    // A missing font is recorded by the lookup; the rasterizer is then given the name as it is.
    const std::string found = FileUtils::getInstance()->fullPath(config.fontFilePath);
    style_.fontFile = found.empty() ? config.fontFilePath : found;
    style_.fontSize = config.fontSize;
    // Replaces a size set through enableOutline, while colours and shadow stay as they were.
    // Negative sizes become 0.
    style_.outlineSize = std::max(0, config.outlineSize);
}

void Label::setTextColor(const Color4B& color) {
    if (color == style_.textColor && !dirty_) return;
    style_.textColor = color;
    refresh();
}

void Label::enableOutline(const Color4B& color, int size) {
    style_.outlineColor = color;
    // A size below 1 falls back to the configured outline, and to 1 if there is none: size 0 gives
    // 3 with a configured 3, and 1 with a configured 0.
    style_.outlineSize = size >= 1 ? size : std::max(1, config_.outlineSize);
    refresh();
}

void Label::enableShadow(const Color4B& color, const Size& offset) {
    style_.shadow = true;
    style_.shadowColor = color;
    style_.shadowOffset = Vec2(offset.width, offset.height);
    refresh();
}

void Label::disableEffect() {
    // config_ keeps its own outline size, so a later enableOutline with size 0 can bring it back.
    style_.outlineSize = 0;
    style_.shadow = false;
    refresh();
}

void Label::setAlignment(TextHAlignment align) {
    if (align == style_.align && !dirty_) return;
    style_.align = align;
    refresh();
}

void Label::setMaxLineWidth(float width) {
    style_.maxLineWidth = width;
    refresh();
}

void Label::setDimensions(float width, float height) {
    dimensions_ = Size(width, height);
    // The width both wraps the lines and sizes the box; the height affects only the box.
    style_.maxLineWidth = width;
    refresh();
}

Texture2D* Label::getTexture() {
    if (dirty_) refresh();
    return texture_.get();
}

void Label::refresh() {
    FontRasterizer* rasterizer = getRasterizer();
    // Dropped up front, so empty text or a failed rendering leaves nothing to draw instead of the
    // previous text.
    texture_ = nullptr;
    // Without a rasterizer the label waits for one and tries again when drawn.
    dirty_ = rasterizer == nullptr;
    if (rasterizer && !text_.empty()) {
        const std::string key = cacheKey(text_, style_);
        Texture2D* texture = RenderCache::shared().find(key);
        if (!texture) {
            Image image;
            // A failure is not cached, and dirty_ is already false, so drawing does not retry it
            // every frame; the next refresh does.
            if (rasterizer->render(text_, style_, image) && !image.empty()) {
                texture = Texture2D::create(std::move(image), text_);
                RenderCache::shared().put(key, texture);
            }
        }
        texture_ = texture;
    }
    layout();
}

void Label::layout() {
    const Size rendered = texture_ ? texture_->getContentSize() : Size();
    // Each axis falls back to the rendered size on its own: dimensions 200 by 0 with a 120 by 30
    // texture give a box of 200 by 30.
    setContentSize(Size(dimensions_.width > 0 ? dimensions_.width : rendered.width,
                        dimensions_.height > 0 ? dimensions_.height : rendered.height));
}

void Label::draw(DrawContext& ctx) {
    if (dirty_) refresh();
    if (!texture_) return;
    const Size& box = getContentSize();
    const Size text = texture_->getContentSize();
    float x = 0;
    // With a box 200 wide and text 120 wide, centred text starts at 40 and right-aligned text at
    // 80; otherwise x stays 0.
    if (style_.align == TextHAlignment::Center) x = (box.width - text.width) / 2;
    if (style_.align == TextHAlignment::Right) x = box.width - text.width;
    // The rectangle's maximum y equals the box height, so spare height is left at the low-y side:
    // a box of 50 with text of 30 puts y at 20.
    drawing::addBox(ctx.list, drawing::drawingTransform(ctx, *this), texture_.get(), blend_,
                    Rect(x, box.height - text.height, text.width, text.height), {}, drawing::vertexColor(ctx));
}

void Label::setRasterizer(std::shared_ptr<FontRasterizer> rasterizer) {
    installedRasterizer() = std::move(rasterizer);
    // Cached pictures came from the previous rasterizer. Labels already rendered keep their
    // texture until their next refresh.
    RenderCache::shared().clear();
}

FontRasterizer* Label::getRasterizer() { return installedRasterizer().get(); }

size_t Label::cachedRenderings() { return RenderCache::shared().size(); }

void Label::clearCache() { RenderCache::shared().clear(); }

}  // namespace engine
