// The texture cache: synchronous loads, the decoding workers, shared requests and the missing record.
#include "engine/TextureCache.h"

#include <algorithm>
#include <cstdio>

#ifdef __GLIBC__
#include <malloc.h>
#endif

#include "engine/Director.h"
#include "engine/Log.h"
#include "engine/FileUtils.h"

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
        jobs_.push_back(Job{key, getDecoder(), nextOrder_++});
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
        if (!decoded && !bytes.empty()) logLine(LogLevel::Error, "texture cache", "cannot decode %s", job.path.c_str());
#ifdef __GLIBC__
        // The decode's own copies of the picture are freed by now, but glibc keeps them in this
        // thread's arena; with several decoding threads that is tens of MB held for nothing.
        malloc_trim(0);
#endif

        lock.lock();
        decoded_[job.order] = Decoded{std::move(job.path), decoded, std::move(image)};
        handOverInOrder();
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

void TextureCache::reset() {
    waitUntilIdle();
    textures_.clear();
    names_.clear();
    inFlight_.clear();
}

}  // namespace engine
