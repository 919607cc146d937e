// The texture cache: images by file name, loaded now or on worker threads, and the record of
// every resource asked for that was not there.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <future>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine/Backend.h"
#include "engine/Ref.h"
#include "engine/Texture2D.h"

namespace engine {

class TextureCache {
public:
    using Completion = std::function<void(Texture2D* texture)>;

    static TextureCache* getInstance();

    // The texture of `path` (a resource name along the files' search path, or an absolute path),
    // read and decoded now when it is not cached yet. Null when the file is missing (recorded),
    // broken, or the name has a ".." part (refused, recorded).
    // Main thread.
    Texture2D* addImage(const std::string& path);
    // Loads `path` (found along the files' search path) on a worker thread. `done` is called exactly
    // once, on the main thread at the start of a later frame, with the texture or null (missing,
    // broken or refused name); files decode side by side but complete in the order asked for.
    // Requests for a file already in flight share its decode and each get their own call. Main thread.
    void addImageAsync(const std::string& path, Completion done);
    // The cached texture of `path`, or null; loads nothing.
    Texture2D* getTextureForKey(const std::string& path) const;
    // Forgets one texture / all; sprites still showing them keep them alive.
    void removeTextureForKey(const std::string& path);
    void removeAllTextures();

    // Every resource asked for that was not there, each once: the files' record (FileUtils), which
    // images join too.
    std::vector<std::string> missingResources() const;

    // The decoder every image goes through; null until a backend installs one. Main thread.
    static void setDecoder(std::shared_ptr<ImageDecoder> decoder);
    static std::shared_ptr<ImageDecoder> getDecoder();

    // When asynchronous loads reach their completions. WhenDecoded: as soon as decoded, in the order
    // asked (a window, which must not stall). NextFrame: every request at the start of the frame
    // after it, whatever the decoding has reached, through handOverAsked (headless, so that a run
    // shows the same frames on any machine without waiting for pictures nobody has drawn yet).
    enum class HandOver { WhenDecoded, NextFrame };
    // Set before the first asynchronous load. Main thread.
    void setHandOver(HandOver mode);
    // With HandOver::NextFrame, called at the start of each frame: every request asked for so far
    // gets its completion in this frame, in the order asked. A PNG file is sized from its header and
    // its pixels follow (Texture2D::image waits for them; a decode that fails leaves them empty); a
    // missing file or one whose header is refused gets null, and a picture of another kind is
    // waited for. Main thread.
    void handOverAsked();

    // Blocks until every decode asked for so far has been handed to the main thread; the
    // completions then run in the next frame. For tests and shutdown.
    void waitUntilIdle();
    // For the end of the program (the backend going away): decodes not yet begun are dropped, those
    // under way are not waited for and hand nothing over, pictures still to come arrive empty, and
    // no completion of a request made so far runs any more. Main thread.
    void abandonDecodes();
    // Waits for the workers, then forgets textures and requests in flight and hands over as decoded
    // again: a clean start for a test (pair it with Director::reset and FileUtils::reset).
    void reset();

private:
    TextureCache() = default;

    struct Job {
        std::string path;  // full path, also the cache key
        std::shared_ptr<ImageDecoder> decoder;
        uint64_t order = 0;  // place among the jobs, which is also the order of the hand-over
        std::shared_ptr<std::atomic<bool>> abandoned;  // set when the program gives its decodes up
    };
    // A decoded job waiting for the jobs asked for before it, or (NextFrame) for its hand-over.
    struct Decoded {
        std::string path;
        bool ok = false;
        std::shared_ptr<Image> image;
    };

    struct Request {
        std::vector<Completion> completions;
    };
    // A request handed over before its decode ended: the decoder's result goes to its texture.
    struct Pending {
        std::promise<Image> pixels;
    };

    static std::string keyOf(const std::string& path);
    void workerLoop();
    void handOverInOrder();
    void finish(const std::string& key, bool decoded, Image image);
    void handOverOne(uint64_t order, const std::string& key, std::unique_lock<std::mutex>& lock);
    void complete(const std::string& key, Texture2D* texture);
    static void runCompletions(Request request, Texture2D* texture);
    Texture2D* insert(const std::string& key, Image image);

    std::map<std::string, RefPtr<Texture2D>> textures_;
    std::map<std::string, std::string> names_;  // name as asked -> key it was loaded under
    std::map<std::string, Request> inFlight_;

    // The workers live as long as the program; the cache is never destroyed, so textures are not
    // released after the backend has shut down.
    std::mutex mutex_;  // guards everything below
    std::condition_variable wake_, idle_, decodedOne_;
    std::deque<Job> jobs_;
    std::map<uint64_t, Decoded> decoded_;
    std::map<uint64_t, Pending> pending_;    // NextFrame: handed over, pixels still to come
    std::map<uint64_t, std::string> asked_;  // NextFrame: asked for, not handed over yet
    HandOver handOver_ = HandOver::WhenDecoded;
    uint64_t nextOrder_ = 0, nextHandOver_ = 0;
    int busy_ = 0;
    std::shared_ptr<std::atomic<bool>> abandoned_ = std::make_shared<std::atomic<bool>>(false);
    std::vector<std::thread> workers_;
};

}  // namespace engine
