// bench_plain_first_frame: what a plain SDL program does for the intro's first frame, to measure the
// program's start-up against: SDL's video and SDL_image up, a software renderer onto a surface, the
// logo read and decoded, one white frame with the logo drawn and shown (and with OUT.png, read back
// and written as a PNG file, as `kelo --screenshot` does), and out.
//
//   bench_plain_first_frame LOGO.png [OUT.png]
#include <SDL.h>
#include <SDL_image.h>

#include <cstdio>

int main(int argc, char** argv) {
    if (argc != 2 && argc != 3) {
        std::fputs("usage: bench_plain_first_frame LOGO.png [OUT.png]\n", stderr);
        return 2;
    }
    SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, "dummy", SDL_HINT_OVERRIDE);
    if (SDL_Init(SDL_INIT_VIDEO) != 0 || IMG_Init(IMG_INIT_PNG) == 0) {
        std::fprintf(stderr, "bench_plain_first_frame: %s\n", SDL_GetError());
        return 1;
    }
    SDL_Surface* frame = SDL_CreateRGBSurfaceWithFormat(0, 1280, 800, 32, SDL_PIXELFORMAT_RGBA32);
    SDL_Renderer* renderer = frame ? SDL_CreateSoftwareRenderer(frame) : nullptr;
    SDL_Surface* logo = IMG_Load(argv[1]);
    SDL_Texture* texture = renderer && logo ? SDL_CreateTextureFromSurface(renderer, logo) : nullptr;
    if (!texture) {
        std::fprintf(stderr, "bench_plain_first_frame: %s\n", SDL_GetError());
        return 1;
    }
    SDL_SetRenderDrawColor(renderer, 255, 255, 255, 255);
    SDL_RenderClear(renderer);
    const SDL_Rect at{(1280 - logo->w) / 2, (800 - logo->h) / 2, logo->w, logo->h};
    SDL_RenderCopy(renderer, texture, nullptr, &at);
    SDL_RenderPresent(renderer);
    if (argc == 3) {
        SDL_Surface* shot = SDL_CreateRGBSurfaceWithFormat(0, 1280, 800, 32, SDL_PIXELFORMAT_RGBA32);
        const bool written = shot && SDL_RenderReadPixels(renderer, nullptr, SDL_PIXELFORMAT_RGBA32, shot->pixels, shot->pitch) == 0 &&
                             IMG_SavePNG(shot, argv[2]) == 0;
        SDL_FreeSurface(shot);
        if (!written) {
            std::fprintf(stderr, "bench_plain_first_frame: %s\n", SDL_GetError());
            return 1;
        }
    }
    SDL_DestroyTexture(texture);
    SDL_FreeSurface(logo);
    SDL_DestroyRenderer(renderer);
    SDL_FreeSurface(frame);
    IMG_Quit();
    SDL_Quit();
    return 0;
}
