/*
 * Validates parsed JSON data and reports the first problem as one "path: reason" string, which is
 * empty on success. parse turns a file's text into a Document, after which checkGameData or
 * checkProfiles walks it with a Checker of its own. The Checker remembers the first failure, so
 * the helpers can be called one after another without testing every result. Code that reads a
 * value directly has no such protection: it may run only once the check for that value has passed.
 * For that reason checkPlayable, which looks its members up unchecked, comes last and only after a
 * clean walk.
 */
#include "rules/GameDataCheck.h"

#include "rules/GameplayLayout.h"
#include "rules/MenuLayout.h"
#include "rules/MessageText.h"

#include <rapidjson/error/en.h>

#include <initializer_list>
#include <map>

namespace GameDataCheck {
namespace {

// The words complete "expected ..., found ...". The order of the number tests matters: 7 stops at
// IsInt, 3000000000 fits no int but is not a double either and is called too large, and 2.0 is
// stored as a double and falls through to the last line. An integer beyond 64 bits is also stored
// as a double, so it is reported as fractional.
const char* typeName(const rapidjson::Value& value) {
    if (value.IsNull()) {
        return "null";
    }
    if (value.IsBool()) {
        return "a boolean";
    }
    if (value.IsObject()) {
        return "an object";
    }
    if (value.IsArray()) {
        return "an array";
    }
    if (value.IsString()) {
        return "a string";
    }
    if (value.IsInt()) {
        return "an integer";
    }
    if (value.IsNumber() && !value.IsDouble()) {
        return "an integer too large";
    }
    return "a fractional number";
}

// Walks the document and keeps the first problem; every check after a failure is a no-op returning false.
class Checker {
public:
    // The text doubles as the failure flag. This works because fail always writes at least a path
    // and a colon, so a noted problem is never empty.
    bool failed() const { return !problem_.empty(); }
    const std::string& problem() const { return problem_; }

    // Returns false in both cases so that a check can note a problem and give its own result in
    // one expression. Later problems are dropped, since they are often only consequences of the
    // first. An empty path stands for the document itself and reads "top level: ...".
    bool fail(const std::string& path, const std::string& what) {
        if (!failed()) {
            problem_ = (path.empty() ? std::string("top level") : path) + ": " + what;
        }
        return false;
    }

    // Adds no dot at the top: join("", "levels") gives "levels", while join("levels[2]", "words")
    // gives "levels[2].words".
    static std::string join(const std::string& path, const char* key) {
        return path.empty() ? std::string(key) : path + "." + key;
    }
    static std::string at(const std::string& path, rapidjson::SizeType i) {
        return path + "[" + std::to_string(i) + "]";
    }

    // After an earlier failure this is false even for a real object, which keeps callers out of
    // the branch that would read it. Otherwise wrongType notes the problem and supplies the false.
    bool isObject(const rapidjson::Value& value, const std::string& path) {
        return failed() ? false : value.IsObject() || wrongType(value, path, "an object");
    }
    bool isArray(const rapidjson::Value& value, const std::string& path) {
        return failed() ? false : value.IsArray() || wrongType(value, path, "an array");
    }

    /// The member `key` of `object`, or null (and the problem noted) when it is absent.
    const rapidjson::Value* member(const rapidjson::Value& object, const char* key, const std::string& path) {
        if (failed()) {
            return nullptr;
        }
        // FindMember rather than operator[], which asserts when the key is absent. It needs an
        // object in turn, so callers check the type of the parent first.
        const auto found = object.FindMember(key);
        if (found == object.MemberEnd()) {
            fail(join(path, key), "missing key \"" + std::string(key) + "\"");
            return nullptr;
        }
        return &found->value;
    }

    // Null covers three cases: an earlier failure, an absent key and a value of another type. In
    // each of them the problem is already noted, so a caller only has to skip its block.
    const rapidjson::Value* object(const rapidjson::Value& parent, const char* key, const std::string& path) {
        const rapidjson::Value* value = member(parent, key, path);
        return value && isObject(*value, join(path, key)) ? value : nullptr;
    }
    const rapidjson::Value* array(const rapidjson::Value& parent, const char* key, const std::string& path) {
        const rapidjson::Value* value = member(parent, key, path);
        return value && isArray(*value, join(path, key)) ? value : nullptr;
    }

    // Stops at the first bad key, so the order of the list decides which one is reported. Only
    // values that fit a signed int pass, so GetInt may be used on them afterwards; 12.0 is
    // refused.
    bool integers(const rapidjson::Value& object, std::initializer_list<const char*> keys, const std::string& path) {
        for (const char* key : keys) {
            const rapidjson::Value* value = member(object, key, path);
            if (!value || !(value->IsInt() || wrongType(*value, join(path, key), "an integer"))) {
                return false;
            }
        }
        return true;
    }
    bool strings(const rapidjson::Value& object, std::initializer_list<const char*> keys, const std::string& path) {
        for (const char* key : keys) {
            const rapidjson::Value* value = member(object, key, path);
            if (!value || !(value->IsString() || wrongType(*value, join(path, key), "a string"))) {
                return false;
            }
        }
        return true;
    }
    // Takes integers as well as fractions, so both 2 and 2.5 pass and can be read with GetDouble.
    bool number(const rapidjson::Value& object, const char* key, const std::string& path) {
        const rapidjson::Value* value = member(object, key, path);
        return value && (value->IsNumber() || wrongType(*value, join(path, key), "a number"));
    }
    /// An array of strings under `key`; its size in `count`.
    bool stringArray(const rapidjson::Value& parent, const char* key, const std::string& path,
                     rapidjson::SizeType* count = nullptr) {
        const rapidjson::Value* list = array(parent, key, path);
        if (!list) {
            return false;
        }
        const std::string listPath = join(path, key);
        for (rapidjson::SizeType i = 0; i < list->Size(); ++i) {
            if (!(*list)[i].IsString()) {
                return wrongType((*list)[i], at(listPath, i), "a string");
            }
        }
        // Written only on success. After a failure the caller's variable keeps its old value, so
        // the result has to be looked at before the count.
        if (count) {
            *count = list->Size();
        }
        return true;
    }

private:
    // Always returns false, through fail, which lets it stand on the right of an || after a type
    // test.
    bool wrongType(const rapidjson::Value& value, const std::string& path, const char* expected) {
        return fail(path, std::string("expected ") + expected + ", found " + typeName(value));
    }

    std::string problem_;
};

// Expects `anchors` to be an object already. Results are mostly ignored here: once something
// fails, the remaining calls change nothing and their blocks are skipped.
void checkAnchors(Checker& c, const rapidjson::Value& anchors, const std::string& path) {
    // The stars are optional, unlike the other anchors: a missing key passes, but one that is
    // present must be an array of objects with integer x and y.
    const auto stars = anchors.FindMember("stars");
    if (stars != anchors.MemberEnd()) {
        const std::string starsPath = Checker::join(path, "stars");
        if (c.isArray(stars->value, starsPath)) {
            for (rapidjson::SizeType i = 0; i < stars->value.Size() && !c.failed(); ++i) {
                if (c.isObject(stars->value[i], Checker::at(starsPath, i))) {
                    c.integers(stars->value[i], {"x", "y"}, Checker::at(starsPath, i));
                }
            }
        }
    }
    const auto& buttonAnchors = rules::kAnswerButtonAnchors;
    // The key names come from the shared layout constants instead of being spelled again, so a
    // renamed anchor is checked under its new name.
    c.integers(anchors,
               {rules::kWordPictureAnchor.x, rules::kWordPictureAnchor.y, rules::kScoreStripAnchor.x,
                rules::kScoreStripAnchor.y, buttonAnchors[0].x, buttonAnchors[0].y, buttonAnchors[1].x,
                buttonAnchors[1].y, buttonAnchors[2].x, buttonAnchors[2].y, rules::kSettingsAnchor.x,
                rules::kSettingsAnchor.y, rules::kGuideAnchor.x, rules::kGuideAnchor.y, rules::kCreditsAnchor.x,
                rules::kCreditsAnchor.y, rules::kMakerAnchor.x, rules::kMakerAnchor.y},
               path);
    if (const rapidjson::Value* buttons = c.array(anchors, "levels", path)) {
        const std::string buttonsPath = Checker::join(path, "levels");
        for (rapidjson::SizeType i = 0; i < buttons->Size() && !c.failed(); ++i) {
            const std::string buttonPath = Checker::at(buttonsPath, i);
            if (c.isObject((*buttons)[i], buttonPath)) {
                c.integers((*buttons)[i], {"x", "y"}, buttonPath);
                c.strings((*buttons)[i], {"imagename", "shadowname", "numbername"}, buttonPath);
                c.integers((*buttons)[i], {"numberx", "numbery"}, buttonPath);
            }
        }
    }
    if (const rapidjson::Value* mainObject = c.object(anchors, "gameobject", path)) {
        c.strings(*mainObject, {"imagename"}, Checker::join(path, "gameobject"));
        c.integers(*mainObject, {"x", "y"}, Checker::join(path, "gameobject"));
    }
}

void checkAnimations(Checker& c, const rapidjson::Value& top) {
    const rapidjson::Value* animations = c.object(top, "animations", "");
    if (!animations) {
        return;
    }
    if (const rapidjson::Value* mainObject = c.object(*animations, "gameobject", "animations")) {
        c.number(*mainObject, "duration", "animations.gameobject");
    }
    if (const rapidjson::Value* menu = c.array(*animations, "mainmenu", "animations")) {
        for (rapidjson::SizeType i = 0; i < menu->Size() && !c.failed(); ++i) {
            const std::string entryPath = Checker::at("animations.mainmenu", i);
            // The type test must come first: it makes sure that "duration" exists and is a number
            // before the lines below read it.
            if (c.isObject((*menu)[i], entryPath) && c.number((*menu)[i], "duration", entryPath)) {
                // The wiggle is counted in whole steps of the duration; a huge one would never end.
                const double seconds = (*menu)[i]["duration"].GetDouble();
                // Both ends are allowed, so 0 and 60 pass and 60.5 fails. Written as a negated
                // range, the test would refuse a NaN too, which a pair of "less than" and "greater
                // than" tests would let through.
                if (!(seconds >= 0.0 && seconds <= kMaxWiggleSeconds)) {
                    c.fail(Checker::join(entryPath, "duration"),
                           "a level button wiggles 0 to " + std::to_string(static_cast<int>(kMaxWiggleSeconds)) +
                               " seconds (found " + std::to_string(seconds) + ")");
                }
            }
        }
    }
}

// Starts with a space because it is appended straight after a word in a message. A caller that
// puts it first has to drop that space.
std::string quoted(const std::string& text) {
    return " (\"" + rules::messageText(text) + "\")";
}
// Reads without checking, so `key` must already have passed as a string. Passing the length keeps
// text after an embedded zero byte.
std::string quoted(const rapidjson::Value& object, const char* key) {
    return quoted(std::string(object[key].GetString(), object[key].GetStringLength()));
}

// Needs an array already checked by stringArray. For example "sh", "i", "p" gives "ship".
std::string joined(const rapidjson::Value& components) {
    std::string word;
    for (const auto& component : components.GetArray()) {
        word.append(component.GetString(), component.GetStringLength());
    }
    return word;
}

// Refuses whatever could lead to another folder or cannot be one plain name: "a/b", "..", an empty
// name, control characters.
bool isFolderName(const std::string& name) {
    if (name.empty() || name == "." || name == "..") {
        return false;
    }
    for (const char ch : name) {
        // The cast matters where char is signed: bytes of 0x80 and above would be negative there,
        // count as below 0x20, and get every name with accented letters refused.
        if (ch == '/' || ch == '\\' || static_cast<unsigned char>(ch) < 0x20 || ch == 0x7F) {
            return false;
        }
    }
    return true;
}

// Checks each level completely before the next, and leaves at the first problem. The inner returns
// are needed because the code after them reads members directly.
void checkLevels(Checker& c, const rapidjson::Value& top) {
    const rapidjson::Value* levels = c.array(top, "levels", "");
    for (rapidjson::SizeType i = 0; levels && i < levels->Size() && !c.failed(); ++i) {
        const rapidjson::Value& level = (*levels)[i];
        const std::string levelPath = Checker::at("levels", i);
        if (!c.isObject(level, levelPath) || !c.strings(level, {"name", "cloudname"}, levelPath)) {
            return;
        }
        const rapidjson::Value* words = c.array(level, "words", levelPath);
        if (!words) {
            return;
        }
        const std::string wordsPath = Checker::join(levelPath, "words");
        // Maps each word to its first index. It is made anew for each level, so the same word may
        // appear in two different levels.
        std::map<std::string, rapidjson::SizeType> seen;
        for (rapidjson::SizeType j = 0; j < words->Size(); ++j) {
            const rapidjson::Value& word = (*words)[j];
            const std::string wordPath = Checker::at(wordsPath, j);
            rapidjson::SizeType components = 0;
            if (!c.isObject(word, wordPath) || !c.strings(word, {"image", "sound", "word"}, wordPath) ||
                !c.stringArray(word, "components", wordPath, &components)) {
                return;
            }
            // The letter row and the answer buttons are laid out for two to four components.
            if (components < 2 || components > 4) {
                c.fail(Checker::join(wordPath, "components"),
                       "word" + quoted(word, "word") + " of level" + quoted(level, "name") + " has " +
                           std::to_string(components) + " components; a word needs 2 to 4");
                return;
            }
            // The letter row builds the word from its components and speaks each: they must make the word.
            const std::string spelled = joined(word["components"]);
            // Compares byte for byte, so case counts: "Sh" and "ip" do not spell "ship".
            if (spelled != std::string(word["word"].GetString(), word["word"].GetStringLength())) {
                c.fail(Checker::join(wordPath, "components"), "word" + quoted(word, "word") + " of level" +
                                                                  quoted(level, "name") + " has components that spell" +
                                                                  quoted(spelled) + "; they must spell the word");
                return;
            }
            // The answer buttons show a word and its neighbours: a word twice in a level shows one answer twice.
            const auto first = seen.emplace(std::string(word["word"].GetString(), word["word"].GetStringLength()), j);
            // emplace leaves an existing entry alone, so on a repeat the returned iterator still
            // points at the first place, which the message names.
            if (!first.second) {
                c.fail(Checker::join(wordPath, "word"),
                       "word" + quoted(word, "word") + " of level" + quoted(level, "name") + " is there already as " +
                           Checker::at(wordsPath, first.first->second) + "; a level needs different words");
                return;
            }
        }
        // A pass asks five different words.
        if (words->Size() < 5) {
            // Tested after the loop, when repeated words have been refused, so the size is also
            // the number of different words. Four words fail and five pass.
            c.fail(wordsPath, "level" + quoted(level, "name") + " has " + std::to_string(words->Size()) +
                                  " words; a level needs at least 5");
        }
    }
}

// What is well-formed but cannot be played: nothing to choose, or a button for a level that is not there.
void checkPlayable(Checker& c, const rapidjson::Value& top, rapidjson::SizeType screenIndex) {
    // These lookups are unchecked: the caller must have passed the document through all the other
    // checks with this same index.
    const rapidjson::SizeType levels = top["levels"].Size();
    const rapidjson::SizeType buttons = top["screens"][screenIndex]["anchors"]["levels"].Size();
    const std::string buttonsPath = Checker::at("screens", screenIndex) + ".anchors.levels";
    if (levels == 0) {
        c.fail("levels", "the array is empty; the game needs at least one level");
    } else if (buttons == 0) {
        c.fail(buttonsPath, "the array is empty; the main menu needs a button for each level");
    } else if (buttons > levels) {
        // Equal counts pass. With 8 levels a ninth button would have no level at its place, so 9
        // buttons are refused.
        c.fail(buttonsPath, std::to_string(buttons) + " level buttons but only " + std::to_string(levels) +
                                " levels; each button plays the level of its place");
    }
}

/// Where arrays and objects nest deeper than `limit` (outside strings), or npos.
std::size_t tooDeepAt(const std::string& text, int limit) {
    // Counts brackets without parsing and without recursion, so the depth of the text costs no
    // stack. With a limit of 2, "[[[" returns offset 2. Mismatched brackets are left to the
    // parser, which stops at the first closing one that has no partner.
    int depth = 0;
    bool inString = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char ch = text[i];
        if (inString) {
            if (ch == '\\') {
                // Skips the escaped character, so that \" does not end the string and brackets
                // after it are not counted.
                ++i;
            } else if (ch == '"') {
                inString = false;
            }
        } else if (ch == '"') {
            inString = true;
        } else if (ch == '[' || ch == '{') {
            if (++depth > limit) {
                return i;
            }
        } else if (ch == ']' || ch == '}') {
            --depth;
        }
    }
    return std::string::npos;
}

} // namespace

// On refused nesting the document becomes an empty object without a parse error, so callers must
// go by the returned text and not by HasParseError.
std::string parse(rapidjson::Document& document, const std::string& text, const std::string& file) {
    const std::size_t deep = tooDeepAt(text, kMaxNesting);
    if (deep != std::string::npos) {
        rapidjson::Document empty;
        document.Swap(empty);
        document.SetObject();
        return file + ": arrays and objects nest deeper than " + std::to_string(kMaxNesting) + " levels at offset " +
               std::to_string(deep);
    }
    // Parsed into a document of its own and swapped in: the old document's pool goes with it, where parsing
    // into the same document again would keep every earlier parse's memory until the process ends.
    rapidjson::Document fresh;
    fresh.Parse(text.data(), text.size());
    // The parse error travels with the swap, which is why the next line asks `document` and not
    // `fresh`.
    document.Swap(fresh);
    return document.HasParseError() ? describeParseError(file, document) : std::string();
}

// Looks only at the screen entry that was chosen; a mistake in another entry goes unreported until
// that one is used.
std::string checkGameData(const rapidjson::Value& document, int screenIndex) {
    Checker c;
    if (!c.isObject(document, "")) {
        return c.problem();
    }
    if (const rapidjson::Value* screens = c.array(document, "screens", "")) {
        if (screens->Empty()) {
            c.fail("screens", "the array is empty; it needs one entry per screen profile");
        } else if (screenIndex < 0 || static_cast<rapidjson::SizeType>(screenIndex) >= screens->Size()) {
            c.fail("screens", "no entry " + std::to_string(screenIndex) + " for the chosen screen profile (" +
                                  std::to_string(screens->Size()) + " entries)");
        } else {
            const auto index = static_cast<rapidjson::SizeType>(screenIndex);
            const std::string screenPath = Checker::at("screens", index);
            const rapidjson::Value& screen = (*screens)[index];
            if (c.isObject(screen, screenPath) &&
                c.integers(screen, {"fontSizeInstruction", "fontSizeRead"}, screenPath)) {
                if (const rapidjson::Value* anchors = c.object(screen, "anchors", screenPath)) {
                    checkAnchors(c, *anchors, Checker::join(screenPath, "anchors"));
                }
            }
        }
    }
    c.stringArray(document, "praises", "");
    checkAnimations(c, document);
    rapidjson::SizeType stripPictures = 0;
    // The count is also 0 when the check itself failed, so the result is tested before the
    // emptiness.
    if (c.stringArray(document, "gameLevels", "", &stripPictures) && stripPictures == 0) {
        c.fail("gameLevels", "the array is empty; it names the score strip's pictures");
    }
    checkLevels(c, document);
    // Without this guard checkPlayable would look up members that may be absent. A clean walk also
    // proves the index is in range, which makes the cast valid.
    if (!c.failed()) {
        checkPlayable(c, document, static_cast<rapidjson::SizeType>(screenIndex));
    }
    return c.problem();
}

// Checks every entry, where checkGameData checks just the chosen one.
std::string checkProfiles(const rapidjson::Value& document) {
    Checker c;
    if (!c.isObject(document, "")) {
        return c.problem();
    }
    const rapidjson::Value* screens = c.array(document, "screens", "");
    if (screens && screens->Empty()) {
        c.fail("screens", "the array is empty; it needs at least one screen profile");
    }
    for (rapidjson::SizeType i = 0; screens && i < screens->Size() && !c.failed(); ++i) {
        const std::string entryPath = Checker::at("screens", i);
        const rapidjson::Value& entry = (*screens)[i];
        if (c.isObject(entry, entryPath) && c.integers(entry, {"width", "height"}, entryPath) &&
            c.strings(entry, {"profile"}, entryPath)) {
            // The name is a folder under the edition's folder: one plain name, never a way out of the content.
            const std::string profile(entry["profile"].GetString(), entry["profile"].GetStringLength());
            if (!isFolderName(profile)) {
                // The quoted name opens this message, so substr(1) removes its leading space.
                c.fail(Checker::join(entryPath, "profile"),
                       quoted(profile).substr(1) + " is not a folder name; a profile names one folder of the edition");
            }
            // The aspect ratio divides by the height.
            if (entry["width"].GetInt() <= 0 || entry["height"].GetInt() <= 0) {
                c.fail(entryPath, "width and height must be positive (found " +
                                      std::to_string(entry["width"].GetInt()) + " x " +
                                      std::to_string(entry["height"].GetInt()) + ")");
            }
        }
    }
    return c.problem();
}

// Meant for a document whose last parse failed, since both the offset and the message come from
// that result.
std::string describeParseError(const std::string& file, const rapidjson::Document& document) {
    return file + ": not valid JSON at offset " + std::to_string(document.GetErrorOffset()) + ": " +
           rapidjson::GetParseError_En(document.GetParseError());
}

} // namespace GameDataCheck
