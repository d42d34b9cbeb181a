/*
 * Turns a teacher's plain-text list into levels and words, then puts them into a copy of the
 * sample edition's JSON. parseWordList goes on after a bad line, so one run can report several
 * mistakes, and it stores a line number with each level and word. editionWithList writes levels
 * and words in list order, so an index in the JSON equals an index in the WordList. lineOfProblem
 * relies on that to lead a complaint about the edition back to the teacher's line, and so needs
 * the same list the edition was made from.
 */
#include "WordList.h"

#include <rapidjson/document.h>
#include <rapidjson/prettywriter.h>
#include <rapidjson/stringbuffer.h>

#include <algorithm>
#include <regex>
#include <sstream>

namespace pack {
namespace {

// The \r matters for lists saved with Windows line ends, since getline removes only the \n.
std::string trim(const std::string& s) {
    const size_t b = s.find_first_not_of(" \t\r");
    if (b == std::string::npos) {
        return "";
    }
    const size_t e = s.find_last_not_of(" \t\r");
    return s.substr(b, e - b + 1);
}

// Gives at least one field, because the text after the last bar is added even when empty: "cat | x
// |" gives "cat", "x" and "".
std::vector<std::string> fields(const std::string& line) {
    std::vector<std::string> out;
    std::string cur;
    for (char c : line) {
        if (c == '|') {
            out.push_back(trim(cur));
            cur.clear();
        } else {
            cur += c;
        }
    }
    out.push_back(trim(cur));
    return out;
}

// Lower-cases only the end of s, so tail must be passed in small letters.
bool endsWith(const std::string& s, const std::string& tail) {
    if (s.size() < tail.size()) {
        return false;
    }
    std::string end = s.substr(s.size() - tail.size());
    std::transform(end.begin(), end.end(), end.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return end == tail;
}

bool isPictureFile(const std::string& s) {
    return endsWith(s, ".png") || endsWith(s, ".jpg") || endsWith(s, ".jpeg");
}

// One picture part as the generator reads it: spaces and per cent signs of a path written %20 and %25.
std::string filePart(const std::string& path) {
    // Picture parts are joined by spaces, so a space inside a path must be encoded. The per cent
    // sign is encoded too, to keep a file really named "a%20b.png" apart from "a b.png": it
    // becomes "a%2520b.png".
    std::string out = "file:";
    for (char c : path) {
        if (c == ' ') {
            out += "%20";
        } else if (c == '%') {
            out += "%25";
        } else {
            out += c;
        }
    }
    return out;
}

// Goes from left to right and prefers a pair found in sounds: with "sh" and "ee" there, "sheep"
// gives "sh ee p". Single letters are taken unchecked; parseWordList looks them up afterwards.
std::string splitWord(const std::string& word, const std::vector<std::string>& sounds) {
    std::string out;
    for (size_t i = 0; i < word.size();) {
        size_t take = 1;
        if (i + 1 < word.size() && std::find(sounds.begin(), sounds.end(), word.substr(i, 2)) != sounds.end()) {
            take = 2;
        }
        out += (out.empty() ? "" : " ") + word.substr(i, take);
        i += take;
    }
    return out;
}

} // namespace

bool parseWordList(const std::string& text, const std::string& name, const std::string& pictureDir,
                   const std::vector<std::string>& sounds, const PictureCheck& check, WordList& list,
                   std::vector<std::string>& errors) {
    // The list starts afresh, but errors is only added to: entries already in it make the result
    // false.
    list = WordList();
    std::istringstream in(text);
    std::string raw;
    int number = 0;
    auto problem = [&](const std::string& what) {
        errors.push_back(name + ":" + std::to_string(number) + ": " + what);
    };
    while (std::getline(in, raw)) {
        ++number;
        const std::string line = trim(raw);
        if (line.empty() || line[0] == '#') {
            continue;
        }
        // The line is trimmed, so a level without a name arrives as the bare "level". The space in
        // the first test keeps a word such as "levels" from starting a level.
        if (line.compare(0, 6, "level ") == 0 || line == "level") {
            ListedLevel level;
            level.line = number;
            level.name = trim(line.substr(5));
            if (level.name.empty()) {
                problem("a level needs a name: \"level Animals\"");
                level.name = "Level " + std::to_string(list.levels.size() + 1);
            }
            list.levels.push_back(level);
            continue;
        }
        const std::vector<std::string> f = fields(line);
        if (f.size() < 2 || f.size() > 3) {
            problem("expected \"word | picture | components\" (the components may be left out), found \"" + line +
                    "\"");
            continue;
        }
        if (list.levels.empty()) {
            problem("the word \"" + f[0] + "\" comes before the first \"level NAME\" line");
            continue;
        }
        ListedWord w;
        w.line = number;
        w.word = f[0];
        // Cleared instead of leaving the loop, so that one line can report a bad word, picture and
        // component together.
        bool ok = true;
        // The test for empty is needed because all_of is true for an empty range.
        if (w.word.empty() || !std::all_of(w.word.begin(), w.word.end(), [](char c) { return c >= 'a' && c <= 'z'; })) {
            problem("the word \"" + w.word + "\" must be written in small letters a to z only");
            ok = false;
        }
        // The picture: emoji, or one to three picture files.
        std::istringstream parts(f[1]);
        std::vector<std::string> pictureParts;
        for (std::string p; parts >> p;) {
            pictureParts.push_back(p);
        }
        if (isPictureFile(f[1])) {
            // A file name may hold spaces: the whole column is one file.
            pictureParts = {f[1]};
        }
        if (pictureParts.empty() || pictureParts.size() > 3) {
            problem("the word \"" + w.word + "\" needs a picture: one to three emoji, or a .png or .jpg file");
            ok = false;
        }
        for (const std::string& p : pictureParts) {
            if (isPictureFile(p)) {
                const std::string path = !p.empty() && p[0] == '/' ? p : pictureDir + "/" + p;
                const std::string why = check ? check(path) : std::string();
                if (!why.empty()) {
                    problem("the picture \"" + p + "\" of \"" + w.word + "\": " + why);
                    ok = false;
                }
                w.picture += (w.picture.empty() ? "" : " ") + filePart(path);
            } else if (static_cast<unsigned char>(p[0]) < 0x80) {
                // A first byte below 0x80 is plain ASCII, while an emoji in UTF-8 starts with a
                // higher byte. So "cat" is refused here, and so is "@name".
                problem("the picture \"" + p + "\" of \"" + w.word +
                        "\" is neither an emoji nor a picture file (.png, .jpg or .jpeg)");
                ok = false;
            } else {
                w.picture += (w.picture.empty() ? "" : " ") + p;
            }
        }
        // An empty third column counts as left out. Components from either source go through the
        // sound check below.
        w.components = f.size() == 3 && !f[2].empty() ? f[2] : splitWord(w.word, sounds);
        std::istringstream comps(w.components);
        for (std::string c; comps >> c;) {
            if (std::find(sounds.begin(), sounds.end(), c) == sounds.end()) {
                problem("the component \"" + c + "\" of \"" + w.word +
                        "\" has no sound; use single letters or a letter group with a sound (sh, ch, th, ck, ee, ...)");
                ok = false;
            }
        }
        if (ok) {
            list.levels.back().words.push_back(w);
        }
    }
    // Reached by a list of only blank lines and comments. There is no line to blame, so the
    // message carries the name alone.
    if (list.levels.empty() && errors.empty()) {
        errors.push_back(name + ": no levels: start each level with a line \"level NAME\"");
    }
    return errors.empty();
}

bool editionWithList(const std::string& sampleEdition, const WordList& list, std::string& json, std::string& error) {
    rapidjson::Document doc;
    doc.Parse(sampleEdition.c_str());
    if (doc.HasParseError() || !doc.IsObject()) {
        error = "the sample edition file is not a JSON object";
        return false;
    }
    auto& a = doc.GetAllocator();
    rapidjson::Value levels(rapidjson::kArrayType);
    // Points into doc, so the loop must be done with it before doc["levels"] is replaced below.
    const rapidjson::Value* sample = doc.HasMember("levels") && doc["levels"].IsArray() ? &doc["levels"] : nullptr;
    for (size_t i = 0; i < list.levels.size(); ++i) {
        const ListedLevel& l = list.levels[i];
        rapidjson::Value level(rapidjson::kObjectType);
        level.AddMember("name", rapidjson::Value(l.name.c_str(), a), a);
        // The level keeps the sample's decoration (its cloud on the main menu).
        if (sample && i < sample->Size() && (*sample)[static_cast<rapidjson::SizeType>(i)].IsObject()) {
            const rapidjson::Value& s = (*sample)[static_cast<rapidjson::SizeType>(i)];
            for (auto m = s.MemberBegin(); m != s.MemberEnd(); ++m) {
                const std::string key = m->name.GetString();
                // Name and words come from the list; copying the sample's as well would give the
                // object duplicate members. The rest is deep-copied, because the sample's levels
                // are still part of doc.
                if (key != "name" && key != "words") {
                    level.AddMember(rapidjson::Value(key.c_str(), a), rapidjson::Value(m->value, a), a);
                }
            }
        }
        rapidjson::Value words(rapidjson::kArrayType);
        for (const ListedWord& w : l.words) {
            rapidjson::Value entry(rapidjson::kArrayType);
            entry.PushBack(rapidjson::Value(w.word.c_str(), a), a);
            entry.PushBack(rapidjson::Value(w.picture.c_str(), a), a);
            entry.PushBack(rapidjson::Value(w.components.c_str(), a), a);
            words.PushBack(entry, a);
        }
        level.AddMember("words", words, a);
        levels.PushBack(level, a);
    }
    // RapidJSON's operator[] needs the member to exist, hence the two branches. Assigning moves
    // the array and leaves levels null.
    if (doc.HasMember("levels")) {
        doc["levels"] = levels;
    } else {
        doc.AddMember("levels", levels, a);
    }
    if (doc.HasMember("anyLetterOrder")) {
        doc["anyLetterOrder"].SetBool(true);
    } else {
        doc.AddMember("anyLetterOrder", true, a);
    }
    rapidjson::StringBuffer out;
    rapidjson::PrettyWriter<rapidjson::StringBuffer> writer(out);
    doc.Accept(writer);
    json = out.GetString();
    return true;
}

std::string lineOfProblem(const std::string& problem, const WordList& list, const std::string& name) {
    std::smatch m;
    static const std::regex word(R"(levels\[(\d+)\]\.words\[(\d+)\])");
    static const std::regex level(R"(levels\[(\d+)\])");
    // Drops a leading label up to the first ": ", so that the list's name and line can take its
    // place.
    const size_t colon = problem.find(": ");
    const std::string what = colon == std::string::npos ? problem : problem.substr(colon + 2);
    if (std::regex_search(what, m, word)) {
        const size_t li = std::stoul(m[1]), wi = std::stoul(m[2]);
        if (li < list.levels.size() && wi < list.levels[li].words.size()) {
            return name + ":" + std::to_string(list.levels[li].words[wi].line) + ": " +
                   m.suffix().str().substr(m.suffix().str().find_first_not_of(' '));
        }
    }
    // Also catches a word index beyond the list, which then gets the line of its level.
    if (std::regex_search(what, m, level)) {
        const size_t li = std::stoul(m[1]);
        if (li < list.levels.size()) {
            return name + ":" + std::to_string(list.levels[li].line) + ": the level \"" + list.levels[li].name + "\"" +
                   m.suffix().str();
        }
    }
    if (what.find("exactly 4 levels") != std::string::npos) {
        return name + ": the list has " + std::to_string(list.levels.size()) +
               " levels; an edition has exactly 4 (one for each button on the main menu)";
    }
    return name + ": " + what;
}

} // namespace pack
