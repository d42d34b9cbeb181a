/*
 * Holds the table of editions, filled on first use from JSON texts built into the program and
 * searched by code, name or identifier. A row's code is its position in the table, and rows are
 * only ever appended, so a code keeps its meaning while the program runs. The built-in texts and
 * those given to declareEdition take the same path: parseRow checks one text by itself, then
 * addRow checks it against the rows already held. The public functions take the table's mutex,
 * directly or through one another, while addRow leaves locking to its caller.
 */
#include "rules/Editions.h"

#include <rapidjson/document.h>

#include <deque>
#include <mutex>

namespace rules {

namespace {

// Made by the build, one row a line of the host's editions file in its order, from that line's identifiers and
// the edition's file in content/editions.
const char* const kBuiltInEditions[] = {
#include "EditionRows.inc"
};

// Sets `chosen` to the position of the matching name, which the caller casts to an enum, so
// `names` must list the choices in the enum's order. For example, "monkeys" stands second in its
// list and gives 1, which is Celebration::Monkeys. When the key is missing or the value is
// refused, `chosen` is left as it was.
template <class Value>
bool readChoice(const Value& block, const char* key, const char* const* names, int count, int& chosen,
                std::string& error) {
    if (!block.HasMember(key)) {
        return true; // left out: the unknown row's choice
    }
    const auto& v = block[key];
    if (v.IsString()) {
        for (int i = 0; i < count; ++i) {
            if (std::string(v.GetString()) == names[i]) {
                chosen = i;
                return true;
            }
        }
    }
    // Reached both for a value that is not a string and for an unknown name; the message lists the
    // names that would be accepted.
    error = std::string("\"") + key + "\" must be one of";
    for (int i = 0; i < count; ++i) {
        error += std::string(i == 0 ? " \"" : ", \"") + names[i] + "\"";
    }
    return false;
}

template <class Value> bool readFlag(const Value& block, const char* key, bool& flag, std::string& error) {
    if (!block.HasMember(key)) {
        return true;
    }
    if (!block[key].IsBool()) {
        error = std::string("\"") + key + "\" must be true or false";
        return false;
    }
    flag = block[key].GetBool();
    return true;
}

// Stops at the first fault and may leave `row` half filled, so a caller must drop the row when
// this returns false. The code and title are read first so that later messages can name the
// edition.
bool parseRow(const std::string& text, EditionRow& row, std::string& error) {
    rapidjson::Document d;
    d.Parse(text.c_str());
    if (d.HasParseError() || !d.IsObject()) {
        error = "the edition's row is not a JSON object";
        return false;
    }
    if (!d.HasMember("code") || !d["code"].IsString() || !d.HasMember("title") || !d["title"].IsString()) {
        error = "\"code\" and \"title\" must be strings";
        return false;
    }
    row.name = d["code"].GetString();
    row.title = d["title"].GetString();
    if (row.name.empty() || row.title.empty()) {
        error = "\"code\" and \"title\" must not be empty";
        return false;
    }
    const std::string where = "edition " + row.name + ": ";
    if (!d.HasMember("identifiers") || !d["identifiers"].IsArray() || d["identifiers"].Empty()) {
        error = where + "\"identifiers\" must be a non-empty array";
        return false;
    }
    for (const auto& id : d["identifiers"].GetArray()) {
        if (!id.IsString() || id.GetStringLength() == 0) {
            error = where + "every identifier must be a non-empty string";
            return false;
        }
        row.identifiers.push_back(id.GetString());
    }
    if (!d.HasMember("game") || !d["game"].IsObject()) {
        error = where + "\"game\" must be an object";
        return false;
    }
    const auto& g = d["game"];
    static const char* const kCelebrations[] = {"rocket", "monkeys", "dinosaurs", "frogs"};
    static const char* const kPeeks[] = {"tilted pair", "beside", "corner", "centre"};
    static const char* const kSounds[] = {"character and correct", "character", "pop then correct"};
    static const char* const kSparkles[] = {"middle", "sixth", "nudged"};
    static const char* const kDecorations[] = {"none", "dinosaurs", "rocking buttons"};
    // Starting from the row's own defaults is what lets a left-out key keep its default through
    // the casts below.
    int celebration = static_cast<int>(row.celebration);
    int peek = static_cast<int>(row.peek);
    int sounds = static_cast<int>(row.stripSounds);
    int sparkles = static_cast<int>(row.sparkles);
    int decoration = static_cast<int>(row.menuDecoration);
    std::string why;
    // The && chain ends at the first failure, so `why` describes that one fault.
    const bool read = readChoice(g, "celebration", kCelebrations, 4, celebration, why) &&
                      readChoice(g, "peek", kPeeks, 4, peek, why) &&
                      readChoice(g, "stripSounds", kSounds, 3, sounds, why) &&
                      readChoice(g, "sparkles", kSparkles, 3, sparkles, why) &&
                      readChoice(g, "menuDecoration", kDecorations, 3, decoration, why) &&
                      readFlag(g, "shiftsLastLetter", row.shiftsLastLetter, why) &&
                      readFlag(g, "britishWordsAsMp3", row.britishWordsAsMp3, why);
    if (!read) {
        error = where + why;
        return false;
    }
    row.celebration = static_cast<Celebration>(celebration);
    row.peek = static_cast<PeekLook>(peek);
    row.stripSounds = static_cast<StripSounds>(sounds);
    row.sparkles = static_cast<SparkleRise>(sparkles);
    row.menuDecoration = static_cast<MenuDecoration>(decoration);
    if (g.HasMember("buttonRowShare")) {
        // The type test must come first, because GetDouble may only be called on a number. A share
        // of 0 is refused and 1 is accepted.
        if (!g["buttonRowShare"].IsNumber() || g["buttonRowShare"].GetDouble() <= 0 ||
            g["buttonRowShare"].GetDouble() > 1) {
            error = where + "\"buttonRowShare\" must be a number above 0 and at most 1";
            return false;
        }
        row.buttonRowShare = static_cast<float>(g["buttonRowShare"].GetDouble());
    }
    if (d.HasMember("music")) {
        // "music" may be left out, but once present it needs a whole-number "root"; 60.5 is
        // refused.
        if (!d["music"].IsObject() || !d["music"].HasMember("root") || !d["music"]["root"].IsInt()) {
            error = where + "\"music\" must hold an integer \"root\"";
            return false;
        }
        row.musicRoot = d["music"]["root"].GetInt();
    }
    return true;
}

struct Table {
    std::mutex mutex;
    std::deque<EditionRow> rows; // a deque: a row handed out stays where it is when one is added
};

// The caller must hold the table's mutex or be the only one able to reach the table. On failure
// the table is unchanged and `error` says why.
bool addRow(Table& table, const std::string& text, std::string& error) {
    EditionRow row;
    if (!parseRow(text, row, error)) {
        return false;
    }
    for (const EditionRow& other : table.rows) {
        if (other.name == row.name) {
            error = "edition " + row.name + " is declared twice";
            return false;
        }
        for (const std::string& id : row.identifiers) {
            for (const std::string& taken : other.identifiers) {
                if (id == taken) {
                    error = "edition " + row.name + ": the identifier " + id + " is edition " + other.name + "'s";
                    return false;
                }
            }
        }
    }
    // Taken before the push, so the first row gets 0 and the third gets 2. The "code" in the JSON
    // is the row's name, not this number.
    row.code = static_cast<int>(table.rows.size());
    table.rows.push_back(row);
    return true;
}

// The static initialiser runs once even if several threads arrive together, so addRow needs no
// lock here. The table is never deleted, which keeps references to its rows valid until the
// program ends.
Table& table() {
    static Table* const built = [] {
        auto* t = new Table;
        for (const char* text : kBuiltInEditions) {
            std::string error;
            // The build checked each row's form; a row that still fails is left out and shows as a missing edition.
            addRow(*t, text, error);
        }
        return t;
    }();
    return *built;
}

} // namespace

const EditionRow& editionRow(int code) {
    static const EditionRow unknown;
    Table& t = table();
    std::lock_guard<std::mutex> lock(t.mutex);
    if (code < 0 || code >= static_cast<int>(t.rows.size())) {
        return unknown;
    }
    // The reference is used after the lock is released. That works because stored rows are neither
    // changed nor removed.
    return t.rows[static_cast<std::size_t>(code)];
}

int editionCount() {
    Table& t = table();
    std::lock_guard<std::mutex> lock(t.mutex);
    return static_cast<int>(t.rows.size());
}

bool declareEdition(const std::string& editionJson, std::string& error) {
    Table& t = table();
    std::lock_guard<std::mutex> lock(t.mutex);
    return addRow(t, editionJson, error);
}

// editionCount takes the mutex itself, and std::mutex is not recursive, so this must not be called
// with the lock held.
bool isEdition(int code) {
    return code >= 0 && code < editionCount();
}

std::string editionName(int code) {
    return editionRow(code).name;
}

int editionCodeForName(const std::string& name) {
    for (int code = 0; code < editionCount(); ++code) {
        if (!name.empty() && name == editionName(code)) {
            return code;
        }
    }
    return kUnknownEdition;
}

std::string editionTitle(int code) {
    return editionRow(code).title;
}

// The comparison is exact, including case. addRow refuses an identifier that another edition
// holds, so at most one edition can match.
int editionCodeForIdentifier(const std::string& identifier) {
    for (int code = 0; code < editionCount(); ++code) {
        for (const std::string& id : editionRow(code).identifiers) {
            if (identifier == id) {
                return code;
            }
        }
    }
    return kUnknownEdition;
}

// The first identifier listed in the row stands for the edition. parseRow refuses an empty list,
// so the empty result is for codes outside the table.
std::string editionIdentifier(int code) {
    const EditionRow& row = editionRow(code);
    return row.identifiers.empty() ? std::string() : row.identifiers.front();
}

} // namespace rules
