// lumo-wordpack: turns a teacher's word list into the source of a content pack (the sample's sources with one
// edition's levels replaced), checked as the generator will read it; every problem names the list's line.
//   lumo-wordpack --edition 1A|1B|1C|1D --words LIST --source DIR --out DIR [--pictures DIR] [--emoji-font FILE]

#include "Pack.h"
#include "TextCheck.h"
#include "WordArt.h"
#include "WordList.h"

#include "rules/Editions.h"
#include "rules/WordNeighbours.h"

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <new>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Called with the sample's phonics.txt, the same file writeSources later copies, so the list is
// checked against the components the finished pack will carry.
std::vector<std::string> soundedComponents(const std::string& phonicsFile) {
    std::string text;
    pack::readFile(phonicsFile, text);
    return pack::phonicsComponents(text);
}

// The generator's own reading of the picture, so that what passes here is what the pack is made from.
std::string pictureProblem(const std::string& path) {
    // An empty result means the picture is usable; any other text is the problem itself.
    // parseWordList receives this function as its check for pictures.
    const std::string shown = pack::quotedText(path, 120);
    std::error_code ec;
    if (!fs::is_regular_file(path, ec)) {
        return "no such file (" + shown + ")";
    }
    std::string why;
    SDL_Surface* s = gen::loadPictureFile(path, why);
    if (!s) {
        return "the file " + shown + " " + why;
    }
    // Both sides are measured before the surface is freed, as s must not be read afterwards.
    // Either side below 16 is enough to refuse: 16x16 passes, 200x15 does not.
    const bool tiny = s->w < 16 || s->h < 16;
    SDL_FreeSurface(s);
    return tiny ? "is smaller than 16x16 pixels" : "";
}

// The buttons offer a word's neighbours in its level: the teacher is told how many of them are one sound away,
// and which levels fall short, but the list is the teacher's own and is made all the same.
void warnOfNeighbours(const pack::Pack& checked, const std::string& edition, const pack::WordList& list,
                      const std::string& name) {
    // Works on the pack as loaded back from --out, so the figures describe the levels that were
    // really written. Other editions copied from the sample are passed over.
    for (const auto& ed : checked.editions) {
        if (ed.code != edition) {
            continue;
        }
        const std::vector<rules::CourseLevel> levels = pack::courseLevels(ed);
        std::fprintf(stderr, "lumo-wordpack: %s: %s\n", name.c_str(), rules::oneSoundSummary(levels).c_str());
        for (const std::string& p : rules::oneSoundProblems(levels)) {
            // "level N ..." names the list's "level" line; the edition's figure has no line of its own.
            int line = 0;
            if (p.rfind("level ", 0) == 0) {
                // The 6 skips "level ", so "level 3 ..." gives n = 3 and the line kept in
                // list.levels[2]. Text that is no number gives 0, and a number past the last level
                // fails the upper bound; both leave line at 0.
                const size_t n = static_cast<size_t>(std::atoi(p.c_str() + 6));
                line = n >= 1 && n <= list.levels.size() ? list.levels[n - 1].line : 0;
            }
            std::fprintf(stderr, "%s:%s warning: %s\n", name.c_str(), line ? (std::to_string(line) + ":").c_str() : "",
                         p.c_str());
        }
    }
}

// What this run puts into --out, so that a failed run takes away what it made and nothing else.
class Made {
public:
    // Must be constructed before anything is written to the output folder: whether it existed is
    // asked once, here, and decides how undo() works.
    explicit Made(const fs::path& out) : out_(out) {
        std::error_code ec;
        existed_ = fs::exists(out_, ec);
    }
    bool createFolder(const fs::path& folder) {
        std::error_code ec;
        // A folder that is already there counts as success but is not recorded, so undo() leaves
        // it in place.
        if (!fs::exists(folder, ec)) {
            if (!fs::create_directories(folder, ec)) {
                return false;
            }
            folders_.push_back(folder);
        }
        return true;
    }
    void wrote(const fs::path& file) { files_.push_back(file); }
    // Ask this before writing the file; afterwards it exists and would no longer count as this
    // run's own.
    bool isNew(const fs::path& file) const {
        std::error_code ec;
        return !fs::exists(file, ec);
    }
    void undo() {
        std::error_code ec;
        // The whole folder came from this run, so it can go in one step. Otherwise only the
        // recorded files and folders are removed.
        if (!existed_) {
            fs::remove_all(out_, ec);
            return;
        }
        for (const fs::path& f : files_) {
            fs::remove(f, ec);
        }
        // Files have gone first, and folders go in reverse order of creation, so an inner folder
        // is removed before the one that holds it.
        for (auto f = folders_.rbegin(); f != folders_.rend(); ++f) {
            fs::remove(*f, ec); // only when empty
        }
    }

private:
    fs::path out_;
    // State of out_ at construction, not now.
    bool existed_ = false;
    // Only files that were absent before this run; a file that was overwritten is not listed and
    // so is not deleted by undo().
    std::vector<fs::path> files_;
    std::vector<fs::path> folders_;
};

// Writes the pack's sources into `out`: the sample's, with the teacher's edition in place of the sample's.
bool writeSources(const std::string& source, const fs::path& out, const std::string& editionFile,
                  const std::string& json, Made& made, std::string& error) {
    if (!made.createFolder(out / "editions")) {
        error = "lumo-wordpack: cannot make the folder " + (out / "editions").string();
        return false;
    }
    std::vector<std::pair<fs::path, fs::path>> copies;
    for (const char* file : {"manifest.txt", "profiles.json", "phonics.txt"}) {
        copies.emplace_back(fs::path(source) / file, out / file);
    }
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(fs::path(source) / "editions", ec)) {
        // editionFile carries its folder, as in "editions/1A.json", so only the last parts are
        // compared. The edition being replaced is left out here because its new text is written
        // below.
        if (entry.path().filename() != fs::path(editionFile).filename()) {
            copies.emplace_back(entry.path(), out / "editions" / entry.path().filename());
        }
    }
    for (const auto& c : copies) {
        // Recorded before the copy starts, so that a copy that fails halfway is still cleared away
        // by undo().
        if (made.isNew(c.second)) {
            made.wrote(c.second);
        }
        if (!fs::copy_file(c.first, c.second, fs::copy_options::overwrite_existing, ec)) {
            error = "lumo-wordpack: cannot copy " + c.first.string() + " to " + c.second.string() + ": " + ec.message();
            return false;
        }
    }
    const fs::path edition = out / editionFile;
    if (made.isNew(edition)) {
        made.wrote(edition);
    }
    // Binary mode keeps the line ends of json as they are on every platform.
    std::ofstream file(edition, std::ios::binary | std::ios::trunc);
    file << json;
    // Closing flushes what is still buffered, so the test below also catches a write that fails
    // only at the end, such as on a full disk.
    file.close();
    if (!file) {
        error = "lumo-wordpack: cannot write " + edition.string();
        return false;
    }
    return true;
}

int run(int argc, char** argv) {
    std::string edition, words, source, out, pictures, emojiFont;
    // Options are read in pairs of name and value; the bound keeps argv[i + 1] inside the
    // arguments. An option given twice keeps its last value. Wrong usage returns 2, a failure in
    // the work itself returns 1.
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string k = argv[i], v = argv[i + 1];
        if (k == "--edition")
            edition = v;
        else if (k == "--words")
            words = v;
        else if (k == "--source")
            source = v;
        else if (k == "--out")
            out = v;
        else if (k == "--pictures")
            pictures = v;
        else if (k == "--emoji-font")
            emojiFont = v;
        else {
            std::fprintf(stderr, "lumo-wordpack: unknown option %s\n", pack::quotedText(k).c_str());
            return 2;
        }
    }
    if (edition.empty() || words.empty() || source.empty() || out.empty()) {
        std::fprintf(stderr, "usage: lumo-wordpack --edition 1A|1B|1C|1D --words LIST --source DIR --out DIR "
                             "[--pictures DIR] [--emoji-font FILE]\n");
        return 2;
    }
    if (!rules::isEdition(rules::editionCodeForName(edition))) {
        std::fprintf(stderr, "lumo-wordpack: unknown edition %s (choose 1A, 1B, 1C or 1D)\n",
                     pack::quotedText(edition).c_str());
        return 2;
    }
    std::string text, why;
    if (!pack::readWordList(words, text, why)) {
        std::fprintf(stderr, "lumo-wordpack: the word list %s %s\n", pack::quotedText(words, 200).c_str(), why.c_str());
        return 1;
    }
    if (pictures.empty()) {
        // The list's own folder is the default. The path is made absolute first because a bare
        // "words.txt" has no parent: from /work it becomes /work/words.txt, and the folder /work.
        pictures = fs::absolute(words).parent_path().string();
    }
    pictures = fs::absolute(pictures).lexically_normal().string();
    // No SDL subsystem is started, so no display or sound device is needed; pictures and fonts are
    // only read.
    SDL_Init(0);
    IMG_Init(IMG_INIT_PNG | IMG_INIT_JPG);
    TTF_Init();
    TTF_Font* font = nullptr;
    if (!emojiFont.empty()) {
        font = TTF_OpenFont(emojiFont.c_str(), 109);
        if (!font) {
            std::fprintf(stderr, "lumo-wordpack: cannot open the emoji font %s: %s\n", emojiFont.c_str(),
                         TTF_GetError());
            return 1;
        }
    }
    // Usable only while font is open and not null. Without a font, parseWordList is given an empty
    // GlyphCheck instead.
    const pack::GlyphCheck fontHas = [font](std::uint32_t cp) { return TTF_GlyphIsProvided32(font, cp) != 0; };

    const std::string name = fs::path(words).filename().string();
    pack::WordList list;
    std::vector<std::string> errors;
    bool ok = pack::parseWordList(text, name, pictures, soundedComponents(source + "/phonics.txt"), pictureProblem,
                                  list, errors, font ? fontHas : pack::GlyphCheck());
    // What the teacher wrote, before what the game needs is filled in.
    std::size_t writtenLevels = list.levels.size(), writtenWords = 0;
    for (const auto& l : list.levels) {
        writtenWords += l.words.size();
    }
    // Skipped when parsing failed, so a faulty list is never completed.
    ok = ok && pack::completeForGame(list, name, errors);
    std::string sample, json, error;
    const std::string editionFile = "editions/" + edition + ".json";
    // The order matters: the sample is read, then the list is put into it to give json. Only the
    // second step is handed error, so an empty error afterwards means that the file could not be
    // read.
    if (ok &&
        (!pack::readFile(source + "/" + editionFile, sample) || !pack::editionWithList(sample, list, json, error))) {
        errors.push_back("lumo-wordpack: the sample edition " + source + "/" + editionFile + ": " +
                         (error.empty() ? "cannot be read" : error));
        ok = false;
    }
    // Built before writeSources runs, and nothing is written unless all checks so far have passed.
    Made made(out);
    if (ok) {
        if (!writeSources(source, out, editionFile, json, made, error)) {
            errors.push_back(error);
            ok = false;
        } else {
            pack::Pack checked;
            // The written pack is loaded back as a last check. A problem found there is passed
            // through lineOfProblem, together with the list, before it is reported.
            if (!pack::loadPack(out, checked, error)) {
                errors.push_back(pack::lineOfProblem(error, list, name));
                ok = false;
            } else {
                warnOfNeighbours(checked, edition, list, name);
            }
        }
        if (!ok) {
            made.undo();
        }
    }
    // Problems from every stage are gathered in errors and printed together here, after any undo.
    for (const std::string& e : errors) {
        std::fprintf(stderr, "%s\n", e.c_str());
    }
    if (font) {
        // The font has to be closed before TTF_Quit shuts its library down.
        TTF_CloseFont(font);
    }
    TTF_Quit();
    IMG_Quit();
    SDL_Quit();
    if (!ok) {
        return 1;
    }
    // Notes and the summary go to standard output and appear only on success; errors and warnings
    // go to standard error.
    for (const std::string& n : list.notes) {
        std::printf("%s\n", n.c_str());
    }
    std::printf("lumo-wordpack: %s: %zu %s, %zu words for edition %s\n", name.c_str(), writtenLevels,
                writtenLevels == 1 ? "level" : "levels", writtenWords, edition.c_str());
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    try {
        // An allocation can fail at many points in run, so it is caught once here and becomes a
        // plain message with status 1.
        return run(argc, argv);
    } catch (const std::bad_alloc&) {
        std::fprintf(stderr, "lumo-wordpack: out of memory: the word list or one of its pictures is too big\n");
        return 1;
    }
}
