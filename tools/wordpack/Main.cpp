// lumo-wordpack: turns a teacher's word list into the source of a content pack (the sample's sources with one
// edition's levels replaced), checked as the generator will read it; every problem names the list's line.
//   lumo-wordpack --edition 1A|1B|1C|1D --words LIST --source DIR --out DIR [--pictures DIR]

#include "Pack.h"
#include "WordList.h"

#include "rules/Editions.h"
#include "rules/WordNeighbours.h"

#include <SDL.h>
#include <SDL_image.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

std::vector<std::string> soundedComponents(const std::string& phonicsFile) {
    std::vector<std::string> sounds;
    std::string text;
    pack::readFile(phonicsFile, text);
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        std::istringstream words(line);
        std::string first;
        if (words >> first && first[0] != '#') {
            sounds.push_back(first);
        }
    }
    return sounds;
}

std::string pictureProblem(const std::string& path) {
    std::error_code ec;
    if (!fs::is_regular_file(path, ec)) {
        return "no such file (" + path + ")";
    }
    SDL_Surface* s = IMG_Load(path.c_str());
    if (!s) {
        return "cannot be read as a picture (" + std::string(IMG_GetError()) + ")";
    }
    const bool tiny = s->w < 16 || s->h < 16;
    SDL_FreeSurface(s);
    return tiny ? "is smaller than 16x16 pixels" : "";
}

// The buttons offer a word's neighbours in its level: the teacher is told how many of them are one sound away,
// and which levels fall short, but the list is the teacher's own and is made all the same.
void warnOfNeighbours(const pack::Pack& checked, const std::string& edition, const pack::WordList& list,
                      const std::string& name) {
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
                const size_t n = static_cast<size_t>(std::atoi(p.c_str() + 6));
                line = n >= 1 && n <= list.levels.size() ? list.levels[n - 1].line : 0;
            }
            std::fprintf(stderr, "%s:%s warning: %s\n", name.c_str(), line ? (std::to_string(line) + ":").c_str() : "",
                         p.c_str());
        }
    }
}

} // namespace

int main(int argc, char** argv) {
    std::string edition, words, source, out, pictures;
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
        else {
            std::fprintf(stderr, "lumo-wordpack: unknown option %s\n", k.c_str());
            return 2;
        }
    }
    if (edition.empty() || words.empty() || source.empty() || out.empty()) {
        std::fprintf(stderr, "usage: lumo-wordpack --edition 1A|1B|1C|1D --words LIST --source DIR --out DIR "
                             "[--pictures DIR]\n");
        return 2;
    }
    if (!rules::isEdition(rules::editionCodeForName(edition))) {
        std::fprintf(stderr, "lumo-wordpack: unknown edition \"%s\" (choose 1A, 1B, 1C or 1D)\n", edition.c_str());
        return 2;
    }
    std::string text;
    if (!pack::readFile(words, text)) {
        std::fprintf(stderr, "lumo-wordpack: cannot read the word list %s\n", words.c_str());
        return 1;
    }
    if (pictures.empty()) {
        pictures = fs::absolute(words).parent_path().string();
    }
    pictures = fs::absolute(pictures).lexically_normal().string();
    SDL_Init(0);
    IMG_Init(IMG_INIT_PNG | IMG_INIT_JPG);

    const std::string name = fs::path(words).filename().string();
    pack::WordList list;
    std::vector<std::string> errors;
    bool ok = pack::parseWordList(text, name, pictures, soundedComponents(source + "/phonics.txt"), pictureProblem,
                                  list, errors);
    std::string sample, json, error;
    const std::string editionFile = "editions/" + edition + ".json";
    if (ok &&
        (!pack::readFile(source + "/" + editionFile, sample) || !pack::editionWithList(sample, list, json, error))) {
        errors.push_back("lumo-wordpack: the sample edition " + source + "/" + editionFile + ": " +
                         (error.empty() ? "cannot be read" : error));
        ok = false;
    }
    if (ok) {
        // The sample's sources, with the teacher's edition in place of the sample's.
        std::error_code ec;
        fs::create_directories(fs::path(out) / "editions", ec);
        for (const char* file : {"manifest.txt", "profiles.json", "phonics.txt"}) {
            fs::copy_file(fs::path(source) / file, fs::path(out) / file, fs::copy_options::overwrite_existing, ec);
        }
        for (const auto& entry : fs::directory_iterator(fs::path(source) / "editions", ec)) {
            fs::copy_file(entry.path(), fs::path(out) / "editions" / entry.path().filename(),
                          fs::copy_options::overwrite_existing, ec);
        }
        std::ofstream(fs::path(out) / editionFile, std::ios::binary) << json;
        pack::Pack checked;
        if (!pack::loadPack(out, checked, error)) {
            errors.push_back(pack::lineOfProblem(error, list, name));
            ok = false;
        } else {
            warnOfNeighbours(checked, edition, list, name);
        }
    }
    for (const std::string& e : errors) {
        std::fprintf(stderr, "%s\n", e.c_str());
    }
    IMG_Quit();
    SDL_Quit();
    if (!ok) {
        return 1;
    }
    size_t count = 0;
    for (const auto& l : list.levels) {
        count += l.words.size();
    }
    std::printf("lumo-wordpack: %s: %zu levels, %zu words for edition %s\n", name.c_str(), list.levels.size(), count,
                edition.c_str());
    return 0;
}
