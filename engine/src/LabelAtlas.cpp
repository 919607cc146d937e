// Character-map labels: each character's cell cut from the sheet and laid left to right.
#include "engine/LabelAtlas.h"

#include "QuadDrawing.h"
#include "engine/TextureCache.h"

namespace engine {

// Draws text from a sheet of equal cells, one cell per byte. The factory loads the sheet and fixes
// the cell size before setString, which needs that size to work out the content size. Drawing then
// maps bytes to cells counted row by row from startChar_.
LabelAtlas* LabelAtlas::create(const std::string& text, const std::string& charMapFile, int itemWidth,
                               int itemHeight, int startCharMap) {
    auto* l = new LabelAtlas();
    l->autorelease();
    l->texture_ = TextureCache::getInstance()->addImage(charMapFile);
    l->itemWidth_ = itemWidth > 0 ? itemWidth : 0;
    l->itemHeight_ = itemHeight > 0 ? itemHeight : 0;
    l->startChar_ = startCharMap;
    l->setString(text);
    return l;
}

void LabelAtlas::setString(const std::string& text) {
    text_ = text;
    setContentSize(Size(float(text_.size()) * float(itemWidth_), text_.empty() ? 0.0f : float(itemHeight_)));
}

void LabelAtlas::draw(DrawContext& ctx) {
    if (!texture_ || itemWidth_ == 0 || itemHeight_ == 0) return;
    // Integer division drops partial cells: a sheet 130 pixels wide with 16-pixel items has 8
    // columns.
    const int columns = texture_->pixelsWide() / itemWidth_;
    const int cells = columns * (texture_->pixelsHigh() / itemHeight_);
    const AffineTransform world = drawing::drawingTransform(ctx, *this);
    const Color4B color = drawing::vertexColor(ctx);
    const float w = float(itemWidth_), h = float(itemHeight_);
    for (size_t i = 0; i < text_.size(); ++i) {
        const int cell = int(static_cast<unsigned char>(text_[i])) - startChar_;
        // A byte outside the sheet leaves a gap, since positions follow i. With zero columns,
        // cells is 0 too, so the divisions below are never reached.
        if (cell < 0 || cell >= cells) continue;
        const Rect source(float(cell % columns) * w, float(cell / columns) * h, w, h);
        drawing::addBox(ctx.list, world, texture_.get(), blend_, Rect(float(i) * w, 0, w, h),
                        drawing::uvOf(*texture_, source), color);
    }
}

}  // namespace engine
