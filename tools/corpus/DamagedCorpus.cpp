/*
 * Turns the bytes of one good file into a list of named damaged copies, and puts any one of them
 * on disk. damagedVariants first appends the byte-level damage that suits every kind, then the
 * damage that fits the structure of the given kind. Each variant starts again from the good bytes
 * or from fixed text, so none builds on an earlier one. A random variant seeds its own Random, so
 * its bytes do not depend on the variants before it. The whole list is held in memory, including
 * entries of a mebibyte and more, and install then takes one entry at a time, clears the path and
 * creates the file, pipe, link or folder.
 */
#include "DamagedCorpus.h"

#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <cstdint>
#include <cstdio>
#include <functional>
#include <sys/stat.h>
#include <unistd.h>

namespace corpus {
namespace {

// A small fixed generator so that the corpus is the same on every machine.
class Random {
public:
    // The seed goes through one generator step before use, so that small neighbouring seeds such
    // as 100 and 101 start from widely different states. The arithmetic is unsigned and wraps at
    // 64 bits by definition, which is what keeps the sequence equal on every platform.
    explicit Random(std::uint64_t seed) : state_(seed * 6364136223846793005ULL + 1442695040888963407ULL) {}
    // Steps the state, then returns its top 31 bits, so results run from 0 to 2^31-1. The low bits
    // are dropped because in a generator of this form, modulo a power of two, they repeat after
    // short periods.
    std::uint32_t next() {
        state_ = state_ * 6364136223846793005ULL + 1442695040888963407ULL;
        return static_cast<std::uint32_t>(state_ >> 33);
    }
    // Zero for n is allowed: it gives 0 without drawing a number, so the sequence does not
    // advance. Callers that then index an empty string must still check for that themselves.
    std::size_t below(std::size_t n) { return n == 0 ? 0 : next() % n; }

private:
    std::uint64_t state_;
};

// Both strings are taken by value and moved on, so large temporaries are not copied again. Only
// regular files go through here; the special files are pushed directly in byteDamage.
void add(std::vector<Variant>& out, std::string name, std::string bytes) {
    out.push_back(Variant{std::move(name), std::move(bytes), Special::None});
}

/// Damage any file can suffer: 32 byte-level variants and the special files.
void byteDamage(std::vector<Variant>& out, const std::string& good) {
    add(out, "empty", "");
    add(out, "first byte only", good.substr(0, 1));
    // The size is tested first because good.size() - 1 on an empty string would wrap round to the
    // largest size_t.
    add(out, "last byte missing", good.substr(0, good.empty() ? 0 : good.size() - 1));
    for (int percent : {1, 5, 10, 25, 50, 75, 90, 99}) {
        // Integer division rounds down: 250 bytes at 1% keep 2 and at 99% keep 247. A file under
        // 100 bytes keeps nothing at 1%, which gives the same content as "empty".
        add(out, "truncated to " + std::to_string(percent) + "%", good.substr(0, good.size() * percent / 100));
    }
    for (int flips : {1, 2, 4, 8, 16, 64, 256}) {
        Random random(static_cast<std::uint64_t>(flips));
        std::string bytes = good;
        for (int i = 0; i < flips && !bytes.empty(); ++i) {
            // Since C++17 the right side of the assignment is evaluated first, so the bit is drawn
            // before the position; splitting the line the other way round would change the corpus.
            // A position and bit drawn twice flips back, so the number in the name is an upper
            // bound.
            bytes[random.below(bytes.size())] ^= static_cast<char>(1u << random.below(8));
        }
        add(out, std::to_string(flips) + " bits flipped", bytes);
    }
    for (int run = 0; run < 4; ++run) {
        Random random(static_cast<std::uint64_t>(100 + run));
        std::string bytes = good;
        const std::size_t at = random.below(bytes.size());
        // The run stops at the end of the file, so an offset of 980 in a file of 1000 bytes
        // replaces 20 bytes and not 64. The length of the file stays the same.
        for (std::size_t i = at; i < bytes.size() && i < at + 64; ++i) {
            bytes[i] = static_cast<char>(random.next());
        }
        add(out, "64 random bytes at " + std::to_string(at), bytes);
    }
    add(out, "all zero bytes", std::string(good.size(), '\0'));
    {
        Random random(7);
        std::string bytes(good.size(), '\0');
        for (char& c : bytes) {
            c = static_cast<char>(random.next());
        }
        add(out, "random bytes", bytes);
    }
    add(out, "twice over", good + good);
    // FF and FE never occur in UTF-8, and C0 80 is an overlong form of NUL, so a strict decoder
    // has to refuse each part of this prefix.
    add(out, "invalid UTF-8 in front", "\xff\xfe\xc0\x80" + good);
    // ED A0 80 is how U+D800 would be encoded, which UTF-8 forbids. The cut is made by bytes, so
    // it may also split a character of the good file in two.
    add(out, "a lone surrogate in the middle",
        good.substr(0, good.size() / 2) + "\xed\xa0\x80" + good.substr(good.size() / 2));
    // The NULs are built with a count because a literal passed as a C string would end at the
    // first one.
    add(out, "NUL bytes in the middle",
        good.substr(0, good.size() / 3) + std::string(16, '\0') + good.substr(good.size() / 3));
    add(out, "a byte-order mark in front", "\xef\xbb\xbf" + good);
    add(out, "CR LF line ends", [&good] {
        std::string bytes;
        for (char c : good) {
            bytes += c == '\n' ? std::string("\r\n") : std::string(1, c);
        }
        return bytes;
    }());
    // Spaces after the document are legal in JSON, so for such a file this tests size and not
    // syntax.
    add(out, "1 MiB of padding after", good + std::string(1 << 20, ' '));
    add(out, "1 MiB of one byte", std::string(1 << 20, 'A'));
    out.push_back(Variant{"a FIFO in its place", "", Special::Fifo});
    out.push_back(Variant{"a link to /dev/zero in its place", "", Special::LinkToZero});
    out.push_back(Variant{"a folder in its place", "", Special::Directory});
    out.push_back(Variant{"a dangling link in its place", "", Special::DanglingLink});
}

std::string write(const rapidjson::Value& value) {
    rapidjson::StringBuffer buffer;
    rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
    value.Accept(writer);
    return buffer.GetString();
}

/// Paths ("a.b[2].c") of every value in the document, in document order, with a way back to the value.
void collect(rapidjson::Value& value, const std::string& path,
             std::vector<std::pair<std::string, rapidjson::Value*>>& out) {
    // The value itself goes in before its children, so entry 0 is the root, with an empty path.
    // For {"a":{"b":[1]}} the entries are "", "a", "a.b" and "a.b[0]". The pointers lead into the
    // caller's document and hold only while that document lives and the parts they point to are
    // not restructured.
    out.emplace_back(path, &value);
    if (value.IsObject()) {
        for (auto& member : value.GetObject()) {
            collect(member.value, path.empty() ? member.name.GetString() : path + "." + member.name.GetString(), out);
        }
    } else if (value.IsArray()) {
        for (rapidjson::SizeType i = 0; i < value.Size(); ++i) {
            collect(value[i], path + "[" + std::to_string(i) + "]", out);
        }
    }
}

/// Wrong types, missing keys, huge numbers, empty lists and deep nesting at places spread over the document.
void jsonDamage(std::vector<Variant>& out, const std::string& good) {
    // This copy is parsed only to check the text and to count its values. If the good file is not
    // valid JSON, the function adds nothing and the list keeps just the byte-level damage.
    rapidjson::Document probe;
    probe.Parse(good.data(), good.size());
    if (probe.HasParseError()) {
        return;
    }
    std::vector<std::pair<std::string, rapidjson::Value*>> places;
    collect(probe, "", places);
    const std::size_t count = places.size();

    using Change = std::function<void(rapidjson::Value&, rapidjson::Document::AllocatorType&)>;
    // Twelve changes at six places give 72 variants for a document of more than one value.
    // 2147483648 is one past the largest 32-bit int, and INT64_MIN has no positive counterpart.
    // The string changes pass the document's allocator so that the text is copied into the
    // document, which "a huge text" needs because its temporary is gone when the statement ends.
    const std::pair<const char*, Change> changes[] = {
        {"null", [](rapidjson::Value& v, auto&) { v.SetNull(); }},
        {"a string", [](rapidjson::Value& v, auto& a) { v.SetString("12", a); }},
        {"an empty array", [](rapidjson::Value& v, auto&) { v.SetArray(); }},
        {"an empty object", [](rapidjson::Value& v, auto&) { v.SetObject(); }},
        {"true", [](rapidjson::Value& v, auto&) { v.SetBool(true); }},
        {"-1", [](rapidjson::Value& v, auto&) { v.SetInt(-1); }},
        {"2147483648", [](rapidjson::Value& v, auto&) { v.SetInt64(2147483648LL); }},
        {"-9223372036854775808", [](rapidjson::Value& v, auto&) { v.SetInt64(INT64_MIN); }},
        {"1e308", [](rapidjson::Value& v, auto&) { v.SetDouble(1e308); }},
        {"0.5", [](rapidjson::Value& v, auto&) { v.SetDouble(0.5); }},
        {"invalid UTF-8 text", [](rapidjson::Value& v, auto& a) { v.SetString("\xff\xc3(", a); }},
        {"a huge text", [](rapidjson::Value& v, auto& a) { v.SetString(std::string(100000, 'x').c_str(), a); }},
    };
    // Every change at several places; places are spread evenly so that every part of the file is hit.
    const std::size_t perChange = 6;
    int made = 0;
    for (const auto& [what, change] : changes) {
        for (std::size_t k = 0; k < perChange; ++k) {
            // The leading 1 skips the root, and the modulus keeps the place within 1 to count - 1.
            // With 61 values the step is 61 / 6 + 1 = 11: the first variant takes place 1, the
            // second (7919 + 11) % 60 + 1 = 11, the third (15838 + 22) % 60 + 1 = 21. The running
            // total shifts the start for each change, so different changes meet different values.
            const std::size_t place =
                1 + (static_cast<std::size_t>(made) * 7919 + k * (count / perChange + 1)) % (count > 1 ? count - 1 : 1);
            // A fresh parse for each variant, as a change would otherwise stay in the tree for the
            // next one. The paths and pointers are collected again because those of the probe
            // belong to another document.
            rapidjson::Document doc;
            doc.Parse(good.data(), good.size());
            std::vector<std::pair<std::string, rapidjson::Value*>> at;
            collect(doc, "", at);
            // With more than one value the place is always in range. Only a document that is a
            // single value gets here, since its place is 1 and the list has one entry.
            if (place >= at.size()) {
                continue;
            }
            change(*at[place].second, doc.GetAllocator());
            // The path is a string of its own and stays valid after the change, while pointers to
            // values below the changed one no longer are.
            add(out, at[place].first + ": " + what, write(doc));
            ++made;
        }
    }
    // Each top-level key and a spread of inner keys taken away.
    for (std::size_t place = 1, removed = 0; place < count && removed < 24; place += count / 24 + 1) {
        rapidjson::Document doc;
        doc.Parse(good.data(), good.size());
        std::vector<std::pair<std::string, rapidjson::Value*>> at;
        collect(doc, "", at);
        const std::string path = at[place].first;
        const std::size_t dot = path.rfind('.');
        const std::size_t bracket = path.rfind('[');
        if (path.back() == ']' || (bracket != std::string::npos && (dot == std::string::npos || bracket > dot))) {
            continue; // array elements have no key
        }
        // Find the parent object and the key.
        const std::string parentPath = dot == std::string::npos ? std::string() : path.substr(0, dot);
        // For "levels[0].words" the last dot is at 9 and the last bracket at 6, so the parent is
        // "levels[0]" and the key "words". A path without a dot is a top-level key, whose parent
        // is the root with its empty path.
        const std::string key = dot == std::string::npos ? path : path.substr(dot + 1);
        for (auto& [p, value] : at) {
            if (p == parentPath && value->IsObject() && value->HasMember(key.c_str())) {
                // Removing a member moves others within the parent, so the pointers in the list
                // can no longer be relied on. The document is written at once and the loop is
                // left.
                value->RemoveMember(key.c_str());
                add(out, path + ": removed", write(doc));
                ++removed;
                break;
            }
        }
    }
    // Brackets are balanced, so this is well-formed JSON whose only difficulty is its depth: a
    // parser that recurses uses a stack frame or more for each level.
    add(out, "20,000 levels of arrays", std::string(20000, '[') + std::string(20000, ']'));
    {
        std::string deep;
        for (int i = 0; i < 20000; ++i) {
            deep += "{\"k\":";
        }
        // The nested objects become the first member, and the rest of the good document follows
        // its first brace. A reader thus has to get through or refuse the depth before it meets
        // any expected key.
        add(out, "20,000 levels of objects in the first key",
            "{\"deep\":" + deep + "0" + std::string(20000, '}') + "," + good.substr(good.find('{') + 1));
    }
    add(out, "NaN and Infinity literals", "{\"a\": NaN, \"b\": Infinity, " + good.substr(good.find('{') + 1));
    // A 1 with 400 zeros is far past the largest double, about 1.8e308, although it is legal JSON
    // syntax.
    add(out, "a number of 400 digits", "{\"n\": 1" + std::string(400, '0') + ", " + good.substr(good.find('{') + 1));
    add(out, "1e999", "{\"n\": 1e999, " + good.substr(good.find('{') + 1));
    add(out, "a top-level array", "[" + good + "]");
    add(out, "a top-level string", "\"" + std::string(100, 'a') + "\"");
    add(out, "comments", "// note\n" + good);
    add(out, "a trailing comma", good.substr(0, good.rfind('}')) + ",}");
}

// Replaces at most limit matches from left to right. The search goes on after the inserted text,
// because replacements such as "{{" by "{{nan," contain the pattern and would otherwise be matched
// again. A text without the pattern comes back unchanged, so a variant can equal the good file.
// The pattern must not be empty.
std::string replaceAll(std::string text, const std::string& from, const std::string& to, std::size_t limit) {
    std::size_t at = 0;
    for (std::size_t n = 0; n < limit && (at = text.find(from, at)) != std::string::npos; ++n) {
        text.replace(at, from.size(), to);
        at += to.size();
    }
    return text;
}

/// Damage a property list can suffer: odd numbers in the frame strings, lost or renamed structure, deep nesting.
void frameListDamage(std::vector<Variant>& out, const std::string& good) {
    for (const char* number : {"nan", "-nan", "inf", "-inf", "1e39", "-5", "99999999", "0x10", "1e-50", "."}) {
        // The number is inserted and the old ones stay, so they move along by one: "{{1,2}"
        // becomes "{{nan,1,2}". This variant touches the first match only, the next one up to
        // 1000.
        add(out, std::string("\"{\" followed by ") + number,
            replaceAll(good, "{{", std::string("{{") + number + ",", 1));
        add(out, std::string("every first number ") + number,
            replaceAll(good, "{{", std::string("{{") + number + ",", 1000));
    }
    add(out, "every size 0", replaceAll(good, "},{", "},{0,0}{", 1000));
    add(out, "\"frames\" renamed", replaceAll(good, "<key>frames</key>", "<key>framez</key>", 1));
    add(out, "\"metadata\" renamed", replaceAll(good, "<key>metadata</key>", "<key>meta</key>", 1));
    add(out, "format 9", replaceAll(good, "<integer>2</integer>", "<integer>9</integer>", 1));
    add(out, "format -1", replaceAll(good, "<integer>2</integer>", "<integer>-1</integer>", 1));
    add(out, "format 1e99", replaceAll(good, "<integer>2</integer>", "<integer>1e99</integer>", 1));
    add(out, "strings become dictionaries", replaceAll(good, "<string>", "<dict><string>", 1000));
    // Opening and closing tags are both replaced, so that the XML stays well-formed and only the
    // meaning of the structure is wrong.
    add(out, "dictionaries become arrays",
        replaceAll(replaceAll(good, "<dict>", "<array>", 1000), "</dict>", "</array>", 1000));
    add(out, "keys without values", replaceAll(good, "</key>", "</key><key>x</key>", 1000));
    add(out, "rotated everywhere", replaceAll(good, "<false/>", "<true/>", 1000));
    add(out, "no closing tags", replaceAll(good, "</", "<", 1000));
    add(out, "100,000 nested dictionaries", [] {
        std::string deep = "<?xml version=\"1.0\"?><plist><dict><key>frames</key>";
        for (int i = 0; i < 100000; ++i) {
            deep += "<dict><key>a</key>";
        }
        return deep + std::string("<string>x</string>") + [] {
            std::string close;
            for (int i = 0; i < 100000; ++i) {
                close += "</dict>";
            }
            return close;
        }() + "</dict></plist>";
    }());
    // The original text before "<plist" is dropped so that there is just one XML declaration and
    // one DOCTYPE. The good file must contain "<plist", as substr throws when the search finds
    // nothing.
    add(out, "an entity declaration",
        "<?xml version=\"1.0\"?><!DOCTYPE plist [<!ENTITY a \"aaaaaaaaaa\">]>" + good.substr(good.find("<plist")));
    add(out, "a frame named with invalid UTF-8", replaceAll(good, "<key>", "<key>\xff\xfe", 1000));
}

/// Damage a settings file can suffer, line by line.
void settingsDamage(std::vector<Variant>& out, const std::string& good) {
    // Each entry is appended to the good file as a line of its own. One literal is split after
    // \xff because a hex escape takes all the hex digits that follow, and the E of "ENT" would
    // count as one.
    const std::string lines[] = {"ACCENT=",
                                 "ACCENT=-1",
                                 "ACCENT=3",
                                 "ACCENT=99999999999999999999",
                                 "ACCENT=1.5",
                                 "ACCENT=0x1",
                                 "SPEED=-2147483648",
                                 "SPEED=2147483647",
                                 "SPEED=nan",
                                 "MUSIC=maybe",
                                 "MUSIC=TRUE",
                                 "=1",
                                 "ACCENT",
                                 "ACCENT==1",
                                 " ACCENT=1",
                                 "ACCENT=1 ",
                                 "ACC\xff"
                                 "ENT=1",
                                 "ACCENT=\xff",
                                 std::string(100000, 'K') + "=1"};
    for (const std::string& line : lines) {
        // The name shows 40 characters at most, since one of the lines is over 100,000 long. The
        // good file should end with a line end, or the added text continues its last line.
        add(out, "a line \"" + line.substr(0, 40) + "\"", good + line + "\n");
    }
    add(out, "no line end", good + "SPEED=1");
    add(out, "a line of 1 MiB", good + std::string(1 << 20, 'x') + "\n");
    add(out, "only line ends", std::string(1000, '\n'));
}

// The CRC-32 that PNG uses, computed bit by bit without a table. The subtraction gives a mask of
// all ones when the lowest bit is set and zero otherwise, so the polynomial is applied without a
// branch. A range reaching past the end is cut there.
std::uint32_t crc32(const std::string& bytes, std::size_t from, std::size_t count) {
    std::uint32_t crc = 0xFFFFFFFFu;
    for (std::size_t i = from; i < from + count && i < bytes.size(); ++i) {
        crc ^= static_cast<unsigned char>(bytes[i]);
        for (int k = 0; k < 8; ++k) {
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
        }
    }
    return ~crc;
}

// Fills from the last position backwards, taking the lowest byte first, so 60000 (0xEA60) in four
// bytes is 00 00 EA 60. High bytes that do not fit in count are dropped, and positions past the
// end are ignored; the string never grows.
void putBigEndian(std::string& bytes, std::size_t at, std::uint32_t value, int count) {
    for (int i = count - 1; i >= 0; --i, value >>= 8) {
        if (at + static_cast<std::size_t>(i) < bytes.size()) {
            bytes[at + static_cast<std::size_t>(i)] = static_cast<char>(value & 0xFF);
        }
    }
}

/// Hostile lines in a word list: terminal escapes, NULs, overlong lines and words, odd pictures and
/// components, too many levels, and each kind of fault repeated throughout.
void wordListDamage(std::vector<Variant>& out, const std::string& good) {
    // Finds the end of the first level line that has a line before it. In "# x\nlevel A\ncat" the
    // match is at 3 and the line end at 11, so new lines go in at 12. The second search starts one
    // further on because the match itself begins with a line end.
    const std::size_t firstWord =
        good.find("\nlevel ") == std::string::npos ? 0 : good.find('\n', good.find("\nlevel ") + 1);
    auto withLine = [&](const std::string& name, const std::string& line) {
        const std::size_t at = firstWord == std::string::npos ? good.size() : firstWord + 1;
        add(out, name, good.substr(0, at) + line + "\n" + good.substr(at));
    };
    withLine("a word with a terminal escape", "cat\x1b[2J\x1b]0;title\x07 | \xF0\x9F\x90\x88");
    withLine("a NUL inside a word", std::string("ca\0t | \xF0\x9F\x90\x88", 10));
    withLine("a line of 10 MB", std::string(10 << 20, 'w'));
    withLine("a word of 100,000 letters", std::string(100000, 'a') + " | \xF0\x9F\x90\x88");
    withLine(
        "a picture of 100,000 emoji", "cat | " + [] {
            std::string many;
            for (int i = 0; i < 100000; ++i) {
                many += "\xF0\x9F\x90\x88 ";
            }
            return many;
        }());
    withLine(
        "100,000 components", "cat | \xF0\x9F\x90\x88 | " + [] {
            std::string many;
            for (int i = 0; i < 100000; ++i) {
                many += "c ";
            }
            return many;
        }());
    withLine("a thousand pipes", "cat" + std::string(1000, '|'));
    withLine("a picture name outside the folder", "cat | ../../../../etc/passwd.png");
    withLine("a picture name of 5000 letters", "cat | " + std::string(5000, 'p') + ".png");
    withLine("a picture that is text with accents", "cat | \xC3\xA9t\xC3\xA9");
    withLine("a keycap without its base", "cat | \xE2\x83\xA3");
    withLine("a lone joiner", "cat | \xE2\x80\x8D");
    withLine("a right-to-left override", "cat | \xE2\x80\xAE\xF0\x9F\x90\x88");
    // The literal is split because the 2 after \x9B would be read as another digit of the escape.
    withLine("C1 control characters", "cat\xC2\x9B"
                                      "2J | \xF0\x9F\x90\x88");
    // The length is given, 9 bytes, because without it the string would end at the NUL and lose
    // the B.
    withLine("a level name with a NUL", std::string("level A\0B", 9));
    withLine("a level name of 1 MB", "level " + std::string(1 << 20, 'L'));
    std::string manyLevels;
    for (int i = 0; i < 2000; ++i) {
        manyLevels += "level L" + std::to_string(i) + "\ncat | \xF0\x9F\x90\x88\n";
    }
    add(out, "2000 levels", manyLevels);
    std::string sameWord = "level A\n";
    for (int i = 0; i < 20000; ++i) {
        sameWord += "cat | \xF0\x9F\x90\x88\n";
    }
    add(out, "one word 20,000 times", sameWord);
    std::string badLines;
    for (int i = 0; i < 20000; ++i) {
        badLines += "Cat | hat | x y z\n";
    }
    add(out, "20,000 faulty lines", "level A\n" + badLines);
    add(out, "levels without words", "level A\nlevel B\nlevel C\n");
    add(out, "only comments", "# one\n# two\n");
    // A reader that splits at LF alone sees the whole file as one line.
    add(out, "lines ended by CR alone", [&good] {
        std::string bytes = good;
        for (char& c : bytes) {
            c = c == '\n' ? '\r' : c;
        }
        return bytes;
    }());
}

/// Pictures whose header lies about their size, with a correct checksum so the decoder believes it.
void pictureDamage(std::vector<Variant>& out, const std::string& good) {
    // 33 bytes are the 8 of the PNG signature and the 25 of the complete header chunk. The test
    // guarantees that the fixed offsets below exist; any other picture is searched for a JPEG
    // frame header.
    const bool png = good.size() > 33 && good.compare(1, 3, "PNG") == 0;
    const std::pair<std::uint32_t, std::uint32_t> sizes[] = {
        {60000, 60000}, {100000, 100000}, {0, 0},          {1, 0},
        {8193, 1},      {1, 8193},        {0x7FFFFFFF, 1}, {0xFFFFFFFF, 0xFFFFFFFF}};
    for (const auto& [w, h] : sizes) {
        std::string bytes = good;
        if (png) {
            putBigEndian(bytes, 16, w, 4);
            putBigEndian(bytes, 20, h, 4);
            // The checksum comes last because it covers the sizes just written: 17 bytes from
            // offset 12, the chunk type (4) and its data (13). Computed earlier it would not
            // match, and a decoder could stop there without looking at the sizes.
            putBigEndian(bytes, 29, crc32(bytes, 12, 17), 4);
        } else {
            for (std::size_t i = 2; i + 9 < bytes.size(); ++i) {
                // FF C0 to FF CF are the JPEG frame markers, with C4 left out because it starts a
                // Huffman table. After the marker come two bytes of length and one of precision,
                // so the height is at i + 5 and the width at i + 7. Both are 16 bits wide, so a
                // claimed 100000 is stored as 34464.
                if (static_cast<unsigned char>(bytes[i]) == 0xFF &&
                    (static_cast<unsigned char>(bytes[i + 1]) & 0xF0) == 0xC0 &&
                    static_cast<unsigned char>(bytes[i + 1]) != 0xC4) {
                    putBigEndian(bytes, i + 5, h, 2);
                    putBigEndian(bytes, i + 7, w, 2);
                    break;
                }
            }
        }
        add(out, "header claims " + std::to_string(w) + "x" + std::to_string(h), bytes);
    }
    // Damage in each eighth of the file: the header, the palette or tables, the pixel data, the end.
    for (int part = 0; part < 8; ++part) {
        Random random(static_cast<std::uint64_t>(500 + part));
        std::string bytes = good;
        const std::size_t from = bytes.size() * static_cast<std::size_t>(part) / 8;
        for (int i = 0; i < 8 && !bytes.empty(); ++i) {
            const std::size_t at = from + random.below(bytes.size() / 8 + 1);
            // The offset can land one past the end and is then moved to the last byte. With 1000
            // bytes the last eighth starts at 875 and the draw goes up to 125, which makes 1000
            // and becomes 999.
            bytes[at < bytes.size() ? at : bytes.size() - 1] = static_cast<char>(random.next());
        }
        add(out, "8 random bytes in eighth " + std::to_string(part + 1), bytes);
    }
    if (png) {
        std::string bytes = good;
        // The chunk's checksum does not cover its length, so it stays correct and needs no new
        // value here.
        putBigEndian(bytes, 8, 0x7FFFFFFF, 4); // the header chunk's length
        add(out, "header chunk length 2^31-1", bytes);
        bytes = good;
        bytes[24] = 77; // bit depth
        // PNG allows depths of 1, 2, 4, 8 and 16. The checksum is made to match again so that the
        // depth is what a decoder has to reject.
        putBigEndian(bytes, 29, crc32(bytes, 12, 17), 4);
        add(out, "bit depth 77", bytes);
    }
}

/// Lines of an analytics file as a full disk, a crash, another program or a hand edit leave them.
void analyticsDamage(std::vector<Variant>& out, const std::string& good) {
    // The start of a line at or after the halfway point, so that an inserted line has whole, good
    // lines on both sides. Without a line end in the second half the place is the end of the file.
    const std::size_t middle = [&good] {
        const std::size_t at = good.find('\n', good.size() / 2);
        return at == std::string::npos ? good.size() : at + 1;
    }();
    auto inserted = [&](const std::string& name, const std::string& line) {
        add(out, name, good.substr(0, middle) + line + "\n" + good.substr(middle));
    };
    // Starts with a comma and closes the object, so the lines below give only the event and its
    // argument. A line with a time of its own must close itself.
    const std::string time = ",\"time\":\"2026-03-04T10:00:00.000Z\"}";
    inserted("a bad \\u escape", "{\"event\":\"levelSelected\",\"argument\":\"Level \\uZZ12\"" + time);
    inserted("a \\u escape cut short", "{\"event\":\"levelSelected\",\"argument\":\"Level \\u1\"" + time);
    inserted("a non-number duration", "{\"event\":\"durationOfGame\",\"argument\":\"ten\"" + time);
    // This value is past the largest signed 64-bit integer but still fits an unsigned one.
    inserted("a 20-digit duration", "{\"event\":\"durationOfGame\",\"argument\":12345678901234567890" + time);
    inserted("a negative duration", "{\"event\":\"durationOfGame\",\"argument\":-2147483648" + time);
    inserted("a year past 9999",
             "{\"event\":\"durationOfGame\",\"argument\":1000,\"time\":\"+10000-01-01T00:00:00Z\"}");
    inserted("an argument of 3000 characters",
             "{\"event\":\"levelSelected\",\"argument\":\"" + std::string(3000, 'a') + "\"" + time);
    {
        std::string quotes;
        for (int i = 0; i < 100000; ++i) {
            quotes += "\\\"";
        }
        inserted("an argument of 100000 escaped quotes",
                 "{\"event\":\"levelSelected\",\"argument\":\"" + quotes + "\"" + time);
    }
    inserted("one invalid UTF-8 byte", "{\"event\":\"levelSelected\",\"argument\":\"Caf\xc3\"" + time);
    inserted("a raw NUL in a level name",
             "{\"event\":\"levelSelected\",\"argument\":\"a" + std::string(1, '\0') + "b\"" + time);
    inserted("a level name with markup",
             "{\"event\":\"levelStarted\",\"argument\":{\"edition\":\"1A\",\"level\":\"<script>alert(1)</script>\"}" +
                 time);
    inserted("a word result out of range",
             "{\"event\":\"wordAnswered\",\"argument\":{\"word\":\"cat\",\"result\":9}" + time);
    inserted("nesting 10000 deep", "{\"event\":\"levelDuration\",\"argument\":" + std::string(10000, '[') + time);
    inserted("a cut line glued to the next", "{\"event\":\"homeViewed\",\"argu" + good.substr(0, good.find('\n')));
    {
        // Each duration fits a signed 32-bit integer, but a total does not: 2000 of them make
        // 4,294,967,294,000 ms.
        std::string big;
        for (int i = 0; i < 2000; ++i) {
            big += "{\"event\":\"durationOfGame\",\"argument\":2147483647" + time + "\n";
        }
        add(out, "2000 durations of 2^31-1 ms", good + big);
    }
    add(out, "a cut last line", good + "{\"event\":\"durationOfGame\",\"argum");
    // The good lines follow once more after the long one, which shows whether a reader finds its
    // way back to the next line.
    add(out, "a line of 4 MiB", good + std::string(4 << 20, 'x') + "\n" + good);
}

} // namespace

const char* kindName(Kind kind) {
    switch (kind) {
    case Kind::GameData:
        return "game data";
    case Kind::Profiles:
        return "screen profiles";
    case Kind::FrameList:
        return "frame list";
    case Kind::Picture:
        return "picture";
    case Kind::Settings:
        return "settings";
    case Kind::Sound:
        return "sound";
    case Kind::Font:
        return "font";
    case Kind::WordList:
        return "word list";
    case Kind::Analytics:
        return "analytics";
    }
    return "?";
}

// The order of the result is fixed, and callers may number files by it, so a variant added in the
// middle renumbers those after it. A new kind needs a case here and in kindName.
std::vector<Variant> damagedVariants(Kind kind, const std::string& good) {
    std::vector<Variant> out;
    byteDamage(out, good);
    switch (kind) {
    case Kind::GameData:
    case Kind::Profiles:
        jsonDamage(out, good);
        break;
    case Kind::FrameList:
        frameListDamage(out, good);
        break;
    case Kind::Settings:
        settingsDamage(out, good);
        break;
    case Kind::Picture:
        pictureDamage(out, good);
        break;
    case Kind::WordList:
        wordListDamage(out, good);
        break;
    case Kind::Analytics:
        analyticsDamage(out, good);
        break;
    case Kind::Sound:
    case Kind::Font:
        // More bit damage: these formats are read by libraries with many code paths.
        for (int seed = 0; seed < 24; ++seed) {
            Random random(static_cast<std::uint64_t>(1000 + seed));
            std::string bytes = good;
            for (int i = 0; i < 32 && !bytes.empty(); ++i) {
                // Only the first 4096 bytes are hit, or all of a shorter file, so that the damage
                // falls on headers and tables near the start and not on bulk data.
                bytes[random.below(bytes.size() < 4096 ? bytes.size() : 4096)] = static_cast<char>(random.next());
            }
            add(out, "32 random bytes in the first 4 KiB (" + std::to_string(seed) + ")", bytes);
        }
        break;
    }
    return out;
}

// Clearing the path first matters because opening an existing link would write to its target, and
// opening a pipe without a reader would block. unlink removes files, links and pipes, rmdir an
// empty folder; their results are ignored since at least one is expected to fail. A folder with
// content stays, and then the creation below fails and is reported.
bool install(const Variant& variant, const std::string& path, std::string& error) {
    // What stood there before goes first, whatever it was.
    ::unlink(path.c_str());
    ::rmdir(path.c_str());
    bool ok = true;
    switch (variant.special) {
    case Special::None: {
        std::FILE* file = std::fopen(path.c_str(), "wb");
        ok = file && std::fwrite(variant.bytes.data(), 1, variant.bytes.size(), file) == variant.bytes.size();
        if (file) {
            // fclose stands before ok so that it runs even after a failed write. Its result counts
            // because buffered data may reach the disk only then, and a full disk would show up
            // here.
            ok = std::fclose(file) == 0 && ok;
        }
        break;
    }
    case Special::Fifo:
        ok = ::mkfifo(path.c_str(), 0644) == 0;
        break;
    case Special::LinkToZero:
        ok = ::symlink("/dev/zero", path.c_str()) == 0;
        break;
    case Special::Directory:
        ok = ::mkdir(path.c_str(), 0755) == 0;
        break;
    case Special::DanglingLink:
        // symlink does not require its target to exist. The link dangles as long as nothing is
        // created under the name with ".nowhere".
        ok = ::symlink((path + ".nowhere").c_str(), path.c_str()) == 0;
        break;
    }
    if (!ok) {
        error = "cannot make " + path;
    }
    return ok;
}

} // namespace corpus
