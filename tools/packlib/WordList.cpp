/*
 * Reads a plain-text word list, checks it, fills it up to what the game needs and puts it into the
 * JSON of a sample edition. The text from readWordList goes through parseWordList into a WordList,
 * completeForGame then adds borrowed words and repeated levels, and editionWithList writes the
 * result in the same order. Each level and word carries the line it was written on, also when it
 * is copied. lineOfProblem relies on this: it turns the indexes in a message about the edition
 * back into lines, so it needs the very list the edition was made from.
 */
#include "WordList.h"

#include "Pack.h"

#include <rapidjson/document.h>
#include <rapidjson/prettywriter.h>
#include <rapidjson/stringbuffer.h>

#include <algorithm>
#include <filesystem>
#include <regex>
#include <sstream>

namespace pack {
namespace {

// The carriage return is cut as well, because std::getline splits at the newline only and a list
// with CRLF line ends would keep it in the last field. A text of nothing but blanks gives "".
std::string trim(const std::string& s) {
    const size_t b = s.find_first_not_of(" \t\r");
    if (b == std::string::npos) {
        return "";
    }
    const size_t e = s.find_last_not_of(" \t\r");
    return s.substr(b, e - b + 1);
}

// A line with n bars gives n + 1 trimmed fields, so there is at least one, and empty fields are
// kept: "cat | x |" gives "cat", "x" and "". A bar cannot be escaped.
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

// Only the end of `s` is put in small letters, so `tail` must be passed that way: "CAT.PNG" ends
// with ".png", but nothing ends with ".PNG".
bool endsWith(const std::string& s, const std::string& tail) {
    // Without this test the unsigned subtraction below would wrap round for a text shorter than
    // the tail.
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
    // Picture parts are joined with spaces, so a bare space would cut a path in two. The per cent
    // sign is escaped too, to keep a file really named "a%20b" ("a%2520b") apart from "a b"
    // ("a%20b").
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

// Goes from left to right and takes two letters wherever the pair has a sound, else one: with "sh"
// in `sounds`, "ship" gives "sh i p". A single letter is taken without a look at `sounds`;
// parseWordList checks the result.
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

namespace {

// What the game needs of an edition's levels: a button for each of four levels, and five different words in
// each, for a round asks five words and its buttons offer a word's neighbours in the level.
constexpr std::size_t kLevelButtons = 4;
constexpr std::size_t kWordsPerRound = 5;

// Joins as in a sentence: one item stands alone, two give "a" and "b", three give "a", "b" and
// "c", each in quotes.
std::string quotedList(const std::vector<std::string>& items) {
    std::string out;
    for (std::size_t i = 0; i < items.size(); ++i) {
        out += (i == 0 ? "" : i + 1 == items.size() ? " and " : ", ") + quotedText(items[i]);
    }
    return out;
}

// Words are the same when their letters are, whatever their pictures or components.
bool hasWord(const ListedLevel& level, const std::string& word) {
    return std::any_of(level.words.begin(), level.words.end(), [&](const ListedWord& w) { return w.word == word; });
}

} // namespace

// A short level borrows the words of the levels before it first, the nearest first, then those after it.
bool completeForGame(WordList& list, const std::string& name, std::vector<std::string>& errors) {
    // Counted over the whole list, because parseWordList refuses a repeated word only within one
    // level; the same word in two levels counts once here.
    std::vector<std::string> distinct;
    for (const ListedLevel& l : list.levels) {
        for (const ListedWord& w : l.words) {
            if (std::find(distinct.begin(), distinct.end(), w.word) == distinct.end()) {
                distinct.push_back(w.word);
            }
        }
    }
    // Five different words in the list are just enough for each level: one with two words of its
    // own finds the other three elsewhere. An empty list ends here too, so there is at least one
    // level further down.
    if (distinct.size() < kWordsPerRound) {
        errors.push_back(name + ": the list has " + std::to_string(distinct.size()) +
                         " different words; a round asks five different words, so a list needs at least 5");
        return false;
    }
    // Words are borrowed from this copy, taken before any level is filled. Otherwise a level would
    // hand on words it had itself borrowed, and the nearest-first order would no longer hold.
    const std::vector<ListedLevel> written = list.levels;
    for (std::size_t i = 0; i < list.levels.size(); ++i) {
        ListedLevel& level = list.levels[i];
        if (level.words.size() >= kWordsPerRound) {
            continue;
        }
        std::vector<std::size_t> donors;
        // The test comes before the decrement, so the unsigned index stops at 0: level 2 visits 1
        // and 0, level 0 visits none. With four levels, level 1 has the donors 0, 2 and 3.
        for (std::size_t d = i; d-- > 0;) {
            donors.push_back(d);
        }
        for (std::size_t d = i + 1; d < written.size(); ++d) {
            donors.push_back(d);
        }
        const std::size_t own = level.words.size();
        std::vector<std::string> borrowed;
        for (std::size_t d : donors) {
            for (const ListedWord& w : written[d].words) {
                // The size is tested for each word, since the loops run on after the level is
                // full. hasWord also sees words borrowed a moment ago, so one that two donors
                // share is taken once.
                if (level.words.size() < kWordsPerRound && !hasWord(level, w.word)) {
                    level.words.push_back(w);
                    borrowed.push_back(w.word);
                }
            }
        }
        list.notes.push_back(name + ":" + std::to_string(level.line) + ": the level " + quotedText(level.name) +
                             " has " + std::to_string(own) + (own == 1 ? " word" : " words") +
                             "; a round asks five different words, so it also asks " + quotedList(borrowed) +
                             " of the list's other levels");
    }
    const std::size_t count = list.levels.size();
    if (count < kLevelButtons) {
        std::vector<std::string> again;
        std::string buttons;
        // `count` stays at the number of levels written while the list grows, so the remainder
        // walks round the real ones: three levels give button 4 the first, two give buttons 3 and
        // 4 the first and second. This runs after the filling above, so the copies already have
        // their borrowed words.
        for (std::size_t b = count; b < kLevelButtons; ++b) {
            list.levels.push_back(list.levels[b % count]);
            // A level that goes to several buttons is named once: a list of one level plays it on
            // buttons 2, 3 and 4.
            if (std::find(again.begin(), again.end(), list.levels[b % count].name) == again.end()) {
                again.push_back(list.levels[b % count].name);
            }
            buttons += (b == count ? "" : b + 1 == kLevelButtons ? " and " : ", ") + std::to_string(b + 1);
        }
        list.notes.push_back(name + ": the list has " + std::to_string(count) + (count == 1 ? " level" : " levels") +
                             "; the main menu has 4 level buttons, so button" +
                             (kLevelButtons - count > 1 ? "s " : " ") + buttons + " play" +
                             (kLevelButtons - count > 1 ? " " : "s ") + quotedList(again) + " again");
    }
    return true;
}

namespace {

bool allAscii(const std::string& s) {
    return std::all_of(s.begin(), s.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

// The bytes of a UTF-8 character beyond ASCII are 0x80 or more, so accented letters pass. A tab
// within the text counts as a control character.
bool hasControl(const std::string& s) {
    return std::any_of(s.begin(), s.end(), [](char c) {
        const auto u = static_cast<unsigned char>(c);
        return u < 0x20 || u == 0x7F;
    });
}

} // namespace

bool readWordList(const std::string& path, std::string& text, std::string& error) {
    std::error_code ec;
    // The kind of file is settled before anything is opened, since opening a pipe that nobody
    // writes to would block. status follows symbolic links, so a link to a regular file is
    // accepted.
    const auto status = std::filesystem::status(path, ec);
    if (ec || !std::filesystem::exists(status)) {
        error = "does not exist";
        return false;
    }
    if (!std::filesystem::is_regular_file(status)) {
        error = "is not a file (a word list is a text file)";
        return false;
    }
    if (!readFile(path, text)) {
        error = "cannot be read";
        return false;
    }
    return true;
}

// Goes on after a problem, so one run reports the faults of all lines. Only words without a fault
// enter the list, which may therefore be partly filled when this returns false.
bool parseWordList(const std::string& text, const std::string& name, const std::string& pictureDir,
                   const std::vector<std::string>& sounds, const PictureCheck& check, WordList& list,
                   std::vector<std::string>& errors, const GlyphCheck& fontHas) {
    list = WordList();
    // `errors` may already hold entries of the caller; success means that none was added here.
    const std::size_t errorsBefore = errors.size();
    std::istringstream in(text);
    std::string raw;
    int number = 0;
    // `number` is captured by reference: the message gets the line being read, or the one set by
    // hand in the check for empty levels at the end.
    auto problem = [&](const std::string& what) {
        errors.push_back(name + ":" + std::to_string(number) + ": " + what);
    };
    std::vector<int> wordLines; // lines of words written in each level, good or not
    while (std::getline(in, raw)) {
        ++number;
        const std::string line = trim(raw);
        if (line.empty() || line[0] == '#') {
            continue;
        }
        // The blank after "level" is part of the match, so a line such as "levels | ..." is still
        // read as a word. For a bare "level", substr(5) is the empty end of the text, which leads
        // to the message about the missing name.
        if (line.compare(0, 6, "level ") == 0 || line.compare(0, 6, "level\t") == 0 || line == "level") {
            ListedLevel level;
            level.line = number;
            level.name = trim(line.substr(5));
            if (level.name.empty()) {
                problem("a level needs a name: \"level Animals\"");
                level.name = "Level " + std::to_string(list.levels.size() + 1);
            } else if (hasControl(level.name)) {
                problem("the level name " + quotedText(level.name) + " holds a control character");
            }
            // Tested for equality, so the limit is told once, at the fifth level. That level and
            // later ones are still stored, and their words are checked like the others.
            if (list.levels.size() == kLevelButtons) {
                problem("a fifth level " + quotedText(level.name) +
                        ": the main menu has 4 level buttons, so a list has at most 4 levels");
            }
            list.levels.push_back(level);
            wordLines.push_back(0);
            continue;
        }
        // Counted before the line is checked, so a level whose words are all faulty is not also
        // reported as having none.
        if (!wordLines.empty()) {
            ++wordLines.back();
        }
        const std::vector<std::string> f = fields(line);
        if (f.size() < 2 || f.size() > 3) {
            problem("expected \"word | picture | components\" (the components may be left out), found " +
                    quotedText(line));
            continue;
        }
        const std::string qw = quotedText(f[0]);
        if (list.levels.empty()) {
            problem("the word " + qw + " comes before the first \"level NAME\" line");
            continue;
        }
        ListedWord w;
        w.line = number;
        w.word = f[0];
        bool ok = true;
        // An empty third column counts as left out: "cat | x |" is split like "cat | x".
        const bool written = f.size() == 3 && !f[2].empty();
        // The empty word needs its own test, because all_of is true for an empty text.
        if (w.word.empty() || !std::all_of(w.word.begin(), w.word.end(), [](char c) { return c >= 'a' && c <= 'z'; })) {
            problem("the word " + qw + " must be written in small letters a to z only");
            ok = false;
        }
        // The picture: emoji, or one to three picture files.
        std::istringstream parts(f[1]);
        std::vector<std::string> pictureParts;
        for (std::string p; parts >> p;) {
            pictureParts.push_back(p);
        }
        // Blanks have already split the column at this point: "my cat.png" became "my" and
        // "cat.png", and is put together again here.
        if (isPictureFile(f[1])) {
            // A file name may hold spaces: the whole column is one file.
            pictureParts = {f[1]};
        }
        if (pictureParts.empty() || pictureParts.size() > 3) {
            problem("the word " + qw + " needs a picture: one to three emoji, or a .png or .jpg file");
            ok = false;
            // Emptied so that the loop below adds no message for single parts after the one about
            // their number.
            pictureParts.clear();
        }
        for (const std::string& p : pictureParts) {
            const std::string qp = quotedText(p);
            if (isPictureFile(p)) {
                // `check` gets the real path; the escaping of filePart goes only into the picture
                // text. A path starting with "/" is used as it is.
                const std::string path = !p.empty() && p[0] == '/' ? p : pictureDir + "/" + p;
                // Calling an empty std::function would throw, so without a check every file name
                // is accepted.
                const std::string why = check ? check(path) : std::string();
                if (!why.empty()) {
                    problem("the picture " + qp + " of " + qw + ": " + why);
                    ok = false;
                }
                w.picture += (w.picture.empty() ? "" : " ") + filePart(path);
                continue;
            }
            const std::string why = emojiProblem(p, fontHas);
            if (why.empty()) {
                w.picture += (w.picture.empty() ? "" : " ") + p;
            } else if (allAscii(p) && p.find("\xE2\x83\xA3") == std::string::npos) {
                problem("the picture " + qp + " of " + qw +
                        " is neither an emoji nor a picture file (.png, .jpg or .jpeg)");
                ok = false;
            } else {
                problem("the picture " + qp + " of " + qw + " " + why +
                        "; use an emoji or a picture file (.png, .jpg or .jpeg)");
                ok = false;
            }
        }
        // A word's own letters split into components would only repeat a fault of the word.
        if (ok || written) {
            // Written components are checked even when the word or its picture has failed, so
            // their faults show up in the same run.
            w.components = written ? f[2] : splitWord(w.word, sounds);
            std::istringstream comps(w.components);
            std::vector<std::string> components;
            std::string joined;
            std::vector<std::string> told; // each faulty component once
            for (std::string c; comps >> c;) {
                components.push_back(c);
                joined += c;
                const bool known = (c.size() <= 2 && std::find(sounds.begin(), sounds.end(), c) != sounds.end());
                // A component already reported is skipped only after it has been counted and
                // joined, so the checks on number and spelling below still see it.
                if (known || std::find(told.begin(), told.end(), c) != told.end()) {
                    continue;
                }
                told.push_back(c);
                if (c.size() > 2) {
                    problem("the component " + quotedText(c) + " of " + qw +
                            " is longer than 2 letters (the letter row shows at most two)");
                    ok = false;
                } else {
                    problem(
                        "the component " + quotedText(c) + " of " + qw +
                        " has no sound; use single letters or a letter group with a sound (sh, ch, th, ck, ee, ...)");
                    ok = false;
                }
            }
            // The spelling is compared only when the number is right, so a word gets one of the
            // two messages at most. For "ship", both "sh i p" and "s h i p" pass; "sh i" has a
            // valid number but spells "shi".
            if (components.size() < 2 || components.size() > 4) {
                problem("the word " + qw + " has " + std::to_string(components.size()) +
                        (components.size() == 1 ? " component" : " components") +
                        "; a word has 2 to 4 (the letter row and the answer buttons show that many)");
                ok = false;
            } else if (joined != w.word) {
                problem("the components " + quotedText(w.components) + " do not spell the word " + qw);
                ok = false;
            }
        }
        // Compared with the words accepted so far in this level only; the same word may stand in
        // another level.
        if (ok) {
            for (const ListedWord& other : list.levels.back().words) {
                if (other.word == w.word) {
                    problem("the word " + qw + " is already in the level " + quotedText(list.levels.back().name) +
                            " (line " + std::to_string(other.line) + "); its answer buttons would offer it twice");
                    ok = false;
                    break;
                }
            }
        }
        if (ok) {
            list.levels.back().words.push_back(w);
        }
    }
    // `wordLines` has one entry for each level, added together with it, so the indexes agree.
    // These messages come after all the others, whatever their line.
    for (std::size_t i = 0; i < list.levels.size(); ++i) {
        if (wordLines[i] == 0) {
            number = list.levels[i].line;
            problem("the level " + quotedText(list.levels[i].name) + " has no words");
        }
    }
    // Left out when something else was reported: words before the first level have already led to
    // a message that asks for one.
    if (list.levels.empty() && errors.size() == errorsBefore) {
        errors.push_back(name + ": no levels: start each level with a line \"level NAME\"");
    }
    return errors.size() == errorsBefore;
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
    // Points into `doc`, so it may be used only until the "levels" member is replaced below.
    const rapidjson::Value* sample = doc.HasMember("levels") && doc["levels"].IsArray() ? &doc["levels"] : nullptr;
    for (size_t i = 0; i < list.levels.size(); ++i) {
        const ListedLevel& l = list.levels[i];
        rapidjson::Value level(rapidjson::kObjectType);
        level.AddMember("name", rapidjson::Value(l.name.c_str(), a), a);
        // The level keeps the sample's decoration (its cloud on the main menu).
        if (sample && i < sample->Size() && (*sample)[static_cast<rapidjson::SizeType>(i)].IsObject()) {
            const rapidjson::Value& s = (*sample)[static_cast<rapidjson::SizeType>(i)];
            // Names and values are copied with the allocator: `key` ends with each turn of the
            // loop, and a plain rapidjson assignment would move the value out of the sample.
            // "name" and "words" are passed over because the list supplies them. A level beyond
            // the sample's last gets just these two.
            for (auto m = s.MemberBegin(); m != s.MemberEnd(); ++m) {
                const std::string key = m->name.GetString();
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
    // Two cases, because operator[] needs an existing member, and AddMember does not look for one
    // of the same name and would add a second.
    if (doc.HasMember("levels")) {
        doc["levels"] = levels;
    } else {
        doc.AddMember("levels", levels, a);
    }
    // Set to true whatever the sample says.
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

// The indexes in a message count from 0: "levels[1].words[3]" is the fourth word of the second
// level. A borrowed word or repeated level leads to the line where it was first written.
std::string lineOfProblem(const std::string& problem, const WordList& list, const std::string& name) {
    std::smatch m;
    static const std::regex word(R"(levels\[(\d+)\]\.words\[(\d+)\])");
    static const std::regex level(R"(levels\[(\d+)\])");
    // Whatever stands before the first ": " is dropped, since the list's own name takes its place.
    const size_t colon = problem.find(": ");
    // Must stay a named string: the match results hold iterators into it and are read further
    // down.
    const std::string what = colon == std::string::npos ? problem : problem.substr(colon + 2);
    // The word pattern is tried first, as the level pattern would match the same message and lose
    // the word. An index outside the list falls through to the next case.
    if (std::regex_search(what, m, word)) {
        const size_t li = std::stoul(m[1]), wi = std::stoul(m[2]);
        if (li < list.levels.size() && wi < list.levels[li].words.size()) {
            return name + ":" + std::to_string(list.levels[li].words[wi].line) + ": " +
                   m.suffix().str().substr(m.suffix().str().find_first_not_of(' '));
        }
    }
    if (std::regex_search(what, m, level)) {
        const size_t li = std::stoul(m[1]);
        if (li < list.levels.size()) {
            return name + ":" + std::to_string(list.levels[li].line) + ": the level \"" + list.levels[li].name + "\"" +
                   m.suffix().str();
        }
    }
    // Recognised by its wording alone; a message worded otherwise gets only the list's name in
    // front.
    if (what.find("exactly 4 levels") != std::string::npos) {
        return name + ": the list has " + std::to_string(list.levels.size()) +
               " levels; an edition has exactly 4 (one for each button on the main menu)";
    }
    return name + ": " + what;
}

} // namespace pack
