/*
 * Turns the text of an XML property list into a FrameList: rectangles in a shared picture with
 * their offsets, original sizes and rotation. parseFrameList copies the top dictionary into a tree
 * of PValue, settles the format number from the metadata, then gives the dictionary entries under
 * "frames" to readFrame, which pulls typed values out of text through the small converters. Bad
 * structure or an unknown format fails the whole list with a status, while a single bad frame is
 * counted and passed over. The last three functions work on a parsed result: they word the status,
 * choose the picture name and test a frame against a picture's size.
 */
#include "engine/FrameList.h"

#include <pugixml.hpp>

#include <cmath>
#include <cstdlib>
#include <cstring>

namespace engine {
namespace {

/// A property-list value: a string (also numbers and dates as text), a boolean, a dictionary or an array.
struct PValue {
    // Tells which member below holds the value. The others keep their defaults, so a reader that
    // skips this check finds empty text or no entries.
    enum class Kind { Text, Bool, Dict, Array } kind = Kind::Text;
    std::string text;
    bool flag = false;
    // Pairs rather than a map: frames come out in document order, and of duplicate keys get()
    // answers with the first.
    std::vector<std::pair<std::string, PValue>> dict;
    std::vector<PValue> array;

    // Null when the key is missing or this is no dictionary, as `dict` is then empty. The pointer
    // leads into this value's own storage and lasts no longer than the tree.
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
    // Bounds the recursion so that deep nesting cannot exhaust the stack. The top dictionary is
    // depth 0; an element at depth 33 becomes empty text and its contents are dropped.
    if (depth > 32) {
        return v;
    }
    if (std::strcmp(name, "dict") == 0) {
        v.kind = PValue::Kind::Dict;
        // Keys and values are siblings in the XML, so the last key is held until the next value
        // element takes it. It is cleared after use, so a value without a key lands under the
        // empty name instead of repeating the previous one.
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
    // Braces, commas and spaces are merely skipped, so "{{2,3},{40,50}}" gives 2, 3, 40, 50 and
    // the nesting itself is not checked.
    int found = 0;
    const char* p = s.c_str();
    while (*p) {
        if ((*p >= '0' && *p <= '9') || *p == '-' || *p == '+' || *p == '.') {
            char* end = nullptr;
            const float value = std::strtof(p, &end);
            // A lone sign or dot makes strtof consume nothing; without this step the loop would
            // stand still.
            if (end == p) {
                ++p;
                continue;
            }
            // One number too many fails before anything is written past the end of `out`.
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

// A missing value, a boolean and text without a leading number all give 0; trailing text is
// ignored, so "12px" reads as 12.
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

// `r` is written on success alone, so a caller's default survives a failure; pointOf and sizeOf
// keep the same rule.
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

/// One frame entry of a list, read by format. False when the entry lacks what its format needs.
bool readFrame(const PValue& d, int format, Rect& rect, bool& rotated, Vec2& offset, Size& original,
               std::vector<std::string>& aliases) {
    rotated = false;
    offset = Vec2();
    switch (format) {
    case 0: {
        // This format stores bare numbers under separate keys, where the others use brace strings.
        rect = Rect(numberOf(d.get("x")), numberOf(d.get("y")), numberOf(d.get("width")), numberOf(d.get("height")));
        offset = Vec2(numberOf(d.get("offsetX")), numberOf(d.get("offsetY")));
        original = Size(numberOf(d.get("originalWidth")), numberOf(d.get("originalHeight")));
        // numberOf makes a missing key look like 0, so the presence of the two size keys is tested
        // separately.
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
        // The result may be ignored: on failure the offset keeps the zero set at the top.
        pointOf(d.get("offset"), offset);
        // Without a source size the frame counts as untrimmed.
        if (!sizeOf(d.get("sourceSize"), original)) {
            original = rect.size;
        }
        break;
    }
    case 3: {
        Size spriteSize;
        if (!rectOf(d.get("textureRect"), rect)) {
            return false;
        }
        // When present, this size replaces the one in textureRect; the origin still comes from
        // textureRect.
        if (sizeOf(d.get("spriteSize"), spriteSize)) {
            rect.size = spriteSize;
        }
        pointOf(d.get("spriteOffset"), offset);
        if (!sizeOf(d.get("spriteSourceSize"), original)) {
            original = rect.size;
        }
        rotated = boolOf(d.get("textureRotated"));
        // If this value is not an array, its `array` is empty and the loop adds nothing.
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
    // Covers format 0 without its original size keys, which numberOf read as 0.
    if (original.width <= 0.f || original.height <= 0.f) {
        original = rect.size;
    }
    return true;
}

} // namespace

FrameListStatus parseFrameList(const std::string& text, FrameList& list, std::string& detail) {
    // Reset first, so that no frame of an earlier parse survives a failure.
    list = FrameList();
    detail.clear();
    pugi::xml_document doc;
    const pugi::xml_parse_result parsed = doc.load_buffer(text.data(), text.size());
    // pugixml answers a missing node with an empty one, so this chain needs no check before `top`
    // is tested.
    pugi::xml_node top =
        doc.child("plist").find_child([](const pugi::xml_node& n) { return n.type() == pugi::node_element; });
    // A failed load can still leave part of a tree, so the parse result is tested as well as the
    // element.
    if (!parsed || !top || std::strcmp(top.name(), "dict") != 0) {
        detail = parsed ? "no top dictionary" : parsed.description();
        return FrameListStatus::NotPropertyList;
    }
    const PValue root = parseValue(top, 0);
    const PValue* frames = root.get("frames");
    // An empty dictionary passes here and ends as Read with no frames.
    if (!frames || frames->kind != PValue::Kind::Dict) {
        return FrameListStatus::NoFrames;
    }
    if (const PValue* meta = root.get("metadata")) {
        // A format beyond any int (inf, nan, 1e300) is refused below as -1 rather than cast.
        const double format = numberOf(meta->get("format"));
        // The cast cuts toward zero: "2.9" is taken as format 2.
        list.format = std::isfinite(format) && std::fabs(format) < 1e9 ? static_cast<int>(format) : -1;
        // The second key is consulted only when this one is missing.
        if (const PValue* t = meta->get("realTextureFileName")) {
            list.textureFile = t->text;
        } else if (const PValue* t2 = meta->get("textureFileName")) {
            list.textureFile = t2->text;
        }
        Size size;
        if (sizeOf(meta->get("size"), size) && std::isfinite(size.width) && std::isfinite(size.height)) {
            list.textureSize = size;
        }
    }
    if (list.format < 0 || list.format > 3) {
        return FrameListStatus::UnknownFormat;
    }
    for (const auto& entry : frames->dict) {
        FrameListEntry frame;
        frame.name = entry.first;
        if (entry.second.kind != PValue::Kind::Dict || !readFrame(entry.second, list.format, frame.rect, frame.rotated,
                                                                  frame.offset, frame.original, frame.aliases)) {
            // `frame` is local to this turn, so whatever readFrame had filled in before failing is
            // discarded with it.
            ++list.skipped;
            continue;
        }
        list.frames.push_back(std::move(frame));
    }
    return FrameListStatus::Read;
}

// The texts have no subject, so a caller can put the list's name in front; Read gives an empty
// string.
std::string frameListProblem(FrameListStatus status, const FrameList& list, const std::string& detail) {
    switch (status) {
    case FrameListStatus::Read:
        return std::string();
    case FrameListStatus::NotPropertyList:
        return "is not a property list (" + detail + ")";
    case FrameListStatus::NoFrames:
        return "has no frames";
    case FrameListStatus::UnknownFormat:
        return "has unknown format " + std::to_string(list.format);
    }
    return std::string();
}

// A name from the metadata is returned as it stands. Otherwise the list's own name gets a new
// ending: "ui/hero.plist" gives "ui/hero.png".
std::string framePictureName(const FrameList& list, const std::string& plist) {
    if (!list.textureFile.empty()) {
        return list.textureFile;
    }
    const std::size_t dot = plist.rfind('.');
    return (dot == std::string::npos ? plist : plist.substr(0, dot)) + ".png";
}

// The rectangle holds the upright size, so a rotated frame covers swapped sides in the picture. A
// rotated 10 by 20 frame at x 90 reaches 110 and fails in a picture 100 wide; touching the edge
// exactly is allowed.
bool frameLiesInside(const FrameListEntry& frame, int width, int height) {
    const Rect& rect = frame.rect;
    const float storedW = frame.rotated ? rect.size.height : rect.size.width;
    const float storedH = frame.rotated ? rect.size.width : rect.size.height;
    return !(rect.origin.x < 0 || rect.origin.y < 0 || rect.origin.x + storedW > width ||
             rect.origin.y + storedH > height);
}

} // namespace engine
