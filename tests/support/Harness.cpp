/*
 * Boots and tears down a headless engine around each test by destroying the engine's singletons
 * and pointing its global services at this object. The log, random source, wall clock and exit
 * handler become lambdas that read or fill the harness's own members, so they must be unset before
 * it goes away. Tests then drive time by hand: each step runs one pass of the director's main
 * loop, and the wall clock follows the director's total time. Files and settings live in a
 * temporary folder that is removed at shutdown.
 */
#include "Harness.h"

#include "engine/Director.h"
#include "engine/EngineThread.h"
#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "engine/Notifications.h"
#include "engine/Platform.h"
#include "engine/Ref.h"
#include "engine/Scene.h"
#include "engine/SpriteFrameCache.h"
#include "engine/TextureCache.h"
#include "engine/UserSettings.h"
#include "engine/View.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ftw.h>
#include <sys/stat.h>
#include <unistd.h>

namespace engine {
namespace test {
namespace {

// Callback for nftw: a non-zero result, here from a failed removal, ends the walk.
int removeEntry(const char* path, const struct stat*, int, struct FTW*) {
    return ::remove(path);
}

void removeTree(const std::string& path) {
    // An empty path means that no temporary folder was made. FTW_DEPTH visits a folder's contents
    // before the folder, which must be empty to be removed, and FTW_PHYS keeps the walk from
    // following symbolic links out of the tree.
    if (!path.empty()) {
        ::nftw(path.c_str(), removeEntry, 16, FTW_DEPTH | FTW_PHYS);
    }
}

void makeDirectories(const std::string& dir) {
    // The search starts at 1 to skip the leading slash: "/tmp/a/b" makes "/tmp", then "/tmp/a",
    // and the last call makes the whole path. Results are ignored because most parents exist
    // already.
    for (std::size_t pos = dir.find('/', 1); pos != std::string::npos; pos = dir.find('/', pos + 1)) {
        ::mkdir(dir.substr(0, pos).c_str(), 0755);
    }
    ::mkdir(dir.c_str(), 0755);
}

} // namespace

Harness::Harness(const Size& frameSize) : frameSize_(frameSize) {
    boot();
}

Harness::~Harness() {
    shutDown();
}

void Harness::restart() {
    // Must come before the members are reset, since it removes the folder that tempDir_ still
    // names.
    shutDown();
    {
        // The lock ends with this block because the log sink that boot installs takes the same
        // non-recursive mutex.
        std::lock_guard<std::mutex> lock(logMutex_);
        log_.clear();
    }
    frames_ = 0;
    randomQueue_.clear();
    randomFallback_ = 0;
    randomDraws_ = 0;
    clockBase_ = kClockStart;
    clockEngineBase_ = 0.0;
    exits_.clear();
    tempDir_.clear();
    boot();
}

void Harness::boot() {
    SpriteFrameCache::destroyInstance();
    TextureCache::destroyInstance();
    Director::destroyInstance();
    AutoreleasePool::current().drain();
    NotificationCenter::getInstance()->clear();

    char pattern[] = "/tmp/lumo-test-XXXXXX";
    // mkdtemp writes the chosen name into the array it is given, so the pattern must be writable.
    if (char* dir = ::mkdtemp(pattern)) {
        tempDir_ = std::string(dir) + "/";
    }

    setLogSink([this](const std::string& line) {
        // The lock lets lines logged on another thread be captured while the test reads the log.
        std::lock_guard<std::mutex> lock(logMutex_);
        log_.push_back(line);
    });
    platform::setRandomSource([this]() {
        // Draws from the fallback count too, so randomDraws can exceed the number of queued
        // values.
        ++randomDraws_;
        if (randomQueue_.empty()) {
            return randomFallback_;
        }
        const std::uint32_t value = randomQueue_.front();
        randomQueue_.pop_front();
        return value;
    });
    platform::setWallClock([this]() { return wallClock(); });
    platform::setExitHandler([this](int status) { exits_.push_back(status); });

    FileUtils* files = FileUtils::getInstance();
    files->setDefaultResourceRootPath(tempDir_ + "assets/");
    files->resetSearchPaths();
    files->setMissingFileObserver(nullptr);
    UserSettings::getInstance()->setFilePath(tempDir_ + "settings/settings.ini");

    Director* d = Director::getInstance();
    // The test's thread steps the frames, so it is the engine thread.
    engine_thread::begin();
    View* v = View::create("test", frameSize_);
    d->setView(v);
    AutoreleasePool::current().drain();
}

void Harness::shutDown() {
    // Background loads end before the director (their completions go through its scheduler).
    SpriteFrameCache::destroyInstance();
    TextureCache::destroyInstance();
    Director::destroyInstance();
    AutoreleasePool::current().drain();
    NotificationCenter::getInstance()->clear();
    FileUtils* files = FileUtils::getInstance();
    files->setDefaultResourceRootPath("");
    files->resetSearchPaths();
    files->setMissingFileObserver(nullptr);
    // These services hold lambdas that capture this harness, so they are replaced before it is
    // destroyed.
    platform::setRandomSource(nullptr);
    platform::setWallClock(nullptr);
    platform::setExitHandler(nullptr);
    setLogSink(nullptr);
    removeTree(tempDir_);
}

Director* Harness::director() const {
    return Director::getInstance();
}

View* Harness::view() const {
    return Director::getInstance()->getView();
}

Scene* Harness::runEmptyScene() {
    Scene* scene = Scene::create();
    Director::getInstance()->runWithScene(scene);
    return scene;
}

void Harness::step() {
    Director::getInstance()->mainLoop(kFrame);
    ++frames_;
}

void Harness::steps(long long frames) {
    for (long long i = 0; i < frames; ++i) {
        step();
    }
}

long long Harness::framesFor(double seconds) {
    // Rounds to the nearest frame: 0.01 s is 0.6 of a frame and becomes 1, 0.005 s is 0.3 and
    // becomes 0.
    return std::llround(seconds * 60.0);
}

void Harness::advance(double seconds) {
    steps(framesFor(seconds));
}

std::vector<std::string> Harness::logLines() const {
    std::lock_guard<std::mutex> lock(logMutex_);
    return log_;
}

bool Harness::logContains(const std::string& text) const {
    return logCount(text) > 0;
}

std::size_t Harness::logCount(const std::string& text) const {
    std::lock_guard<std::mutex> lock(logMutex_);
    std::size_t count = 0;
    for (const std::string& line : log_) {
        if (line.find(text) != std::string::npos) {
            ++count;
        }
    }
    return count;
}

void Harness::clearLog() {
    std::lock_guard<std::mutex> lock(logMutex_);
    log_.clear();
}

void Harness::queueRandom(std::initializer_list<std::uint32_t> values) {
    randomQueue_.insert(randomQueue_.end(), values.begin(), values.end());
}

void Harness::setWallClock(long long seconds) {
    clockBase_ = seconds;
    // Remembers the engine time at which the clock was set, so that wallClock adds just what has
    // passed since.
    clockEngineBase_ = Director::getInstance()->getTotalTime();
}

long long Harness::wallClock() const {
    // peekInstance avoids creating a director merely to read the time; without one the clock reads
    // its base value.
    const Director* d = Director::peekInstance();
    const double engineTime = d ? d->getTotalTime() : clockEngineBase_;
    // Many steps of 1/60 s can add up to slightly less than a whole second. The small addition
    // keeps 60 frames from reading as 0 seconds after the floor.
    return clockBase_ + static_cast<long long>(std::floor(engineTime - clockEngineBase_ + 1e-6));
}

std::string Harness::writeFile(const std::string& relativePath, const std::string& content) const {
    const std::string path = tempDir_ + relativePath;
    const std::size_t slash = path.rfind('/');
    if (slash != std::string::npos) {
        makeDirectories(path.substr(0, slash));
    }
    if (std::FILE* file = std::fopen(path.c_str(), "wb")) {
        std::fwrite(content.data(), 1, content.size(), file);
        std::fclose(file);
    } else {
        // Fails the test without stopping it; the path is returned all the same.
        ADD_FAILURE() << "cannot write " << path;
    }
    return path;
}

} // namespace test
} // namespace engine
