#include "engine/TextureCache.h"

#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "engine/Ref.h"
#include "engine/Renderer.h"
#include "engine/Scheduler.h"
#include "engine/Texture.h"
#include "sdl/PictureHeader.h"
#include "sdl/RendererRegistry.h"

#include <SDL.h>
#include <SDL_image.h>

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

} // namespace

namespace sdl {

/// Decodes a whole picture file; null (with `error` set) when it cannot be read or decoded.
SDL_Surface* decodeFile(const std::string& fullPath, std::string& error) {
    sdl::ensureImageLibrary();
    std::ifstream in(fullPath, std::ios::binary);
    if (!in) {
        error = "cannot be read";
        return nullptr;
    }
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (bytes.empty()) {
        error = "is empty";
        return nullptr;
    }
    // A header claiming a huge size would have the decoder allocate gigabytes before it fails.
    error = sdl::checkPictureHeader(bytes);
    if (!error.empty()) {
        return nullptr;
    }
    SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    SDL_Surface* surface = rw ? IMG_Load_RW(rw, 1) : nullptr;
    if (!surface) {
        error = std::string("cannot be decoded (") + IMG_GetError() + ")";
    }
    return surface;
}

} // namespace sdl

using sdl::decodeFile;

/// Background loading. The worker only decodes; everything else (the cache, the callbacks, the scheduler)
/// is touched on the engine thread, by a poll that the scheduler's hand-over queue runs once a frame while
/// loads are outstanding. So the worker never needs the director, which tests replace freely.
struct TextureCache::Async {
    struct Decoded {
        std::string path;
        SDL_Surface* surface = nullptr;
        std::string error;
    };

    std::mutex mutex;
    std::condition_variable wake;
    std::condition_variable idle;
    std::deque<std::string> todo; // full paths, guarded
    bool busy = false;            // guarded: a decode is in progress
    std::vector<Decoded> decoded; // guarded
    bool stopping = false;        // guarded
    std::thread worker;

    // Engine thread only:
    std::map<std::string, std::vector<std::function<void(Texture*)>>> waiting;    // by full path
    std::vector<std::pair<RefPtr<Texture>, std::function<void(Texture*)>>> ready; // complete next poll
    unsigned long long pollGeneration = 0;
    std::deque<RefPtr<Texture>> uploads; // decoded in the background, not drawn yet: one upload a frame

    void run() {
        for (;;) {
            std::string path;
            {
                std::unique_lock<std::mutex> lock(mutex);
                wake.wait(lock, [this] { return stopping || !todo.empty(); });
                if (stopping) {
                    // SDL keeps per-thread error text for threads it did not start; free it here.
                    SDL_TLSCleanup();
                    return;
                }
                path = std::move(todo.front());
                todo.pop_front();
                busy = true;
            }
            Decoded result;
            result.path = path;
            result.surface = decodeFile(path, result.error);
            {
                std::lock_guard<std::mutex> lock(mutex);
                decoded.push_back(std::move(result));
                busy = false;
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
        if (worker.joinable()) {
            worker.join();
        }
        for (Decoded& d : decoded) {
            if (d.surface) {
                SDL_FreeSurface(d.surface);
            }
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

TextureCache::TextureCache() = default;

TextureCache::~TextureCache() {
    delete async_;
    async_ = nullptr;
    removeAllTextures();
}

Texture* TextureCache::addImage(const std::string& path) {
    // Resolved every time: the search paths may have changed since the name was last asked for.
    const std::string full = FileUtils::getInstance()->fullPathForFilename(path);
    if (full.empty()) {
        log("TextureCache: missing image: %s", path.c_str());
        return nullptr;
    }
    aliases_[path] = full;
    auto hit = textures_.find(full);
    if (hit != textures_.end()) {
        return hit->second;
    }
    bool inFlight = false;
    Texture* taken = takeOverAsync(full, inFlight);
    if (inFlight) {
        return taken;
    }
    std::string error;
    SDL_Surface* surface = decodeFile(full, error);
    if (!surface) {
        log("TextureCache: image %s %s", full.c_str(), error.c_str());
        return nullptr;
    }
    Texture* texture = Texture::createWithSurface(surface, full);
    if (!texture) {
        return nullptr;
    }
    texture->setReloadableFromFile(true);
    addTexture(texture, full);
    return texture;
}

void TextureCache::addImageAsync(const std::string& path, std::function<void(Texture*)> done) {
    if (!async_) {
        async_ = new Async();
    }
    Async& a = *async_;
    Texture* cached = nullptr;
    const std::string full = FileUtils::getInstance()->fullPathForFilename(path);
    if (full.empty()) {
        log("TextureCache: missing image: %s", path.c_str());
    } else {
        aliases_[path] = full;
        auto hit = textures_.find(full);
        cached = hit != textures_.end() ? hit->second : nullptr;
    }
    if (cached || full.empty()) {
        a.ready.emplace_back(RefPtr<Texture>(cached), std::move(done));
    } else {
        auto& waiters = a.waiting[full];
        const bool first = waiters.empty();
        waiters.push_back(std::move(done));
        if (first) {
            std::lock_guard<std::mutex> lock(a.mutex);
            a.todo.push_back(full);
        }
        a.wake.notify_one();
        if (!a.worker.joinable()) {
            a.worker = std::thread([&a] { a.run(); });
        }
    }

    // A fresh poll each request: one posted to a director that has since gone away is simply never run.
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

Texture* TextureCache::takeOverAsync(const std::string& full, bool& wasInFlight) {
    wasInFlight = false;
    if (!async_) {
        return nullptr;
    }
    Async& a = *async_;
    auto waiters = a.waiting.find(full);
    if (waiters == a.waiting.end()) {
        return nullptr;
    }
    wasInFlight = true;
    Async::Decoded result;
    {
        std::unique_lock<std::mutex> lock(a.mutex);
        auto done = [&a, &full] {
            for (const Async::Decoded& d : a.decoded) {
                if (d.path == full) {
                    return true;
                }
            }
            return false;
        };
        a.idle.wait(lock, done);
        for (auto it = a.decoded.begin(); it != a.decoded.end(); ++it) {
            if (it->path == full) {
                result = std::move(*it);
                a.decoded.erase(it);
                break;
            }
        }
    }
    RefPtr<Texture> texture;
    if (result.surface) {
        texture = RefPtr<Texture>(Texture::createWithSurface(result.surface, full));
        if (texture) {
            texture->setReloadableFromFile(true);
            addTexture(texture.get(), full);
        }
    } else {
        log("TextureCache: image %s %s", full.c_str(), result.error.c_str());
    }
    // The background load's callbacks still come on a later frame, with the texture made here.
    for (auto& done : waiters->second) {
        a.ready.emplace_back(texture, std::move(done));
    }
    a.waiting.erase(waiters);
    return texture.get();
}

void TextureCache::prefetchImage(const std::string& path) {
    const std::string full = FileUtils::getInstance()->fullPathForFilename(path);
    if (full.empty() || textures_.count(full) != 0 || (async_ && async_->waiting.count(full) != 0)) {
        return; // missing (the load that needs it says so), cached, or on its way
    }
    addImageAsync(path, nullptr);
}

void TextureCache::completeAsync() {
    Async& a = *async_;
    // The upload of a picture decoded in an earlier frame, so that no frame carries more than one and the
    // scene that draws it first pays none.
    if (!a.uploads.empty()) {
        RefPtr<Texture> next = a.uploads.front();
        a.uploads.pop_front();
        Director* director = Director::peekInstance();
        if (director && director->getRenderer() && next->referenceCount() > 1) {
            director->getRenderer()->prepareTexture(next.get());
        }
    }
    std::vector<Async::Decoded> decoded;
    {
        std::lock_guard<std::mutex> lock(a.mutex);
        decoded.swap(a.decoded);
    }
    std::vector<std::pair<RefPtr<Texture>, std::function<void(Texture*)>>> calls;
    calls.swap(a.ready);
    for (Async::Decoded& d : decoded) {
        auto hit = textures_.find(d.path);
        RefPtr<Texture> texture(hit != textures_.end() ? hit->second : nullptr);
        if (texture) {
            if (d.surface) {
                SDL_FreeSurface(d.surface);
            }
        } else if (d.surface) {
            texture = RefPtr<Texture>(Texture::createWithSurface(d.surface, d.path));
            if (texture) {
                texture->setReloadableFromFile(true);
                addTexture(texture.get(), d.path);
                a.uploads.push_back(texture);
            }
        } else {
            log("TextureCache: image %s %s", d.path.c_str(), d.error.c_str());
        }
        auto it = a.waiting.find(d.path);
        if (it == a.waiting.end()) {
            continue;
        }
        for (auto& done : it->second) {
            calls.emplace_back(texture, std::move(done));
        }
        a.waiting.erase(it);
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
    return async_->waiting.size() + async_->ready.size();
}

bool TextureCache::waitForDecodes(double timeoutSeconds) {
    if (!async_) {
        return true;
    }
    Async& a = *async_;
    std::unique_lock<std::mutex> lock(a.mutex);
    return a.idle.wait_for(lock, std::chrono::duration<double>(timeoutSeconds),
                           [&a] { return a.todo.empty() && !a.busy; });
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
        return it->second;
    }
    auto alias = aliases_.find(key);
    if (alias != aliases_.end()) {
        auto t = textures_.find(alias->second);
        if (t != textures_.end()) {
            return t->second;
        }
    }
    return nullptr;
}

void TextureCache::addTexture(Texture* texture, const std::string& key) {
    if (!texture) {
        return;
    }
    texture->retain();
    auto it = textures_.find(key);
    if (it != textures_.end()) {
        it->second->release();
        it->second = texture;
    } else {
        textures_.emplace(key, texture);
    }
}

void TextureCache::removeTexture(Texture* texture) {
    for (auto it = textures_.begin(); it != textures_.end();) {
        if (it->second == texture) {
            it->second->release();
            it = textures_.erase(it);
        } else {
            ++it;
        }
    }
}

void TextureCache::removeTextureForKey(const std::string& key) {
    Texture* texture = getTextureForKey(key);
    if (texture) {
        removeTexture(texture);
    }
}

void TextureCache::removeAllTextures() {
    std::map<std::string, Texture*> old;
    old.swap(textures_);
    aliases_.clear();
    for (auto& entry : old) {
        entry.second->release();
    }
}

} // namespace engine
