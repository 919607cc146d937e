// The two ways the benchmark draws a recorded frame: through the engine's SDL renderer, and as the
// raw batch a plain SDL program would send for the same pictures.
#pragma once

#include <SDL.h>

#include <memory>
#include <string>
#include <vector>

#include "FrameRecorder.h"
#include "engine/Image.h"
#include "engine/View.h"
#include "engine_sdl/SdlRenderer.h"

namespace framebench {

class FrameDrawer {
public:
    virtual ~FrameDrawer() = default;
    // Draws the whole frame, cleared first and shown after, as a frame of the program would be.
    virtual void draw() = 0;
    // The pixels the next draw() leaves.
    virtual engine::Image picture() = 0;
};

// The engine's own road: the recorded draw list through SdlRenderer onto an off-screen surface.
class EngineDrawer : public FrameDrawer {
public:
    static std::unique_ptr<EngineDrawer> create(const RecordedFrame& frame, std::string& error);
    void draw() override;
    engine::Image picture() override;

private:
    explicit EngineDrawer(const RecordedFrame& frame) : frame_(frame) {}
    const RecordedFrame& frame_;
    engine::View view_;
    std::unique_ptr<engine::SdlRenderer> renderer_;
};

// What a plain SDL program would send for the same pictures: the frame's triangles with their
// corners on whole pixels and whole texels (the rectangles such a program names), the same textures,
// colours and blend modes, one SDL_RenderGeometry call per texture, onto a surface of the same size
// with SDL's software renderer: no clip boxes, no order between sheets, nothing of the engine.
class RawBatchDrawer : public FrameDrawer {
public:
    static std::unique_ptr<RawBatchDrawer> create(const RecordedFrame& frame, std::string& error);
    ~RawBatchDrawer() override;
    void draw() override;
    engine::Image picture() override;

private:
    struct Batch {
        SDL_Texture* texture = nullptr;
        SDL_BlendMode blend = SDL_BLENDMODE_BLEND;
        std::vector<SDL_Vertex> vertices;
        std::vector<int> indices;
    };
    RawBatchDrawer() = default;
    SDL_Surface* surface_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    std::vector<SDL_Texture*> textures_;
    std::vector<Batch> batches_;
};

}  // namespace framebench
