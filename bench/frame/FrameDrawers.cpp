// The engine's drawing of a recorded frame and the raw batch of the same triangles.
#include "FrameDrawers.h"

#include <algorithm>
#include <cmath>
#include <map>

#include "engine/Texture2D.h"

namespace framebench {
namespace {

// Puts the corners of an axis-aligned quad in the order top left, top right, bottom right, bottom
// left (frame pixels, y down), each keeping its colour and texture coordinates; false when the
// quad is not axis-aligned.
bool rectangleFromTopLeft(SDL_Vertex q[4]) {
    // The bounds are copied from the corners themselves, so the exact float comparison below can
    // find them again.
    float x0 = q[0].position.x, x1 = x0, y0 = q[0].position.y, y1 = y0;
    for (int k = 1; k < 4; ++k) {
        x0 = std::min(x0, q[k].position.x);
        x1 = std::max(x1, q[k].position.x);
        y0 = std::min(y0, q[k].position.y);
        y1 = std::max(y1, q[k].position.y);
    }
    const SDL_FPoint want[4] = {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}};
    SDL_Vertex sorted[4];
    for (int w = 0; w < 4; ++w) {
        int found = -1;
        for (int k = 0; k < 4; ++k)
            if (q[k].position.x == want[w].x && q[k].position.y == want[w].y) found = k;
        // A diamond with corners (1,0), (2,1), (1,2), (0,1) has bounds 0 to 2 and no corner at
        // (0,0), so it fails here. q is still untouched then.
        if (found < 0) return false;
        sorted[w] = q[found];
    }
    std::copy(sorted, sorted + 4, q);
    return true;
}

}  // namespace

// The drawer keeps a reference to the frame, not a copy, so the frame must outlive it. The view is
// filled before the renderer is made from it.
std::unique_ptr<EngineDrawer> EngineDrawer::create(const RecordedFrame& frame, std::string& error) {
    std::unique_ptr<EngineDrawer> d(new EngineDrawer(frame));
    applyView(frame, d->view_);
    d->renderer_ = engine::SdlRenderer::offscreen(d->view_, error);
    if (!d->renderer_) return nullptr;
    return d;
}

void EngineDrawer::draw() { renderer_->render(frame_.list); }

engine::Image EngineDrawer::picture() {
    engine::Image shot;
    // The capture has to be requested before draw(). The callback writes to a local through a
    // reference, so it must run within that draw().
    renderer_->captureNextFrame([&shot](const engine::Image& frame) { shot = frame; });
    draw();
    return shot;
}

// Does all conversion up front, so that draw() only sends finished arrays to SDL. On an early
// return the unique_ptr runs the destructor, which releases whatever was already made.
std::unique_ptr<RawBatchDrawer> RawBatchDrawer::create(const RecordedFrame& frame, std::string& error) {
    std::unique_ptr<RawBatchDrawer> d(new RawBatchDrawer());
    const int w = int(std::lround(frame.frameSize.width)), h = int(std::lround(frame.frameSize.height));
    d->surface_ = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
    if (d->surface_) d->renderer_ = SDL_CreateSoftwareRenderer(d->surface_);
    // Without a surface no renderer is tried, so this one check covers both failures.
    if (!d->renderer_) {
        error = std::string("no software renderer for the raw batch: ") + SDL_GetError();
        return nullptr;
    }
    engine::View view;
    applyView(frame, view);
    const engine::Viewport vp = view.viewport();
    // Frame positions run upwards and SDL's downwards. With height 100, offsetY 10 and scaleY 2,
    // top is 90 and a vertex at y = 5 lands on row 90 - 10 = 80.
    const float top = frame.frameSize.height - vp.offsetY;

    // Commands are gathered by texture and blend mode, in order of first use: A, B, A becomes a
    // batch for A holding both its commands, then one for B. Untextured commands share the null
    // key.
    std::map<std::pair<const engine::Texture2D*, engine::BlendMode>, size_t> batchOf;
    std::map<const engine::Texture2D*, SDL_Texture*> uploaded;
    for (const engine::DrawCommand& cmd : frame.list.commands()) {
        SDL_Texture* texture = nullptr;
        if (engine::Texture2D* t = cmd.texture.get()) {
            // A texture is uploaded once even when two blend modes use it; both batches then share
            // the SDL_Texture, which is why draw() sets the blend mode before each batch.
            auto [it, fresh] = uploaded.try_emplace(t, nullptr);
            if (fresh) {
                const engine::Image& img = t->image();
                it->second = SDL_CreateTexture(d->renderer_, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC,
                                               img.width, img.height);
                if (!it->second) {
                    error = std::string("cannot upload ") + t->name() + ": " + SDL_GetError();
                    return nullptr;
                }
                SDL_UpdateTexture(it->second, nullptr, img.rgba.data(), img.width * 4);
                SDL_SetTextureScaleMode(it->second, SDL_ScaleModeLinear);
                d->textures_.push_back(it->second);
            }
            texture = it->second;
        }
        // The map holds an index, not a pointer, because batches_ may move its elements as it
        // grows. The size passed here is the slot that the push below fills.
        auto [slot, fresh] = batchOf.try_emplace({cmd.texture.get(), cmd.blend}, d->batches_.size());
        if (fresh) {
            Batch b;
            b.texture = texture;
            b.blend = cmd.blend == engine::BlendMode::Additive ? SDL_BLENDMODE_ADD : SDL_BLENDMODE_BLEND;
            d->batches_.push_back(std::move(b));
        }
        Batch& b = d->batches_[slot->second];
        // A plain program names its rectangles in whole pixels and whole texels.
        const float texW = cmd.texture ? float(cmd.texture->pixelsWide()) : 1;
        const float texH = cmd.texture ? float(cmd.texture->pixelsHigh()) : 1;
        // With scaleX 1.5 and no offset, x = 7 gives 10.5 and goes to pixel 11. On a texture 128
        // wide, u = 0.2519 is texel 32.24, which becomes 32 and so u = 0.25.
        auto corner = [&](const engine::Vertex& v) {
            return SDL_Vertex{{std::round(vp.offsetX + v.position.x * vp.scaleX), std::round(top - v.position.y * vp.scaleY)},
                              {v.color.r, v.color.g, v.color.b, v.color.a},
                              {std::round(v.u * texW) / texW, std::round(v.v * texH) / texH}};
        };
        const std::vector<uint32_t>& idx = cmd.indices;
        const size_t n = cmd.vertices.size();
        for (size_t i = 0; i + 2 < idx.size();) {
            // A triangle naming a vertex that does not exist is dropped before corner() could read
            // past the array.
            if (std::max({idx[i], idx[i + 1], idx[i + 2]}) >= n) {
                i += 3;
                continue;
            }
            // The draw list's quads come as a-b-c, a-c-d; axis-aligned ones go as the rectangle they
            // are, corners from the top left clockwise, the order SDL turns into a copy.
            if (i + 5 < idx.size() && idx[i + 3] == idx[i] && idx[i + 4] == idx[i + 2] && idx[i + 5] < n) {
                // Indices 0 1 2 0 2 3 give corners 0, 1, 2, 3: the second triangle adds only its
                // last index.
                SDL_Vertex q[4] = {corner(cmd.vertices[idx[i]]), corner(cmd.vertices[idx[i + 1]]),
                                   corner(cmd.vertices[idx[i + 2]]), corner(cmd.vertices[idx[i + 5]])};
                if (rectangleFromTopLeft(q)) {
                    const int base = int(b.vertices.size());
                    b.vertices.insert(b.vertices.end(), q, q + 4);
                    // Indices count from the batch's start, not the command's: with 8 vertices
                    // already there the quad adds 8 9 10 8 10 11.
                    b.indices.insert(b.indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
                    i += 6;
                    continue;
                }
            }
            // Lone triangles and turned quads come here. Only three indices are used up, so a
            // turned quad's second half is handled by the next pass as a triangle of its own.
            const int base = int(b.vertices.size());
            for (int k = 0; k < 3; ++k) {
                b.vertices.push_back(corner(cmd.vertices[idx[i + size_t(k)]]));
                b.indices.push_back(base + k);
            }
            i += 3;
        }
    }
    return d;
}

RawBatchDrawer::~RawBatchDrawer() {
    // Textures go first, since destroying an SDL renderer also frees the textures made with it;
    // the surface goes last because the renderer draws into it.
    for (SDL_Texture* t : textures_) SDL_DestroyTexture(t);
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (surface_) SDL_FreeSurface(surface_);
}

void RawBatchDrawer::draw() {
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    SDL_RenderClear(renderer_);
    for (const Batch& b : batches_) {
        // SDL_RenderGeometry takes its blend mode from the texture when there is one, and
        // otherwise from the renderer's draw blend mode.
        if (b.texture) SDL_SetTextureBlendMode(b.texture, b.blend);
        else SDL_SetRenderDrawBlendMode(renderer_, b.blend);
        SDL_RenderGeometry(renderer_, b.texture, b.vertices.data(), int(b.vertices.size()), b.indices.data(),
                           int(b.indices.size()));
    }
    SDL_RenderPresent(renderer_);
}

engine::Image RawBatchDrawer::picture() {
    draw();
    engine::Image out;
    out.width = surface_->w;
    out.height = surface_->h;
    out.rgba.resize(size_t(out.width) * size_t(out.height) * 4);
    SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_RGBA32, out.rgba.data(), out.width * 4);
    // Every fourth byte from index 3 is alpha. Setting it to 255 makes the picture opaque,
    // whatever blending left there.
    for (size_t i = 3; i < out.rgba.size(); i += 4) out.rgba[i] = 255;
    return out;
}

}  // namespace framebench
