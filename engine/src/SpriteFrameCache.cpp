#include "engine/SpriteFrameCache.h"

#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "engine/SpriteFrame.h"
#include "engine/Texture.h"
#include "engine/TextureCache.h"

#include <pugixml.hpp>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>

namespace engine {
namespace {

SpriteFrameCache* instance = nullptr;

/// A property-list value: a string (also numbers and dates as text), a boolean, a dictionary or an array.
struct PValue {
    enum class Kind { Text, Bool, Dict, Array } kind = Kind::Text;
    std::string text;
    bool flag = false;
    std::vector<std::pair<std::string, PValue>> dict;
    std::vector<PValue> array;

    const PValue* get(const char* key) const {
        for (const auto& entry : dict) {
            if (entry.first == key) {
                return &entry.second;
            }
        }
        return nullptr;
    }
};

PValue parseValue(const pugi::xml_node& node, int depth) {
    PValue v;
    const char* name = node.name();
    if (depth > 32) {
        return v;
    }
    if (std::strcmp(name, "dict") == 0) {
        v.kind = PValue::Kind::Dict;
        std::string key;
        for (pugi::xml_node child = node.first_child(); child; child = child.next_sibling()) {
            if (child.type() != pugi::node_element) {
                continue;
            }
            if (std::strcmp(child.name(), "key") == 0) {
                key = child.text().as_string();
            } else {
                v.dict.emplace_back(key, parseValue(child, depth + 1));
                key.clear();
            }
        }
    } else if (std::strcmp(name, "array") == 0) {
        v.kind = PValue::Kind::Array;
        for (pugi::xml_node child = node.first_child(); child; child = child.next_sibling()) {
            if (child.type() == pugi::node_element) {
                v.array.push_back(parseValue(child, depth + 1));
            }
        }
    } else if (std::strcmp(name, "true") == 0 || std::strcmp(name, "false") == 0) {
        v.kind = PValue::Kind::Bool;
        v.flag = name[0] == 't';
    } else {
        v.text = node.text().as_string();
    }
    return v;
}

/// The numbers of a "{{x,y},{w,h}}" or "{x,y}" string, in order; false unless exactly `count` are found.
bool numbersIn(const std::string& s, float* out, int count) {
    int found = 0;
    const char* p = s.c_str();
    while (*p) {
        if ((*p >= '0' && *p <= '9') || *p == '-' || *p == '+' || *p == '.') {
            char* end = nullptr;
            const float value = std::strtof(p, &end);
            if (end == p) {
                ++p;
                continue;
            }
            if (found == count) {
                return false;
            }
            out[found++] = value;
            p = end;
        } else {
            ++p;
        }
    }
    return found == count;
}

float numberOf(const PValue* v) {
    return v ? std::strtof(v->text.c_str(), nullptr) : 0.f;
}

bool boolOf(const PValue* v) {
    if (!v) {
        return false;
    }
    if (v->kind == PValue::Kind::Bool) {
        return v->flag;
    }
    return v->text == "true" || v->text == "1";
}

bool rectOf(const PValue* v, Rect& r) {
    float n[4];
    if (!v || !numbersIn(v->text, n, 4)) {
        return false;
    }
    r = Rect(n[0], n[1], n[2], n[3]);
    return true;
}

bool pointOf(const PValue* v, Vec2& p) {
    float n[2];
    if (!v || !numbersIn(v->text, n, 2)) {
        return false;
    }
    p = Vec2(n[0], n[1]);
    return true;
}

bool sizeOf(const PValue* v, Size& s) {
    Vec2 p;
    if (!pointOf(v, p)) {
        return false;
    }
    s = Size(p.x, p.y);
    return true;
}

std::string directoryOf(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

/// One frame entry of a list, read by format. False when the entry lacks what its format needs.
bool readFrame(const PValue& d, int format, Rect& rect, bool& rotated, Vec2& offset, Size& original,
               std::vector<std::string>& aliases) {
    rotated = false;
    offset = Vec2();
    switch (format) {
    case 0: {
        rect = Rect(numberOf(d.get("x")), numberOf(d.get("y")), numberOf(d.get("width")), numberOf(d.get("height")));
        offset = Vec2(numberOf(d.get("offsetX")), numberOf(d.get("offsetY")));
        original = Size(numberOf(d.get("originalWidth")), numberOf(d.get("originalHeight")));
        if (!d.get("width") || !d.get("height")) {
            return false;
        }
        break;
    }
    case 1:
    case 2: {
        if (!rectOf(d.get("frame"), rect)) {
            return false;
        }
        if (format == 2) {
            rotated = boolOf(d.get("rotated"));
        }
        pointOf(d.get("offset"), offset);
        if (!sizeOf(d.get("sourceSize"), original)) {
            original = rect.size;
        }
        break;
    }
    case 3: {
        Size spriteSize;
        Vec2 origin;
        if (!rectOf(d.get("textureRect"), rect)) {
            return false;
        }
        if (sizeOf(d.get("spriteSize"), spriteSize)) {
            rect.size = spriteSize;
        }
        pointOf(d.get("spriteOffset"), offset);
        if (!sizeOf(d.get("spriteSourceSize"), original)) {
            original = rect.size;
        }
        rotated = boolOf(d.get("textureRotated"));
        if (const PValue* a = d.get("aliases")) {
            for (const PValue& alias : a->array) {
                if (!alias.text.empty()) {
                    aliases.push_back(alias.text);
                }
            }
        }
        break;
    }
    default:
        return false;
    }
    // NaN or infinity anywhere ("nan", "inf", "1e99") would reach every transform drawn from the frame.
    const float values[] = {rect.origin.x, rect.origin.y, rect.size.width, rect.size.height,
                            offset.x,      offset.y,      original.width,  original.height};
    for (float value : values) {
        if (!std::isfinite(value)) {
            return false;
        }
    }
    // A frame that is not fully positive in size is damaged data: it would draw nothing sensible.
    if (!(rect.size.width >= 0.f) || !(rect.size.height >= 0.f) || !(original.width >= 0.f) ||
        !(original.height >= 0.f) || rect.origin.x < 0.f || rect.origin.y < 0.f) {
        return false;
    }
    if (original.width <= 0.f || original.height <= 0.f) {
        original = rect.size;
    }
    return true;
}

} // namespace

SpriteFrameCache* SpriteFrameCache::getInstance() {
    if (!instance) {
        instance = new SpriteFrameCache();
    }
    return instance;
}

void SpriteFrameCache::destroyInstance() {
    delete instance;
    instance = nullptr;
}

SpriteFrameCache::~SpriteFrameCache() {
    removeSpriteFrames();
}

std::string SpriteFrameCache::keyFor(const std::string& plist) const {
    const std::string full = FileUtils::getInstance()->fullPathForFilename(plist);
    return full.empty() ? plist : full;
}

void SpriteFrameCache::addSpriteFramesWithFile(const std::string& plist) {
    loadList(plist, nullptr, std::string());
}

void SpriteFrameCache::addSpriteFramesWithFile(const std::string& plist, const std::string& textureFile) {
    loadList(plist, nullptr, textureFile.empty() ? std::string(" ") : textureFile);
}

void SpriteFrameCache::addSpriteFramesWithFile(const std::string& plist, Texture* texture) {
    if (!texture) {
        log("SpriteFrameCache: no texture given for %s", plist.c_str());
    }
    loadList(plist, texture, std::string());
}

bool SpriteFrameCache::isSpriteFramesWithFileLoaded(const std::string& plist) const {
    return lists_.count(plist) != 0 || lists_.count(keyFor(plist)) != 0;
}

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
    pugi::xml_document doc;
    const pugi::xml_parse_result parsed = doc.load_buffer(text.data(), text.size());
    pugi::xml_node top =
        doc.child("plist").find_child([](const pugi::xml_node& n) { return n.type() == pugi::node_element; });
    if (!parsed || !top || std::strcmp(top.name(), "dict") != 0) {
        log("SpriteFrameCache: frame list %s is not a property list (%s)", full.c_str(),
            parsed ? "no top dictionary" : parsed.description());
        return false;
    }
    const PValue root = parseValue(top, 0);
    const PValue* frames = root.get("frames");
    if (!frames || frames->kind != PValue::Kind::Dict) {
        log("SpriteFrameCache: frame list %s has no frames", full.c_str());
        return false;
    }
    const PValue* meta = root.get("metadata");
    int format = 0;
    std::string metaTexture;
    if (meta) {
        format = static_cast<int>(numberOf(meta->get("format")));
        if (const PValue* t = meta->get("realTextureFileName")) {
            metaTexture = t->text;
        } else if (const PValue* t2 = meta->get("textureFileName")) {
            metaTexture = t2->text;
        }
    }
    if (format < 0 || format > 3) {
        log("SpriteFrameCache: frame list %s has unknown format %d", full.c_str(), format);
        return false;
    }

    RefPtr<Texture> sheet(texture);
    if (!sheet) {
        std::string picture = textureFile;
        if (picture.empty() || picture == " ") {
            picture = metaTexture;
        }
        if (picture.empty()) {
            const std::size_t dot = plist.rfind('.');
            picture = (dot == std::string::npos ? plist : plist.substr(0, dot)) + ".png";
        }
        // The picture named by the list sits beside it, unless the caller named one through the search paths.
        const std::string beside = directoryOf(full) + picture;
        const bool named = !textureFile.empty() && textureFile != " ";
        TextureCache* cache = TextureCache::getInstance();
        if (!named && picture[0] != '/' && std::ifstream(beside).good()) {
            sheet = RefPtr<Texture>(cache->addImage(beside));
        } else {
            sheet = RefPtr<Texture>(cache->addImage(picture));
        }
        // A missing picture was logged by the cache; the frames still load, sized but not drawn.
    }

    std::vector<std::string>& names = lists_[full];
    int skipped = 0;
    for (const auto& entry : frames->dict) {
        Rect rect;
        bool rotated = false;
        Vec2 offset;
        Size original;
        std::vector<std::string> aliases;
        if (entry.second.kind != PValue::Kind::Dict ||
            !readFrame(entry.second, format, rect, rotated, offset, original, aliases)) {
            ++skipped;
            continue;
        }
        SpriteFrame* frame = SpriteFrame::create(sheet.get(), rect, rotated, offset, original);
        if (!frame) {
            ++skipped;
            continue;
        }
        // A frame reaching past its picture draws whatever lies beyond (black): worth one line, not a refusal.
        if (sheet && sheet->getPixelsWide() > 0 && sheet->getPixelsHigh() > 0) {
            const float storedW = rotated ? rect.size.height : rect.size.width;
            const float storedH = rotated ? rect.size.width : rect.size.height;
            if (rect.origin.x < 0 || rect.origin.y < 0 || rect.origin.x + storedW > sheet->getPixelsWide() ||
                rect.origin.y + storedH > sheet->getPixelsHigh()) {
                log("SpriteFrameCache: frame %s of %s lies outside its %dx%d picture", entry.first.c_str(),
                    full.c_str(), sheet->getPixelsWide(), sheet->getPixelsHigh());
            }
        }
        addSpriteFrame(frame, entry.first);
        names.push_back(entry.first);
        for (const std::string& alias : aliases) {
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
    frame->retain();
    auto it = frames_.find(name);
    if (it != frames_.end()) {
        it->second->release();
        it->second = frame;
    } else {
        frames_.emplace(name, frame);
    }
}

SpriteFrame* SpriteFrameCache::findSpriteFrame(const std::string& name) const {
    auto it = frames_.find(name);
    return it == frames_.end() ? nullptr : it->second;
}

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
    for (const std::string& name : it->second) {
        removeSpriteFrameByName(name);
    }
    lists_.erase(it);
}

void SpriteFrameCache::removeSpriteFrameByName(const std::string& name) {
    auto it = frames_.find(name);
    if (it != frames_.end()) {
        it->second->release();
        frames_.erase(it);
    }
}

void SpriteFrameCache::removeSpriteFrames() {
    std::map<std::string, SpriteFrame*> old;
    old.swap(frames_);
    lists_.clear();
    for (auto& entry : old) {
        entry.second->release();
    }
}

void SpriteFrameCache::setMissingFrameObserver(std::function<void(const std::string&)> observer) {
    missing_ = std::move(observer);
}

} // namespace engine
