/*
 * Pins the values that the layout, letter row, speech and settings rules return, by calling them
 * directly with small inputs and no engine behind them. The tests share no state, so they can run
 * in any order. The edition and accent loops run up to the tables' own counts, so a row added to
 * either table is checked as well. The settings test is the one that carries a result forward:
 * each key press starts from the focus that the press before it returned.
 */
#include "rules/Editions.h"
#include "rules/GameplayLayout.h"
#include "rules/LetterRowLayout.h"
#include "rules/MenuLayout.h"
#include "rules/OverlayLayout.h"
#include "rules/Speech.h"
#include "rules/StoredSettings.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

TEST(LayoutRulesTest, OnlyEdition1CHasDinosaursAndOnly1DRocksItsFirstFourButtons) {
    // Starting at the unknown code holds it to the same answer as an edition without these
    // features: no dinosaurs and a rock of 0.
    for (int code = rules::kUnknownEdition; code < rules::editionCount(); ++code) {
        SCOPED_TRACE("edition " + std::to_string(code));
        EXPECT_EQ(rules::menuDinosaurs(code).size(), code == rules::kEdition1C ? 4u : 0u);
        // Buttons at or past kRockingButtons have to stay at 0 even in edition 1D.
        for (int button = 0; button < 6; ++button) {
            const float rock = rules::levelButtonRocking(code, button);
            if (code == rules::kEdition1D && button < rules::kRockingButtons) {
                // The sign alternates, so button 0 leans by -5 and button 1 by 5. Exact comparison
                // works because 5 has an exact float value.
                EXPECT_EQ(rock, button % 2 == 0 ? -5.f : 5.f) << "button " << button;
            } else {
                EXPECT_EQ(rock, 0.f) << "button " << button;
            }
        }
    }
    for (const auto& d : rules::menuDinosaurs(rules::kEdition1C)) {
        // A dinosaur's button index has to stay below kDinosaurButtons; a failure prints the frame
        // so the entry can be found.
        EXPECT_LT(d.button, rules::kDinosaurButtons) << d.frame;
    }
}

TEST(LayoutRulesTest, AButtonStandsBelowItsAnchorByAWholeTwentiethOfItsGlow) {
    EXPECT_EQ(rules::levelButtonDrop(0.f), 0);
    EXPECT_EQ(rules::levelButtonDrop(100.f), 5);
    // 139 / 20 is 6.95 and the drop is 6: the fraction is cut off, not rounded.
    EXPECT_EQ(rules::levelButtonDrop(139.f), 6);
    // The suffix goes in front of the extension, and a name without an extension still comes back
    // with ".png".
    EXPECT_EQ(rules::pressedFrameName("level1.png"), "level1-pressed.png");
    EXPECT_EQ(rules::pressedFrameName("x"), "x-pressed.png");
}

TEST(LayoutRulesTest, TheLetterRowAlternatesBlackAndGreyFromTheFirstComponent) {
    for (std::size_t i = 0; i < 4; ++i) {
        const rules::LetterInk& ink = rules::letterInk(i);
        // All three channels share one level: 0 at even positions and 112 at odd ones, so
        // component 2 is black again.
        const int level = i % 2 == 0 ? 0 : 112;
        EXPECT_EQ(std::vector<int>({ink.r, ink.g, ink.b}), std::vector<int>(3, level)) << i;
    }
}

TEST(LayoutRulesTest, EachLevelsAnswerButtonsAndPeekingCharacterAreNamedByItsNumber) {
    // The number goes into the name unpadded and unshifted, so index 0 gives gameButton0.png.
    EXPECT_EQ(rules::answerButtonFrame(0), "gameButton0.png");
    EXPECT_EQ(rules::answerButtonPressedFrame(3), "gameButtonPressed3.png");
    EXPECT_EQ(rules::peekingCharacterFrame(12), "gameCharacter12.png");
}

TEST(LayoutRulesTest, TheLastTFOrThOfA1DWordOfThreeOrFourMovesRight) {
    // The text drawn can be shorter than the component: the "h" of "igh" is not shown.
    EXPECT_EQ(rules::shownText("igh"), "ig");
    // The shift needs the edition, the component count and the last shown text to agree; each of
    // the three false cases below breaks just one of them.
    EXPECT_TRUE(rules::shiftsLast(rules::kEdition1D, 3, "t"));
    EXPECT_TRUE(rules::shiftsLast(rules::kEdition1D, 4, "th"));
    EXPECT_FALSE(rules::shiftsLast(rules::kEdition1D, 2, "t"));
    EXPECT_FALSE(rules::shiftsLast(rules::kEdition1C, 3, "t"));
    EXPECT_FALSE(rules::shiftsLast(rules::kEdition1D, 3, "s"));
    // The widths add up to 40, so a row centred on 100 starts at 80 and the centres fall at 80 +
    // 5, 90 + 10 and 110 + 5.
    const std::vector<float> plain = rules::letterCentres({10.f, 20.f, 10.f}, 100.f, false);
    EXPECT_EQ(plain, (std::vector<float>{85.f, 100.f, 115.f}));
    // With the shift on, the last centre moves from 115 to 116.5.
    const std::vector<float> shifted = rules::letterCentres({10.f, 20.f, 10.f}, 100.f, true);
    EXPECT_FLOAT_EQ(shifted[2], 116.5f);
    EXPECT_FLOAT_EQ(rules::buttonRowShare(rules::kEdition1A), 0.6f);
    EXPECT_FLOAT_EQ(rules::buttonRowShare(rules::kEdition1B), 0.55f);
}

TEST(LayoutRulesTest, SpeechFoldersAndWordNamesPerAccentAndEdition) {
    // The suffix comes from the accent: none for Australian, "-uk" for British and "-us" for
    // American.
    EXPECT_EQ(rules::speechFolder(rules::Speech::Letters, rules::kAustralian), "letters/");
    EXPECT_EQ(rules::speechFolder(rules::Speech::Praises, rules::kBritish), "praises-uk/");
    EXPECT_EQ(rules::speechFolder(rules::Speech::Instructions, rules::kAmerican), "instructions-us/");
    // An accent outside the table, on either side, gives an empty folder name.
    EXPECT_EQ(rules::speechFolder(rules::Speech::Words, 3), "");
    EXPECT_EQ(rules::speechFolder(rules::Speech::Words, -1), "");

    // Accent and edition decide together: British in 1A swaps .ogg for .mp3, while British in 1C
    // and American in 1A keep the name.
    EXPECT_EQ(rules::wordSoundName("dog.ogg", rules::kBritish, rules::kEdition1A), "dog.mp3");
    EXPECT_EQ(rules::wordSoundName("dog.ogg", rules::kBritish, rules::kEdition1C), "dog.ogg");
    EXPECT_EQ(rules::wordSoundName("dog.ogg", rules::kAmerican, rules::kEdition1A), "dog.ogg");
    bool tooShort = false;
    // A name too short to hold an extension comes back unchanged, and the optional flag reports
    // it.
    EXPECT_EQ(rules::wordSoundName("dog", rules::kBritish, rules::kEdition1B, &tooShort), "dog");
    EXPECT_TRUE(tooShort);
    EXPECT_EQ(rules::letterSoundName("sh"), "sh.mp3");
    EXPECT_EQ(rules::praiseNames().size(), 11u);
    EXPECT_EQ(rules::praiseNames().front(), "Awesome");
}

// The settings panel's keys over the accent table's flags: with a fourth accent every flag is reached by
// Right from the first and by Left from the music radios, and the walk goes on to the radios and round.
TEST(LayoutRulesTest, SettingsKeysReachEveryFlagOfAFourAccentPanel) {
    using rules::SettingsFocus;
    using rules::SettingsMove;
    using rules::SettingsRow;
    // `visits` needs one entry per key, because the loop below indexes it by the key's position.
    struct Case {
        SettingsFocus from;
        std::vector<SettingsMove> keys;
        std::vector<SettingsFocus> visits; // after each key
    };
    const SettingsMove L = SettingsMove::Left, R = SettingsMove::Right, U = SettingsMove::Up, D = SettingsMove::Down;
    const SettingsFocus flag0{SettingsRow::Flags, 0}, flag1{SettingsRow::Flags, 1}, flag2{SettingsRow::Flags, 2},
        flag3{SettingsRow::Flags, 3}, on{SettingsRow::Music, 1}, off{SettingsRow::Music, 0},
        slow{SettingsRow::Speeds, 0}, fast{SettingsRow::Speeds, 2};
    // Up and Down do not remember the flag left behind: flag3 goes up to slow, and Up again lands
    // on flag0. Left and Right wrap within the speeds, so Left from slow gives fast.
    const Case cases[] = {
        {flag0, {R, R, R, R, R}, {flag1, flag2, flag3, on, flag0}},
        {on, {L, L, L, L, L}, {flag3, flag2, flag1, flag0, on}},
        {flag3, {U, U}, {slow, flag0}},
        {on, {D, D, U}, {off, fast, flag0}},
        {off, {U, U}, {on, fast}},
        {slow, {L, L, R}, {fast, SettingsFocus{SettingsRow::Speeds, 1}, fast}},
    };
    for (const Case& c : cases) {
        SettingsFocus at = c.from;
        for (std::size_t k = 0; k < c.keys.size(); ++k) {
            // The flag count is passed as 4, so this walk does not depend on how many accents the
            // table holds.
            at = rules::settingsMove(at, c.keys[k], 4, rules::kSpeedChoices);
            EXPECT_EQ(at.row, c.visits[k].row) << "key " << k;
            EXPECT_EQ(at.item, c.visits[k].item) << "key " << k;
        }
    }
    // The panel's own table: the last flag is the last accent's.
    EXPECT_EQ(rules::settingsMove({SettingsRow::Music, 1}, L).item, rules::kAccentCount - 1);
    // With the counts left out the defaults apply, and Right from the table's last flag leaves the
    // flags for the music radios.
    EXPECT_EQ(rules::settingsMove({SettingsRow::Flags, rules::kAccentCount - 1}, R).row, SettingsRow::Music);
}

// The accent table gives each accent its folders, its flag and caption pictures; a folder suffix leads back to it.
TEST(LayoutRulesTest, EachAccentsFoldersAndFlagComeFromItsRow) {
    for (int accent = 0; accent < rules::kAccentCount; ++accent) {
        const rules::AccentRow& row = rules::kAccents[accent];
        SCOPED_TRACE(row.name);
        // The expected names are built from the row itself, so a changed suffix or prefix needs no
        // edit here.
        EXPECT_EQ(rules::speechFolder(rules::Speech::Words, accent), std::string("words") + row.folderSuffix + "/");
        EXPECT_EQ(rules::flagFrame(accent, true), std::string(row.flagPrefix) + "Flag.png");
        EXPECT_EQ(rules::flagFrame(accent, false), std::string(row.flagPrefix) + "FlagHover.png");
        EXPECT_EQ(rules::flagCaptionFrame(accent), std::string(row.flagPrefix) + "Text.png");
        // The way back from suffix to accent works only while no two rows share a suffix.
        EXPECT_EQ(rules::accentForFolderSuffix(row.folderSuffix), accent);
    }
    // A suffix that no row has gives -1, not a default accent.
    EXPECT_EQ(rules::accentForFolderSuffix("-fr"), -1);
}

} // namespace
