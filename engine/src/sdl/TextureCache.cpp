#include "engine/TextureCache.h"

#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "engine/Ref.h"
#include "engine/Renderer.h"
#include "engine/Scheduler.h"
#include "engine/Texture.h"
#include "sdl/PendingPixels.h"
#include "sdl/PictureHeader.h"
#include "sdl/RendererRegistry.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <fstream>
#include <iterator>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

namespace engine {
namespace {

TextureCache* instance = nullptr;

// What one frame uploads ahead of first draws: a few milliseconds on a CPU renderer, a large sheet in a few
// frames.
constexpr std::size_t kUploadBytesPerFrame = 2u << 20;

} // namespace

namespace sdl {

SDL_Surface* decodeBytes(const std::string& bytes, std::string& error) {
    sdl::ensureImageLibrary();
    SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    SDL_Surface* surface = rw ? IMG_Load_RW(rw, 1) : nullptr;
    if (!surface) {
        error = std::string("cannot be decoded (") + IMG_GetError() + ")";
        return nullptr;
    }
    if (surface->format->format != SDL_PIXELFORMAT_RGBA32) {
        SDL_Surface* converted = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_RGBA32, 0);
        SDL_FreeSurface(surface);
        if (!converted) {
            error = std::string("cannot be converted (") + SDL_GetError() + ")";
        }
        surface = converted;
    }
    return surface;
}

namespace {

/// The file's bytes, read and header-checked here, ready to decode; or why it cannot be.
std::shared_ptr<PendingPixels> readPicture(const std::string& fullPath) {
    std::ifstream in(fullPath, std::ios::binary);
    if (!in) {
        return std::make_shared<PendingPixels>(fullPath, "cannot be read");
    }
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (bytes.empty()) {
        return std::make_shared<PendingPixels>(fullPath, "is empty");
    }
    // A header claiming a huge size would have the decoder allocate gigabytes before it fails.
    int width = 0;
    int height = 0;
    std::string error = sdl::checkPictureHeader(bytes, &width, &height);
    if (!error.empty()) {
        return std::make_shared<PendingPixels>(fullPath, std::move(error));
    }
    return std::make_shared<PendingPixels>(fullPath, std::move(bytes), width, height);
}

} // namespace

SDL_Surface* decodeFile(const std::string& fullPath, std::string& error) {
    return readPicture(fullPath)->take(error);
}

} // namespace sdl

using sdl::PendingPixels;

/// Decoding off the engine thread. Workers only decode; everything else (the cache, the callbacks, the
/// scheduler) is touched on the engine thread, by a poll that the scheduler's hand-over queue runs once a frame
/// while loads or uploads are outstanding. So the workers never need the director, which tests replace freely.
struct TextureCache::Async {
    // Pictures decode side by side, so that a scene's sheets are ready together; a few workers are enough for
    // the sheets any one scene loads, and leave the other cores to the renderer.
    static constexpr std::size_t kWorkers = 3;

    std::mutex mutex;
    std::condition_variable wake;
    std::condition_variable idle;
    std::deque<std::shared_ptr<PendingPixels>>
        urgent; // guarded: loads asking for the texture now, drawn soon, in load order
    std::deque<std::shared_ptr<PendingPixels>> todo; // guarded: background loads, in request order
    std::size_t busy = 0;                            // guarded: decodes in progress
    bool stopping = false;                           // guarded
    std::vector<std::thread> workers;

    // Engine thread only. A background load until its decode completes; a load that takes it over keeps its
    // texture here for the callbacks.
    struct Load {
        std::shared_ptr<PendingPixels> pixels;
        std::vector<std::function<void(Texture*)>> waiters;
        RefPtr<Texture> takenOver;
    };
    std::map<std::string, Load> loads;                                            // by full path
    std::vector<std::pair<RefPtr<Texture>, std::function<void(Texture*)>>> ready; // complete next poll
    unsigned long long pollGeneration = 0;
    std::deque<RefPtr<Texture>> uploads; // loaded, not drawn yet: one upload a frame ahead of their first draw

    /// Queues a decode; `soon` ones (a load wanting its texture now, drawn soon) go before background loads.
    void start(const std::shared_ptr<PendingPixels>& pixels, bool soon) {
        {
            std::lock_guard<std::mutex> lock(mutex);
            (soon ? urgent : todo).push_back(pixels);
            if (workers.size() < kWorkers && workers.size() < urgent.size() + todo.size() + busy) {
                workers.emplace_back([this] { run(); });
            }
        }
        wake.notify_one();
    }

    void run() {
        for (;;) {
            std::shared_ptr<PendingPixels> next;
            {
                std::unique_lock<std::mutex> lock(mutex);
                wake.wait(lock, [this] { return stopping || !urgent.empty() || !todo.empty(); });
                if (stopping) {
                    // SDL keeps per-thread error text for threads it did not start; free it here.
                    SDL_TLSCleanup();
                    return;
                }
                auto& queue = urgent.empty() ? todo : urgent;
                next = std::move(queue.front());
                queue.pop_front();
                ++busy;
            }
            // A picture whose texture went away before its turn is not decoded for nothing.
            if (next.use_count() > 1) {
                next->decode();
            }
            next.reset();
            {
                std::lock_guard<std::mutex> lock(mutex);
                --busy;
            }
            idle.notify_all();
        }
    }

    ~Async() {
        {
            std::lock_guard<std::mutex> lock(mutex);
            stopping = true;
        }
        wake.notify_all();
        for (std::thread& worker : workers) {
            worker.join();
        }
    }
};

TextureCache* TextureCache::getInstance() {
    if (!instance) {
        instance = new TextureCache();
    }
    return instance;
}

void TextureCache::destroyInstance() {
    delete instance;
    instance = nullptr;
}

// The pixel formats are made here, on the thread that makes the cache, before any decoder thread starts.
TextureCache::TextureCache() {
    sdl::ensureImageLibrary();
}

TextureCache::~TextureCache() {
    delete async_;
    async_ = nullptr;
    unloadAll();
}

TextureCache::Async& TextureCache::async() {
    if (!async_) {
        async_ = new Async();
    }
    return *async_;
}

Texture* TextureCache::load(const std::string& path) {
    // Resolved every time: the search paths may have changed since the name was last asked for.
    const std::string full = FileUtils::getInstance()->fullPathForFilename(path);
    if (full.empty()) {
        log("TextureCache: missing image: %s", path.c_str());
        return nullptr;
    }
    aliases_[path] = full;
    auto hit = textures_.find(full);
    if (hit != textures_.end()) {
        return hit->second.get();
    }
    Async& a = async();
    if (RefPtr<Texture> ahead = takeReadied(full)) {
        return ahead.get();
    }
    if (readied_.count(full) != 0) {
        readied_.erase(full);
        return nullptr; // its decode failed, and said so
    }
    // A background decode of this picture is taken over rather than done again.
    auto load = a.loads.find(full);
    std::shared_ptr<PendingPixels> pixels = load != a.loads.end() ? load->second.pixels : sdl::readPicture(full);
    RefPtr<Texture> texture;
    if (pixels->isRefused()) {
        log("TextureCache: image %s %s", full.c_str(), pixels->refusal().c_str());
    } else if (pixels->isDone()) {
        // Decoded already: its failure is said here and now, as for a picture decoded in this call. The pixels
        // come with what the decode measured of them.
        texture = RefPtr<Texture>(createAutoreleased<Texture>(pixels, full));
        if (texture && !texture->hasDecodedPixels()) {
            texture.reset();
        }
    } else {
        // Measured from its header now; decoded off this thread and taken by its first upload or pixel read.
        texture = RefPtr<Texture>(createAutoreleased<Texture>(pixels, full));
        if (load == a.loads.end()) {
            a.start(pixels, true);
        }
    }
    if (load != a.loads.end()) {
        // The background load's callbacks still come on a later frame, with the texture made here.
        load->second.takenOver = texture;
        if (!texture || !texture->isDecodePending()) {
            for (auto& done : load->second.waiters) {
                a.ready.emplace_back(texture, std::move(done));
            }
            a.loads.erase(load);
        }
    }
    if (!texture) {
        return nullptr;
    }
    texture->setReloadableFromFile(true);
    addTexture(texture.get(), full);
    a.uploads.push_back(texture);
    schedulePoll();
    return texture.get();
}

RefPtr<Texture> TextureCache::takeReadied(const std::string& full) {
    auto readied = readied_.find(full);
    if (readied == readied_.end()) {
        return RefPtr<Texture>();
    }
    RefPtr<Texture> ahead = readied->second;
    if (!ahead->isDecodePending()) {
        // Decoded already: its failure is said here and now, as for a picture decoded in this call.
        ahead->hasDecodedPixels();
        if (ahead->isBroken()) {
            return RefPtr<Texture>(); // left in readied_ for the caller to drop
        }
    }
    readied_.erase(readied);
    addTexture(ahead.get(), full);
    return ahead;
}

void TextureCache::prefetch(const std::string& fullPath) {
    if (fullPath.empty() || textures_.count(fullPath) != 0 || readied_.count(fullPath) != 0 ||
        (async_ && async_->loads.count(fullPath) != 0)) {
        return;
    }
    std::shared_ptr<PendingPixels> pixels = sdl::readPicture(fullPath);
    if (pixels->isRefused()) {
        return; // the load says why
    }
    RefPtr<Texture> texture(createAutoreleased<Texture>(pixels, fullPath));
    if (!texture) {
        return;
    }
    texture->setReloadableFromFile(true);
    Async& a = async();
    a.start(pixels, false);
    readied_[fullPath] = texture;
    a.uploads.push_back(texture);
    schedulePoll();
}

void TextureCache::unload(const std::string& key) {
    if (Texture* texture = getTextureForKey(key)) {
        removeTexture(texture);
        return;
    }
    auto readied = readied_.find(key);
    if (readied == readied_.end()) {
        return;
    }
    RefPtr<Texture> dropped = readied->second; // released after the queues forget it
    readied_.erase(readied);
    if (async_) {
        auto& uploads = async_->uploads;
        uploads.erase(
            std::remove_if(uploads.begin(), uploads.end(),
                           [&dropped](const RefPtr<Texture>& texture) { return texture.get() == dropped.get(); }),
            uploads.end());
    }
}

void TextureCache::loadInBackground(const std::string& path, std::function<void(Texture*)> done) {
    Async& a = async();
    Texture* cached = nullptr;
    bool settled = false; // readied ahead: the outcome is known now
    const std::string full = FileUtils::getInstance()->fullPathForFilename(path);
    if (!done &&
        (full.empty() || textures_.count(full) != 0 || readied_.count(full) != 0 || a.loads.count(full) != 0)) {
        return; // only decoding ahead: missing (the load that needs it says so), cached, readied or on its way
    }
    if (full.empty()) {
        log("TextureCache: missing image: %s", path.c_str());
    } else {
        aliases_[path] = full;
        auto hit = textures_.find(full);
        if (hit != textures_.end()) {
            cached = hit->second.get();
        } else if (readied_.count(full) != 0) {
            settled = true;
            cached = takeReadied(full).get(); // null when its decode failed, which it said
            readied_.erase(full);
        }
    }
    if (cached || settled || full.empty()) {
        a.ready.emplace_back(RefPtr<Texture>(cached), std::move(done));
    } else {
        Async::Load& load = a.loads[full];
        if (!load.pixels) {
            load.pixels = sdl::readPicture(full);
            if (!load.pixels->isRefused()) {
                a.start(load.pixels, false);
            }
        }
        load.waiters.push_back(std::move(done));
    }
    schedulePoll();
}

void TextureCache::schedulePoll() {
    // A fresh poll each request: one posted to a director that has since gone away is simply never run.
    Async& a = async();
    const unsigned long long generation = ++a.pollGeneration;
    struct Poll {
        static void post(unsigned long long gen) {
            Director::getInstance()->getScheduler()->performInEngineThread([gen] { run(gen); });
        }
        static void run(unsigned long long gen) {
            if (!instance || !instance->async_ || instance->async_->pollGeneration != gen) {
                return;
            }
            instance->completeAsync();
            if (instance && instance->async_ && instance->async_->pollGeneration == gen &&
                (instance->pendingAsyncLoads() > 0 || !instance->async_->uploads.empty())) {
                post(gen);
            }
        }
    };
    Poll::post(generation);
}

void TextureCache::uploadNext() {
    Async& a = *async_;
    // Uploads ahead of the first draw, in load order, a budget a frame: big sheets spread over several frames,
    // so that neither a frame in between nor the scene that draws them first pays a whole upload. A picture
    // still decoding waits for a later frame; one no one holds any more (or that cannot be drawn) is dropped.
    Director* director = Director::peekInstance();
    Renderer* renderer = director ? director->getRenderer() : nullptr;
    std::size_t budget = kUploadBytesPerFrame;
    for (auto it = a.uploads.begin(); it != a.uploads.end() && budget > 0;) {
        Texture* texture = it->get();
        if (texture->referenceCount() <= 1 || texture->isBroken()) {
            it = a.uploads.erase(it);
            continue;
        }
        if (texture->isDecodePending()) {
            ++it;
            continue;
        }
        if (!renderer) {
            texture->hasDecodedPixels(); // takes the pixels, and says once if they could not be decoded
            it = a.uploads.erase(it);
            continue;
        }
        if (!renderer->prepareTexture(texture, budget)) {
            return; // the budget ran out inside this picture: it goes on next frame
        }
        it = a.uploads.erase(it);
    }
}

void TextureCache::completeAsync() {
    Async& a = *async_;
    uploadNext();
    std::vector<std::pair<RefPtr<Texture>, std::function<void(Texture*)>>> calls;
    calls.swap(a.ready);
    for (auto it = a.loads.begin(); it != a.loads.end();) {
        Async::Load& load = it->second;
        if (!load.pixels->isDone()) {
            ++it;
            continue;
        }
        const std::string& full = it->first;
        RefPtr<Texture> texture = load.takenOver;
        if (texture) {
            texture->hasDecodedPixels(); // takes its pixels, saying so once when they could not be decoded
            if (texture->isBroken()) {
                texture.reset();
            }
        } else {
            auto hit = textures_.find(full);
            texture = hit != textures_.end() ? hit->second : RefPtr<Texture>();
            if (texture) {
                std::string error;
                if (SDL_Surface* surface = load.pixels->take(error)) {
                    SDL_FreeSurface(surface);
                }
            } else if (load.pixels->isRefused()) {
                log("TextureCache: image %s %s", full.c_str(), load.pixels->refusal().c_str());
            } else {
                // The texture takes the pixels with what the decode measured of them: a big sheet is not
                // scanned again on this thread.
                texture = RefPtr<Texture>(createAutoreleased<Texture>(load.pixels, full));
                if (texture && texture->hasDecodedPixels()) {
                    texture->setReloadableFromFile(true);
                    addTexture(texture.get(), full);
                    a.uploads.push_back(texture);
                } else {
                    texture.reset(); // the decode failed, and said so
                }
            }
        }
        for (auto& done : load.waiters) {
            calls.emplace_back(texture, std::move(done));
        }
        it = a.loads.erase(it);
    }
    // Callbacks may ask for more loads or clear the cache; each keeps its texture alive while it runs.
    for (auto& call : calls) {
        if (call.second) {
            call.second(call.first.get());
        }
    }
}

std::size_t TextureCache::pendingAsyncLoads() const {
    if (!async_) {
        return 0;
    }
    return async_->loads.size() + async_->ready.size();
}

bool TextureCache::waitForDecodes(double timeoutSeconds) {
    if (!async_) {
        return true;
    }
    Async& a = *async_;
    std::unique_lock<std::mutex> lock(a.mutex);
    return a.idle.wait_for(lock, std::chrono::duration<double>(timeoutSeconds),
                           [&a] { return a.urgent.empty() && a.todo.empty() && a.busy == 0; });
}

std::size_t TextureCache::getCachedPixelBytes() const {
    std::size_t bytes = 0;
    for (const auto& entry : textures_) {
        bytes += static_cast<std::size_t>(entry.second->getPixelsWide()) *
                 static_cast<std::size_t>(entry.second->getPixelsHigh()) * 4u;
    }
    return bytes;
}

Texture* TextureCache::getTextureForKey(const std::string& key) const {
    auto it = textures_.find(key);
    if (it != textures_.end()) {
        return it->second.get();
    }
    auto alias = aliases_.find(key);
    if (alias != aliases_.end()) {
        auto t = textures_.find(alias->second);
        if (t != textures_.end()) {
            return t->second.get();
        }
    }
    return nullptr;
}

void TextureCache::addTexture(Texture* texture, const std::string& key) {
    if (texture) {
        textures_[key] = RefPtr<Texture>(texture);
    }
}

void TextureCache::removeTexture(Texture* texture) {
    for (auto it = textures_.begin(); it != textures_.end();) {
        if (it->second.get() == texture) {
            it = textures_.erase(it);
        } else {
            ++it;
        }
    }
}

void TextureCache::unloadAll() {
    // Released after the maps are empty: a texture's destructor may reach the cache.
    std::map<std::string, RefPtr<Texture>> old;
    old.swap(textures_);
    std::map<std::string, RefPtr<Texture>> ahead;
    ahead.swap(readied_);
    aliases_.clear();
}

} // namespace engine
