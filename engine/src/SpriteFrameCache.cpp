/*
 * Keeps sprite frames by name and remembers which names each frame list brought in. The overloads
 * that add a list all go through loadList, which resolves the path, parses the text, finds the
 * sheet picture and registers the frames. Frames live in one map and the names per resolved list
 * path in another; the second makes a repeated load do nothing and lets a list be removed as a
 * unit. Names are shared across lists, so a later frame replaces an earlier one of the same name.
 */
#include "engine/SpriteFrameCache.h"

#include "engine/FileUtils.h"
#include "engine/FrameList.h"
#include "engine/Log.h"
#include "engine/SpriteFrame.h"
#include "engine/Texture.h"
#include "engine/TextureCache.h"

#include <fstream>
#include <memory>

namespace engine {
namespace {

SpriteFrameCache* instance = nullptr;

// Keeps the trailing slash so a file name can be appended directly: "ui/hud.plist" gives "ui/",
// and "hud.plist" gives an empty string.
std::string directoryOf(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

} // namespace

SpriteFrameCache* SpriteFrameCache::getInstance() {
    if (!instance) {
        instance = new SpriteFrameCache();
    }
    return instance;
}

// A later getInstance() starts again with an empty cache, so pointers to the old one must not be
// kept.
void SpriteFrameCache::destroyInstance() {
    delete instance;
    instance = nullptr;
}

SpriteFrameCache::~SpriteFrameCache() {
    removeSpriteFrames();
}

// Lists are recorded under their resolved path. A name that cannot be resolved is returned
// unchanged, so lookups have something to compare.
std::string SpriteFrameCache::keyFor(const std::string& plist) const {
    const std::string full = FileUtils::getInstance()->fullPathForFilename(plist);
    return full.empty() ? plist : full;
}

void SpriteFrameCache::addSpriteFramesWithFile(const std::string& plist) {
    loadList(plist, nullptr, std::string());
}

void SpriteFrameCache::addSpriteFramesWithFile(const std::string& plist, const std::string& textureFile) {
    // An empty name becomes a single space, which loadList treats as no name given and so uses the
    // picture that the list points to.
    loadList(plist, nullptr, textureFile.empty() ? std::string(" ") : textureFile);
}

void SpriteFrameCache::addSpriteFramesWithFile(const std::string& plist, Texture* texture) {
    // A null texture does not stop the load; loadList then looks for the list's own picture.
    if (!texture) {
        log("SpriteFrameCache: no texture given for %s", plist.c_str());
    }
    loadList(plist, texture, std::string());
}

bool SpriteFrameCache::isSpriteFramesWithFileLoaded(const std::string& plist) const {
    return lists_.count(plist) != 0 || lists_.count(keyFor(plist)) != 0;
}

// True means the list is available, whether read now or earlier. On a repeated load the texture
// arguments have no effect.
bool SpriteFrameCache::loadList(const std::string& plist, Texture* texture, const std::string& textureFile) {
    FileUtils* files = FileUtils::getInstance();
    const std::string full = files->fullPathForFilename(plist);
    if (full.empty()) {
        log("SpriteFrameCache: missing frame list: %s", plist.c_str());
        return false;
    }
    if (lists_.count(full)) {
        return true;
    }
    std::string text;
    if (!files->getDataFromFile(full, text)) {
        log("SpriteFrameCache: cannot read frame list %s", full.c_str());
        return false;
    }
    FrameList list;
    std::string detail;
    const FrameListStatus status = parseFrameList(text, list, detail);
    // Failures up to here return before the list is recorded, so the same list can be tried again
    // later.
    if (status != FrameListStatus::Read) {
        log("SpriteFrameCache: frame list %s %s", full.c_str(), frameListProblem(status, list, detail).c_str());
        return false;
    }

    RefPtr<Texture> sheet(texture);
    if (!sheet) {
        std::string picture = textureFile;
        if (picture.empty() || picture == " ") {
            picture = framePictureName(list, plist);
        }
        // The picture named by the list sits beside it, unless the caller named one through the search paths.
        const std::string beside = directoryOf(full) + picture;
        // Example: for "/res/ui/hud.plist" and picture "hud.png", "/res/ui/hud.png" is tried
        // first. If it cannot be opened, or the caller named the picture, the name goes to the
        // texture cache as it stands.
        const bool named = !textureFile.empty() && textureFile != " ";
        TextureCache* cache = TextureCache::getInstance();
        if (!named && picture[0] != '/' && std::ifstream(beside).good()) {
            sheet = RefPtr<Texture>(cache->load(beside));
        } else {
            sheet = RefPtr<Texture>(cache->load(picture));
        }
        // A missing picture was logged by the cache; the frames still load, sized but not drawn.
    }

    // Creates the record even if no frame follows, so a list with no usable entries still counts
    // as loaded.
    std::vector<std::string>& names = lists_[full];
    int skipped = list.skipped;
    for (const FrameListEntry& entry : list.frames) {
        SpriteFrame* frame = SpriteFrame::create(sheet.get(), entry.rect, entry.rotated, entry.offset, entry.original);
        if (!frame) {
            // Adds to the parser's own count, so both kinds of damage end in one log line.
            ++skipped;
            continue;
        }
        // A frame reaching past its picture draws whatever lies beyond (black): worth one line, not a refusal.
        if (sheet && sheet->getPixelsWide() > 0 && sheet->getPixelsHigh() > 0 &&
            !frameLiesInside(entry, sheet->getPixelsWide(), sheet->getPixelsHigh())) {
            log("SpriteFrameCache: frame %s of %s lies outside its %dx%d picture", entry.name.c_str(), full.c_str(),
                sheet->getPixelsWide(), sheet->getPixelsHigh());
        }
        addSpriteFrame(frame, entry.name);
        names.push_back(entry.name);
        for (const std::string& alias : entry.aliases) {
            // Aliases share the same frame object, and are recorded like names so that removing
            // the list drops them too.
            addSpriteFrame(frame, alias);
            names.push_back(alias);
        }
    }
    if (skipped > 0) {
        log("SpriteFrameCache: %d damaged frame entries skipped in %s", skipped, full.c_str());
    }
    return true;
}

void SpriteFrameCache::addSpriteFrame(SpriteFrame* frame, const std::string& name) {
    if (!frame) {
        return;
    }
    frames_[name] = RefPtr<SpriteFrame>(frame);
}

SpriteFrame* SpriteFrameCache::findSpriteFrame(const std::string& name) const {
    auto it = frames_.find(name);
    return it == frames_.end() ? nullptr : it->second.get();
}

// Names come out in sorted order, the order of the map, with aliases as entries of their own.
std::vector<std::string> SpriteFrameCache::getFrameNames() const {
    std::vector<std::string> names;
    names.reserve(frames_.size());
    for (const auto& entry : frames_) {
        names.push_back(entry.first);
    }
    return names;
}

SpriteFrame* SpriteFrameCache::getSpriteFrameByName(const std::string& name) {
    SpriteFrame* frame = findSpriteFrame(name);
    if (!frame) {
        log("missing sprite frame: %s", name.c_str());
        // The observer runs after the lookup, so a frame it adds is found by the next call, not
        // returned by this one.
        if (missing_) {
            missing_(name);
        }
    }
    return frame;
}

void SpriteFrameCache::removeSpriteFramesFromFile(const std::string& plist) {
    auto it = lists_.find(plist);
    if (it == lists_.end()) {
        it = lists_.find(keyFor(plist));
    }
    if (it == lists_.end()) {
        return;
    }
    // The names belong to the list's record, so they are walked before it is erased. Sprites still
    // showing one of these frames hold their own reference.
    for (const std::string& name : it->second) {
        removeSpriteFrameByName(name);
    }
    lists_.erase(it);
}

// The list's record stays, so loading that list again does not bring this frame back until the
// list itself is removed.
void SpriteFrameCache::removeSpriteFrameByName(const std::string& name) {
    frames_.erase(name);
}

void SpriteFrameCache::removeSpriteFrames() {
    // Released after the maps are empty: a frame's destructor may reach the caches.
    std::map<std::string, RefPtr<SpriteFrame>> old;
    // The frames move to a local map that is destroyed on return, when both members are already
    // empty.
    old.swap(frames_);
    lists_.clear();
}

// There is one observer at a time: a new one replaces the old, and an empty function turns the
// calls off.
void SpriteFrameCache::setMissingFrameObserver(std::function<void(const std::string&)> observer) {
    missing_ = std::move(observer);
}

} // namespace engine
