#pragma once

#include "rules/Celebrations.h"

#include <string>
#include <vector>

/// The game's rules, free of the engine: what the game, the content generator, the audit, the tools and the
/// tests must agree on.
namespace rules {

/// The edition code the game branches on. It stays a plain int wherever the host contract hands it out
/// (`ActivityController::getBuildConstant`); these names say which edition a branch means.
enum Edition : int {
    kUnknownEdition = -1, ///< The host's identifier is not in the table.
    kEdition1A = 0,
    kEdition1B = 1,
    kEdition1C = 2,
    kEdition1D = 3,
};

/// Where the score strip's peeking character stands: a tilted pair near both sides (1A), right of the middle
/// (1B), over the top-left corner (1C), in the middle (1D).
enum class PeekLook { TiltedPair, Beside, Corner, Centre };
/// What a right answer sounds on the strip: the level character's sound and the correct-word effect (1A, 1C), the
/// character's sound alone (1B), or a pop with the correct word 0.5 s and a second pop 2.0 s later (1D).
enum class StripSounds { CharacterAndCorrect, Character, PopThenCorrect };
/// Where the strip's sparkles rise to for step n: the middle of the step (1A, 1B), a sixth into it (1C), or the
/// step's foot nudged by a per-step amount (1D).
enum class SparkleRise { Middle, Sixth, Nudged };
/// What the main menu adds to its level buttons: nothing, 1C's dinosaurs, or 1D's rocking of the first buttons.
enum class MenuDecoration { None, Dinosaurs, RockingButtons };

/// Everything the game, the generator, the audit and the tools do differently in one edition.
struct EditionRow {
    int code = kUnknownEdition;
    std::string name;                     ///< "1A"
    std::string title;                    ///< "Lumo Sprint 1A": the edition's folder
    std::vector<std::string> identifiers; ///< The host's identifiers, the one it reports first.
    Celebration celebration = Celebration::Frogs;
    PeekLook peek = PeekLook::Beside;
    StripSounds stripSounds = StripSounds::Character;
    SparkleRise sparkles = SparkleRise::Middle;
    float buttonRowShare = 0.55f;  ///< Height of an answer button's letter row as a share of the button's height.
    bool shiftsLastLetter = false; ///< Moves the last letter of some words right (see rules::shiftsLast).
    MenuDecoration menuDecoration = MenuDecoration::None;
    bool britishWordsAsMp3 = true; ///< The British word recordings are MP3 files (1C keeps the names as they are).
    int musicRoot = 0;             ///< The generated music's key, in semitones above the first edition's.
};

/// The row of edition `code`; for any code that names no edition (kUnknownEdition for an identifier that was not
/// recognised) the unknown row, which does at each place what the game does without an edition: no name, title or
/// identifier (so no edition folder), the frogs' celebration, 1B's score strip, no letter shift, the 0.55 letter
/// row, no menu decoration, British words as MP3 and the first edition's music key.
const EditionRow& editionRow(int code);

/// How many editions there are; their codes run from 0 to editionCount() - 1.
int editionCount();

/// Adds an edition after the others (its code is the next one) from its row as an edition file states it:
/// {"code": "1E", "title": "Lumo Sprint 1E", "identifiers": [...], "game": {...}, "music": {"root": n}}, the game
/// block as content/editions/1A.json shows it. The built-in editions come this way from the content's edition
/// files and the host's editions file; a pack can bring one more. False, with the reason in `error`, for a row
/// that cannot be read or whose name or an identifier is taken.
bool declareEdition(const std::string& editionJson, std::string& error);

/// Whether `code` names one of the editions (0 .. editionCount() - 1).
bool isEdition(int code);

/// "1A" .. "1D"; empty for any other code.
std::string editionName(int code);

/// The code of "1A" .. "1D"; kUnknownEdition for any other text.
int editionCodeForName(const std::string& name);

/// The edition's folder title: "Lumo Sprint 1A" .. "Lumo Sprint 1D"; empty for any other code.
std::string editionTitle(int code);

/// The edition code of a host application identifier: exact, case-sensitive, editions in order 1A .. 1D;
/// kUnknownEdition when the identifier is not in the table. The table is made by the build from the host's
/// own editions file, two identifiers an edition.
int editionCodeForIdentifier(const std::string& identifier);

/// The identifier the host reports when it runs edition `code` (the first of the edition's two); empty for
/// any other code.
std::string editionIdentifier(int code);

} // namespace rules
