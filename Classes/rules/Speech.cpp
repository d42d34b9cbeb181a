/*
 * Builds the folder and file names of the speech recordings. The folders come from the kind of
 * speech and the accent's row in kAccents; only word names also depend on the edition. Folder and
 * name are made separately, and joining them is left to the caller.
 */
#include "rules/Speech.h"

#include "rules/Editions.h"

namespace rules {

std::string speechFolder(Speech kind, int accent) {
    // Indexed by the value of Speech, so the order here must match the enum's.
    static const char* const kBases[] = {"letters", "words", "praises", "instructions"};
    if (accent < 0 || accent >= kAccentCount) {
        return {};
    }
    return std::string(kBases[static_cast<int>(kind)]) + kAccents[accent].folderSuffix + "/";
}

int accentForFolderSuffix(const std::string& folderSuffix) {
    for (int accent = 0; accent < kAccentCount; ++accent) {
        // The empty suffix is a real match, for accent 0; only an unknown suffix gives -1.
        if (folderSuffix == kAccents[accent].folderSuffix) {
            return accent;
        }
    }
    return -1;
}

std::string wordSoundName(const std::string& name, int accent, int editionCode, bool* tooShort) {
    if (tooShort) {
        *tooShort = false;
    }
    if (accent != kBritish || !editionRow(editionCode).britishWordsAsMp3) {
        return name;
    }
    if (name.size() < 4) {
        if (tooShort) {
            *tooShort = true;
        }
        return name;
    }
    // Replaces the last four bytes whatever they are: "cat.wav" becomes "cat.mp3".
    return name.substr(0, name.size() - 4) + ".mp3";
}

std::string letterSoundName(const std::string& component) {
    return component + ".mp3";
}

const std::vector<std::string>& praiseNames() {
    static const std::vector<std::string> names = {"Awesome",    "Brilliant", "Fantastic",   "Good Job",
                                                   "Great",      "Nice Work", "Outstanding", "Terrific",
                                                   "Tremendous", "Well Done", "You Did It"};
    return names;
}

} // namespace rules
