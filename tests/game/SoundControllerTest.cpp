/*
 * Calls the static sound functions and checks the requests that reach a recording audio engine. A
 * spoken sound gets its path from the stored accent, for words also from the host's edition, and
 * for random phrases from draws queued beforehand. Loops depend on the stored music setting and on
 * the static isMainMusic flag, which remembers whether the menu loop is the current music. That
 * flag and the praise list outlive a test, so the fixture resets the one and restores the other.
 */
#include "GameplayTestSupport.h"

#include "sound/SoundController.h"
#include "startup/GameManger.h"

#include <functional>
#include <map>

namespace {

using Op = engine::RecordingAudioEngine::Op;

class SoundControllerTest : public GameplayTestBase {
protected:
    void SetUp() override {
        GameplayTestBase::SetUp();
        SoundController::isMainMusic = false;
        savedPraises = GameManger::praises;
    }
    void TearDown() override {
        // Static data has to be put back before the next test, since some tests here replace or
        // empty the praise list.
        GameManger::praises = savedPraises;
        SoundController::isMainMusic = false;
        GameplayTestBase::TearDown();
    }
    void setAccent(int accent) { engine::UserSettings::getInstance()->setIntegerForKey("ACCENT", accent); }
    void setMusic(bool on) { engine::UserSettings::getInstance()->setBoolForKey("MUSIC", on); }

    std::vector<std::string> savedPraises;
};

struct SpeechCase {
    const char* what;
    // Negative accents other than -1 are really stored; -3 is used to test one.
    int accent; // -1: "ACCENT" absent
    // 0 to 3 stand for 1A to 1D, and -1 for an unknown edition.
    int edition;
    std::function<void()> speak;
    // Random values queued for this row, in order. The row must use up exactly this many.
    std::vector<std::uint32_t> draws;
    const char* expected; // the one effect asked for; null: nothing plays
};

// Accent 0 or an absent key uses the plain folder, 1 adds "-uk" and 2 adds "-us"; other values
// play nothing. British words also have their extension replaced by ".mp3" in every edition but
// 1C, so "dog.ogg" becomes "words-uk/dog.mp3" in 1B and stays "words-uk/dog.ogg" in 1C.
TEST_F(SoundControllerTest, SpeechPathFollowsAccentAndEdition) {
    // Three names make the draws easy to follow: 4 % 3 = 1 picks "super.mp3", and 0xFFFFFFFF % 3 =
    // 0 picks "well done.mp3", so the largest draw stays within the list.
    GameManger::praises = {"well done.mp3", "super.mp3", "great job.mp3"};
    const SpeechCase cases[] = {
        {"letter, accent absent", -1, 0, [] { SoundController::speakLetter("a"); }, {}, "letters/a.mp3"},
        {"letter group, British", 1, 0, [] { SoundController::speakLetter("sh"); }, {}, "letters-uk/sh.mp3"},
        {"letter group, American", 2, 0, [] { SoundController::speakLetter("sh"); }, {}, "letters-us/sh.mp3"},
        {"word, accent absent", -1, 1, [] { SoundController::speakWord("dog.ogg"); }, {}, "words/dog.ogg"},
        {"word, Australian 1C", 0, 2, [] { SoundController::speakWord("dog.ogg"); }, {}, "words/dog.ogg"},
        {"word, British 1A renamed", 1, 0, [] { SoundController::speakWord("dog.ogg"); }, {}, "words-uk/dog.mp3"},
        {"word, British 1B renamed", 1, 1, [] { SoundController::speakWord("dog.ogg"); }, {}, "words-uk/dog.mp3"},
        {"word, British 1C kept", 1, 2, [] { SoundController::speakWord("dog.ogg"); }, {}, "words-uk/dog.ogg"},
        {"word, British 1D renamed", 1, 3, [] { SoundController::speakWord("cat.wav"); }, {}, "words-uk/cat.mp3"},
        {"word, British unknown edition renamed",
         1,
         -1,
         [] { SoundController::speakWord("dog.ogg"); },
         {},
         "words-uk/dog.mp3"},
        {"word, British mp3 unchanged", 1, 1, [] { SoundController::speakWord("sun.mp3"); }, {}, "words-uk/sun.mp3"},
        {"word, American 1B kept", 2, 1, [] { SoundController::speakWord("dog.ogg"); }, {}, "words-us/dog.ogg"},
        {"instruction, accent absent",
         -1,
         0,
         [] { SoundController::readeTheWord(); },
         {},
         "instructions/read the word.mp3"},
        {"instruction, British",
         1,
         0,
         [] { SoundController::readeTheWord(); },
         {},
         "instructions-uk/read the word.mp3"},
        {"retry, odd draw",
         2,
         0,
         [] { SoundController::instructRetry(); },
         {7},
         "instructions-us/give it another go.mp3"},
        {"retry, even draw", 0, 0, [] { SoundController::instructRetry(); }, {4}, "instructions/try again.mp3"},
        {"praise, draw 4 of 3 names", 1, 0, [] { SoundController::praise(); }, {4}, "praises-uk/super.mp3"},
        {"praise, draw 0xFFFFFFFF of 3 names",
         0,
         0,
         [] { SoundController::praise(); },
         {0xFFFFFFFFu},
         "praises/well done.mp3"},
        {"named praise", 2, 0, [] { SoundController::playPraise("yay.mp3"); }, {}, "praises-us/yay.mp3"},
        {"letter, accent never stored", 5, 0, [] { SoundController::speakLetter("a"); }, {}, nullptr},
        {"word, accent never stored", -3, 1, [] { SoundController::speakWord("dog.ogg"); }, {}, nullptr},
        {"praise, accent never stored", 3, 0, [] { SoundController::praise(); }, {1}, nullptr},
    };
    for (const SpeechCase& c : cases) {
        SCOPED_TRACE(c.what);
        // Each row gets a settings file of its own. With a shared one, the accent of an earlier
        // row would still be there when a later row needs the key to be absent.
        engine::UserSettings::getInstance()->setFilePath(h.tempDir() + "settings/" + c.what + ".ini");
        if (c.accent != -1) {
            setAccent(c.accent);
        }
        host->setEdition(c.edition);
        queueRandom(c.draws);
        // Taken just before speaking, so that the difference below counts the draws of this row
        // alone.
        const std::size_t drawsBefore = h.randomDraws();
        audio->clear();
        c.speak();
        if (c.expected) {
            // This must stop the test on a mismatch, because the lines below use the last recorded
            // call without a null check.
            ASSERT_EQ(effects(), std::vector<std::string>{c.expected});
            const auto* call = audio->last(Op::PlayEffect);
            EXPECT_FALSE(call->loop);
            EXPECT_EQ(call->pitch, 1.0f);
            EXPECT_EQ(call->pan, 0.0f);
            EXPECT_EQ(call->gain, 1.0f);
        } else {
            EXPECT_TRUE(effects().empty());
        }
        // Also holds for rows that stay silent: praise with accent 3 uses its draw although
        // nothing is played.
        EXPECT_EQ(h.randomDraws() - drawsBefore, c.draws.size()) << "each random choice takes exactly one draw";
    }
}

TEST_F(SoundControllerTest, TooShortWordSoundIsPlayedAsNamedWithBritishAccent) {
    setAccent(1);
    host->setEdition(0);
    // Accent 1 with edition 0 is a combination that replaces the extension, but "ox" is too short
    // to have one. The name is kept whole and only the folder is added.
    SoundController::speakWord("ox");
    EXPECT_EQ(effects(), std::vector<std::string>{"words-uk/ox"});
    EXPECT_TRUE(logged("SoundController: word sound \"ox\" is too short to carry an extension; played as named"));
}

TEST_F(SoundControllerTest, PraiseWithoutNamesPlaysNothing) {
    GameManger::praises.clear();
    // An empty list offers no name to choose, so the call has to end with a log line before any
    // index is worked out from the list's size.
    SoundController::praise();
    EXPECT_TRUE(effects().empty());
    EXPECT_TRUE(logged("SoundController: no praise names in the game data, nothing spoken"));
}

TEST_F(SoundControllerTest, RetryPhrasesAreEquallyLikely) {
    std::map<std::string, int> seen;
    // The product wraps at 32 bits, which spreads the values widely, but the odd multiplier keeps
    // the parity of r. The hundred draws are therefore exactly 50 even and 50 odd, and as parity
    // picks the phrase, the counts below are exact rather than approximate.
    for (std::uint32_t r = 0; r < 100; ++r) {
        h.queueRandom({r * 2654435761u});
    }
    for (int i = 0; i < 100; ++i) {
        SoundController::instructRetry();
    }
    for (const std::string& name : effects()) {
        ++seen[name];
    }
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen["instructions/give it another go.mp3"], 50);
    EXPECT_EQ(seen["instructions/try again.mp3"], 50);
}

// An absent "MUSIC" key counts as off. The menu and game loops obey it, while the three ending
// pieces play regardless of the setting.
TEST_F(SoundControllerTest, MusicAbsentKeepsLoopsSilentButEndingsPlay) {
    SoundController::playMainMusic();
    SoundController::playGameMusic();
    SoundController::startMusic();
    EXPECT_EQ(audio->count(Op::PlayMusic), 0u);
    EXPECT_FALSE(SoundController::isMainMusic);

    struct Ending {
        void (*play)();
        const char* name;
        // Of the endings, only the one for 1c repeats.
        bool loop;
    };
    const Ending endings[] = {{SoundController::playEndGameMusic1b, "music/lumo1bEnding.mp3", false},
                              {SoundController::playEndGameMusic1c, "music/lumo1cEnding.mp3", true},
                              {SoundController::playEndGameMusic1d, "music/lumo1dEnding.mp3", false}};
    for (const Ending& e : endings) {
        SCOPED_TRACE(e.name);
        // Set to true before each ending, so the check for false shows that the ending itself
        // cleared it.
        SoundController::isMainMusic = true;
        audio->clear();
        e.play();
        const auto* played = audio->last(Op::PlayMusic);
        ASSERT_NE(played, nullptr);
        EXPECT_EQ(played->name, e.name);
        EXPECT_EQ(played->loop, e.loop);
        EXPECT_FALSE(SoundController::isMainMusic);
    }
}

TEST_F(SoundControllerTest, MainMenuLoopStartsOnceWhileItIsTheMusic) {
    setMusic(true);
    SoundController::playMainMusic();
    // The second call finds the flag set and leaves the running loop alone, so only one start is
    // recorded.
    SoundController::playMainMusic();
    EXPECT_EQ(audio->namesOf(Op::PlayMusic), std::vector<std::string>{"music/main menu loop.mp3"});
    EXPECT_TRUE(audio->last(Op::PlayMusic)->loop);
    EXPECT_TRUE(SoundController::isMainMusic);

    SoundController::playGameMusic();
    EXPECT_FALSE(SoundController::isMainMusic);
    EXPECT_EQ(audio->currentMusic(), "music/in game loop.mp3");
    EXPECT_TRUE(audio->isMusicLooping());
    SoundController::playMainMusic();
    EXPECT_EQ(
        audio->namesOf(Op::PlayMusic),
        (std::vector<std::string>{"music/main menu loop.mp3", "music/in game loop.mp3", "music/main menu loop.mp3"}));
    // Three starts make two stops: the first found nothing playing, the game loop stopped the menu
    // loop, and the menu loop then stopped the game loop.
    EXPECT_EQ(audio->count(Op::StopMusic), 2u) << "each restart stops the music that plays";
}

TEST_F(SoundControllerTest, MusicOffLeavesMainMusicFlagAsItWas) {
    // No music setting is stored here, so both play calls return without touching the flag.
    // stopMusic clears it whatever the setting is.
    SoundController::isMainMusic = true;
    SoundController::playMainMusic();
    SoundController::playGameMusic();
    EXPECT_TRUE(SoundController::isMainMusic);
    SoundController::stopMusic();
    EXPECT_FALSE(SoundController::isMainMusic);
}

TEST_F(SoundControllerTest, StartMusicRestartsTheLoopAndKeepsTheFlag) {
    setMusic(true);
    SoundController::playMainMusic();
    audio->clear();
    SoundController::startMusic();
    ASSERT_EQ(audio->count(Op::StopMusic), 1u);
    ASSERT_EQ(audio->namesOf(Op::PlayMusic), std::vector<std::string>{"music/main menu loop.mp3"});
    EXPECT_TRUE(SoundController::isMainMusic);
    // startMusic plays the menu loop without reading or setting the flag: it stayed true above and
    // must stay false here.
    SoundController::isMainMusic = false;
    SoundController::startMusic();
    EXPECT_FALSE(SoundController::isMainMusic);
    // The game loop restarts too when it is already the music.
    SoundController::playGameMusic();
    SoundController::playGameMusic();
    // Counted since the clear above: two starts from startMusic and two from playGameMusic, which
    // has no check for music that is already playing.
    EXPECT_EQ(audio->count(Op::PlayMusic), 4u);
}

TEST_F(SoundControllerTest, EffectsAndMusicStopIndependently) {
    setMusic(true);
    SoundController::playGameMusic();
    SoundController::playCorrectWordEffect();
    ASSERT_EQ(audio->playingEffects().size(), 1u);

    SoundController::stopEffects();
    EXPECT_TRUE(audio->playingEffects().empty());
    EXPECT_TRUE(engine::AudioEngine::getInstance()->isBackgroundMusicPlaying());
    EXPECT_EQ(audio->count(Op::StopMusic), 0u);

    SoundController::playCorrectWordEffect();
    SoundController::stopMusic();
    EXPECT_FALSE(engine::AudioEngine::getInstance()->isBackgroundMusicPlaying());
    EXPECT_EQ(audio->playingEffects().size(), 1u);
    // The single stop comes from stopEffects; stopMusic adds none, which is why the second effect
    // is still playing.
    EXPECT_EQ(audio->count(Op::StopAllEffects), 1u);
}

// Pausing is passed on only while music plays, so the first call records nothing. Resuming is
// passed on even when nothing was paused.
TEST_F(SoundControllerTest, PauseOnlyWhatPlaysResumeAlwaysAsks) {
    SoundController::pauseBackgroundMusic();
    EXPECT_EQ(audio->count(Op::PauseMusic), 0u);
    SoundController::resumeBackgroundMusic();
    EXPECT_EQ(audio->count(Op::ResumeMusic), 1u);
    setMusic(true);
    SoundController::playGameMusic();
    SoundController::pauseBackgroundMusic();
    EXPECT_TRUE(audio->isMusicPaused());
    SoundController::resumeBackgroundMusic();
    EXPECT_FALSE(audio->isMusicPaused());
}

// A character effect has its number put into the file name as it is, without padding: 3 gives
// "characterSound3.mp3" and 12 gives "characterSound12.mp3".
TEST_F(SoundControllerTest, EffectNames) {
    const std::pair<std::function<void()>, const char*> cases[] = {
        {SoundController::playCorrectWordEffect, "effects/correct word effect.mp3"},
        {SoundController::playCharacterPop, "effects/characterPop.mp3"},
        {SoundController::playNextWordEffect, "effects/next word effect.mp3"},
        {[] { SoundController::playCharacterEffect(3); }, "effects/characterSound3.mp3"},
        {[] { SoundController::playCharacterEffect(12); }, "effects/characterSound12.mp3"},
        {SoundController::playMainMenuEffect, "effects/rocket laser.mp3"},
        {SoundController::playRocketBlastEffect, "effects/rocket blast off.mp3"},
    };
    for (const auto& [play, name] : cases) {
        audio->clear();
        setAccent(2); // effects ignore the accent
        play();
        EXPECT_EQ(effects(), std::vector<std::string>{name});
    }
    // Preloading asks for the rocket blast alone; the other effects are not requested ahead of
    // time.
    SoundController::preLoadEffects();
    EXPECT_EQ(audio->namesOf(Op::PreloadEffect), std::vector<std::string>{"effects/rocket blast off.mp3"});
}

} // namespace
