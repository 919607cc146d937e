// The texture cache: synchronous loads, the decoding worker, shared requests and the missing record.
#include "engine/TextureCache.h"

#include <algorithm>
#include <cstdio>

#include "ResourceFiles.h"
#include "engine/Director.h"

namespace engine {
namespace {

std::shared_ptr<ImageDecoder>& installedDecoder() {
    static auto* decoder = new std::shared_ptr<ImageDecoder>();
    return *decoder;
}

}  // namespace

TextureCache* TextureCache::getInstance() {
    static auto* cache = new TextureCache();
    return cache;
}

void TextureCache::setDecoder(std::shared_ptr<ImageDecoder> decoder) { installedDecoder() = std::move(decoder); }

std::shared_ptr<ImageDecoder> TextureCache::getDecoder() { return installedDecoder(); }

Texture2D* TextureCache::addImage(const std::string& path) {
    const std::string key = resources::fullPath(path);
    if (key.empty()) {
        recordMissing(path);
        return nullptr;
    }
    if (Texture2D* t = getTextureForKey(key)) return t;
    std::string bytes;
    if (!resources::readFile(key, bytes)) {
        recordMissing(path);
        return nullptr;
    }
    const std::shared_ptr<ImageDecoder> decoder = getDecoder();
    Image image;
    if (!decoder || !decoder->decode(bytes, image) || image.empty()) {
        std::fprintf(stderr, "texture cache: cannot decode %s\n", key.c_str());
        return nullptr;
    }
    return insert(key, std::move(image));
}

void TextureCache::addImageAsync(const std::string& path, Completion done) {
    const std::string key = resources::fullPath(path);
    Director* director = Director::getInstance();
    if (key.empty()) {
        recordMissing(path);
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
    request->second.name = path;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        jobs_.push_back(Job{key, getDecoder(), generation_});
        if (!worker_.joinable()) worker_ = std::thread(&TextureCache::workerLoop, this);
    }
    wake_.notify_one();
}

void TextureCache::workerLoop() {
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
        wake_.wait(lock, [this] { return !jobs_.empty(); });
        Job job = std::move(jobs_.front());
        jobs_.pop_front();
        busy_ = true;
        lock.unlock();

        auto image = std::make_shared<Image>();
        Outcome outcome = Outcome::Ok;
        std::string bytes;
        if (!resources::readFile(job.path, bytes))
            outcome = Outcome::Missing;
        else if (!job.decoder || !job.decoder->decode(bytes, *image) || image->empty())
            outcome = Outcome::Broken;
        Director::getInstance()->runOnMainThread([this, key = job.path, outcome, image, gen = job.generation] {
            finish(key, outcome, std::move(*image), gen);
        });

        lock.lock();
        busy_ = false;
        if (jobs_.empty()) idle_.notify_all();
    }
}

void TextureCache::finish(const std::string& key, Outcome outcome, Image image, unsigned generation) {
    if (generation != generation_) return;
    auto it = inFlight_.find(key);
    if (it == inFlight_.end()) return;
    Request request = std::move(it->second);
    inFlight_.erase(it);

    Texture2D* texture = nullptr;
    if (outcome == Outcome::Ok) {
        // A synchronous load may have put the same file in meanwhile; keep that one.
        texture = getTextureForKey(key);
        if (!texture) texture = insert(key, std::move(image));
    } else if (outcome == Outcome::Missing) {
        recordMissing(request.name);
    } else {
        std::fprintf(stderr, "texture cache: cannot decode %s\n", key.c_str());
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

Texture2D* TextureCache::getTextureForKey(const std::string& path) const {
    const std::string key = resources::fullPath(path);
    auto it = textures_.find(key);
    return it == textures_.end() ? nullptr : it->second.get();
}

void TextureCache::removeTextureForKey(const std::string& path) {
    const std::string key = resources::fullPath(path);
    textures_.erase(key);
}

void TextureCache::removeAllTextures() { textures_.clear(); }

void TextureCache::recordMissing(const std::string& name) {
    if (std::find(missing_.begin(), missing_.end(), name) == missing_.end()) missing_.push_back(name);
}

void TextureCache::waitUntilIdle() {
    std::unique_lock<std::mutex> lock(mutex_);
    idle_.wait(lock, [this] { return jobs_.empty() && !busy_; });
}

void TextureCache::reset() {
    waitUntilIdle();
    ++generation_;
    textures_.clear();
    inFlight_.clear();
    missing_.clear();
}

}  // namespace engine
