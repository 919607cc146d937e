// Bringing SDL up and down, and handing its pieces to the engine's singletons.
#include "engine_sdl/SdlBackend.h"

#include <SDL.h>

#include "engine/AudioEngine.h"
#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/HostBridge.h"
#include "engine/Label.h"
#include "engine/TextureCache.h"
#include "engine_sdl/DesktopHostBridge.h"
#include "engine_sdl/SdlAudioBackend.h"

namespace engine {

namespace {
// Shipped in the resources beside the game's two fonts.
constexpr const char* kJapaneseFallbackFont = "VLPGothic.ttf";
}  // namespace

std::unique_ptr<SdlBackend> SdlBackend::open(const SdlBackendOptions& options, std::string& error) {
    if (options.headless) {
        // Headless means the dummy drivers whatever the environment asks for.
        SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, "dummy", SDL_HINT_OVERRIDE);
        SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, "dummy", SDL_HINT_OVERRIDE);
    }
    std::unique_ptr<SdlBackend> b(new SdlBackend());
    b->headless_ = options.headless;
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        error = std::string("cannot start SDL's video: ") + SDL_GetError();
        return nullptr;
    }
    b->subsystems_ = SDL_INIT_VIDEO | SDL_INIT_EVENTS;
    const char* asked = SDL_getenv("SDL_VIDEODRIVER");
    const std::string driver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
    if (!options.headless && (!asked || !*asked) && (driver == "offscreen" || driver == "dummy")) {
        // SDL falls back to drawing nowhere when there is no display; a player would see nothing.
        error = "no display to open a window on (SDL found only its '" + driver + "' video driver)";
        return nullptr;
    }
    // Controllers are a bonus: without them the keyboard and mouse still work.
    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0) b->subsystems_ |= SDL_INIT_GAMECONTROLLER;

    if (options.headless) {
        b->view_ = SdlView::headless(options.frameSize);
        b->view_->setViewName(options.title);
        b->renderer_ = SdlRenderer::offscreen(*b->view_, error);
    } else {
        b->view_ = SdlView::openWindow(options.title, options.frameSize, error);
        if (b->view_) b->renderer_ = SdlRenderer::forWindow(b->view_->window(), *b->view_, error);
    }
    if (!b->view_ || !b->renderer_) return nullptr;

    b->decoder_ = std::make_shared<SdlImageDecoder>();
    b->fonts_ = std::make_shared<SdlFontRasterizer>();
    // The game's text faces lack kana and kanji; this one draws Japanese texts whole.
    if (FileUtils::getInstance()->isFileExist(kJapaneseFallbackFont))
        b->fonts_->setFallbackFonts({FileUtils::getInstance()->fullPath(kJapaneseFallbackFont)});
    b->input_ = std::make_unique<SdlInput>(*b->view_);
    Director::getInstance()->setView(b->view_.get());
    Director::getInstance()->setRenderer(b->renderer_.get());
    TextureCache::setDecoder(b->decoder_);
    Label::setRasterizer(b->fonts_);
    AudioEngine::getInstance()->setBackend(std::make_unique<SdlAudioBackend>());
    HostBridge::install(std::make_unique<DesktopHostBridge>());
    return b;
}

SdlBackend::~SdlBackend() {
    Director* director = Director::getInstance();
    if (renderer_ && director->getRenderer() == renderer_.get()) director->setRenderer(nullptr);
    if (view_ && director->getOpenGLView() == view_.get()) director->setView(nullptr);
    if (decoder_ && TextureCache::getDecoder() == decoder_) {
        // Pictures still decoding are not waited for: nothing will draw them now.
        TextureCache::getInstance()->abandonDecodes();
        TextureCache::setDecoder(nullptr);
    }
    if (fonts_ && Label::getRasterizer() == fonts_.get()) Label::setRasterizer(nullptr);
    input_.reset();
    fonts_.reset();
    renderer_.reset();
    view_.reset();
    if (subsystems_) SDL_QuitSubSystem(subsystems_);
}

void SdlBackend::pollEvents(const std::function<void(SdlInput::Signal)>& onSignal) {
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        const SdlInput::Signal s = input_->handle(e);
        if (s != SdlInput::Signal::None && onSignal) onSignal(s);
    }
}

void SdlBackend::waitForEvent(int milliseconds) { SDL_WaitEventTimeout(nullptr, milliseconds); }

}  // namespace engine
