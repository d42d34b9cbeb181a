/*
 * Checks a built pack against its manifest and the game's own rules, and collects one line per
 * problem in a Result. run() starts SDL and its libraries, then an Auditor walks the manifest by
 * item kind. An edition's game data leads on to the sounds, frames, positions, overlays and letter
 * contrasts it needs, found through the pack's search order. Frame lists are parsed once and
 * shared. Lowest contrasts build up during the walk and become notes afterwards, so that step must
 * come last. Contact and word sheets are written on request.
 */
#include "Audit.h"

#include "Layout.h"
#include "OverlayLayout.h"
#include "Pack.h"

#include "engine/FrameList.h"
#include "rules/Editions.h"
#include "rules/GameDataCheck.h"
#include "rules/GameplayLayout.h"
#include "rules/LetterRowLayout.h"
#include "rules/MenuLayout.h"
#include "rules/Phonics.h"
#include "rules/Speech.h"
#include "rules/WordNeighbours.h"

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_mixer.h>
#include <SDL_ttf.h>
#include <rapidjson/document.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <set>

namespace fs = std::filesystem;

namespace audit {

namespace {

// A frame as the audit measures it: the game's frame-list reader's numbers in whole pixels.
struct FrameRect {
    // `w` and `h` are the upright size: a rotated frame covers h by w pixels of its texture. The
    // source size is the picture's size before trimming, so the two sizes differ when clear edges
    // were cut away.
    int x = 0, y = 0, w = 0, h = 0;
    bool rotated = false;
    int sourceW = 0, sourceH = 0;
    engine::FrameListEntry read; // as the game reads it
};

// Rounds to the nearest pixel, so a 9.9999 left by float arithmetic becomes 10 where a plain cast
// would give 9.
int pixels(float value) {
    return static_cast<int>(std::lround(value));
}

// A sheet's frame list read by the game's own reader, with each frame under its name and its aliases.
struct FrameList {
    // File name only; callers join it to the folder of the frame list.
    std::string texture;
    int width = 0, height = 0; // the size the list gives its texture; 0 when it gives none
    int skipped = 0;           // damaged entries the game leaves out
    std::map<std::string, FrameRect> frames;
};

// Reads and parses one frame list. `list` is replaced only after the parse succeeds; on failure it
// is untouched and `error` holds words that fit after the sheet's name in a problem line.
bool readFrameList(const std::string& path, FrameList& list, std::string& error) {
    std::string text;
    if (!pack::readFile(path, text)) {
        error = "cannot be read";
        return false;
    }
    engine::FrameList read;
    std::string detail;
    const engine::FrameListStatus status = engine::parseFrameList(text, read, detail);
    if (status != engine::FrameListStatus::Read) {
        error = "the frame list " + engine::frameListProblem(status, read, detail);
        return false;
    }
    // Starts from an empty list, so nothing from an earlier use of the same object stays in it.
    list = FrameList();
    // The picture the game draws the frames from, beside the list.
    list.texture = engine::framePictureName(read, fs::path(path).filename().string());
    list.width = pixels(read.textureSize.width);
    list.height = pixels(read.textureSize.height);
    list.skipped = read.skipped;
    for (const engine::FrameListEntry& entry : read.frames) {
        FrameRect f;
        f.x = pixels(entry.rect.origin.x), f.y = pixels(entry.rect.origin.y);
        f.w = pixels(entry.rect.size.width), f.h = pixels(entry.rect.size.height);
        f.rotated = entry.rotated;
        f.sourceW = pixels(entry.original.width), f.sourceH = pixels(entry.original.height);
        f.read = entry;
        // Plain assignment means a later entry replaces an earlier one that has the same name or
        // alias.
        list.frames[entry.name] = f;
        for (const std::string& alias : entry.aliases) {
            list.frames[alias] = f;
        }
    }
    return true;
}

// Parses a frame list the first time it is asked for and answers from memory after that, for
// failures too. The pointers it hands out stay valid as more lists come in, because std::map does
// not move its elements.
struct Sheets {
    // Loaded frame lists by plist path; absent on failure.
    std::map<std::string, FrameList> lists;
    // Why a list failed, by plist path; checkSheet() prints it.
    std::map<std::string, std::string> failures;
    const FrameList* get(const std::string& plist) {
        auto it = lists.find(plist);
        if (it != lists.end()) {
            return &it->second;
        }
        // A list that failed once is not read again. The caller gets null and can look up the
        // reason in `failures`.
        if (failures.count(plist)) {
            return nullptr;
        }
        FrameList fl;
        std::string err;
        if (!readFrameList(plist, fl, err)) {
            failures[plist] = err;
            return nullptr;
        }
        return &(lists[plist] = fl);
    }
};

// Compares the ending exactly, case included, so "a.PNG" is not taken for a picture.
bool isPicture(const std::string& name) {
    auto ends = [&](const char* e) {
        size_t n = std::strlen(e);
        // The length test comes first because name.size() - n is unsigned and would wrap on a name
        // shorter than the ending.
        return name.size() >= n && name.compare(name.size() - n, n, e) == 0;
    };
    return ends(".png") || ends(".jpg");
}

// Holds the state of one audit: the options and result by reference, so both must outlive it, plus
// the loaded sheets, textures and lowest contrasts. A check adds problem lines and does not throw
// or stop the others; it returns early only when what follows needs the part that failed.
class Auditor {
public:
    Auditor(const Options& o, Result& r) : opt(o), res(r) {}

    void problem(const std::string& line) { res.problems.push_back(line); }

    // `rel` has to be relative: joining an absolute path with std::filesystem would drop the pack
    // folder.
    std::string path(const std::string& rel) const { return (fs::path(opt.pack) / rel).string(); }

    // Loads the whole picture, so damaged pixel data is noticed as well as a wrong size.
    bool checkPicture(const std::string& rel, int w, int h) {
        SDL_Surface* s = IMG_Load(path(rel).c_str());
        if (!s) {
            problem("BROKEN picture " + rel + ": " + IMG_GetError());
            return false;
        }
        bool ok = s->w == w && s->h == h;
        if (!ok) {
            problem("WRONG SIZE " + rel + ": " + std::to_string(s->w) + "x" + std::to_string(s->h) + ", expected " +
                    std::to_string(w) + "x" + std::to_string(h));
        }
        SDL_FreeSurface(s);
        return ok;
    }

    bool checkSound(const std::string& rel) {
        // The file's presence is tested even when sounds are skipped; skipSounds leaves out only
        // the decoding.
        if (!fs::is_regular_file(path(rel))) {
            problem("MISSING sound " + rel);
            return false;
        }
        if (opt.skipSounds) {
            return true;
        }
        // The mixer does not close its source when a load fails, so the audit closes it itself.
        SDL_RWops* rw = SDL_RWFromFile(path(rel).c_str(), "rb");
        Mix_Chunk* c = rw ? Mix_LoadWAV_RW(rw, 0) : nullptr;
        if (rw) {
            SDL_RWclose(rw);
        }
        if (!c) {
            problem("BROKEN sound " + rel + ": " + Mix_GetError());
            return false;
        }
        // A file can load without error and still hold no samples, so the decoded length is tested
        // too.
        bool ok = c->alen > 0;
        Mix_FreeChunk(c);
        if (!ok) {
            problem("BROKEN sound " + rel + ": decodes to nothing");
        }
        return ok;
    }

    // Goes from the list to its picture to its frames, and returns as soon as a step leaves
    // nothing for the next to work on. Skipped entries and a wrong texture size do not stop it, so
    // one sheet can bring several lines.
    void checkSheet(const pack::Item& it) {
        std::string plist = path(it.file + ".plist");
        if (!fs::is_regular_file(plist)) {
            problem("MISSING sheet " + it.file + ".plist");
            return;
        }
        const FrameList* fl = sheets.get(plist);
        if (!fl) {
            problem("BROKEN sheet " + it.file + ".plist: " + sheets.failures[plist]);
            return;
        }
        if (fl->skipped > 0) {
            problem("BROKEN sheet " + it.file + ".plist: " + std::to_string(fl->skipped) +
                    " damaged frame entries skipped");
        }
        // The texture name is resolved against the folder that holds the frame list, not against
        // the pack's root.
        std::string texture = (fs::path(plist).parent_path() / fl->texture).string();
        if (fl->texture.empty() || !fs::is_regular_file(texture)) {
            problem("MISSING texture of " + it.file + ".plist: \"" + fl->texture + "\"");
            return;
        }
        SDL_Surface* s = IMG_Load(texture.c_str());
        if (!s) {
            problem("BROKEN texture " + texture + ": " + IMG_GetError());
            return;
        }
        // A width of 0 means the list states no texture size, so there is nothing to compare.
        if (fl->width && (s->w != fl->width || s->h != fl->height)) {
            problem("WRONG SIZE texture of " + it.file + ": " + std::to_string(s->w) + "x" + std::to_string(s->h) +
                    ", the frame list says " + std::to_string(fl->width) + "x" + std::to_string(fl->height));
        }
        // Frames are held to the size of the loaded picture, not the size the list claims. Aliases
        // have entries of their own, so a bad frame is reported under each of its names.
        for (const auto& kv : fl->frames) {
            if (!engine::frameLiesInside(kv.second.read, s->w, s->h)) {
                problem("BROKEN frame " + it.file + " > " + kv.first + ": outside its texture");
            }
        }
        SDL_FreeSurface(s);
    }

    void checkFrame(const pack::Item& it) {
        std::string plist = path(it.file + ".plist");
        // Sheets::get() is asked only when the file exists, so a missing sheet is not recorded as
        // a failed read.
        const FrameList* fl = fs::is_regular_file(plist) ? sheets.get(plist) : nullptr;
        if (!fl) {
            problem("MISSING frame " + it.file + " > " + it.frame + " (no readable sheet)");
            return;
        }
        auto f = fl->frames.find(it.frame);
        if (f == fl->frames.end()) {
            problem("MISSING frame " + it.file + " > " + it.frame);
            return;
        }
        // The untrimmed size is compared: a 100x80 picture stored as a trimmed 90x70 frame still
        // matches a manifest that says 100x80.
        if (f->second.sourceW != it.width || f->second.sourceH != it.height) {
            problem("WRONG SIZE frame " + it.file + " > " + it.frame + ": " + std::to_string(f->second.sourceW) + "x" +
                    std::to_string(f->second.sourceH) + ", expected " + std::to_string(it.width) + "x" +
                    std::to_string(it.height));
        }
    }

    // Reads a data file as the game reads it, refusing what its reader refuses.
    bool parseJson(const std::string& rel, rapidjson::Document& d) {
        std::string text;
        if (!pack::readFile(path(rel), text)) {
            problem("MISSING data " + rel);
            return false;
        }
        // An empty string means the text was parsed; otherwise it is the reason, already written
        // for a reader.
        const std::string unreadable = GameDataCheck::parse(d, text, rel);
        if (!unreadable.empty()) {
            problem("BROKEN data " + unreadable);
            return false;
        }
        return true;
    }

    // The game's own check of its game data, run as the game runs it at load on each screen profile it may be
    // started on. Data the game refuses stops it there, so nothing more is read from it.
    bool gameAccepts(const std::string& file, const rapidjson::Document& d, const pack::Pack& pk) {
        std::vector<std::pair<std::string, std::string>> refused; // problem, profiles; in the order found
        // The profile's position in the pack is the number the game's check takes, so the order of
        // the profiles matters.
        for (size_t pi = 0; pi < pk.profiles.size(); ++pi) {
            ++res.checked;
            const std::string found = GameDataCheck::checkGameData(d, static_cast<int>(pi));
            if (found.empty()) {
                continue;
            }
            // The same message on several profiles becomes one line: a fault found on two of them
            // is printed once with both names joined by a comma.
            auto same = std::find_if(refused.begin(), refused.end(), [&](const auto& r) { return r.first == found; });
            if (same == refused.end()) {
                refused.emplace_back(found, pk.profiles[pi].name);
            } else {
                same->second += ", " + pk.profiles[pi].name;
            }
        }
        for (const auto& r : refused) {
            problem("BROKEN data " + file + " on " + r.second + ": " + r.first);
        }
        return refused.empty();
    }

    // Everything the game data names must be in the pack where the game will look.
    void checkGameData(const pack::Item& it, const pack::Pack& pk) {
        rapidjson::Document d;
        // The code below reads members and types without testing them, which rapidjson does not
        // allow on a missing member or a wrong type. Both checks must pass first, and the parse
        // has to come before the game's check because it fills `d`.
        if (!parseJson(it.file, d) || !gameAccepts(it.file, d, pk)) {
            return;
        }
        const pack::Edition* ed = nullptr;
        for (const auto& e : pk.editions) {
            if (e.code == it.edition) {
                ed = &e;
            }
        }
        if (!ed) {
            problem("BROKEN data " + it.file + ": no edition \"" + it.edition + "\" in the pack's sources");
            return;
        }
        // Screens and profiles are paired by position further down, so unequal counts have to stop
        // here, before a screen is read for a profile that has none.
        if (d["screens"].Size() != pk.profiles.size()) {
            problem("BROKEN data " + it.file + ": " + std::to_string(d["screens"].Size()) + " screens for " +
                    std::to_string(pk.profiles.size()) + " profiles");
            return;
        }
        // Frames named by the levels are the same for all profiles and are gathered once; each
        // profile then adds the names from its own screen.
        std::vector<std::string> frames;
        std::vector<std::string> sounds;
        for (const auto& g : d["gameLevels"].GetArray()) {
            frames.push_back(g.GetString());
        }
        if (d["gameLevels"].Size() < 6) {
            problem("BROKEN data " + it.file + ": fewer than 6 score-strip pictures");
        }
        // The names the sound controller plays, in every accent.
        const int code = rules::editionCodeForName(ed->code);
        for (int accent = 0; accent < rules::kAccentCount; ++accent) {
            for (const auto& p : d["praises"].GetArray()) {
                sounds.push_back(rules::speechFolder(rules::Speech::Praises, accent) + p.GetString());
            }
        }
        checkPhonicsOrder(it.file, d["levels"], ed->anyLetterOrder);
        for (const auto& l : d["levels"].GetArray()) {
            for (const auto& w : l["words"].GetArray()) {
                frames.push_back(w["image"].GetString());
                // The file name itself can change with accent and edition, not just the folder:
                // "dog.ogg" becomes "dog.mp3" for British in 1A. Hence the rule is asked once per
                // accent.
                for (int accent = 0; accent < rules::kAccentCount; ++accent) {
                    sounds.push_back(rules::speechFolder(rules::Speech::Words, accent) +
                                     rules::wordSoundName(w["sound"].GetString(), accent, code));
                }
                // Each component has its own sound, so "sh" asks for "sh.mp3" once per accent and
                // not for "s" and "h".
                for (const auto& c : w["components"].GetArray()) {
                    for (int accent = 0; accent < rules::kAccentCount; ++accent) {
                        sounds.push_back(rules::speechFolder(rules::Speech::Letters, accent) +
                                         rules::letterSoundName(c.GetString()));
                    }
                }
            }
        }
        for (const auto& s : sounds) {
            ++res.checked;
            // Sounds are looked up under the first profile alone, while the frames below are
            // looked up for each profile. A name used by several words is counted, and reported if
            // missing, once per use.
            if (!findFile(*ed, pk.profiles.front().name, s)) {
                problem("MISSING " + s + " (named by " + it.file + ")");
            }
        }
        for (size_t pi = 0; pi < pk.profiles.size(); ++pi) {
            const pack::Profile& prof = pk.profiles[pi];
            const rapidjson::Value& a = d["screens"][static_cast<rapidjson::SizeType>(pi)]["anchors"];
            // A copy, so that one profile's button names do not carry over into the next one's
            // list.
            std::vector<std::string> names = frames;
            for (const auto& lv : a["levels"].GetArray()) {
                std::string img = lv["imagename"].GetString();
                names.push_back(img);
                names.push_back(rules::pressedFrameName(img));
                names.push_back(lv["numbername"].GetString());
                // An empty shadow name means the button has no shadow, so there is no frame to
                // look for.
                if (lv["shadowname"].GetStringLength()) {
                    names.push_back(lv["shadowname"].GetString());
                }
                checkOnScreen(it.file, prof, lv["x"].GetInt(), lv["y"].GetInt());
            }
            if (a["gameobject"]["imagename"].GetStringLength()) {
                names.push_back(a["gameobject"]["imagename"].GetString());
            }
            for (const rules::AnchorKeys& k :
                 {rules::kWordPictureAnchor, rules::kScoreStripAnchor, rules::kAnswerButtonAnchors[0],
                  rules::kAnswerButtonAnchors[1], rules::kAnswerButtonAnchors[2]}) {
                // Tests the anchor point alone; how far a picture reaches around it is the
                // business of the layout checks below.
                checkOnScreen(it.file, prof, a[k.x].GetInt(), a[k.y].GetInt());
            }
            for (const auto& n : names) {
                ++res.checked;
                if (!findFrame(*ed, prof.name, n)) {
                    problem("MISSING frame " + n + " for " + prof.name + " (named by " + it.file + ")");
                }
            }
            checkMenuLayout(it.file, *ed, prof, d["screens"][static_cast<rapidjson::SizeType>(pi)]);
            checkOverlays(*ed, prof);
            // The result is handed to checkLetterContrast(), so the row has to be measured first:
            // a band that is already reported is then not reported again letter by letter.
            const std::vector<bool> rowReported =
                checkLetterRow(it.file, *ed, prof, d["screens"][static_cast<rapidjson::SizeType>(pi)], d["levels"]);
            checkLetterContrast(*ed, prof, d["screens"][static_cast<rapidjson::SizeType>(pi)], d["levels"],
                                rowReported);
        }
    }

    // Each level's words are read with the letters taught up to that level, and the wrong answers its buttons will
    // offer (a word's neighbours in its level) are one sound from the word.
    void checkPhonicsOrder(const std::string& file, const rapidjson::Value& levels, bool anyLetterOrder) {
        // Indexed like the game data's levels, so position 0 is level 1 and the level numbers in
        // the problem lines agree.
        std::vector<rules::CourseLevel> course;
        for (rapidjson::SizeType li = 0; li < levels.Size(); ++li) {
            const rapidjson::Value& l = levels[li];
            if (!l.IsObject() || !l.HasMember("words") || !l["words"].IsArray()) {
                continue; // reported by the game data's own check
            }
            for (const auto& w : l["words"].GetArray()) {
                if (!w.IsObject() || !w.HasMember("word") || !w["word"].IsString() || !w.HasMember("components") ||
                    !w["components"].IsArray()) {
                    continue;
                }
                ++res.checked;
                const std::string word = w["word"].GetString();
                std::vector<std::string> components;
                for (const auto& c : w["components"].GetArray()) {
                    // Components that are not strings are left out here; the word is still judged
                    // by the others.
                    if (c.IsString()) {
                        components.push_back(c.GetString());
                    }
                }
                const std::string level = "level " + std::to_string(li + 1);
                // An edition with free letter order skips this test and the neighbour test after
                // the loop, but its words still count as checked.
                const std::string untaught =
                    anyLetterOrder ? std::string() : rules::untaughtIn(components, static_cast<int>(li));
                if (!untaught.empty()) {
                    problem("UNTAUGHT \"" + word + "\" in " + level + ": " + untaught + " (in " + file + ")");
                }
                // Grows the course when a level's first usable word turns up. If an earlier level
                // had none, it stays as an empty entry, so that level 3 is still stored at
                // position 2.
                if (course.size() <= li) {
                    course.resize(li + 1);
                    course[li].name = l.HasMember("name") && l["name"].IsString() ? l["name"].GetString() : "";
                }
                course[li].words.push_back(components);
            }
        }
        // The wrong answers the game will offer, as it reads them from the game data.
        if (!anyLetterOrder) {
            // Run once after the loop, since a word's neighbours and the share over all levels
            // need the whole course.
            for (const std::string& p : rules::courseProblems(course)) {
                problem("NEIGHBOURS " + p + " (in " + file + ")");
            }
        }
    }

    // The main menu's pictures where the game data puts them, at the sizes of the frames the game will find.
    void checkMenuLayout(const std::string& file, const pack::Edition& ed, const pack::Profile& prof,
                         const rapidjson::Value& screen) {
        ++res.checked;
        // Gives the layout a frame's untrimmed size. On false, `w` and `h` are left as they were
        // and the layout has to do without that frame.
        auto size = [&](const std::string& frame, double& w, double& h) {
            FrameRect f;
            if (!frameSize(ed, prof.name, frame, f)) {
                return false; // reported as a missing frame
            }
            w = f.sourceW;
            h = f.sourceH;
            return true;
        };
        auto ink = [&](const std::string& frame, pack::Area& drawn) { return inkOf(ed, prof.name, frame, drawn); };
        // The layout is built once for this profile and then judged by two sets of rules, whose
        // lines are merged so they share one wording below.
        MenuLayout layout = menuLayout(screen["anchors"], ed.code, prof.width, prof.height, size, ink);
        std::vector<std::string> lines = menuProblems(layout);
        for (const auto& line : menuRowProblems(layout)) {
            lines.push_back(line);
        }
        for (const auto& line : lines) {
            problem(kindOf(line) + " on the main menu of " + prof.name + ": " + line + " (placed by " + file + ")");
        }
        // The screen in play is measured from the same anchors and frame sizes, but its problem
        // lines also name the edition.
        GameplayLayout play = gameplayLayout(screen["anchors"], ed.code, prof.width, prof.height, size);
        for (const auto& line : gameplayProblems(play)) {
            problem(kindOf(line) + " in play on " + prof.name + " in " + ed.code + ": " + line + " (placed by " + file +
                    ")");
        }
    }

    // Sorts a line by its wording: " overlaps " or " flashes over " makes it OVERLAP, anything
    // else LAYOUT. Rewording those phrases where the layout rules write them would change the
    // label here.
    static std::string kindOf(const std::string& line) {
        return line.find(" overlaps ") != std::string::npos || line.find(" flashes over ") != std::string::npos
                   ? "OVERLAP"
                   : "LAYOUT";
    }

    // The bounds of a frame's pixels that are not fully clear, read from its sheet's texture.
    bool inkOf(const pack::Edition& ed, const std::string& profile, const std::string& name, pack::Area& drawn) {
        std::string plist;
        FrameRect f;
        // The scan below reads the texture upright and in full, so a rotated or trimmed frame is
        // refused: its stored pixels do not lie where the drawn ones do.
        if (!locateFrame(ed, profile, name, plist, f) || f.rotated || f.sourceW != f.w || f.sourceH != f.h) {
            return false;
        }
        // Not null here: locateFrame() has just found the frame in this list, and loaded lists
        // stay in memory.
        const FrameList* fl = sheets.get(plist);
        const std::string texture = (fs::path(plist).parent_path() / fl->texture).string();
        auto cached = textures.find(texture);
        // Each texture is decoded and converted once and then kept. A failed load is kept as null,
        // so the file is not tried again for the next frame.
        if (cached == textures.end()) {
            SDL_Surface* loaded = IMG_Load(texture.c_str());
            SDL_Surface* rgba = loaded ? SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0) : nullptr;
            if (loaded) {
                SDL_FreeSurface(loaded);
            }
            cached = textures
                         .emplace(texture, std::shared_ptr<SDL_Surface>(rgba,
                                                                        [](SDL_Surface* s) {
                                                                            // A shared_ptr made from a null pointer and a
                                                                            // deleter still calls the deleter, so this is
                                                                            // reached for a failed load too.
                                                                            if (s) {
                                                                                SDL_FreeSurface(s);
                                                                            }
                                                                        }))
                         .first;
        }
        SDL_Surface* t = cached->second.get();
        // Keeps the scan inside the texture when the list places a frame beyond its edge.
        if (!t || f.x < 0 || f.y < 0 || f.x + f.w > t->w || f.y + f.h > t->h) {
            return false;
        }
        // The bounds start inside out, so the first drawn pixel sets all four and x1 still at -1
        // means none was found. In a frame 10 rows high with ink in rows 2 to 4, y0 is 2 and y1 is
        // 4, which gives a bottom of 5 and a top of 8 counted upwards.
        int x0 = f.w, y0 = f.h, x1 = -1, y1 = -1;
        for (int y = 0; y < f.h; ++y) {
            const Uint8* row = static_cast<const Uint8*>(t->pixels) + (f.y + y) * t->pitch + f.x * 4;
            for (int x = 0; x < f.w; ++x) {
                // Alpha of 8 or less counts as clear, so a faint fringe does not widen the bounds.
                if (row[x * 4 + 3] > 8) {
                    x0 = std::min(x0, x), y0 = std::min(y0, y), x1 = std::max(x1, x), y1 = std::max(y1, y);
                }
            }
        }
        if (x1 < 0) {
            // A frame with no ink is a valid answer: an empty area and true, unlike the false for
            // one that cannot be read.
            drawn = {0, 0, 0, 0};
            return true;
        }
        // Texture rows count down; the frame's own units count up from its lower-left corner.
        drawn = {static_cast<double>(x0), static_cast<double>(f.h - 1 - y1), static_cast<double>(x1 + 1),
                 static_cast<double>(f.h - y0)};
        return true;
    }

    // The settings panel and the three pages as the overlays build them, at the sizes of the frames the game
    // will find, and the panel's captions against the panel behind them.
    void checkOverlays(const pack::Edition& ed, const pack::Profile& prof) {
        // As in checkMenuLayout(): untrimmed sizes, with false for a frame that is not found.
        auto size = [&](const std::string& frame, double& w, double& h) {
            FrameRect f;
            if (!frameSize(ed, prof.name, frame, f)) {
                return false; // reported as a missing frame
            }
            w = f.sourceW;
            h = f.sourceH;
            return true;
        };
        for (const OverlayLayout& o : overlayLayouts(prof.width, prof.height, size)) {
            ++res.checked;
            for (const auto& line : overlayProblems(o, prof.height)) {
                problem("LAYOUT of the " + o.name + " overlay on " + prof.name + " in " + ed.code + ": " + line);
            }
            // The panel is the one overlay whose captions are frames laid over a picture, and the
            // contrast is measured from those two.
            if (o.name == "settings") {
                checkCaptionContrast(ed, prof, o);
            }
        }
    }

    void checkCaptionContrast(const pack::Edition& ed, const pack::Profile& prof, const OverlayLayout& o) {
        // Compares the median luminance of a caption's pixels with the median of the panel pixels
        // straight behind them. Medians keep a few odd pixels, such as an outline, from deciding
        // the result.
        FrameRect panelRect;
        SDL_Surface* panel = framePicture(ed, prof, "settingsBackground.png", panelRect);
        if (!panel) {
            return;
        }
        // The two lists are read in step, and the loop ends with the shorter one.
        for (std::size_t i = 0; i < o.captions.size() && i < o.captionFrames.size(); ++i) {
            ++res.checked;
            FrameRect captionRect;
            SDL_Surface* caption = framePicture(ed, prof, o.captionFrames[i], captionRect);
            if (!caption) {
                continue;
            }
            const pack::Area& at = o.captions[i].area;
            std::vector<double> ink, ground;
            for (int py = 0; py < captionRect.h; ++py) {
                for (int px = 0; px < captionRect.w; ++px) {
                    const Uint8* c = pixel(caption, captionRect, px, py);
                    // Pixels less than half opaque are left out: they mix with the panel and would
                    // count as ink of a colour nobody sees.
                    if (!c || c[3] < 128) {
                        continue;
                    }
                    ink.push_back(relativeLuminance(c[0], c[1], c[2]));
                    // The same design point on the panel, whose rows count down from its top.
                    const int qx = static_cast<int>(std::floor(at.left + px + 0.5 - o.frame.left));
                    // The 0.5 aims at the pixel's centre. With the caption's top at 100 and the
                    // panel's at 300, caption row 0 lies at height 99.5 and falls on panel row
                    // floor(200.5) = 200.
                    const int qy = static_cast<int>(std::floor(o.frame.top - (at.top - py - 0.5)));
                    const Uint8* g = pixel(panel, panelRect, qx, qy);
                    // Points beyond the panel add no ground, so the two lists can differ in
                    // length; the medians do not need pairs.
                    if (g) {
                        ground.push_back(relativeLuminance(g[0], g[1], g[2]));
                    }
                }
            }
            SDL_UnlockSurface(caption);
            SDL_FreeSurface(caption);
            // Must come before the medians, which read an element and so need at least one value
            // in each list.
            if (ink.empty() || ground.empty()) {
                problem("ILLEGIBLE " + o.captionFrames[i] + " on " + prof.name + " in " + ed.code +
                        ": the caption shows no text over the panel");
                continue;
            }
            auto median = [](std::vector<double>& v) {
                // Sorts only as far as needed to place the middle value; of four values it takes
                // the third smallest. The list is left reordered, which is harmless because each
                // one is used once.
                std::nth_element(v.begin(), v.begin() + static_cast<std::ptrdiff_t>(v.size() / 2), v.end());
                return v[v.size() / 2];
            };
            const double ratio = contrastRatio(median(ink), median(ground));
            if (ratio < kMinCaptionContrast) {
                char line[200];
                std::snprintf(line, sizeof line, "%s reads %.2f:1 against the panel, under %.1f:1",
                              o.captionFrames[i].c_str(), ratio, kMinCaptionContrast);
                problem("LOW CONTRAST in the settings overlay of " + prof.name + " in " + ed.code + ": " + line);
            }
        }
        // framePicture() hands the surface over locked, so it is unlocked before it is freed; the
        // early return above had no surface to release.
        SDL_UnlockSurface(panel);
        SDL_FreeSurface(panel);
    }

    // The texture of a frame as RGBA, locked; null when it cannot be sampled (rotated or trimmed frames are
    // reported; a missing frame or texture is reported elsewhere). The caller unlocks and frees it.
    SDL_Surface* framePicture(const pack::Edition& ed, const pack::Profile& prof, const std::string& name,
                              FrameRect& f) {
        std::string plist;
        if (!locateFrame(ed, prof.name, name, plist, f)) {
            return nullptr;
        }
        // This one is reported, unlike a missing frame, because no other check would tell that the
        // contrast went unmeasured.
        if (f.rotated || f.w != f.sourceW || f.h != f.sourceH) {
            problem("UNCHECKED contrast on " + prof.name + " in " + ed.code + ": " + name +
                    " is a rotated or trimmed frame, which the audit does not sample");
            return nullptr;
        }
        const FrameList* fl = sheets.get(plist);
        const std::string texture = (fs::path(plist).parent_path() / fl->texture).string();
        SDL_Surface* loaded = IMG_Load(texture.c_str());
        // One fixed pixel layout lets pixel() find R, G, B and A by position, whatever format the
        // file had.
        SDL_Surface* s = loaded ? SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0) : nullptr;
        if (loaded) {
            SDL_FreeSurface(loaded);
        }
        if (s) {
            SDL_LockSurface(s);
        }
        return s;
    }

    // Pixel (px, py) of a frame, counted from its top-left corner; null outside the frame or the texture.
    static const Uint8* pixel(SDL_Surface* s, const FrameRect& f, int px, int py) {
        // Both limits are needed: the frame's size keeps the read away from neighbouring frames in
        // the sheet, and the texture's size keeps it inside the pixel memory.
        if (px < 0 || py < 0 || px >= f.w || py >= f.h || f.x + px >= s->w || f.y + py >= s->h) {
            return nullptr;
        }
        return static_cast<const Uint8*>(s->pixels) + (f.y + py) * s->pitch + (f.x + px) * 4;
    }

    // The band of the play background where the letter row of any word of the edition stands, measured against
    // the row's black and grey. Returns, per ink, whether the band was reported.
    std::vector<bool> checkLetterRow(const std::string& file, const pack::Edition& ed, const pack::Profile& prof,
                                     const rapidjson::Value& screen, const rapidjson::Value& levels) {
        // One flag per ink. False also stands for a band that could not be measured, so the
        // letters are then still reported one by one.
        std::vector<bool> reported(letterRowInks().size(), false);
        std::string fontPath;
        if (!locateFile(ed, prof.name, rules::kLetterFont, fontPath)) {
            return reported; // reported as a missing font
        }
        // The font is opened at the rounded size from the game data, at least 1, since a size of 0
        // is no use for measuring.
        const int points = std::max(1, static_cast<int>(std::lround(screen["fontSizeInstruction"].GetDouble())));
        TTF_Font* font = TTF_OpenFont(fontPath.c_str(), points);
        if (!font) {
            return reported; // reported as a broken font
        }
        // Widths come from the real font, so the boxes follow the letters as they are drawn.
        auto width = [font](const std::string& text) {
            int w = 0, h = 0;
            TTF_SizeUTF8(font, text.c_str(), &w, &h);
            return static_cast<double>(w);
        };
        const double lineHeight = TTF_FontHeight(font);
        const bool shiftsLastLetter = rules::editionRow(rules::editionCodeForName(ed.code)).shiftsLastLetter;
        // Starts inside out, so the first box sets all four sides. If no word adds a box, left
        // stays above right and the test after the loop returns.
        pack::Area band{1e9, 1e9, -1e9, -1e9};
        for (const auto& l : levels.GetArray()) {
            for (const auto& w : l["words"].GetArray()) {
                std::vector<std::string> components;
                for (const auto& c : w["components"].GetArray()) {
                    components.push_back(c.GetString());
                }
                // The band grows to hold the boxes of all words of all levels, so one measurement
                // covers wherever a letter of the edition may stand.
                for (const auto& b : letterRowBoxes(components, prof.width, lineHeight, shiftsLastLetter, width)) {
                    band = {std::min(band.left, b.left), std::min(band.bottom, b.bottom), std::max(band.right, b.right),
                            std::max(band.top, b.top)};
                }
            }
        }
        TTF_CloseFont(font);
        if (band.left > band.right) {
            return reported;
        }
        std::vector<double> ground;
        if (!groundLuminances(ed, prof, band, ground)) {
            return reported;
        }
        char where[96];
        std::snprintf(where, sizeof where, "x %.0f to %.0f, y %.0f to %.0f", band.left, band.right, band.bottom,
                      band.top);
        // The ground is sampled once and judged against each ink in turn, as a ground that suits
        // the black may not suit the grey.
        for (std::size_t i = 0; i < letterRowInks().size(); ++i) {
            const InkRule& ink = letterRowInks()[i];
            ++res.checked;
            BandContrast m = measureBand(ground, ink);
            // A small share of poor ground is tolerated. shareBelow is a fraction, which is why it
            // is multiplied by 100 for the message.
            if (m.shareBelow > kContrastTolerance) {
                reported[i] = true;
                char line[256];
                std::snprintf(line, sizeof line,
                              "%.0f%% of the ground under the letter row (%s) gives %s letters less than %.1f:1 "
                              "(median %.2f:1, worst %.2f:1)",
                              m.shareBelow * 100, where, ink.name, ink.minimum, m.typical, m.worst);
                problem("LOW CONTRAST on the play background of " + prof.name + " in " + ed.code + ": " + line +
                        " (row from " + file + ")");
            }
        }
        return reported;
    }

    // Relative luminance of each design pixel of `band` as the play background shows it: the frame centred on
    // the screen, black where it does not reach.
    bool groundLuminances(const pack::Edition& ed, const pack::Profile& prof, const pack::Area& band,
                          std::vector<double>& out) {
        const std::string name = rules::kBackgroundFrame;
        std::string plist;
        FrameRect f;
        if (!locateFrame(ed, prof.name, name, plist, f)) {
            return false; // reported as a missing frame
        }
        // The samples are taken straight from the texture, so the frame has to lie there upright
        // and untrimmed.
        if (f.rotated || f.w != f.sourceW || f.h != f.sourceH) {
            problem("UNCHECKED contrast on " + prof.name + " in " + ed.code + ": " + name +
                    " is a rotated or trimmed frame, which the audit does not sample");
            return false;
        }
        const FrameList* fl = sheets.get(plist);
        std::string texture = (fs::path(plist).parent_path() / fl->texture).string();
        SDL_Surface* loaded = IMG_Load(texture.c_str());
        SDL_Surface* s = loaded ? SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0) : nullptr;
        if (loaded) {
            SDL_FreeSurface(loaded);
        }
        if (!s) {
            return false; // reported as a broken texture
        }
        // Centring can put an edge off the screen: a frame 1200 wide on a screen 1024 wide has its
        // left at 512 - 600 = -88, so the screen's first column shows the frame's column 88.
        const double left = prof.width / 2.0 - f.w / 2.0, top = prof.height / 2.0 + f.h / 2.0;
        // Rounding outwards takes in pixels the band only partly covers, and the limits keep the
        // scan to what is on the screen.
        const int x0 = std::max(0, static_cast<int>(std::floor(band.left)));
        const int x1 = std::min(prof.width, static_cast<int>(std::ceil(band.right)));
        const int y0 = std::max(0, static_cast<int>(std::floor(band.bottom)));
        const int y1 = std::min(prof.height, static_cast<int>(std::ceil(band.top)));
        SDL_LockSurface(s);
        for (int y = y0; y < y1; ++y) {
            for (int x = x0; x < x1; ++x) {
                // Design pixel (x, y) counts up from the bottom; the frame's rows count down from its top.
                const int px = static_cast<int>(std::floor(x + 0.5 - left));
                const int py = static_cast<int>(std::floor(top - (y + 0.5)));
                if (px < 0 || py < 0 || px >= f.w || py >= f.h || f.x + px >= s->w || f.y + py >= s->h) {
                    // Screen pixels the picture does not reach are counted as luminance 0, so a
                    // background that is too small affects the result.
                    out.push_back(0);
                    continue;
                }
                const Uint8* p = static_cast<const Uint8*>(s->pixels) + (f.y + py) * s->pitch + (f.x + px) * 4;
                out.push_back(relativeLuminance(p[0], p[1], p[2]));
            }
        }
        SDL_UnlockSurface(s);
        SDL_FreeSurface(s);
        return true;
    }

    // The lowest contrast found so far of each ink in an edition, and where.
    struct Lowest {
        // Means something only when `where` is set: an empty `where` marks an ink that has not
        // been measured, and the 0 is then no contrast at all.
        double ratio = 0;
        std::string where;
    };
    // By edition code, with one entry per ink in the order of letterRowInks(). Filled by
    // measureWords() and printed by noteLowestContrast().
    std::map<std::string, std::vector<Lowest>> lowest;

    void noteLowest(const std::string& edition, std::size_t ink, double ratio, const std::string& where) {
        std::vector<Lowest>& l = lowest[edition];
        // Makes the entries on an edition's first call and changes nothing on later ones.
        l.resize(letterRowInks().size());
        if (l[ink].where.empty() || ratio < l[ink].ratio) {
            l[ink] = {ratio, where};
        }
    }

    // The letters of a shown text as the game's labels draw them (the same font, size and renderer).
    static GlyphMask glyphs(TTF_Font* font, const std::string& text) {
        // Keeps only the alpha of each pixel, row by row from the top, so the white used for
        // drawing does not matter; the ink is applied when the mask is measured. If the text
        // cannot be drawn, the mask goes back as it was made.
        GlyphMask m;
        const SDL_Color white{255, 255, 255, 255};
        SDL_Surface* drawn = TTF_RenderUTF8_Blended(font, text.c_str(), white);
        SDL_Surface* s = drawn ? SDL_ConvertSurfaceFormat(drawn, SDL_PIXELFORMAT_RGBA32, 0) : nullptr;
        if (drawn) {
            SDL_FreeSurface(drawn);
        }
        if (!s) {
            return m;
        }
        SDL_LockSurface(s);
        m.width = s->w;
        m.height = s->h;
        for (int y = 0; y < s->h; ++y) {
            for (int x = 0; x < s->w; ++x) {
                m.coverage.push_back(static_cast<const Uint8*>(s->pixels)[y * s->pitch + x * 4 + 3]);
            }
        }
        SDL_UnlockSurface(s);
        SDL_FreeSurface(s);
        return m;
    }

    // Every word of a level spelled as the game spells it, row centred on `centreX` at height `y` (or at 0.6 of
    // the first label's height when `y` is negative: the turn's letter row), each label in its ink measured
    // against `ground`. Records the lowest contrast per ink in the edition; returns it per ink.
    std::vector<Lowest> measureWords(const pack::Edition& ed, const std::string& what, TTF_Font* font,
                                     const rapidjson::Value& words, double centreX, double y,
                                     const std::function<double(double, double)>& ground) {
        // Collects this call's own lowest values, while noteLowest() keeps those of the whole
        // edition.
        std::vector<Lowest> worst(letterRowInks().size());
        for (const auto& w : words.GetArray()) {
            std::vector<std::string> components;
            std::string word;
            for (const auto& c : w["components"].GetArray()) {
                components.push_back(c.GetString());
                word += c.GetString();
            }
            // The code below takes the last component and the first mask, so a word without
            // components has to be passed over.
            if (components.empty()) {
                continue;
            }
            std::vector<GlyphMask> masks;
            std::vector<float> widths;
            for (const auto& c : components) {
                // What is drawn is the shown text, not the component: "igh" is measured as "ig",
                // and its width decides where the neighbours stand.
                masks.push_back(glyphs(font, rules::shownText(c)));
                widths.push_back(static_cast<float>(masks.back().width));
            }
            // Uses the game's own rule with the number of components, so "d u ck" counts as three
            // whatever its number of letters.
            const bool shift =
                rules::shiftsLast(rules::editionCodeForName(ed.code), static_cast<int>(components.size()),
                                  rules::shownText(components.back()));
            const std::vector<float> centres = rules::letterCentres(widths, static_cast<float>(centreX), shift);
            // A height of 0 or more is taken as given; a negative one asks for the turn's letter
            // row, whose height follows from the first label.
            const double rowY = y >= 0 ? y : rules::letterRowY(static_cast<float>(masks.front().height));
            for (std::size_t i = 0; i < masks.size(); ++i) {
                // The inks take turns along the word and start afresh with each word, so its first
                // letter is always in the first ink.
                const std::size_t ink = i % letterRowInks().size();
                const GlyphContrast m = measureGlyphs(masks[i], centres[i], rowY, letterRowInks()[ink], ground);
                // A label without a measured pixel has no contrast to compare, and its value must
                // not pass for a low one.
                if (m.pixels == 0) {
                    continue;
                }
                const std::string where = what + " (\"" + word + "\")";
                if (worst[ink].where.empty() || m.lowest < worst[ink].ratio) {
                    worst[ink] = {m.lowest, where};
                }
                // Noted whether or not the contrast is good enough, since the closing notes give
                // the lowest value even when nothing is wrong.
                noteLowest(ed.code, ink, m.lowest, where);
            }
        }
        return worst;
    }

    // Gives at most one line per ink, naming the word where it was lowest. An ink with an empty
    // `where` was not used, as the second ink is not when all words have one component.
    void reportLow(const std::vector<Lowest>& worst, const std::string& context) {
        for (std::size_t ink = 0; ink < worst.size(); ++ink) {
            ++res.checked;
            const InkRule& rule = letterRowInks()[ink];
            if (!worst[ink].where.empty() && worst[ink].ratio < rule.minimum) {
                char line[128];
                std::snprintf(line, sizeof line, "%s letters read %.2f:1, under %.1f:1", rule.name, worst[ink].ratio,
                              rule.minimum);
                problem("LOW CONTRAST " + context + ": " + line + " at " + worst[ink].where);
            }
        }
    }

    // The letters of every word on each level's answer buttons, raised and pressed (the pressed face is also
    // the keyboard's highlight), and in the turn's letter row on the play background, against the pixels drawn
    // behind each letter. What a frame leaves clear counts as black behind it, the worst case for both inks.
    // The row's letters are reported only for an ink whose band under the row passed (the band holds them all).
    void checkLetterContrast(const pack::Edition& ed, const pack::Profile& prof, const rapidjson::Value& screen,
                             const rapidjson::Value& levels, const std::vector<bool>& rowReported) {
        std::string fontPath;
        if (!locateFile(ed, prof.name, rules::kLetterFont, fontPath)) {
            return; // reported as a missing font
        }
        auto open = [&](const char* size) {
            // The size as the game's labels round it.
            const long points = std::lround(screen[size].GetDouble());
            // The limits are applied before the cast to int, so an absurd size in the data cannot
            // overflow it.
            return TTF_OpenFont(fontPath.c_str(), static_cast<int>(std::clamp(points, 1L, 1000L)));
        };
        auto luminanceOf = [](SDL_Surface* s, const FrameRect& f, int px, int py) {
            const Uint8* c = pixel(s, f, px, py);
            if (!c) {
                // Outside the frame there is no picture, and black is taken as the ground.
                return 0.0;
            }
            // Blends a channel over black by its alpha: 200 at alpha 128 gives 200 * 128 / 255,
            // rounded to 100.
            auto over = [&](Uint8 v) { return static_cast<Uint8>(std::lround(v * c[3] / 255.0)); };
            return relativeLuminance(over(c[0]), over(c[1]), over(c[2]));
        };
        // If the font does not open, this part is left out; the manifest's font item reports a
        // broken font.
        if (TTF_Font* font = open("fontSizeRead")) {
            const int code = rules::editionCodeForName(ed.code);
            for (rapidjson::SizeType li = 0; li < levels.Size(); ++li) {
                // The frames are numbered from 0, so the first level uses gameButton0.png. The
                // raised and the pressed face are measured apart, because the letters stay the
                // same while the ground changes.
                for (const std::string& name : {rules::answerButtonFrame(static_cast<int>(li)),
                                                rules::answerButtonPressedFrame(static_cast<int>(li))}) {
                    FrameRect f;
                    SDL_Surface* face = framePicture(ed, prof, name, f);
                    if (!face) {
                        continue;
                    }
                    // The button's own units count up from its lower-left corner; the frame's rows count down.
                    auto ground = [&](double x, double y) {
                        // Turns a height into a row: on a face 80 high, y = 0.5 gives floor(79.5)
                        // = 79, the bottom row.
                        return luminanceOf(face, f, static_cast<int>(std::floor(x)),
                                           static_cast<int>(std::floor(f.h - y)));
                    };
                    // The row stands in the middle of the face at the edition's share of its
                    // height: with 1A's 0.6, a face 100 high has it at 60.
                    const std::vector<Lowest> worst =
                        measureWords(ed, name + " on " + prof.name, font, levels[li]["words"], f.sourceW / 2.0,
                                     f.sourceH * rules::buttonRowShare(code), ground);
                    reportLow(worst, "on the answer buttons of " + prof.name + " in " + ed.code);
                    SDL_UnlockSurface(face);
                    SDL_FreeSurface(face);
                }
            }
            TTF_CloseFont(font);
        }
        if (TTF_Font* font = open("fontSizeInstruction")) {
            FrameRect f;
            if (SDL_Surface* back = framePicture(ed, prof, rules::kBackgroundFrame, f)) {
                // The background stands centred on the screen.
                const double left = prof.width / 2.0 - f.w / 2.0, top = prof.height / 2.0 + f.h / 2.0;
                // The same centring as in groundLuminances(), but asked point by point for the
                // pixels behind each letter.
                auto ground = [&](double x, double y) {
                    return luminanceOf(back, f, static_cast<int>(std::floor(x - left)),
                                       static_cast<int>(std::floor(top - y)));
                };
                // Gathers the lowest value over all levels first, so a profile's letter row gives
                // one line per ink and not one per level.
                std::vector<Lowest> worst(letterRowInks().size());
                for (const auto& l : levels.GetArray()) {
                    // The -1 asks measureWords() for the letter row's own height.
                    const std::vector<Lowest> level = measureWords(ed, "the letter row on " + prof.name, font,
                                                                   l["words"], prof.width / 2.0, -1, ground);
                    for (std::size_t ink = 0; ink < worst.size(); ++ink) {
                        const bool lower = worst[ink].where.empty() || level[ink].ratio < worst[ink].ratio;
                        // An ink the level did not use has ratio 0, which would win as the lowest,
                        // so `where` is tested too. An ink whose band was already reported is left
                        // out of the problems but still reaches the notes.
                        if (!level[ink].where.empty() && lower && !rowReported[ink]) {
                            worst[ink] = level[ink];
                        }
                    }
                }
                reportLow(worst, "in the letter row of " + prof.name + " in " + ed.code);
                SDL_UnlockSurface(back);
                SDL_FreeSurface(back);
            }
            TTF_CloseFont(font);
        }
    }

    // Neighbouring components must still look like two inks.
    void checkInkSeparation() {
        ++res.checked;
        const std::vector<InkRule>& inks = letterRowInks();
        const double apart = contrastRatio(relativeLuminance(inks[0].r, inks[0].g, inks[0].b),
                                           relativeLuminance(inks[1].r, inks[1].g, inks[1].b));
        if (apart < kInkSeparation) {
            char line[160];
            std::snprintf(line, sizeof line,
                          "LOW CONTRAST between the letter inks: %s and %s stand %.2f:1 apart, under %.1f:1",
                          inks[0].name, inks[1].name, apart, kInkSeparation);
            problem(line);
        }
    }

    // One line per edition: the lowest contrast each ink reached anywhere a word is spelled.
    void noteLowestContrast() {
        // Reads what measureWords() noted, so it must run after runAll(). The map keeps the
        // editions in order of their codes, which keeps the notes in the same order from run to
        // run.
        for (const auto& [edition, inks] : lowest) {
            std::string line = "contrast in " + edition + ":";
            for (std::size_t ink = 0; ink < inks.size(); ++ink) {
                char part[64];
                std::snprintf(part, sizeof part, " %s lowest %.2f:1", letterRowInks()[ink].name, inks[ink].ratio);
                line += std::string(ink ? "," : "") + part + " (" + inks[ink].where + ")";
            }
            res.notes.push_back(line);
        }
    }

    void checkOnScreen(const std::string& file, const pack::Profile& p, int x, int y) {
        ++res.checked;
        // The edges belong to the screen: on a width of 1024, x = 1024 passes and 1025 does not.
        if (x < 0 || y < 0 || x > p.width || y > p.height) {
            problem("OFF SCREEN (" + std::to_string(x) + ", " + std::to_string(y) + ") on " + p.name + " in " + file);
        }
    }

    // The game's lookup: the first search folder that holds the file wins.
    bool locateFile(const pack::Edition& ed, const std::string& profile, const std::string& name, std::string& found) {
        for (const auto& folder : pack::searchOrder(ed, profile)) {
            fs::path p = fs::path(opt.pack) / folder / name;
            // Only regular files count, so a folder of the same name does not end the search.
            if (fs::is_regular_file(p)) {
                found = p.string();
                return true;
            }
        }
        return false;
    }
    bool findFile(const pack::Edition& ed, const std::string& profile, const std::string& name) {
        std::string found;
        return locateFile(ed, profile, name, found);
    }

    // A frame counts when a sheet reachable through the search folders lists it.
    bool locateFrame(const pack::Edition& ed, const std::string& profile, const std::string& name, std::string& plist,
                     FrameRect& frame) {
        for (const auto& folder : pack::searchOrder(ed, profile)) {
            // With the error code, a search folder that does not exist is passed over as empty;
            // without it the iterator would throw.
            std::error_code ec;
            // Looks at the folder's own files, not at subfolders. The entries come in no set
            // order, so a name listed by two sheets of one folder may be taken from either.
            for (const auto& e : fs::directory_iterator(fs::path(opt.pack) / folder, ec)) {
                if (e.path().extension() != ".plist") {
                    continue;
                }
                const FrameList* fl = sheets.get(e.path().string());
                // The default iterator only gives the expression a value when the list failed to
                // load; the next line tests `fl` first, so it is not compared.
                auto f = fl ? fl->frames.find(name) : std::map<std::string, FrameRect>::const_iterator();
                if (fl && f != fl->frames.end()) {
                    plist = e.path().string();
                    frame = f->second;
                    return true;
                }
            }
        }
        return false;
    }
    bool frameSize(const pack::Edition& ed, const std::string& profile, const std::string& name, FrameRect& frame) {
        std::string plist;
        return locateFrame(ed, profile, name, plist, frame);
    }
    bool findFrame(const pack::Edition& ed, const std::string& profile, const std::string& name) {
        FrameRect f;
        return frameSize(ed, profile, name, f);
    }

    // Looks up the names the game asked for while running, one per line, which catches names that
    // are built in code and stand in no data file.
    void checkAsked(const pack::Pack& pk) {
        std::string text;
        if (!pack::readFile(opt.asked, text)) {
            problem("MISSING the list of asked names " + opt.asked);
            return;
        }
        const pack::Edition* ed = nullptr;
        for (const auto& e : pk.editions) {
            if (e.code == opt.edition) {
                ed = &e;
            }
        }
        std::string profile = opt.profile.empty() ? pk.profiles.front().name : opt.profile;
        if (!ed) {
            problem("no edition \"" + opt.edition + "\" for the asked names (use --edition 1A..1D)");
            return;
        }
        // The game may ask for the same name many times; each is looked up and counted once.
        std::set<std::string> seen;
        size_t start = 0;
        while (start < text.size()) {
            size_t end = text.find('\n', start);
            // For a last line without a newline, `end` is npos: the rest of the text is taken and
            // `start` moves to the end, which finishes the loop.
            std::string name = text.substr(start, end == std::string::npos ? std::string::npos : end - start);
            start = end == std::string::npos ? text.size() : end + 1;
            // Drops the carriage return of a Windows line ending, which would otherwise be part of
            // the name.
            if (!name.empty() && name.back() == '\r') {
                name.pop_back();
            }
            if (name.empty() || !seen.insert(name).second) {
                continue;
            }
            ++res.checked;
            // A plain file is tried first; sheets are searched only for names that end like a
            // picture, since a sound cannot be a frame.
            if (findFile(*ed, profile, name) || (isPicture(name) && findFrame(*ed, profile, name))) {
                continue;
            }
            problem("NOT FOUND \"" + name + "\", asked by the game in " + ed->code + " on " + profile);
        }
    }

    // Every word picture of an edition as a parent sees it: level by level, each picture on white at the size
    // the game shows it, with its word underneath.
    void wordSheets(const pack::Pack& pk, const std::string& profile) {
        // Runs after contactSheets(), which creates the output folder and reports this font when
        // it is missing.
        TTF_Font* font = TTF_OpenFont(path("assets/fonts/Century-Gothic.ttf").c_str(), 26);
        if (!font) {
            return; // reported by the contact sheets
        }
        for (const auto& ed : pk.editions) {
            struct Cell {
                std::string label;
                SDL_Surface* picture; // owned
            };
            std::vector<std::vector<Cell>> rows;
            // The longest side of any picture in the edition. All cells share it, so pictures keep
            // their relative sizes on the sheet.
            int side = 0;
            for (size_t li = 0; li < ed.levels.size(); ++li) {
                std::vector<Cell> row;
                for (const auto& w : ed.levels[li].words) {
                    std::string plist;
                    FrameRect f;
                    if (!locateFrame(ed, profile, "word-" + w.word + ".png", plist, f)) {
                        continue; // reported as a missing frame
                    }
                    const FrameList* fl = sheets.get(plist);
                    SDL_Surface* t = IMG_Load((fs::path(plist).parent_path() / fl->texture).string().c_str());
                    if (!t) {
                        continue;
                    }
                    // A rotated frame lies on its side in the texture, so an upright 40x60 covers
                    // 60x40 there. The area is copied as it lies, without turning it back.
                    SDL_Rect r = {f.x, f.y, f.rotated ? f.h : f.w, f.rotated ? f.w : f.h};
                    SDL_Surface* pic = SDL_CreateRGBSurfaceWithFormat(0, r.w, r.h, 32, SDL_PIXELFORMAT_RGBA32);
                    // Copies colour and alpha unchanged. With blending on, half-clear edges would
                    // be darkened against the empty picture.
                    SDL_SetSurfaceBlendMode(t, SDL_BLENDMODE_NONE);
                    SDL_BlitSurface(t, &r, pic, nullptr);
                    SDL_FreeSurface(t);
                    side = std::max({side, r.w, r.h});
                    // The cell takes over the picture, which is freed once it has been drawn on
                    // the sheet.
                    row.push_back({std::to_string(li + 1) + ": " + w.word, pic});
                }
                // A level without pictures takes no row, and the level number in the labels keeps
                // the others recognisable.
                if (!row.empty()) {
                    rows.push_back(std::move(row));
                }
            }
            if (rows.empty()) {
                continue;
            }
            size_t cols = 0;
            for (const auto& r : rows) {
                cols = std::max(cols, r.size());
            }
            // A cell holds the square for the picture, a strip for the word and a margin all
            // round: with a side of 200 it is 224 wide and 260 high.
            const int pad = 12, label = 36, cw = side + 2 * pad, ch = side + label + 2 * pad;
            SDL_Surface* sheet = SDL_CreateRGBSurfaceWithFormat(
                0, static_cast<int>(cols) * cw, static_cast<int>(rows.size()) * ch, 32, SDL_PIXELFORMAT_RGBA32);
            SDL_FillRect(sheet, nullptr, SDL_MapRGBA(sheet->format, 255, 255, 255, 255));
            for (size_t ri = 0; ri < rows.size(); ++ri) {
                // Tints every second row, so that the levels can be told apart.
                if (ri % 2) {
                    SDL_Rect band = {0, static_cast<int>(ri) * ch, sheet->w, ch};
                    SDL_FillRect(sheet, &band, SDL_MapRGBA(sheet->format, 244, 244, 248, 255));
                }
                for (size_t ci = 0; ci < rows[ri].size(); ++ci) {
                    Cell& cell = rows[ri][ci];
                    const int x = static_cast<int>(ci) * cw, y = static_cast<int>(ri) * ch;
                    // Centres the picture in its square, so small and large ones line up along the
                    // row.
                    SDL_Rect dst = {x + (cw - cell.picture->w) / 2, y + pad + (side - cell.picture->h) / 2,
                                    cell.picture->w, cell.picture->h};
                    // Blending is wanted now, so that the white or tinted row shows through the
                    // clear parts.
                    SDL_SetSurfaceBlendMode(cell.picture, SDL_BLENDMODE_BLEND);
                    SDL_BlitSurface(cell.picture, nullptr, sheet, &dst);
                    SDL_FreeSurface(cell.picture);
                    SDL_Color ink = {30, 30, 40, 255};
                    SDL_Surface* ts = TTF_RenderUTF8_Blended(font, cell.label.c_str(), ink);
                    // A label that cannot be drawn is left out; the picture above it still
                    // appears.
                    if (ts) {
                        SDL_Rect td = {x + (cw - ts->w) / 2, y + pad + side + (label - ts->h) / 2, ts->w, ts->h};
                        SDL_BlitSurface(ts, nullptr, sheet, &td);
                        SDL_FreeSurface(ts);
                    }
                }
            }
            const std::string out = (fs::path(opt.contactDir) / ("words-" + ed.code + ".png")).string();
            if (IMG_SavePNG(sheet, out.c_str()) == 0) {
                res.written.push_back(out);
            } else {
                problem("cannot write the word sheet " + out + ": " + IMG_GetError());
            }
            SDL_FreeSurface(sheet);
        }
        TTF_CloseFont(font);
    }

    void contactSheets(const pack::Pack& pk) {
        std::string profile = opt.contactProfile.empty() ? pk.profiles.front().name : opt.contactProfile;
        std::string fontPath = path("assets/fonts/Century-Gothic.ttf");
        TTF_Font* font = TTF_OpenFont(fontPath.c_str(), 13);
        if (!font) {
            problem("MISSING the pack's font for the contact sheets: " + fontPath);
            return;
        }
        fs::create_directories(opt.contactDir);
        // The empty group gathers the items that belong to no edition; its sheet is named
        // "common".
        std::vector<std::string> groups = {""};
        for (const auto& e : pk.editions) {
            groups.push_back(e.code);
        }
        for (const auto& g : groups) {
            struct Cell {
                std::string label;
                SDL_Surface* picture = nullptr; // owned
                SDL_Rect src{};
            };
            std::vector<Cell> cells;
            // Local to one group and separate from the member of the same name: plain pointers,
            // freed after the sheet is drawn. A failed load stays as null, so it is not repeated
            // for each frame.
            std::map<std::string, SDL_Surface*> textures;
            for (const auto& it : pk.items) {
                // An item without a profile belongs to all of them and is kept; one made for
                // another profile is left out.
                if (it.edition != g || (!it.profile.empty() && it.profile != profile)) {
                    continue;
                }
                if (it.kind == "image") {
                    SDL_Surface* s = IMG_Load(path(it.file).c_str());
                    if (s) {
                        cells.push_back({fs::path(it.file).filename().string(), s, {0, 0, s->w, s->h}});
                    }
                } else if (it.kind == "frame") {
                    std::string plist = path(it.file + ".plist");
                    const FrameList* fl = fs::is_regular_file(plist) ? sheets.get(plist) : nullptr;
                    // Passed over without a word, because checkFrame() has already reported a
                    // missing sheet or frame.
                    if (!fl || !fl->frames.count(it.frame)) {
                        continue;
                    }
                    std::string tex = (fs::path(plist).parent_path() / fl->texture).string();
                    if (!textures.count(tex)) {
                        textures[tex] = IMG_Load(tex.c_str());
                    }
                    SDL_Surface* t = textures[tex];
                    if (!t) {
                        continue;
                    }
                    const FrameRect& f = fl->frames.at(it.frame);
                    SDL_Rect r = {f.x, f.y, f.rotated ? f.h : f.w, f.rotated ? f.w : f.h};
                    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, r.w, r.h, 32, SDL_PIXELFORMAT_RGBA32);
                    // Keeps the frame's alpha in the copy, so the checkerboard can show through it
                    // later.
                    SDL_SetSurfaceBlendMode(t, SDL_BLENDMODE_NONE);
                    SDL_BlitSurface(t, &r, s, nullptr);
                    cells.push_back({it.sheet + " > " + it.frame, s, {0, 0, r.w, r.h}});
                }
            }
            const int cw = 200, ch = 190, pic = 160, cols = 10;
            // Rounds up: 23 cells give (23 + 9) / 10 = 3 rows. An empty group gives 0, and the
            // sheet is then made one row high, because a picture needs some height.
            int rows = static_cast<int>((cells.size() + cols - 1) / cols);
            SDL_Surface* sheet =
                SDL_CreateRGBSurfaceWithFormat(0, cw * cols, std::max(1, rows) * ch, 32, SDL_PIXELFORMAT_RGBA32);
            SDL_FillRect(sheet, nullptr, SDL_MapRGBA(sheet->format, 236, 236, 240, 255));
            for (size_t i = 0; i < cells.size(); ++i) {
                int cx = static_cast<int>(i % cols) * cw, cy = static_cast<int>(i / cols) * ch;
                SDL_Rect bg = {cx + 4, cy + 4, cw - 8, pic + 4};
                // A checkerboard shows transparency.
                for (int yy = 0; yy < bg.h; yy += 10) {
                    for (int xx = 0; xx < bg.w; xx += 10) {
                        SDL_Rect sq = {bg.x + xx, bg.y + yy, std::min(10, bg.w - xx), std::min(10, bg.h - yy)};
                        // Both offsets are multiples of 10, so the squares alternate in both
                        // directions: (10 + 20) / 10 = 3 is odd and dark.
                        bool dark = ((xx + yy) / 10) % 2;
                        SDL_FillRect(
                            sheet, &sq,
                            SDL_MapRGBA(sheet->format, dark ? 200 : 225, dark ? 200 : 225, dark ? 205 : 230, 255));
                    }
                }
                SDL_Surface* p = cells[i].picture;
                // Shrinks to fit 188 by 160 and never enlarges: a 376x200 picture gets the smaller
                // of 0.5 and 0.8 and is drawn 188x100.
                double k = std::min({1.0, static_cast<double>(cw - 12) / p->w, static_cast<double>(pic) / p->h});
                SDL_Rect dst = {cx + (cw - static_cast<int>(p->w * k)) / 2,
                                cy + 6 + (pic - static_cast<int>(p->h * k)) / 2, static_cast<int>(p->w * k),
                                static_cast<int>(p->h * k)};
                SDL_SetSurfaceBlendMode(p, SDL_BLENDMODE_BLEND);
                SDL_BlitScaled(p, nullptr, sheet, &dst);
                std::string label = cells[i].label;
                // The size printed is that of the stored picture, not of the shrunken one on the
                // sheet.
                std::string size = std::to_string(p->w) + "x" + std::to_string(p->h);
                for (int line = 0; line < 2; ++line) {
                    std::string text = line == 0 ? label : size;
                    // Shortens a text from the front until it fits, because the end of a frame's
                    // name tells more. Each turn drops four characters and adds three dots, so
                    // "level1.png" becomes "...l1.png" and then "...1.png"; the loop ends at four
                    // characters at the latest.
                    while (text.size() > 4) {
                        int tw = 0, th = 0;
                        TTF_SizeUTF8(font, text.c_str(), &tw, &th);
                        if (tw <= cw - 6) {
                            break;
                        }
                        text = "..." + text.substr(4);
                    }
                    SDL_Color ink = {30, 30, 40, 255};
                    SDL_Surface* ts = TTF_RenderUTF8_Blended(font, text.c_str(), ink);
                    if (ts) {
                        SDL_Rect td = {cx + 3, cy + pic + 10 + line * 14, ts->w, ts->h};
                        SDL_BlitSurface(ts, nullptr, sheet, &td);
                        SDL_FreeSurface(ts);
                    }
                }
                // The cell's picture is its own copy or its own load, so freeing it leaves the
                // shared textures alone.
                SDL_FreeSurface(p);
            }
            for (auto& kv : textures) {
                if (kv.second) {
                    SDL_FreeSurface(kv.second);
                }
            }
            std::string out =
                (fs::path(opt.contactDir) / ("contact-" + (g.empty() ? std::string("common") : g) + ".png")).string();
            if (IMG_SavePNG(sheet, out.c_str()) == 0) {
                res.written.push_back(out);
            } else {
                problem("cannot write the contact sheet " + out + ": " + IMG_GetError());
            }
            SDL_FreeSurface(sheet);
        }
        TTF_CloseFont(font);
    }

    void runAll() {
        pack::Pack pk;
        std::string err;
        // Everything else is read from the manifest, so a broken one ends the audit with this
        // single problem.
        if (!pack::loadPack(opt.source, pk, err)) {
            problem("BROKEN manifest: " + err);
            return;
        }
        for (const auto& it : pk.items) {
            ++res.checked;
            if (it.kind == "sheet") {
                checkSheet(it);
            } else if (it.kind == "frame") {
                checkFrame(it);
            } else if (it.kind == "image") {
                // Tested before loading, so a missing picture is called missing and not broken.
                if (!fs::is_regular_file(path(it.file))) {
                    problem("MISSING picture " + it.file);
                } else {
                    checkPicture(it.file, it.width, it.height);
                }
            } else if (it.kind == "sound") {
                checkSound(it.file);
            } else if (it.kind == "font") {
                // The size does not matter here; opening the font is the test.
                TTF_Font* f = TTF_OpenFont(path(it.file).c_str(), 20);
                if (!f) {
                    problem("BROKEN font " + it.file + ": " + TTF_GetError());
                } else {
                    TTF_CloseFont(f);
                }
            } else if (it.kind == "text") {
                std::string text;
                // An empty text counts as missing too.
                if (!pack::readFile(path(it.file), text) || text.empty()) {
                    problem("MISSING text " + it.file);
                }
            } else if (it.kind == "data") {
                // Data with an edition is that edition's game data; data without one is the list
                // of screen profiles.
                if (!it.edition.empty()) {
                    checkGameData(it, pk);
                } else {
                    // The screen profiles, as the game checks them at load.
                    rapidjson::Document d;
                    if (parseJson(it.file, d)) {
                        const std::string refused = GameDataCheck::checkProfiles(d);
                        if (!refused.empty()) {
                            problem("BROKEN data " + it.file + ": " + refused);
                        } else if (d["screens"].Size() != pk.profiles.size()) {
                            problem("BROKEN data " + it.file + ": expected " + std::to_string(pk.profiles.size()) +
                                    " screens");
                        }
                    }
                }
            }
        }
        if (!opt.asked.empty()) {
            checkAsked(pk);
        }
        if (!opt.contactDir.empty()) {
            // Has to come before wordSheets(), which writes into the folder made here.
            contactSheets(pk);
            wordSheets(pk, opt.contactProfile.empty() ? pk.profiles.front().name : opt.contactProfile);
        }
    }

    const Options& opt;
    Result& res;
    // Shared by all checks, so a list used by many items, editions and profiles is parsed once.
    Sheets sheets;
    std::map<std::string, std::shared_ptr<SDL_Surface>> textures; // converted to RGBA, by path
};

} // namespace

Result run(const Options& options) {
    Result res;
    bool audio = !options.skipSounds;
    // Sounds are only decoded, never played: no audio device is needed.
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    // The driver variable has to be set before this call. The 0 given to setenv keeps a driver
    // that the caller has already chosen.
    SDL_Init(audio ? SDL_INIT_AUDIO : 0);
    IMG_Init(IMG_INIT_PNG | IMG_INIT_JPG);
    TTF_Init();
    if (audio) {
        Mix_Init(MIX_INIT_MP3);
        // The mixer converts each sound to the opened device's format as it loads, so it must be
        // open before the first checkSound().
        if (Mix_OpenAudio(22050, AUDIO_S16SYS, 2, 1024) != 0) {
            res.problems.push_back(std::string("cannot open audio to decode the sounds: ") + Mix_GetError() +
                                   " (set SDL_AUDIODRIVER=dummy)");
            // Without an open mixer each sound would fail to load and be called broken, so the
            // audit stops with this one problem.
            return res;
        }
    }
    Auditor a(options, res);
    a.checkInkSeparation();
    // Fills the lowest contrasts that the next call turns into notes.
    a.runAll();
    a.noteLowestContrast();
    if (audio) {
        // The mixer was opened only for decoding, so it is closed under the same condition.
        Mix_CloseAudio();
        Mix_Quit();
    }
    TTF_Quit();
    IMG_Quit();
    SDL_Quit();
    return res;
}

} // namespace audit
