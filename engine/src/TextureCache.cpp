// The texture cache: synchronous loads, the decoding workers, shared requests, the two ways of
// handing loads over, and the missing record.
#include "engine/TextureCache.h"

#include <algorithm>

#include "engine/Director.h"
#include "engine/FreedMemory.h"
#include "engine/Log.h"
#include "engine/FileUtils.h"
#include "engine/PngHeader.h"

namespace engine {
namespace {

std::shared_ptr<ImageDecoder>& installedDecoder() {
    static auto* decoder = new std::shared_ptr<ImageDecoder>();
    return *decoder;
}

// The intro asks for a dozen sheets at once; the largest takes as long as a few of the others
// together, so more threads than this gain little and take cores from the rest of the program.
constexpr size_t kMostDecodeThreads = 4;

size_t decodeThreads() {
    return std::clamp<size_t>(std::thread::hardware_concurrency(), 1, kMostDecodeThreads);
}

}  // namespace

TextureCache* TextureCache::getInstance() {
    static auto* cache = new TextureCache();
    return cache;
}

void TextureCache::setDecoder(std::shared_ptr<ImageDecoder> decoder) { installedDecoder() = std::move(decoder); }

std::shared_ptr<ImageDecoder> TextureCache::getDecoder() { return installedDecoder(); }

Texture2D* TextureCache::addImage(const std::string& path) {
    // A name loaded before is answered from memory, with no look at the disk; a forgotten texture
    // takes the full road again.
    if (auto named = names_.find(path); named != names_.end())
        if (auto it = textures_.find(named->second); it != textures_.end()) return it->second.get();
    const std::string key = FileUtils::getInstance()->fullPath(path);
    if (key.empty()) return nullptr;
    if (Texture2D* t = getTextureForKey(key)) {
        names_[path] = key;
        return t;
    }
    const std::string bytes = FileUtils::getInstance()->getStringFromFile(key);
    const std::shared_ptr<ImageDecoder> decoder = getDecoder();
    Image image;
    if (!decoder || !decoder->decode(bytes, image) || image.empty()) {
        logLine(LogLevel::Error, "texture cache", "cannot decode %s", key.c_str());
        return nullptr;
    }
    names_[path] = key;
    return insert(key, std::move(image));
}

void TextureCache::addImageAsync(const std::string& path, Completion done) {
    const std::string key = FileUtils::getInstance()->fullPath(path);
    Director* director = Director::getInstance();
    if (key.empty()) {
        director->runOnMainThread([done = std::move(done)] {
            if (done) done(nullptr);
        });
        return;
    }
    if (Texture2D* cached = getTextureForKey(key)) {
        director->runOnMainThread([done = std::move(done), texture = RefPtr<Texture2D>(cached)] {
            if (done) done(texture.get());
        });
        return;
    }
    auto [request, fresh] = inFlight_.try_emplace(key);
    request->second.completions.push_back(std::move(done));
    if (!fresh) return;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (handOver_ == HandOver::NextFrame) asked_[nextOrder_] = key;
        jobs_.push_back(Job{key, getDecoder(), nextOrder_++, abandoned_});
        // A new thread only when every one there is already has work waiting for it.
        const size_t waiting = workers_.size() - size_t(busy_);
        if (jobs_.size() > waiting && workers_.size() < decodeThreads())
            workers_.emplace_back(&TextureCache::workerLoop, this);
    }
    wake_.notify_one();
}

void TextureCache::workerLoop() {
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
        wake_.wait(lock, [this] { return !jobs_.empty(); });
        Job job = std::move(jobs_.front());
        jobs_.pop_front();
        ++busy_;
        lock.unlock();

        // A file gone since it was found is recorded as missing by the read.
        auto image = std::make_shared<Image>();
        const std::string bytes = FileUtils::getInstance()->getStringFromFile(job.path);
        const bool decoded = !bytes.empty() && job.decoder && job.decoder->decode(bytes, *image) && !image->empty();
        const bool abandoned = *job.abandoned;
        if (!decoded && !bytes.empty() && !abandoned)
            logLine(LogLevel::Error, "texture cache", "cannot decode %s", job.path.c_str());
        // The decode's own copies of the picture are freed by now, but glibc keeps them in this
        // thread's arena; with several decoding threads that is tens of MB held for nothing.
        if (!abandoned) returnFreedMemory();

        lock.lock();
        if (abandoned) {
            // Its request is forgotten: nothing is handed over.
        } else if (auto p = pending_.find(job.order); p != pending_.end()) {
            p->second.pixels.set_value(decoded ? std::move(*image) : Image{});
            pending_.erase(p);
        } else {
            decoded_[job.order] = Decoded{std::move(job.path), decoded, std::move(image)};
            if (handOver_ == HandOver::WhenDecoded) handOverInOrder();
            else decodedOne_.notify_all();
        }
        --busy_;
        if (jobs_.empty() && busy_ == 0) idle_.notify_all();
    }
}

// Called with the lock held: passes on every decode whose predecessors have all been passed on,
// so the main thread sees the completions in the order the files were asked for.
void TextureCache::handOverInOrder() {
    for (auto it = decoded_.find(nextHandOver_); it != decoded_.end(); it = decoded_.find(nextHandOver_)) {
        Decoded d = std::move(it->second);
        decoded_.erase(it);
        ++nextHandOver_;
        Director::getInstance()->runOnMainThread([this, key = std::move(d.path), ok = d.ok, image = std::move(d.image)] {
            finish(key, ok, std::move(*image));
        });
    }
}

void TextureCache::setHandOver(HandOver mode) {
    std::lock_guard<std::mutex> lock(mutex_);
    handOver_ = mode;
}

void TextureCache::handOverAsked() {
    std::unique_lock<std::mutex> lock(mutex_);
    while (!asked_.empty()) {
        const auto first = asked_.begin();
        const uint64_t order = first->first;
        const std::string key = std::move(first->second);
        asked_.erase(first);
        handOverOne(order, key, lock);
    }
}

// Called with the lock held, which it lets go while it reads the file.
void TextureCache::handOverOne(uint64_t order, const std::string& key, std::unique_lock<std::mutex>& lock) {
    // The outcome must not depend on how far the decode has come: for a PNG file it is read from
    // the file alone, and a decode that failed after a sound header leaves a texture with nothing
    // to draw, as one that fails later does.
    lock.unlock();
    const std::string bytes = FileUtils::getInstance()->getStringFromFile(key);
    const bool png = PngHeader::hasSignature(bytes);
    PngHeader header;
    const bool sized = png && PngHeader::read(bytes, header);
    lock.lock();

    if (!bytes.empty() && !png) {
        // No header to size it by: this one is waited for.
        decodedOne_.wait(lock, [&] { return decoded_.count(order) != 0; });
        const auto it = decoded_.find(order);
        Decoded d = std::move(it->second);
        decoded_.erase(it);
        Director::getInstance()->runOnMainThread([this, key, ok = d.ok, image = std::move(d.image)] {
            finish(key, ok, std::move(*image));
        });
        return;
    }
    std::promise<Image> pixels;
    std::future<Image> arriving = pixels.get_future();
    if (auto it = decoded_.find(order); it != decoded_.end()) {
        pixels.set_value(it->second.ok ? std::move(*it->second.image) : Image{});
        decoded_.erase(it);
    } else {
        // The decode under way or still queued hands its result to the texture, or to nobody.
        pending_.emplace(order, Pending{std::move(pixels)});
    }
    lock.unlock();
    Texture2D* texture = nullptr;
    if (sized) {
        // A synchronous load may have put the same file in meanwhile; keep that one.
        texture = getTextureForKey(key);
        if (!texture) {
            texture = Texture2D::createPending(int(header.width), int(header.height), std::move(arriving), key);
            textures_[key] = texture;
        }
    }
    Director::getInstance()->runOnMainThread([this, key, keep = RefPtr<Texture2D>(texture)] { complete(key, keep.get()); });
    lock.lock();
}

void TextureCache::finish(const std::string& key, bool decoded, Image image) {
    // Gone when a reset came between the request and its decode.
    auto it = inFlight_.find(key);
    if (it == inFlight_.end()) return;
    Request request = std::move(it->second);
    inFlight_.erase(it);

    Texture2D* texture = nullptr;
    if (decoded) {
        // A synchronous load may have put the same file in meanwhile; keep that one.
        texture = getTextureForKey(key);
        if (!texture) texture = insert(key, std::move(image));
    }
    runCompletions(std::move(request), texture);
}

void TextureCache::complete(const std::string& key, Texture2D* texture) {
    // Gone when a reset came between the hand-over and this frame.
    auto it = inFlight_.find(key);
    if (it == inFlight_.end()) return;
    Request request = std::move(it->second);
    inFlight_.erase(it);
    runCompletions(std::move(request), texture);
}

void TextureCache::runCompletions(Request request, Texture2D* texture) {
    // Held through the calls: a completion may remove it from the cache.
    RefPtr<Texture2D> keep(texture);
    for (Completion& done : request.completions)
        if (done) done(texture);
}

Texture2D* TextureCache::insert(const std::string& key, Image image) {
    Texture2D* t = Texture2D::create(std::move(image), key);
    textures_[key] = t;
    return t;
}

// Keys are full paths; asking by resource name does not count it as missing.
std::string TextureCache::keyOf(const std::string& path) {
    FileUtils* files = FileUtils::getInstance();
    if (!path.empty() && path.front() == '/') return path;
    return files->isFileExist(path) ? files->fullPath(path) : std::string();
}

Texture2D* TextureCache::getTextureForKey(const std::string& path) const {
    auto it = textures_.find(keyOf(path));
    return it == textures_.end() ? nullptr : it->second.get();
}

void TextureCache::removeTextureForKey(const std::string& path) { textures_.erase(keyOf(path)); }

void TextureCache::removeAllTextures() {
    textures_.clear();
    names_.clear();
}

std::vector<std::string> TextureCache::missingResources() const { return FileUtils::getInstance()->missingResources(); }

void TextureCache::waitUntilIdle() {
    std::unique_lock<std::mutex> lock(mutex_);
    idle_.wait(lock, [this] { return jobs_.empty() && busy_ == 0; });
}

void TextureCache::abandonDecodes() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        // Decodes under way run to their end with nothing to hand over (a decoder cannot be stopped
        // midway, and waiting would make every short run wait for the largest sheet); later requests
        // get a flag of their own.
        *abandoned_ = true;
        abandoned_ = std::make_shared<std::atomic<bool>>(false);
        jobs_.clear();
        for (auto& [order, p] : pending_) p.pixels.set_value(Image{});
        pending_.clear();
        decoded_.clear();
        asked_.clear();
        nextHandOver_ = nextOrder_;
        if (busy_ == 0) idle_.notify_all();
    }
    inFlight_.clear();
}

void TextureCache::reset() {
    waitUntilIdle();
    textures_.clear();
    names_.clear();
    inFlight_.clear();
    std::lock_guard<std::mutex> lock(mutex_);
    handOver_ = HandOver::WhenDecoded;
    for (auto& [order, p] : pending_) p.pixels.set_value(Image{});
    pending_.clear();
    decoded_.clear();
    asked_.clear();
    nextHandOver_ = nextOrder_;
}

}  // namespace engine
