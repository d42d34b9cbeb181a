/*
 * Checks the edition table from three sides: lookups between codes, names and identifiers, the
 * game choices in each row, and the refusal of bad declarations. Codes without an edition must
 * give empty texts and a fallback row instead of failing. One test reads the host's own file, so a
 * difference between it and the table shows up here. The table is shared by the whole process, and
 * the other tests expect just the shipped editions in it, so the declaration test also checks that
 * its refused rows left nothing behind.
 */
#include "rules/Editions.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Goes both ways for real editions: code to texts, then name and identifier back to the code. The
// code 4 is one past the last shipped edition and must behave like kUnknownEdition.
TEST(EditionsTest, EachCodeHasItsNameTitleAndIdentifier) {
    struct Case {
        int code;
        const char* name;
        const char* title;
        const char* identifier;
    };
    const Case cases[] = {
        {rules::kEdition1A, "1A", "Lumo Sprint 1A", "org.kiv.lumosprint.edition1a"},
        {rules::kEdition1B, "1B", "Lumo Sprint 1B", "org.kiv.lumosprint.edition1b"},
        {rules::kEdition1C, "1C", "Lumo Sprint 1C", "org.kiv.lumosprint.edition1c"},
        {rules::kEdition1D, "1D", "Lumo Sprint 1D", "org.kiv.lumosprint.edition1d"},
        {rules::kUnknownEdition, "", "", ""},
        {4, "", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("code " + std::to_string(c.code));
        // An empty name in the table marks a code that has no edition.
        EXPECT_EQ(rules::isEdition(c.code), c.name[0] != '\0');
        EXPECT_EQ(rules::editionName(c.code), c.name);
        EXPECT_EQ(rules::editionTitle(c.code), c.title);
        EXPECT_EQ(rules::editionIdentifier(c.code), c.identifier);
        if (rules::isEdition(c.code)) {
            EXPECT_EQ(rules::editionCodeForName(c.name), c.code);
            EXPECT_EQ(rules::editionCodeForIdentifier(c.identifier), c.code);
        }
    }
    // Names must match in full and in case: "1a", "A" and "1AA" are near misses of real names, and
    // "1E" has the right form but no row.
    for (const char* name : {"", "1a", "1E", "A", "1AA"}) {
        EXPECT_EQ(rules::editionCodeForName(name), rules::kUnknownEdition) << name;
    }
}

// The table is made from the host's file: every identifier listed there gives its edition's code.
TEST(EditionsTest, EveryIdentifierOfTheHostsFileGivesItsEdition) {
    std::ifstream in(LUMO_EDITIONS_FILE);
    // Stops here with the file's path; otherwise a missing file would appear only as a wrong count
    // at the end.
    ASSERT_TRUE(in) << LUMO_EDITIONS_FILE;
    std::string line;
    int listed = 0;
    while (std::getline(in, line)) {
        // An entry has its two-character name first and '=' third, as in "1A=first,second";
        // comments and shorter lines are passed over.
        if (line.size() < 3 || line[0] == '#' || line[2] != '=') {
            continue;
        }
        const int code = rules::editionCodeForName(line.substr(0, 2));
        ASSERT_TRUE(rules::isEdition(code)) << line;
        std::istringstream ids(line.substr(3));
        std::string id;
        bool first = true;
        while (std::getline(ids, id, ',')) {
            EXPECT_EQ(rules::editionCodeForIdentifier(id), code) << id;
            if (first) {
                EXPECT_EQ(rules::editionIdentifier(code), id) << "the host reports the first identifier";
                first = false;
            }
            ++listed;
        }
    }
    // Two identifiers per edition, so 8 for four editions. The count also catches an edition whose
    // line is missing from the file or was passed over by the filter above, which the loop alone
    // would not notice.
    EXPECT_EQ(listed, 2 * rules::editionCount());
}

// Other case, a trailing space and a bare common prefix all miss, so no trimming or prefix
// matching takes place. The last check shows that an edition's second identifier, with its ".tv"
// ending, is found as well as its first.
TEST(EditionsTest, IdentifiersMatchExactly) {
    for (const char* id : {"", "org.kiv.lumosprint.edition1A", "org.kiv.lumosprint.edition1a ",
                           "org.kiv.lumosprint.edition1a.TV", "org.kiv.lumosprint"}) {
        EXPECT_EQ(rules::editionCodeForIdentifier(id), rules::kUnknownEdition) << '"' << id << '"';
    }
    EXPECT_EQ(rules::editionCodeForIdentifier("org.kiv.lumosprint.edition1c.tv"), rules::kEdition1C);
}

// Each shipped edition's row as its file in content/editions states it, and the row of any other code: what the
// game does without an edition at each place.
TEST(EditionsTest, EachRowHoldsItsEditionsChoicesAndAnUnknownCodeTheFallbacks) {
    using rules::Celebration;
    using rules::MenuDecoration;
    using rules::PeekLook;
    using rules::SparkleRise;
    using rules::StripSounds;
    struct Case {
        int code;
        Celebration celebration;
        PeekLook peek;
        StripSounds sounds;
        SparkleRise sparkles;
        float buttonRowShare;
        bool shiftsLastLetter;
        MenuDecoration decoration;
        bool britishWordsAsMp3;
        int musicRoot;
    };
    // The last two rows state the fallbacks. In the fields compared here they equal 1B's row
    // except for the Frogs celebration and a music root of 0. Using editionCount() as a code tests
    // the first one past the table, however many editions it holds.
    const Case cases[] = {
        {rules::kEdition1A, Celebration::Rocket, PeekLook::TiltedPair, StripSounds::CharacterAndCorrect,
         SparkleRise::Middle, 0.6f, false, MenuDecoration::None, true, 0},
        {rules::kEdition1B, Celebration::Monkeys, PeekLook::Beside, StripSounds::Character, SparkleRise::Middle, 0.55f,
         false, MenuDecoration::None, true, 2},
        {rules::kEdition1C, Celebration::Dinosaurs, PeekLook::Corner, StripSounds::CharacterAndCorrect,
         SparkleRise::Sixth, 0.55f, false, MenuDecoration::Dinosaurs, false, -3},
        {rules::kEdition1D, Celebration::Frogs, PeekLook::Centre, StripSounds::PopThenCorrect, SparkleRise::Nudged,
         0.55f, true, MenuDecoration::RockingButtons, true, 5},
        {rules::kUnknownEdition, Celebration::Frogs, PeekLook::Beside, StripSounds::Character, SparkleRise::Middle,
         0.55f, false, MenuDecoration::None, true, 0},
        {rules::editionCount(), Celebration::Frogs, PeekLook::Beside, StripSounds::Character, SparkleRise::Middle,
         0.55f, false, MenuDecoration::None, true, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("code " + std::to_string(c.code));
        const rules::EditionRow& row = rules::editionRow(c.code);
        // The fallback row carries kUnknownEdition as its code, not the code that was asked for,
        // so a caller can tell it from a real edition's row.
        EXPECT_EQ(row.code, rules::isEdition(c.code) ? c.code : rules::kUnknownEdition);
        EXPECT_EQ(row.celebration, c.celebration);
        EXPECT_EQ(row.peek, c.peek);
        EXPECT_EQ(row.stripSounds, c.sounds);
        EXPECT_EQ(row.sparkles, c.sparkles);
        // Compared with a small tolerance, as shares such as 0.55 have no exact binary form.
        EXPECT_FLOAT_EQ(row.buttonRowShare, c.buttonRowShare);
        EXPECT_EQ(row.shiftsLastLetter, c.shiftsLastLetter);
        EXPECT_EQ(row.menuDecoration, c.decoration);
        EXPECT_EQ(row.britishWordsAsMp3, c.britishWordsAsMp3);
        EXPECT_EQ(row.musicRoot, c.musicRoot);
    }
}

// A declared row that cannot be read, or that takes a name or identifier already given, is refused with the
// reason, and the table stays as it was.
TEST(EditionsTest, ADeclaredRowThatCannotBeReadOrClashesIsRefusedWithItsReason) {
    // Valid pieces shared by the cases. Each case breaks one thing and keeps the rest readable, so
    // the reason returned must be about that one thing.
    const std::string game = R"("game": {"celebration": "frogs"})";
    const std::string ids = R"("identifiers": ["org.example.e"])";
    struct Case {
        std::string row;
        std::string reason;
    };
    const Case cases[] = {
        {"not json", "not a JSON object"},
        {R"({"title": "Lumo Sprint 1E", )" + ids + ", " + game + "}", "\"code\" and \"title\""},
        {R"({"code": "1E", "title": "Lumo Sprint 1E", )" + game + "}", "\"identifiers\""},
        {R"({"code": "1E", "title": "Lumo Sprint 1E", )" + ids + "}", "\"game\""},
        {R"({"code": "1E", "title": "Lumo Sprint 1E", )" + ids + R"(, "game": {"celebration": "dragons"}})",
         "\"celebration\" must be one of"},
        {R"({"code": "1E", "title": "Lumo Sprint 1E", )" + ids + R"(, "game": {"shiftsLastLetter": 1}})",
         "\"shiftsLastLetter\" must be true or false"},
        {R"({"code": "1E", "title": "Lumo Sprint 1E", )" + ids + R"(, "game": {"buttonRowShare": 2}})",
         "\"buttonRowShare\""},
        {R"({"code": "1E", "title": "Lumo Sprint 1E", )" + ids + ", " + game + R"(, "music": {"root": "low"}})",
         "\"music\""},
        {R"({"code": "1C", "title": "Lumo Sprint 1C", )" + ids + ", " + game + "}", "declared twice"},
        {R"({"code": "1E", "title": "Lumo Sprint 1E", "identifiers": ["org.kiv.lumosprint.edition1b.tv"], )" + game +
             "}",
         "edition 1B's"},
    };
    // Taken before the loop, so the check after it does not depend on how many editions are
    // shipped.
    const int before = rules::editionCount();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.row);
        std::string error;
        EXPECT_FALSE(rules::declareEdition(c.row, error));
        // Only a fragment of the reason is compared, which leaves the wording around it free to
        // change. For the clashing identifier the fragment names the edition that already owns it.
        EXPECT_NE(error.find(c.reason), std::string::npos) << error;
    }
    EXPECT_EQ(rules::editionCount(), before);
    // Several refused rows used the name "1E", so finding it now would mean that one of them was
    // entered in part.
    EXPECT_EQ(rules::editionCodeForName("1E"), rules::kUnknownEdition);
}

} // namespace
