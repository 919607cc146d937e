// SDL2_image decoding from memory into RGBA rows, and PNG writing of pictures.
#include "engine_sdl/SdlImageIO.h"

#include <SDL.h>
#include <SDL_image.h>

#include <cstring>
#include <thread>

#include "engine/PngHeader.h"

namespace engine {
namespace {

// SDL keeps a per-thread error text that it frees only for threads it started itself; a worker
// thread of ours gives it back when it ends.
struct SdlThreadState {
    ~SdlThreadState() { SDL_TLSCleanup(); }
};

}  // namespace

SdlImageDecoder::SdlImageDecoder() : owner_(std::this_thread::get_id()) {
    IMG_Init(IMG_INIT_PNG | IMG_INIT_JPG);
    // SDL makes its per-thread error slot on first use and, while it does, lets every thread write
    // one shared error text; making it here, before any worker decodes, keeps the workers apart.
    SDL_ClearError();
    // SDL shares pixel formats between surfaces and frees one when its last surface goes; held here,
    // the formats PNG files decode to are made once instead of at every picture, on every thread.
    for (Uint32 format : {SDL_PIXELFORMAT_RGBA32, SDL_PIXELFORMAT_RGB24, SDL_PIXELFORMAT_ARGB8888})
        if (SDL_PixelFormat* f = SDL_AllocFormat(format)) formats_.push_back(f);
}

SdlImageDecoder::~SdlImageDecoder() {
    for (SDL_PixelFormat* f : formats_) SDL_FreeFormat(f);
}

bool SdlImageDecoder::decode(const std::string& bytes, Image& out) {
    if (std::this_thread::get_id() != owner_) {
        thread_local SdlThreadState state;
        (void)state;
    }
    out = Image{};
    if (bytes.empty()) return false;
    // SDL_image makes the whole surface from the header before it inflates a byte; a PNG must first
    // show it is in bounds and carries enough data for what it promises.
    PngHeader header;
    if (PngHeader::hasSignature(bytes) && !PngHeader::read(bytes, header)) return false;
    SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), int(bytes.size()));
    if (!rw) return false;
    SDL_Surface* loaded = IMG_Load_RW(rw, 1);
    if (!loaded) return false;
    // Pixels already in the engine's layout are copied as they are (a sheet is 16 MB); others are
    // converted first, a colour key becoming transparency.
    SDL_Surface* rgba = loaded;
    if (loaded->format->format != SDL_PIXELFORMAT_RGBA32 || SDL_HasColorKey(loaded)) {
        rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
        SDL_FreeSurface(loaded);
        if (!rgba) return false;
    }
    if (rgba->w > 0 && rgba->h > 0 && SDL_LockSurface(rgba) == 0) {
        out.width = rgba->w;
        out.height = rgba->h;
        out.rgba.resize(size_t(rgba->w) * size_t(rgba->h) * 4);
        const size_t row = size_t(rgba->w) * 4;
        for (int y = 0; y < rgba->h; ++y)
            std::memcpy(out.rgba.data() + row * size_t(y), static_cast<const uint8_t*>(rgba->pixels) + size_t(rgba->pitch) * size_t(y), row);
        SDL_UnlockSurface(rgba);
    }
    SDL_FreeSurface(rgba);
    return !out.empty();
}

bool savePng(const Image& image, const std::string& path, std::string& error) {
    if (image.empty() || image.rgba.size() < size_t(image.width) * size_t(image.height) * 4) {
        error = "no picture to write";
        return false;
    }
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint8_t*>(image.rgba.data()), image.width,
                                                        image.height, 32, image.width * 4, SDL_PIXELFORMAT_RGBA32);
    if (!s) {
        error = SDL_GetError();
        return false;
    }
    const bool ok = IMG_SavePNG(s, path.c_str()) == 0;
    if (!ok) error = std::string("cannot write ") + path + ": " + SDL_GetError();
    SDL_FreeSurface(s);
    return ok;
}

}  // namespace engine
