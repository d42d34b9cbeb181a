/*
 * Turns a content source folder into a checked description of the pack: screen profiles, editions
 * with their words, and one item for each file or frame the manifest asks for. loadPack drives it
 * in a fixed order, because later steps read what earlier ones left in the Pack: profiles, then
 * editions, then the manifest lines, then their expansion. One manifest line multiplies by
 * edition, brace choice, data token and profile, and the picked values are then filled into its
 * recipe. Loading stops at the first step that fails, and an error in a manifest line gets its
 * line number added on the way up.
 */
#include "Pack.h"

#include "rules/Editions.h"
#include "rules/Phonics.h"
#include "rules/SearchPaths.h"
#include "rules/Speech.h"
#include "rules/WordNeighbours.h"

#include <rapidjson/document.h>
#include <rapidjson/error/en.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <set>
#include <sstream>

namespace pack {

namespace {

std::string trim(const std::string& s) {
    size_t b = s.find_first_not_of(" \t\r\n");
    if (b == std::string::npos) {
        return "";
    }
    size_t e = s.find_last_not_of(" \t\r\n");
    return s.substr(b, e - b + 1);
}

std::vector<std::string> split(const std::string& s, char sep) {
    std::vector<std::string> parts;
    std::string part;
    std::istringstream in(s);
    while (std::getline(in, part, sep)) {
        parts.push_back(part);
    }
    // getline reports no part after a final separator, so it is added here: "a," gives "a" and "".
    // A manifest line whose last column is empty therefore still counts seven columns.
    if (!s.empty() && s.back() == sep) {
        parts.emplace_back();
    }
    return parts;
}

void replaceAll(std::string& s, const std::string& from, const std::string& to) {
    if (from.empty()) {
        return;
    }
    size_t at = 0;
    while ((at = s.find(from, at)) != std::string::npos) {
        s.replace(at, from.size(), to);
        // The search goes on behind the inserted text, so a replacement that contains the search
        // text is not expanded again and the loop ends.
        at += to.size();
    }
}

bool parseJson(const std::string& path, rapidjson::Document& doc, std::string& error) {
    std::string text;
    if (!readFile(path, text)) {
        error = path + ": cannot be read";
        return false;
    }
    doc.Parse(text.c_str());
    if (doc.HasParseError()) {
        error = path + ": " + rapidjson::GetParseError_En(doc.GetParseError()) + " at offset " +
                std::to_string(doc.GetErrorOffset());
        return false;
    }
    // HasMember and operator[] are only valid on a JSON object, so callers may use them without a
    // check of their own once this function has returned true.
    if (!doc.IsObject()) {
        error = path + ": the top level is not an object";
        return false;
    }
    return true;
}

// Appends the screens in file order. The order matters: the first one becomes the reference height
// against which picture sizes are scaled, and expandEntry takes it with front(), so an empty list
// is refused here.
bool loadProfiles(const std::string& path, Pack& pack, std::string& error) {
    rapidjson::Document doc;
    if (!parseJson(path, doc, error)) {
        return false;
    }
    if (!doc.HasMember("screens") || !doc["screens"].IsArray() || doc["screens"].Empty()) {
        error = path + ": \"screens\" must be a non-empty array";
        return false;
    }
    for (const auto& s : doc["screens"].GetArray()) {
        if (!s.IsObject() || !s.HasMember("width") || !s["width"].IsInt() || !s.HasMember("height") ||
            !s["height"].IsInt() || !s.HasMember("profile") || !s["profile"].IsString()) {
            error = path + ": every screen needs integer \"width\", \"height\" and a string \"profile\"";
            return false;
        }
        pack.profiles.push_back({s["profile"].GetString(), s["width"].GetInt(), s["height"].GetInt()});
    }
    return true;
}

} // namespace

std::vector<rules::CourseLevel> courseLevels(const Edition& edition) {
    std::vector<rules::CourseLevel> levels;
    for (const auto& l : edition.levels) {
        rules::CourseLevel level{l.name, {}};
        for (const auto& w : l.words) {
            level.words.push_back(w.components);
        }
        levels.push_back(level);
    }
    return levels;
}

namespace {

// Fills one edition from its JSON file and checks it while reading, so the first bad word ends the
// load with its position, such as levels[0].words[3]. Positions count from zero. On failure the
// edition is left partly filled.
bool loadEdition(const std::string& path, Edition& ed, std::string& error) {
    rapidjson::Document doc;
    if (!parseJson(path, doc, error)) {
        return false;
    }
    readFile(path, ed.sourceText);
    if (!doc.HasMember("code") || !doc["code"].IsString() || !doc.HasMember("title") || !doc["title"].IsString()) {
        error = path + ": \"code\" and \"title\" must be strings";
        return false;
    }
    ed.code = doc["code"].GetString();
    ed.title = doc["title"].GetString();
    // The title is not free text: it has to equal the one the rules derive from the code, because
    // the folder below and the search order are built from it.
    if (ed.title != rules::editionTitle(rules::editionCodeForName(ed.code))) {
        error = path + ": the title of edition \"" + ed.code + "\" must be \"" +
                rules::editionTitle(rules::editionCodeForName(ed.code)) + "\", the folder the game looks in";
        return false;
    }
    ed.folder = "assets/" + ed.title;
    if (!doc.HasMember("levels") || !doc["levels"].IsArray()) {
        error = path + ": \"levels\" must be an array";
        return false;
    }
    // A teacher's own list keeps the teacher's order of letters; the sample pack follows its phonics course.
    const bool anyLetterOrder =
        doc.HasMember("anyLetterOrder") && doc["anyLetterOrder"].IsBool() && doc["anyLetterOrder"].GetBool();
    ed.anyLetterOrder = anyLetterOrder;
    std::set<std::string> seen;
    int li = 0;
    for (const auto& l : doc["levels"].GetArray()) {
        Level level;
        std::string where = path + ": levels[" + std::to_string(li) + "]";
        if (!l.IsObject() || !l.HasMember("name") || !l["name"].IsString() || !l.HasMember("words") ||
            !l["words"].IsArray()) {
            error = where + " needs a \"name\" and a \"words\" array";
            return false;
        }
        level.name = l["name"].GetString();
        level.cloudName = l.HasMember("cloudname") && l["cloudname"].IsString() ? l["cloudname"].GetString() : "";
        int wi = 0;
        for (const auto& w : l["words"].GetArray()) {
            std::string wwhere = where + ".words[" + std::to_string(wi++) + "]";
            if (!w.IsArray() || w.Size() != 3 || !w[0].IsString() || !w[1].IsString() || !w[2].IsString()) {
                error = wwhere + " must be [word, picture, \"c o m p o n e n t s\"]";
                return false;
            }
            Word word;
            word.word = w[0].GetString();
            word.emoji = w[1].GetString();
            // Reading by >> splits at any run of white space, so "sh i p" gives sh, i and p,
            // joined to "ship" for the comparison with the word.
            std::istringstream in(w[2].GetString());
            std::string c;
            std::string joined;
            while (in >> c) {
                word.components.push_back(c);
                joined += c;
            }
            if (word.components.size() < 2 || word.components.size() > 4) {
                error = wwhere + " (" + word.word + ") must have 2 to 4 components";
                return false;
            }
            if (joined != word.word) {
                error = wwhere + " (" + word.word + "): the components do not spell the word";
                return false;
            }
            for (const auto& comp : word.components) {
                // The letter row shows at most two characters of a component.
                if (comp.size() > 2) {
                    error = wwhere + " (" + word.word + "): component \"" + comp + "\" is longer than 2 letters";
                    return false;
                }
                if (seen.insert(comp).second) {
                    ed.components.push_back(comp);
                }
            }
            // Each level is read with the letters taught up to it.
            const std::string untaught = anyLetterOrder ? std::string() : rules::untaughtIn(word.components, li);
            // An empty result means there is no objection, which is also what a list with its own
            // letter order gets without asking the rules. The level passed to them counts from
            // zero.
            if (!untaught.empty()) {
                error = wwhere + " (" + word.word + "): " + untaught;
                return false;
            }
            for (const auto& other : level.words) {
                if (other.word == word.word) {
                    // Its answer buttons would offer the same word twice.
                    error = wwhere + " (" + word.word + ") is already in this level";
                    return false;
                }
            }
            level.words.push_back(word);
        }
        // A round asks five different words.
        if (level.words.size() < 5) {
            error = where + " has fewer than 5 words";
            return false;
        }
        ed.levels.push_back(level);
        ++li;
    }
    if (ed.levels.size() != 4) {
        error = path + ": an edition has exactly 4 levels";
        return false;
    }
    // The sample pack's lists follow the course: wrong answers one sound away, single sounds before clusters. A
    // teacher's list is only told its figures (courseLevels, by the pack maker).
    if (!anyLetterOrder) {
        // Runs after the level count is known to be four, as it judges the edition as a whole. The
        // problems are reported in one message, joined by semicolons.
        const std::vector<std::string> problems = rules::courseProblems(courseLevels(ed));
        if (!problems.empty()) {
            error = path + ": ";
            for (size_t i = 0; i < problems.size(); ++i) {
                error += (i ? "; " : "") + problems[i];
            }
            return false;
        }
    }
    return true;
}

// Reads the size column into pixels. "-" or nothing gives 0 x 0, "screen" the profile's own size,
// and "W" before the x its full width. Plain numbers are base sizes scaled by profile height: with
// heights 640 and 1280, "100x50" gives 100 x 50 on the first profile and 200 x 100 on the other. A
// trailing "!" turns scaling off. Returns false on other forms, or when a form needs a profile and
// there is none.
bool parseSize(const std::string& size, const Profile* profile, const Profile& first, int& w, int& h) {
    if (size == "-" || size.empty()) {
        w = h = 0;
        return true;
    }
    if (size == "screen") {
        if (!profile) {
            return false;
        }
        w = profile->width;
        h = profile->height;
        return true;
    }
    bool fixed = size.back() == '!';
    std::string body = fixed ? size.substr(0, size.size() - 1) : size;
    size_t x = body.find('x');
    if (x == std::string::npos) {
        return false;
    }
    std::string ws = body.substr(0, x);
    std::string hs = body.substr(x + 1);
    if (hs.empty() || hs.find_first_not_of("0123456789") != std::string::npos) {
        return false;
    }
    int hb = std::stoi(hs);
    if (ws == "W") {
        if (!profile) {
            return false;
        }
        // The width comes straight from the screen, while the height is still a base size: on a
        // 1280 high screen with a 640 high first profile, "Wx80" is 160 high and "Wx80!" is 80.
        w = profile->width;
        h = fixed ? hb : scaled(hb, *profile, first);
        return true;
    }
    if (ws.empty() || ws.find_first_not_of("0123456789") != std::string::npos) {
        return false;
    }
    int wb = std::stoi(ws);
    // Without a profile there is nothing to scale by, so a numeric size for a picture shared by
    // all profiles must carry the "!".
    if (fixed || !profile) {
        if (!fixed) {
            return false;
        }
        w = wb;
        h = hb;
        return true;
    }
    w = scaled(wb, *profile, first);
    h = scaled(hb, *profile, first);
    return true;
}

struct Binding {
    std::string text;
    std::map<std::string, std::string> values;
};

// Expands the data tokens <word:...>, <component>, <praise>, <profile> (one at most per name).
bool expandTokens(const std::string& name, const Edition* ed, const std::vector<Profile>& profiles,
                  std::vector<Binding>& out, bool& perProfile, std::string& error) {
    // Set only by the <profile> token, to tell the caller that each binding already belongs to one
    // profile. Bindings are appended to out, so the caller passes an empty list.
    perProfile = false;
    size_t open = name.find('<');
    if (open == std::string::npos) {
        out.push_back({name, {}});
        return true;
    }
    size_t close = name.find('>', open);
    if (close == std::string::npos) {
        error = "unclosed <";
        return false;
    }
    std::string token = name.substr(open + 1, close - open - 1);
    std::string before = name.substr(0, open);
    std::string after = name.substr(close + 1);
    if (name.find('<', close) != std::string::npos) {
        error = "only one <token> per name";
        return false;
    }
    if (token == "profile") {
        perProfile = true;
        for (const auto& p : profiles) {
            out.push_back({before + p.name + after, {{"profile", p.name}}});
        }
        return true;
    }
    if (token == "praise") {
        for (const auto& p : praiseNames()) {
            out.push_back({before + p + after, {{"praise", p}}});
        }
        return true;
    }
    if (!ed) {
        error = "<" + token + "> needs an edition";
        return false;
    }
    if (token == "component") {
        for (const auto& c : ed->components) {
            out.push_back({before + c + after, {{"component", c}}});
        }
        return true;
    }
    if (token.rfind("word:", 0) == 0) {
        std::set<std::string> done;
        for (const auto& l : split(token.substr(5), ',')) {
            // Levels are written from 1, as in <word:1,3>, and atoi turns text that is not a
            // number into 0, which the range check refuses.
            int level = std::atoi(l.c_str());
            if (level < 1 || level > static_cast<int>(ed->levels.size())) {
                error = "no level " + l;
                return false;
            }
            for (const auto& w : ed->levels[level - 1].words) {
                // A word used in two levels has one picture and one sound.
                if (done.insert(w.word).second) {
                    // The stored level counts from zero, so a word found through <word:2> carries
                    // "1". A word repeated in several levels keeps the picture and level of the
                    // one listed first.
                    out.push_back({before + w.word + after,
                                   {{"word", w.word}, {"emoji", w.emoji}, {"level", std::to_string(level - 1)}}});
                }
            }
        }
        return true;
    }
    error = "unknown token <" + token + ">";
    return false;
}

std::string accentOf(const std::string& folderPick) {
    const int accent = rules::accentForFolderSuffix(folderPick);
    return rules::kAccents[accent < 0 ? 0 : accent].code;
}

// Multiplies one manifest line into items: matching editions, then brace choices, then token
// bindings, then profiles. A line for two editions with two choices and three profiles gives 2 x 2
// x 3 = 12 items. Items point back to e, so it has to be the element stored in pack.entries, not a
// temporary copy.
bool expandEntry(const Entry& e, Pack& pack, std::string& error) {
    static const std::set<std::string> kinds = {"data", "font", "text", "image", "sheet", "frame", "sound"};
    if (!kinds.count(e.kind)) {
        error = "unknown kind \"" + e.kind + "\"";
        return false;
    }
    std::vector<const Edition*> eds;
    bool inEdition = e.where == "E" || e.where.rfind("E/", 0) == 0;
    if (inEdition) {
        std::vector<std::string> codes = split(e.editions, ',');
        for (const auto& ed : pack.editions) {
            if (e.editions == "*" || std::find(codes.begin(), codes.end(), ed.code) != codes.end()) {
                eds.push_back(&ed);
            }
        }
        if (eds.empty()) {
            error = "no edition matches \"" + e.editions + "\"";
            return false;
        }
    } else {
        if (e.editions != "-") {
            error = "folders outside the editions take \"-\" as editions";
            return false;
        }
        // A null edition makes the loop below run once. Tokens that need an edition then fail in
        // expandTokens.
        eds.push_back(nullptr);
    }
    // A trailing /P asks for one subfolder per profile; it is cut off here and replaced by the
    // profile's name when the path is built. "E/P" leaves "E".
    bool profileFolder = e.where.size() >= 2 && e.where.compare(e.where.size() - 2, 2, "/P") == 0;
    std::string whereBase = profileFolder ? e.where.substr(0, e.where.size() - 2) : e.where;
    const Profile& first = pack.profiles.front();
    std::string sheetName;
    std::string framePattern = e.name;
    if (e.kind == "frame") {
        size_t gt = e.name.find(" > ");
        if (gt == std::string::npos) {
            error = "a frame is written \"Sheet > frame name\"";
            return false;
        }
        sheetName = trim(e.name.substr(0, gt));
        framePattern = trim(e.name.substr(gt + 3));
    }
    std::vector<Expansion> braces;
    if (!expandBraces(framePattern, braces, error)) {
        return false;
    }
    for (const Edition* ed : eds) {
        std::string base = whereBase;
        if (base == "E" || base.rfind("E/", 0) == 0) {
            // substr(1) keeps the rest of the path: with the folder "assets/Lumo Sprint 1A",
            // "E/pics" becomes "assets/Lumo Sprint 1A/pics", and below "X/pics" becomes
            // "expansion/pics". Other folders are used as written.
            base = ed->folder + base.substr(1);
        } else if (base == "X" || base.rfind("X/", 0) == 0) {
            base = "expansion" + base.substr(1);
        }
        for (const auto& br : braces) {
            std::vector<Binding> bindings;
            bool tokenPerProfile = false;
            if (!expandTokens(br.text, ed, pack.profiles, bindings, tokenPerProfile, error)) {
                return false;
            }
            for (const auto& b : bindings) {
                std::vector<const Profile*> profs;
                if (profileFolder || tokenPerProfile) {
                    for (const auto& p : pack.profiles) {
                        // A <profile> name already belongs to one screen, so it is paired only
                        // with that one. With three differently named profiles, a line with both
                        // /P and <profile> gives three items, not nine.
                        if (!tokenPerProfile || b.values.at("profile") == p.name) {
                            profs.push_back(&p);
                        }
                    }
                } else {
                    profs.push_back(nullptr);
                }
                for (const Profile* p : profs) {
                    Item item;
                    item.entry = &e;
                    item.kind = e.kind;
                    item.edition = ed ? ed->code : "";
                    item.profile = p ? p->name : "";
                    item.values = b.values;
                    std::string folder = base + (profileFolder ? "/" + p->name : "");
                    if (e.kind == "frame") {
                        item.sheet = sheetName;
                        item.frame = b.text;
                        item.file = folder + "/" + sheetName;
                    } else if (e.kind == "sheet") {
                        item.sheet = b.text;
                        item.file = folder + "/" + b.text;
                    } else {
                        item.file = folder + "/" + b.text;
                    }
                    if (e.kind == "frame" || e.kind == "image") {
                        // Only frames and single images have a size; other kinds keep 0 x 0 and
                        // their size column is not read. A "-" parses but gives zero, so it is
                        // refused for a picture.
                        if (!parseSize(e.size, p, first, item.width, item.height) || item.width <= 0 ||
                            item.height <= 0) {
                            error = "bad size \"" + e.size + "\" for a picture";
                            return false;
                        }
                    }
                    std::string art = e.art;
                    // Goes from the highest number down, since replacing $1 first would also hit
                    // the start of $10. $1 is the choice from the first brace.
                    for (size_t i = br.picks.size(); i > 0; --i) {
                        replaceAll(art, "$" + std::to_string(i), br.picks[i - 1]);
                    }
                    for (const auto& kv : b.values) {
                        replaceAll(art, "$" + kv.first, kv.second);
                    }
                    if (e.kind == "sound" && !br.picks.empty() && rules::accentForFolderSuffix(br.picks[0]) >= 0) {
                        item.values["accent"] = accentOf(br.picks[0]);
                    }
                    item.art = art;
                    item.shows = e.shows;
                    // The shown text takes brace choices only; names such as $word are not filled
                    // in here.
                    for (size_t i = br.picks.size(); i > 0; --i) {
                        replaceAll(item.shows, "$" + std::to_string(i), br.picks[i - 1]);
                    }
                    pack.items.push_back(item);
                }
            }
        }
    }
    return true;
}

} // namespace

const std::vector<std::string>& praiseNames() {
    return rules::praiseNames();
}

// Binary mode keeps the bytes as stored, line ends included. An empty file succeeds with empty
// text, and when the file cannot be opened the text is left as it was.
bool readFile(const std::string& path, std::string& text) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        return false;
    }
    std::ostringstream ss;
    ss << in.rdbuf();
    text = ss.str();
    return true;
}

std::map<std::string, std::string> parsePhonics(const std::string& text) {
    std::map<std::string, std::string> table;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream fields(line);
        std::string component, phonemes;
        if (!line.empty() && line[0] != '#' && fields >> component >> phonemes) {
            table[component] = phonemes;
        }
    }
    return table;
}

// The order is the map's sorted one, not that of the file, and a component listed twice appears
// once.
std::vector<std::string> phonicsComponents(const std::string& text) {
    std::vector<std::string> components;
    for (const auto& entry : parsePhonics(text)) {
        components.push_back(entry.first);
    }
    return components;
}

// Builds the names from left to right. It starts from one empty text; literal parts are added to
// each name so far, and a brace multiplies the list by its choices. "{a,b}x{1..2}" grows from a, b
// to ax, bx and then ax1, ax2, bx1, bx2, the last with picks b and 2. Earlier contents of out are
// dropped. Braces do not nest, as the first } closes.
bool expandBraces(const std::string& pattern, std::vector<Expansion>& out, std::string& error) {
    out.clear();
    out.push_back({"", {}});
    size_t i = 0;
    while (i < pattern.size()) {
        if (pattern[i] != '{') {
            size_t next = pattern.find('{', i);
            std::string lit = pattern.substr(i, next == std::string::npos ? std::string::npos : next - i);
            for (auto& e : out) {
                e.text += lit;
            }
            if (next == std::string::npos) {
                break;
            }
            i = next;
            continue;
        }
        size_t close = pattern.find('}', i);
        if (close == std::string::npos) {
            error = "unclosed { in \"" + pattern + "\"";
            return false;
        }
        std::string body = pattern.substr(i + 1, close - i - 1);
        std::vector<std::string> alts;
        size_t dots = body.find("..");
        if (dots != std::string::npos) {
            std::string a = body.substr(0, dots);
            std::string b = body.substr(dots + 2);
            if (a.empty() || b.empty() || a.find_first_not_of("0123456789") != std::string::npos ||
                b.find_first_not_of("0123456789") != std::string::npos) {
                error = "bad range {" + body + "}";
                return false;
            }
            int from = std::stoi(a);
            int to = std::stoi(b);
            // A leading zero in the start sets the padding: {08..10} gives 08, 09, 10, while
            // {8..10} gives 8, 9, 10.
            size_t width = a.size() > 1 && a[0] == '0' ? a.size() : 0;
            for (int v = from; v <= to; ++v) {
                std::string s = std::to_string(v);
                while (s.size() < width) {
                    s = "0" + s;
                }
                alts.push_back(s);
            }
        } else {
            alts = split(body, ',');
        }
        std::vector<Expansion> next;
        for (const auto& e : out) {
            for (const auto& a : alts) {
                Expansion x = e;
                x.text += a;
                x.picks.push_back(a);
                next.push_back(x);
            }
        }
        out.swap(next);
        i = close + 1;
    }
    return true;
}

// Works in double, so nothing is cut off before the rounding to the nearest pixel: 33 with heights
// 768 over 640 is 39.6 and gives 40. parseSize uses the same factor for plain widths, which keeps
// a picture's shape whatever the screen's width.
int scaled(int base, const Profile& profile, const Profile& first) {
    return static_cast<int>(std::lround(static_cast<double>(base) * profile.height / first.height));
}

// One unit is a 640th of the height, and the box is 440 by 80 units, centred 80 units below the
// top edge. A 960 x 640 screen gives left 260, right 700, bottom 520 and top 600. The width only
// moves the centre.
Area menuTitleArea(int width, int height) {
    const double u = height / 640.0;
    const double halfWidth = 220 * u, centreY = height - 80 * u, halfHeight = 40 * u;
    return {width / 2.0 - halfWidth, centreY - halfHeight, width / 2.0 + halfWidth, centreY + halfHeight};
}

std::vector<std::string> searchOrder(const Edition& edition, const std::string& profile) {
    return rules::searchOrder("assets", "expansion", edition.title, profile);
}

// Starts from an empty Pack, so nothing of an earlier load remains. After a failure the pack holds
// what was read until then and should not be used.
bool loadPack(const std::string& sourceDir, Pack& pack, std::string& error) {
    pack = Pack();
    if (!loadProfiles(sourceDir + "/profiles.json", pack, error)) {
        return false;
    }
    for (int code = 0; code < rules::editionCount(); ++code) {
        Edition ed;
        if (!loadEdition(sourceDir + "/editions/" + rules::editionName(code) + ".json", ed, error)) {
            return false;
        }
        pack.editions.push_back(ed);
    }
    std::string text;
    std::string manifest = sourceDir + "/manifest.txt";
    if (!readFile(manifest, text)) {
        error = manifest + ": cannot be read";
        return false;
    }
    std::istringstream in(text);
    std::string line;
    int number = 0;
    while (std::getline(in, line)) {
        // Counts skipped lines too, so that messages match the line seen in an editor.
        ++number;
        std::string t = trim(line);
        if (t.empty() || t[0] == '#') {
            continue;
        }
        std::vector<std::string> cols = split(line, '|');
        if (cols.size() != 7) {
            error = manifest + ":" + std::to_string(number) + ": expected 7 columns separated by |";
            return false;
        }
        Entry e;
        e.line = number;
        e.where = trim(cols[0]);
        e.editions = trim(cols[1]);
        e.kind = trim(cols[2]);
        e.name = trim(cols[3]);
        e.size = trim(cols[4]);
        e.art = trim(cols[5]);
        e.shows = trim(cols[6]);
        pack.entries.push_back(e);
    }
    // Starts only after the last entry is stored: items keep pointers into pack.entries, and a
    // later push_back could move the entries and leave those pointers dangling. Copying a Pack
    // likewise leaves the copy's items pointing at the original's entries.
    for (const auto& e : pack.entries) {
        if (!expandEntry(e, pack, error)) {
            error = manifest + ":" + std::to_string(e.line) + ": " + error;
            return false;
        }
    }
    return true;
}

} // namespace pack
