// Draw lists onto SDL: design units to frame pixels, lazily uploaded textures, blending and clip boxes.
#include "engine_sdl/SdlRenderer.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <optional>
#include <unordered_map>

#include "engine/DrawList.h"
#include "engine/Log.h"
#include "engine/Texture2D.h"
#include "SoftwareGeometry.h"
#include "StretchCache.h"

namespace engine {

// What a Texture2D keeps as its backend handle: the uploaded copy and the target that made it, and
// what the software road has learnt of its pixels.
struct SdlRenderer::Uploaded {
    SDL_Texture* texture = nullptr;
    std::weak_ptr<int> generation;
    uint64_t picture = 0;  // names it in the stretch cache: a number no other upload has had
    bool opaque = false;
    // Boxes looked at for being all one value: the value, or none. By box, x y w h in 16 bits each.
    std::unordered_map<uint64_t, std::optional<SDL_Color>> uniformBoxes;
};

namespace {

// Design units to output pixels: x' = left + x * sx, y' = top0 - y * sy (pixels grow downwards).
struct Mapping {
    float left = 0, sx = 1, top0 = 0, sy = 1;
    float x(float designX) const { return left + designX * sx; }
    float y(float designY) const { return top0 - designY * sy; }
};

Mapping mappingFor(const View& view, int outW, int outH) {
    const Viewport vp = view.viewport();
    const Size frame = view.getFrameSize();
    // Window events and the view speak in points; a high-DPI output has more pixels than points.
    const float dx = frame.width > 0 ? float(outW) / frame.width : 1;
    const float dy = frame.height > 0 ? float(outH) / frame.height : 1;
    return Mapping{vp.offsetX * dx, vp.scaleX * dx, float(outH) - vp.offsetY * dy, vp.scaleY * dy};
}

// The pixels a design box covers, rounded to whole pixels.
SDL_Rect pixelBox(const Mapping& m, const Rect& box) {
    const int x0 = int(std::lround(m.x(box.getMinX()))), x1 = int(std::lround(m.x(box.getMaxX())));
    const int y0 = int(std::lround(m.y(box.getMaxY()))), y1 = int(std::lround(m.y(box.getMinY())));
    return SDL_Rect{std::min(x0, x1), std::min(y0, y1), std::abs(x1 - x0), std::abs(y1 - y0)};
}

SDL_BlendMode sdlBlend(BlendMode mode) {
    return mode == BlendMode::Additive ? SDL_BLENDMODE_ADD : SDL_BLENDMODE_BLEND;
}

constexpr size_t kMostRememberedBoxes = 4096;

bool everyTexelOpaque(const Image& img) {
    for (size_t i = 3; i < img.rgba.size(); i += 4)
        if (img.rgba[i] != 255) return false;
    return true;
}

// The one value every texel of `box` has, or none.
std::optional<SDL_Color> valueOfEveryTexel(const Image& img, const SDL_Rect& box) {
    const uint8_t* rows = img.rgba.data();
    const uint8_t* first = rows + (size_t(box.y) * size_t(img.width) + size_t(box.x)) * 4;
    for (int y = box.y; y < box.y + box.h; ++y)
        for (int x = box.x; x < box.x + box.w; ++x)
            if (std::memcmp(rows + (size_t(y) * size_t(img.width) + size_t(x)) * 4, first, 4) != 0) return std::nullopt;
    return SDL_Color{first[0], first[1], first[2], first[3]};
}

}  // namespace

SdlRenderer::SdlRenderer(const View& view) : view_(view), stretches_(std::make_unique<StretchCache>()) {}

std::unique_ptr<SdlRenderer> SdlRenderer::forWindow(SDL_Window* window, const View& view, std::string& error) {
    std::unique_ptr<SdlRenderer> r(new SdlRenderer(view));
    r->renderer_ = SDL_CreateRenderer(window, -1, 0);
    if (!r->renderer_) r->renderer_ = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
    if (!r->renderer_) {
        error = std::string("cannot draw into the window: ") + SDL_GetError();
        return nullptr;
    }
    SDL_RendererInfo info;
    r->software_ = SDL_GetRendererInfo(r->renderer_, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE) != 0;
    r->generation_ = std::make_shared<int>(0);
    return r;
}

std::unique_ptr<SdlRenderer> SdlRenderer::offscreen(const View& view, std::string& error) {
    std::unique_ptr<SdlRenderer> r(new SdlRenderer(view));
    r->software_ = true;
    if (!r->makeOffscreenTarget(error)) return nullptr;
    return r;
}

bool SdlRenderer::makeOffscreenTarget(std::string& error) {
    const Size frame = view_.getFrameSize();
    const int w = std::max(1, int(std::lround(frame.width))), h = std::max(1, int(std::lround(frame.height)));
    surface_ = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
    if (surface_) renderer_ = SDL_CreateSoftwareRenderer(surface_);
    if (!renderer_) {
        error = std::string("cannot make an off-screen picture: ") + SDL_GetError();
        dropTarget();
        return false;
    }
    generation_ = std::make_shared<int>(0);
    return true;
}

void SdlRenderer::dropTarget() {
    // Textures of this renderer die with it; their handles see the token gone and upload again.
    generation_.reset();
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (surface_) SDL_FreeSurface(surface_);
    renderer_ = nullptr;
    surface_ = nullptr;
}

SdlRenderer::~SdlRenderer() {
    dropTarget();
}

int SdlRenderer::outputWidth() const {
    int w = 0, h = 0;
    if (renderer_) SDL_GetRendererOutputSize(renderer_, &w, &h);
    return w;
}

int SdlRenderer::outputHeight() const {
    int w = 0, h = 0;
    if (renderer_) SDL_GetRendererOutputSize(renderer_, &w, &h);
    return h;
}

SdlRenderer::Uploaded* SdlRenderer::uploadedFor(Texture2D& texture) {
    auto* up = static_cast<Uploaded*>(texture.backendHandle());
    if (up && !up->generation.expired() && up->generation.lock() == generation_) return up;
    const Image& img = texture.image();
    if (img.empty() || img.rgba.size() < size_t(img.width) * size_t(img.height) * 4) return nullptr;
    SDL_Texture* t = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, img.width,
                                       img.height);
    if (!t) return nullptr;
    SDL_UpdateTexture(t, nullptr, img.rgba.data(), img.width * 4);
    SDL_SetTextureScaleMode(t, SDL_ScaleModeLinear);
    static uint64_t uploads = 0;  // textures are uploaded on the drawing thread only
    auto* handle = new Uploaded{t, generation_, ++uploads, everyTexelOpaque(img), {}};
    texture.setBackendHandle(handle, [](void* h) {
        auto* u = static_cast<Uploaded*>(h);
        if (!u->generation.expired()) SDL_DestroyTexture(u->texture);
        delete u;
    });
    return handle;
}

void SdlRenderer::render(const DrawList& list) {
    if (surface_) {
        const Size frame = view_.getFrameSize();
        if (int(std::lround(frame.width)) != surface_->w || int(std::lround(frame.height)) != surface_->h) {
            std::string error;
            dropTarget();
            if (!makeOffscreenTarget(error)) logLine(LogLevel::Error, "renderer", "%s", error.c_str());
        }
    }
    if (!renderer_) return;
    int outW = 0, outH = 0;
    SDL_GetRendererOutputSize(renderer_, &outW, &outH);
    const Mapping m = mappingFor(view_, outW, outH);
    const Size design = view_.getDesignResolutionSize();
    SDL_Rect designBox = pixelBox(m, Rect(0, 0, design.width, design.height));
    const SDL_Rect outputBox{0, 0, outW, outH};
    SDL_IntersectRect(&designBox, &outputBox, &designBox);

    SDL_RenderSetClipRect(renderer_, nullptr);
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    SDL_RenderClear(renderer_);

    // Kept from frame to frame (drawing is on one thread at a time), so a frame like the last one
    // allocates nothing here.
    static thread_local std::vector<SDL_Vertex> vertices;
    static thread_local std::vector<int> indices;
    for (const DrawCommand& cmd : list.commands()) {
        if (cmd.vertices.empty() || cmd.indices.empty()) continue;
        // Nothing is drawn outside the design area: show-all borders stay black.
        SDL_Rect clip = designBox;
        if (cmd.clipped) {
            const SDL_Rect box = pixelBox(m, cmd.clip);
            if (!SDL_IntersectRect(&box, &designBox, &clip)) continue;
        }
        if (clip.w <= 0 || clip.h <= 0) continue;
        SDL_RenderSetClipRect(renderer_, &clip);

        Uploaded* uploaded = nullptr;
        if (cmd.texture) {
            uploaded = uploadedFor(*cmd.texture);
            if (!uploaded) continue;
        }
        SDL_Texture* texture = uploaded ? uploaded->texture : nullptr;
        if (!software_) {
            if (texture) SDL_SetTextureBlendMode(texture, sdlBlend(cmd.blend));
            else SDL_SetRenderDrawBlendMode(renderer_, sdlBlend(cmd.blend));
        }

        vertices.resize(cmd.vertices.size());
        for (size_t i = 0; i < cmd.vertices.size(); ++i) {
            const Vertex& v = cmd.vertices[i];
            vertices[i].position = SDL_FPoint{m.x(v.position.x), m.y(v.position.y)};
            vertices[i].color = SDL_Color{v.color.r, v.color.g, v.color.b, v.color.a};
            vertices[i].tex_coord = SDL_FPoint{v.u, v.v};
        }
        indices.clear();
        // A triangle naming a vertex the command does not have is left out, not the rest shifted.
        for (size_t i = 0; i + 2 < cmd.indices.size(); i += 3) {
            const uint32_t* t = &cmd.indices[i];
            if (t[0] < vertices.size() && t[1] < vertices.size() && t[2] < vertices.size())
                indices.insert(indices.end(), {int(t[0]), int(t[1]), int(t[2])});
        }
        if (software_) {
            SoftwareTexture soft;
            if (uploaded) {
                const Image& img = cmd.texture->image();
                soft.texture = texture;
                soft.width = img.width;
                soft.height = img.height;
                soft.opaque = uploaded->opaque;
                soft.texels = img.rgba.data();
                soft.picture = uploaded->picture;
                soft.uniform = [uploaded, &img](const SDL_Rect& box, SDL_Color& value) {
                    const uint64_t key = uint64_t(uint16_t(box.x)) | uint64_t(uint16_t(box.y)) << 16 |
                                         uint64_t(uint16_t(box.w)) << 32 | uint64_t(uint16_t(box.h)) << 48;
                    // Sprites ask about a few boxes each; coordinates that drift could ask about any.
                    if (uploaded->uniformBoxes.size() >= kMostRememberedBoxes) uploaded->uniformBoxes.clear();
                    auto [it, fresh] = uploaded->uniformBoxes.try_emplace(key);
                    if (fresh) it->second = valueOfEveryTexel(img, box);
                    if (it->second) value = *it->second;
                    return it->second.has_value();
                };
            }
            drawSoftwareGeometry(SoftwareTarget{renderer_, surface_, clip, stretches_.get()}, soft, sdlBlend(cmd.blend),
                                 vertices, indices);
        } else {
            SDL_RenderGeometry(renderer_, texture, vertices.data(), int(vertices.size()), indices.data(),
                               int(indices.size()));
        }
    }
    SDL_RenderSetClipRect(renderer_, nullptr);
    stretches_->endFrame();

    if (!captures_.empty()) {
        std::vector<std::function<void(const Image&)>> receivers;
        receivers.swap(captures_);
        Image frame;
        if (readPixels(frame))
            for (auto& receive : receivers) receive(frame);
    }
    SDL_RenderPresent(renderer_);
}

void SdlRenderer::captureNextFrame(std::function<void(const Image&)> receiver) {
    captures_.push_back(std::move(receiver));
}

bool SdlRenderer::readPixels(Image& out) {
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(renderer_, &w, &h);
    if (w <= 0 || h <= 0) return false;
    out.width = w;
    out.height = h;
    out.rgba.assign(size_t(w) * size_t(h) * 4, 0);
    if (SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_RGBA32, out.rgba.data(), w * 4) != 0) {
        out = Image{};
        return false;
    }
    // A shown frame is opaque whatever the blending left in the alpha channel.
    for (size_t i = 3; i < out.rgba.size(); i += 4) out.rgba[i] = 255;
    return true;
}

}  // namespace engine
