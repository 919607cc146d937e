// SDL2_image decoding from memory into RGBA rows, and PNG writing of pictures.
#include "engine_sdl/SdlImageIO.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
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

// The file's bytes as SDL_image reads them, a piece at a time; once `stop` is set every read comes
// back empty, which the readers take as a file cut short and give up on.
struct StoppableBytes {
    const std::string* bytes;
    const std::atomic<bool>* stop;
    size_t at = 0;
};

Sint64 stoppableSize(SDL_RWops* rw) { return Sint64(static_cast<StoppableBytes*>(rw->hidden.unknown.data1)->bytes->size()); }

Sint64 stoppableSeek(SDL_RWops* rw, Sint64 offset, int whence) {
    auto* s = static_cast<StoppableBytes*>(rw->hidden.unknown.data1);
    const Sint64 size = Sint64(s->bytes->size());
    Sint64 to = whence == RW_SEEK_SET ? offset : whence == RW_SEEK_CUR ? Sint64(s->at) + offset : size + offset;
    to = std::clamp<Sint64>(to, 0, size);
    s->at = size_t(to);
    return to;
}

size_t stoppableRead(SDL_RWops* rw, void* into, size_t size, size_t count) {
    auto* s = static_cast<StoppableBytes*>(rw->hidden.unknown.data1);
    if (size == 0 || *s->stop) return 0;
    const size_t whole = std::min(count, (s->bytes->size() - s->at) / size);
    std::memcpy(into, s->bytes->data() + s->at, whole * size);
    s->at += whole * size;
    return whole;
}

size_t refuseWrite(SDL_RWops*, const void*, size_t, size_t) { return 0; }

int closeStoppable(SDL_RWops* rw) {
    SDL_FreeRW(rw);
    return 0;
}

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
    static const std::atomic<bool> never{false};
    return decodeUnlessStopped(bytes, out, never);
}

bool SdlImageDecoder::decodeUnlessStopped(const std::string& bytes, Image& out, const std::atomic<bool>& stop) {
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
    StoppableBytes source{&bytes, &stop};
    SDL_RWops* rw = SDL_AllocRW();
    if (!rw) return false;
    rw->type = SDL_RWOPS_UNKNOWN;
    rw->size = stoppableSize;
    rw->seek = stoppableSeek;
    rw->read = stoppableRead;
    rw->write = refuseWrite;
    rw->close = closeStoppable;
    rw->hidden.unknown.data1 = &source;
    SDL_Surface* loaded = IMG_Load_RW(rw, 1);
    if (!loaded) return false;
    if (stop) {
        SDL_FreeSurface(loaded);
        return false;
    }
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
