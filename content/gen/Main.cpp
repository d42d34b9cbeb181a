// lumo-content: generates the sample content pack from the sources in content/.
//
//   lumo-content --source DIR --out DIR --text-font FILE --emoji-font FILE --licence FILE [--jobs N]
//
// Writes DIR/assets and DIR/expansion. Sounds whose recipe has not changed are kept from the last run.

#include "Art.h"
#include "Canvas.h"
#include "GameData.h"
#include "Pack.h"
#include "Sheet.h"
#include "Sound.h"

#include <SDL.h>
#include <SDL_image.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <mutex>
#include <new>
#include <set>
#include <sstream>
#include <thread>

namespace fs = std::filesystem;

namespace {

// Turns the pack's sources into the files of the sample pack, one job per manifest entry that
// yields a file. The run loads and checks its inputs on one thread, turns the entries into
// closures in a heavy and a light list, and lets a pool of threads work through both. The jobs
// share the pack, the themes and the sound cache by reference, so the pool has to be joined before
// the cache is saved and the libraries are closed. A job that fails is reported and counted while
// the others carry on, and the exit code tells of it at the end.
struct Options {
    std::string source, out, textFont, emojiFont, licence;
    unsigned jobs = 0;
};

std::mutex logLock;

// Worker threads call this at the same time, and the lock keeps their lines from mixing. The run
// prints straight to stderr only before the pool starts and after it is joined.
void report(const std::string& line) {
    std::lock_guard<std::mutex> lock(logLock);
    std::fprintf(stderr, "%s\n", line.c_str());
}

bool writeText(const fs::path& path, const std::string& text, std::string& error) {
    std::error_code ec;
    // The result in ec is not looked at, because a directory that could not be made shows up below
    // as a file that cannot be written.
    fs::create_directories(path.parent_path(), ec);
    std::string old;
    if (pack::readFile(path.string(), old) && old == text) {
        return true; // unchanged: keep the file's time so later steps see nothing new
    }
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
    if (!out) {
        error = "cannot write " + path.string();
        return false;
    }
    return true;
}

// On failure the map is empty and error is set. The caller tests error and not the map, so error
// has to be empty on entry and an empty map alone does not count as a failure.
std::map<std::string, std::string> loadPhonics(const std::string& path, std::string& error) {
    std::string text;
    if (!pack::readFile(path, text)) {
        error = path + ": cannot be read";
        return {};
    }
    return pack::parsePhonics(text);
}

// The GUST font licence stanza of the Debian copyright file of the TeX Gyre fonts.
std::string licenceText(const std::string& copyrightFile) {
    std::string text;
    pack::readFile(copyrightFile, text);
    std::istringstream in(text);
    std::string line, out;
    bool inside = false;
    while (std::getline(in, line)) {
        if (line == "License: GUST-Font-License") {
            if (!out.empty()) {
                break;
            }
            inside = true;
            continue;
        }
        if (inside) {
            // Lines of the licence text start with a space, so a non-empty line starting with
            // anything else is the next field and ends the text.
            if (!line.empty() && line[0] != ' ') {
                break;
            }
            // Drops the one-space indent and turns the format's lone dot back into a blank line: "
            // Some text" gives "Some text" and " ." gives "". The size test also covers an empty
            // line, on which substr(1) would throw.
            std::string body = line.size() > 1 ? line.substr(1) : "";
            out += (body == "." ? "" : body) + "\n";
        }
    }
    return "Century-Gothic.ttf in this pack is TeX Gyre Adventor (regular), from the TeX Gyre collection of the\n"
           "GUST e-foundry (http://www.gust.org.pl/projects/e-foundry/tex-gyre/), installed under the file name\n"
           "the game asks for. It is distributed under the GUST Font License:\n\n" +
           out;
}

} // namespace

// Returns 2 for a bad command line, 1 when the inputs, the start-up or a job failed, and 0
// otherwise. Whatever can be checked before the jobs is checked first, so such mistakes end the
// run before a picture or sound is made.
static int run(int argc, char** argv) {
    Options opt;
    // Arguments are read strictly as name and value pairs, so an option without a value would not
    // fit this step of two.
    for (int i = 1; i + 1 < argc; i += 2) {
        std::string k = argv[i], v = argv[i + 1];
        if (k == "--source")
            opt.source = v;
        else if (k == "--out")
            opt.out = v;
        else if (k == "--text-font")
            opt.textFont = v;
        else if (k == "--emoji-font")
            opt.emojiFont = v;
        else if (k == "--licence")
            opt.licence = v;
        else if (k == "--jobs")
            opt.jobs = static_cast<unsigned>(std::atoi(v.c_str()));
        else {
            std::fprintf(stderr, "lumo-content: unknown option %s\n", k.c_str());
            return 2;
        }
    }
    if (opt.source.empty() || opt.out.empty() || opt.textFont.empty() || opt.emojiFont.empty()) {
        std::fprintf(stderr, "usage: lumo-content --source DIR --out DIR --text-font FILE --emoji-font FILE "
                             "--licence FILE [--jobs N]\n");
        return 2;
    }
    auto started = std::chrono::steady_clock::now();
    pack::Pack pk;
    std::string error;
    if (!pack::loadPack(opt.source, pk, error)) {
        std::fprintf(stderr, "lumo-content: %s\n", error.c_str());
        return 1;
    }
    std::map<std::string, std::string> phonics = loadPhonics(opt.source + "/phonics.txt", error);
    if (!error.empty()) {
        std::fprintf(stderr, "lumo-content: %s\n", error.c_str());
        return 1;
    }
    // No SDL subsystem is needed, hence the 0. IMG_Init returns the formats it could load; only
    // PNG is insisted on, and missing JPG support does not stop the run.
    if (SDL_Init(0) != 0 || !(IMG_Init(IMG_INIT_PNG | IMG_INIT_JPG) & IMG_INIT_PNG)) {
        std::fprintf(stderr, "lumo-content: SDL start-up failed: %s\n", SDL_GetError());
        return 1;
    }
    if (!gen::initFonts(opt.textFont, opt.emojiFont, error)) {
        std::fprintf(stderr, "lumo-content: %s\n", error.c_str());
        return 1;
    }
    // Parsed before the pool starts, because the picture jobs look a theme up by their item's
    // edition.
    std::map<std::string, gen::Theme> themes;
    for (const auto& ed : pk.editions) {
        gen::Theme t;
        if (!gen::parseTheme(ed.sourceText, t, error)) {
            std::fprintf(stderr, "lumo-content: %s: %s\n", ed.code.c_str(), error.c_str());
            return 1;
        }
        themes[ed.code] = t;
    }
    themes[""] = gen::neutralTheme();

    const fs::path out(opt.out);
    // Holds the sound cache and the sounds' temporary files. It stays after the run, since the
    // next one reads the cache from it.
    const fs::path tmpDir = out / ".work";
    std::error_code ec;
    fs::create_directories(tmpDir, ec);

    // Sound cache: file -> recipe key of the sound that is there now.
    std::map<std::string, std::string> cache;
    {
        std::string text;
        // Without a cache file the map stays empty and every sound counts as changed.
        if (pack::readFile((tmpDir / "sounds.cache").string(), text)) {
            std::istringstream in(text);
            std::string line;
            while (std::getline(in, line)) {
                size_t tab = line.find('\t');
                if (tab != std::string::npos) {
                    cache[line.substr(0, tab)] = line.substr(tab + 1);
                }
            }
        }
    }
    std::mutex cacheLock;
    // Built afresh instead of updating the old cache, so sounds that left the pack drop out of the
    // saved file. Jobs write to it under cacheLock, while the old cache is only read once the
    // threads run.
    std::map<std::string, std::string> newCache;

    // Each push to one of these lists needs a push to its name list below, because a worker finds
    // a job's name by the job's index.
    std::vector<std::function<bool()>> heavy, light;
    // What each job makes, so that a job that runs out of memory can say what was too big.
    std::vector<std::string> heavyWhat, lightWhat;
    std::atomic<int> pictures{0}, sounds{0}, reused{0};

    // Sheets: gather frames per sheet file.
    std::map<std::string, std::vector<const pack::Item*>> sheetFrames;
    // Both maps point into pk.items, and the jobs keep such pointers too, so the items must not
    // change from here on.
    std::map<std::string, const pack::Item*> sheets;
    for (const auto& it : pk.items) {
        if (it.kind == "sheet") {
            sheets[it.file] = &it;
        } else if (it.kind == "frame") {
            sheetFrames[it.file].push_back(&it);
        }
    }
    // Jobs are built from the listed sheets only, so without this check the frames of an unlisted
    // sheet would vanish without a word.
    for (const auto& kv : sheetFrames) {
        if (!sheets.count(kv.first)) {
            std::fprintf(stderr, "lumo-content: frames name the sheet %s, which the manifest does not list\n",
                         kv.first.c_str());
            return 1;
        }
    }
    for (const auto& kv : sheets) {
        std::string file = kv.first;
        const std::vector<const pack::Item*> frames = sheetFrames[file];
        lightWhat.push_back(file + ".png");
        // The file name and frame list are copied because they end with this loop pass, long
        // before the job runs. What is taken by reference lives until the pool is joined.
        light.push_back([&, file, frames]() {
            std::vector<gen::PackedFrame> packed;
            for (const pack::Item* f : frames) {
                gen::PackedFrame pf;
                pf.name = f->frame;
                pf.picture = std::make_unique<gen::Canvas>(f->width, f->height);
                std::string err;
                auto emoji = f->values.find("emoji");
                if (!gen::drawArt(f->art, emoji == f->values.end() ? "" : emoji->second, themes[f->edition],
                                  *pf.picture, err)) {
                    report("lumo-content: " + file + " > " + f->frame + ": " + err);
                    return false;
                }
                packed.push_back(std::move(pf));
            }
            int w = 0, h = 0;
            // The same packed frames then feed both the sheet picture and the plist, which keeps
            // the positions in the two in agreement.
            gen::packFrames(packed, w, h);
            gen::Canvas sheet(w, h);
            for (const auto& pf : packed) {
                sheet.blit(*pf.picture, static_cast<float>(pf.x), static_cast<float>(pf.y),
                           static_cast<float>(pf.picture->width()), static_cast<float>(pf.picture->height()));
            }
            fs::path png = out / (file + ".png");
            fs::create_directories(png.parent_path());
            std::string err;
            // The plist is written only after the picture was saved, and err holds the message of
            // whichever step failed first.
            if (!gen::savePicture(sheet, png.string(), err) ||
                !writeText(out / (file + ".plist"), gen::plistText(packed, png.filename().string(), w, h), err)) {
                report("lumo-content: " + err);
                return false;
            }
            // Counts frames, not sheets: a sheet of 12 frames adds 12.
            pictures += static_cast<int>(packed.size());
            return true;
        });
    }

    int soundIndex = 0;
    for (const auto& it : pk.items) {
        const pack::Item* item = &it;
        if (it.kind == "image") {
            lightWhat.push_back(item->file);
            light.push_back([&, item]() {
                gen::Canvas c(item->width, item->height);
                std::string err;
                fs::path path = out / item->file;
                fs::create_directories(path.parent_path());
                if (!gen::drawArt(item->art, "", themes[item->edition], c, err) ||
                    !gen::savePicture(c, path.string(), err)) {
                    report("lumo-content: " + item->file + ": " + err);
                    return false;
                }
                ++pictures;
                return true;
            });
        } else if (it.kind == "sound") {
            // Sounds made at the same time share one work directory, so each gets its own numbered
            // prefix, such as "s0-" and "s1-".
            std::string tmp = (tmpDir / ("s" + std::to_string(soundIndex++) + "-")).string();
            heavyWhat.push_back(item->file);
            heavy.push_back([&, item, tmp]() {
                fs::path path = out / item->file;
                std::string err;
                gen::SoundPlan plan;
                // The plan comes before the cache check because the key that is compared is part
                // of it.
                if (!gen::planSound(item->art, item->values, item->edition, phonics, tmp, path.string(), plan, err)) {
                    report("lumo-content: " + item->file + ": " + err);
                    return false;
                }
                {
                    // The lock covers only the cache check. It is released before the commands
                    // run, so that sounds can be made in parallel.
                    std::lock_guard<std::mutex> lock(cacheLock);
                    newCache[item->file] = std::to_string(std::hash<std::string>()(plan.key));
                    auto c = cache.find(item->file);
                    // A sound is kept only if it was cached, its key is the same and its file is
                    // still there; deleting the file is enough to have it made again.
                    if (c != cache.end() && c->second == newCache[item->file] && fs::exists(path)) {
                        ++reused;
                        return true;
                    }
                }
                fs::create_directories(path.parent_path());
                for (const auto& cmd : plan.commands) {
                    if (gen::runCommand(cmd) != 0) {
                        std::string line;
                        for (const auto& p : cmd) {
                            line += (line.empty() ? "" : " ") + p;
                        }
                        report("lumo-content: " + item->file + ": command failed: " + line);
                        std::lock_guard<std::mutex> lock(cacheLock);
                        // The entry was stored before the commands ran. Taking it out makes the
                        // next run try again, even if a partial file was left at the path.
                        newCache.erase(item->file);
                        return false;
                    }
                }
                std::error_code rmEc;
                for (const auto& e : fs::directory_iterator(tmpDir, rmEc)) {
                    // Removes only this sound's files, as other jobs may be using theirs. The
                    // closing dash matters: "s1-" does not match a file starting "s12-", which a
                    // bare "s1" would.
                    if (e.path().filename().string().rfind(fs::path(tmp).filename().string(), 0) == 0) {
                        fs::remove(e.path(), rmEc);
                    }
                }
                ++sounds;
                return true;
            });
        } else if (it.kind == "data") {
            lightWhat.push_back(item->file);
            light.push_back([&, item]() {
                std::string json, err;
                // The profiles cover the whole pack, so this file needs no edition; other data
                // files must name one that the pack has.
                if (item->file == "assets/gamedata1.json") {
                    json = pack::profilesJson(pk);
                } else {
                    const pack::Edition* ed = nullptr;
                    for (const auto& e : pk.editions) {
                        if (e.code == item->edition) {
                            ed = &e;
                        }
                    }
                    if (!ed || !pack::gameDataJson(pk, *ed, json, err)) {
                        report("lumo-content: " + item->file + ": " + (err.empty() ? "no edition" : err));
                        return false;
                    }
                }
                if (!writeText(out / item->file, json, err)) {
                    report("lumo-content: " + err);
                    return false;
                }
                return true;
            });
        } else if (it.kind == "font") {
            lightWhat.push_back(item->file);
            light.push_back([&, item]() {
                fs::path path = out / item->file;
                std::error_code e;
                fs::create_directories(path.parent_path(), e);
                // An error from making the directory is overwritten here, but the copy then fails
                // too and is reported instead.
                fs::copy_file(opt.textFont, path, fs::copy_options::overwrite_existing, e);
                if (e) {
                    report("lumo-content: cannot copy the font to " + path.string() + ": " + e.message());
                    return false;
                }
                return true;
            });
        } else if (it.kind == "text") {
            lightWhat.push_back(item->file);
            light.push_back([&, item]() {
                std::string err;
                if (!writeText(out / item->file, licenceText(opt.licence), err)) {
                    report("lumo-content: " + err);
                    return false;
                }
                return true;
            });
        }
    }

    // Sounds first: they take longest, and the pictures fill the gaps.
    std::vector<std::function<bool()>> all = heavy;
    all.insert(all.end(), light.begin(), light.end());
    std::vector<std::string> what = heavyWhat;
    what.insert(what.end(), lightWhat.begin(), lightWhat.end());
    // hardware_concurrency may return 0 when the number is unknown, and the max then still gives
    // one thread.
    unsigned jobs = opt.jobs ? opt.jobs : std::max(1u, std::thread::hardware_concurrency());
    std::atomic<size_t> next{0};
    std::atomic<int> failures{0};
    std::vector<std::thread> pool;
    for (unsigned i = 0; i < jobs; ++i) {
        pool.emplace_back([&]() {
            // The atomic counter hands each index to exactly one thread. With 5 jobs, the draws 0
            // to 4 run one job each, and a thread that draws 5 or more stops.
            for (size_t k = next++; k < all.size(); k = next++) {
                try {
                    if (!all[k]()) {
                        ++failures;
                    }
                } catch (const std::bad_alloc&) {
                    report("lumo-content: " + what[k] + ": out of memory: it is too big to be made here");
                    ++failures;
                }
            }
        });
    }
    // After this no job runs, so newCache can be read without its lock.
    for (auto& t : pool) {
        t.join();
    }

    {
        std::ostringstream text;
        for (const auto& kv : newCache) {
            text << kv.first << '\t' << kv.second << '\n';
        }
        std::string err;
        // Saved even when jobs failed, so that the sounds that did succeed are kept next time.
        // Failing to save the cache does not fail the run.
        writeText(tmpDir / "sounds.cache", text.str(), err);
    }
    // Jobs draw text until the join above, so the fonts cannot be closed sooner.
    gen::closeFonts();
    IMG_Quit();
    SDL_Quit();
    double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    std::fprintf(stderr, "lumo-content: %d pictures, %d sounds made, %d sounds kept, %zu items, %u jobs, %.1f s%s\n",
                 pictures.load(), sounds.load(), reused.load(), pk.items.size(), jobs, seconds,
                 failures ? " (with failures)" : "");
    return failures ? 1 : 0;
}

// Catches memory running out on the main thread, as while loading the pack or building the job
// lists.
int main(int argc, char** argv) {
    try {
        return run(argc, argv);
    } catch (const std::bad_alloc&) {
        std::fprintf(stderr, "lumo-content: out of memory: the pack's sources ask for more than this computer has\n");
        return 1;
    }
}
