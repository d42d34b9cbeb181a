#pragma once
// The asset audit: checks a generated content pack against the manifest it was made from.

#include <string>
#include <vector>

namespace audit {

struct Options {
    std::string source;         // content source folder (manifest.txt, profiles.json, editions/)
    std::string pack;           // generated pack root (holds assets/ and expansion/)
    std::string contactDir;     // when set, one contact sheet per edition is written here, and one of its word pictures
    std::string contactProfile; // profile shown on the contact sheets (default: the first)
    std::string asked;          // when set, a file of names the running game asked for, one a line
    std::string edition;        // edition of the asked names ("1A")
    std::string profile;        // profile of the asked names
    bool skipSounds = false;    // for quick runs: presence only, no decoding
};

struct Result {
    int checked = 0;
    std::vector<std::string> problems; // one line each; empty means the pack is complete
    std::vector<std::string> written;  // contact sheets
    std::vector<std::string> notes;    // figures worth knowing that are no problem (the lowest contrast per edition)
};

Result run(const Options& options);

} // namespace audit
