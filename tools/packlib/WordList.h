#pragma once
// A teacher's word list: the levels and words of one edition, written as plain text, turned into the edition
// file the generator reads. Every problem is reported with the list's line.

#include "TextCheck.h"

#include <functional>
#include <string>
#include <vector>

namespace pack {

struct ListedWord {
    int line = 0;
    std::string word;
    std::string picture;    // the generator's picture text: emoji, "@name" or "file:PATH" parts
    std::string components; // "c a t"
};

struct ListedLevel {
    int line = 0;
    std::string name;
    std::vector<ListedWord> words;
};

struct WordList {
    std::vector<ListedLevel> levels;
    std::vector<std::string> notes; // what was filled in for the game, each said once ("NAME:LINE: ...")
};

/// Says whether a picture file can be used: empty when it can, else why not.
using PictureCheck = std::function<std::string(const std::string& path)>;

/// Reads the word list at `path` into `text`; false with `error` (worded to follow the path) when it is not a
/// regular file (a folder, a device, a pipe nobody writes to) or cannot be read.
bool readWordList(const std::string& path, std::string& text, std::string& error);

/// Reads the list in `text` (named `name` in messages). Lines:
///   # a comment, and blank lines
///   level NAME                      starts a level
///   word | picture | components     a word of the level; components may be left out
/// A picture is one to three emoji, or a PNG or JPEG file named relative to `pictureDir` (checked with
/// `check`). Components are letters and letter groups separated by spaces; left out, the word is split into
/// the letter groups that have a sound in `sounds` (two letters first), else letters. An emoji must be one the
/// font draws when `fontHas` is given. Every problem of the list goes to `errors` as "NAME:LINE: what is wrong"
/// (outside text quoted with control characters escaped and long texts cut); false when there was any.
/// A list has at most 4 levels (the main menu's buttons).
bool parseWordList(const std::string& text, const std::string& name, const std::string& pictureDir,
                   const std::vector<std::string>& sounds, const PictureCheck& check, WordList& list,
                   std::vector<std::string>& errors, const GlyphCheck& fontHas = nullptr);

/// Completes a good list for the game, which asks five different words a round and has a level for each of
/// the main menu's 4 buttons: a level of fewer than 5 words also asks words of the list's other levels, and a
/// list of fewer than 4 levels plays them again on the other buttons. What was filled in is said once in
/// `list.notes`. False (and `errors`) when the list has fewer than 5 different words.
bool completeForGame(WordList& list, const std::string& name, std::vector<std::string>& errors);

/// The edition file for `list`: `sampleEdition` (the edition file of the sample pack, JSON) with its levels
/// replaced, in the teacher's letter order. False (and `error`) when the sample cannot be read.
bool editionWithList(const std::string& sampleEdition, const WordList& list, std::string& json, std::string& error);

/// Rewrites a problem found in the edition made from `list` ("levels[1].words[3] ...") to name the list's
/// line ("NAME:LINE: ...").
std::string lineOfProblem(const std::string& problem, const WordList& list, const std::string& name);

} // namespace pack
