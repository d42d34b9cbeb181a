/*
 * Checks how game code reaches audio through the static current back end, first with a recorder
 * that keeps a list of calls, then with the SDL mixer back end decoding small sound files. A base
 * fixture prepares the asset folders and captured log, and a derived one adds an opened mixer.
 * Tests usually create a back end, make it current, call it, and then compare returned ids,
 * playing state and the number of log lines. Because the log accumulates within a test, the order
 * of calls and counts matters. The parameterised suites run tables of music steps and of
 * missing-file calls.
 */
#include "engine/AudioEngine.h"
#include "RecordingAudioEngine.h"
#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "engine/Scene.h"
#include "sdl/SdlAudioEngine.h"

#include "Harness.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

using namespace engine;
namespace fs = std::filesystem;

namespace {

using Op = RecordingAudioEngine::Op;

// The harness's asset folder holds the sound files; its log is captured.
class AudioEngineTest : public test::EngineTest {
protected:
    // Creates both subfolders up front because copying a file into them later does not create
    // missing directories.
    void SetUp() override {
        h.runEmptyScene();
        h.step();
        folder = fs::path(h.tempDir()) / "assets";
        fs::create_directories(folder / "effects");
        fs::create_directories(folder / "music");
    }

    // The current back end is static state rather than a fixture member, so it has to be ended
    // explicitly after each test.
    void TearDown() override { AudioEngine::end(); }

    // The text is no valid sound. That is enough for the recorder, which only needs the file to
    // exist, while the mixer meets the same file as a damaged one. The returned path is what
    // recorded calls are compared with.
    std::string touch(const std::string& name) { return h.writeFile("assets/" + name, "not really sound"); }

    // The count covers the whole test so far, so repeating a call that logs once takes it from 1
    // to 2.
    std::size_t linesNaming(const std::string& name) const { return h.logCount(name); }

    std::vector<std::string> logged() const { return h.logLines(); }

    fs::path folder;
};

// ---- the current back end ----

TEST_F(AudioEngineTest, InstalledBackEndIsCurrentUntilReplaced) {
    auto recorder = RecordingAudioEngine::install();
    EXPECT_EQ(AudioEngine::getInstance(), recorder.get());
    auto second = std::make_shared<RecordingAudioEngine>();
    AudioEngine::setInstance(second);
    EXPECT_EQ(AudioEngine::getInstance(), second.get());
    // Goes through the static accessor to prove that dispatch moved to the second recorder. The
    // first stays alive through the local pointer, so its unchanged count can still be read.
    AudioEngine::getInstance()->stopAllEffects();
    EXPECT_EQ(recorder->count(Op::StopAllEffects), 0u);
    EXPECT_EQ(second->count(Op::StopAllEffects), 1u);

    // Null does not leave the program without a back end: the next lookup yields an SDL mixer one.
    AudioEngine::setInstance(nullptr);
    EXPECT_NE(dynamic_cast<SdlAudioEngine*>(AudioEngine::getInstance()), nullptr);
}

// ---- recording ----

TEST_F(AudioEngineTest, CallsAreRecordedWithResolvedPathsAndEngineTime) {
    auto recorder = RecordingAudioEngine::install();
    const std::string pop = touch("effects/pop.mp3");
    const std::string loop = touch("music/loop.mp3");
    AudioEngine* audio = AudioEngine::getInstance();
    // SetUp has already stepped the director, so times are compared as differences from this value
    // rather than from zero.
    const double start = h.director()->getTotalTime();

    audio->preloadEffect("effects/pop.mp3");
    h.advance(1.5);
    const unsigned id = audio->playEffect("effects/pop.mp3", false, 1.0f, -0.5f, 0.25f);
    h.advance(0.25);
    audio->playBackgroundMusic("music/loop.mp3", true);
    h.advance(2.0);
    // The two stops have no advance between them and share a time: 1.5 + 0.25 + 2.0 = 3.75 seconds
    // after the start.
    audio->stopBackgroundMusic(true);
    audio->stopEffect(id);

    const auto& calls = recorder->calls();
    // Must be fatal, since the loop and the checks after it index into the calls.
    ASSERT_EQ(calls.size(), 5u);
    struct Expected {
        Op op;
        std::string name;
        std::string path;
        double time; // after the start
    };
    // Stop calls carry neither a name nor a path; a stopped effect is identified by its id alone.
    const std::vector<Expected> expected = {
        {Op::PreloadEffect, "effects/pop.mp3", pop, 0.0},
        {Op::PlayEffect, "effects/pop.mp3", pop, 1.5},
        {Op::PlayMusic, "music/loop.mp3", loop, 1.75},
        {Op::StopMusic, "", "", 3.75},
        {Op::StopEffect, "", "", 3.75},
    };
    for (std::size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE(RecordingAudioEngine::opName(calls[i].op));
        EXPECT_EQ(calls[i].op, expected[i].op);
        EXPECT_EQ(calls[i].name, expected[i].name);
        // Comparing as paths goes element by element, so a doubled separator would not count as a
        // difference.
        EXPECT_EQ(fs::path(calls[i].path), fs::path(expected[i].path));
        EXPECT_NEAR(calls[i].time - start, expected[i].time, 1e-3);
    }
    EXPECT_NE(id, 0u);
    EXPECT_EQ(calls[1].soundId, id);
    EXPECT_FALSE(calls[1].loop);
    EXPECT_FLOAT_EQ(calls[1].pan, -0.5f);
    EXPECT_FLOAT_EQ(calls[1].gain, 0.25f);
    EXPECT_TRUE(calls[2].loop);
    EXPECT_TRUE(calls[3].releaseData);
    EXPECT_EQ(calls[4].soundId, id);
    EXPECT_TRUE(logged().empty());
}

TEST_F(AudioEngineTest, RecorderQueriesFilterByOperation) {
    auto recorder = RecordingAudioEngine::install();
    touch("effects/a.mp3");
    touch("effects/b.mp3");
    AudioEngine* audio = AudioEngine::getInstance();
    audio->playEffect("effects/a.mp3");
    audio->preloadEffect("effects/b.mp3");
    audio->playEffect("effects/b.mp3");
    // No such file was created, yet the attempt is still recorded, in order with the ones that
    // succeed. That makes three PlayEffect entries.
    audio->playEffect("effects/missing.mp3");

    EXPECT_EQ(recorder->namesOf(Op::PlayEffect),
              (std::vector<std::string>{"effects/a.mp3", "effects/b.mp3", "effects/missing.mp3"}));
    EXPECT_EQ(recorder->count(Op::PreloadEffect), 1u);
    ASSERT_NE(recorder->last(Op::PlayEffect), nullptr);
    EXPECT_EQ(recorder->last(Op::PlayEffect)->name, "effects/missing.mp3");
    // An operation that was never recorded gives null, so callers must check before dereferencing.
    EXPECT_EQ(recorder->last(Op::PauseMusic), nullptr);
    EXPECT_EQ(recorder->callsOf(Op::PlayEffect).size(), 3u);
    recorder->clear();
    EXPECT_TRUE(recorder->calls().empty());
}

// The action is a keyword that the test body maps to a call; playingAfter is the state expected
// immediately after that call.
struct MusicStep {
    const char* action;
    bool playingAfter;
};

// The name becomes part of the generated test name, so it must be unique in the suite and free of
// spaces.
struct MusicCase {
    const char* name;
    std::vector<MusicStep> steps;
};

class AudioEngineMusic : public AudioEngineTest, public ::testing::WithParamInterface<MusicCase> {};

TEST_P(AudioEngineMusic, PlayingStateFollowsTheCalls) {
    auto recorder = RecordingAudioEngine::install();
    touch("music/loop.mp3");
    AudioEngine* audio = AudioEngine::getInstance();
    for (const MusicStep& step : GetParam().steps) {
        const std::string action = step.action;
        if (action == "loop") {
            audio->playBackgroundMusic("music/loop.mp3", true);
        } else if (action == "once") {
            audio->playBackgroundMusic("music/loop.mp3", false);
        } else if (action == "missing") {
            audio->playBackgroundMusic("music/none.mp3", true);
        } else if (action == "pause") {
            audio->pauseBackgroundMusic();
        } else if (action == "resume") {
            audio->resumeBackgroundMusic();
        } else if (action == "stop") {
            audio->stopBackgroundMusic();
        } else if (action == "end") {
            // Goes to the recorder, not the engine interface, because it simulates the track
            // reaching its end rather than a request from the game.
            recorder->finishBackgroundMusic();
        } else {
            // A misspelt keyword fails and leaves the test instead of passing as a step that did
            // nothing.
            FAIL() << "unknown step " << action;
        }
        EXPECT_EQ(audio->isBackgroundMusicPlaying(), step.playingAfter) << "after " << action;
    }
}

// In OnceEndsLoopDoesNot, "end" after "once" turns playing to false, while the same "end" after
// "loop" leaves it true. PlayAfterPause shows that a new play call needs no resume first.
INSTANTIATE_TEST_SUITE_P(
    Sequences, AudioEngineMusic,
    ::testing::Values(
        MusicCase{"PauseResumeStop", {{"loop", true}, {"pause", false}, {"resume", true}, {"stop", false}}},
        MusicCase{"OnceEndsLoopDoesNot", {{"once", true}, {"end", false}, {"loop", true}, {"end", true}}},
        MusicCase{"ResumeWithoutMusic", {{"resume", false}, {"pause", false}, {"resume", false}}},
        MusicCase{"MissingPlaysNothing", {{"missing", false}, {"loop", true}, {"stop", false}, {"missing", false}}},
        MusicCase{"PlayAfterPause", {{"loop", true}, {"pause", false}, {"once", true}}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(AudioEngineTest, RecordedEffectsStopPerIdAllAtOnceAndOnUnload) {
    auto recorder = RecordingAudioEngine::install();
    touch("effects/a.mp3");
    touch("effects/b.mp3");
    AudioEngine* audio = AudioEngine::getInstance();
    // Two plays of one file get separate ids, so one can be stopped while the other keeps playing.
    const unsigned a1 = audio->playEffect("effects/a.mp3");
    const unsigned a2 = audio->playEffect("effects/a.mp3", true);
    const unsigned b = audio->playEffect("effects/b.mp3");
    EXPECT_EQ(recorder->playingEffects(), (std::set<unsigned>{a1, a2, b}));

    audio->stopEffect(a1);
    audio->stopEffect(9999); // unknown ids are ignored
    EXPECT_EQ(recorder->playingEffects(), (std::set<unsigned>{a2, b}));
    // Unloading works by file name: it stops a2, the remaining play of that file, and leaves b
    // alone.
    audio->unloadEffect("effects/a.mp3");
    EXPECT_EQ(recorder->playingEffects(), (std::set<unsigned>{b}));
    audio->pauseAllEffects();
    EXPECT_TRUE(recorder->areEffectsPaused());
    audio->resumeAllEffects();
    EXPECT_FALSE(recorder->areEffectsPaused());
    audio->stopAllEffects();
    EXPECT_TRUE(recorder->playingEffects().empty());
}

// ---- missing files, on both back ends ----

struct MissingCase {
    const char* name;
    // Takes the back end as an argument so one case can run against each implementation.
    std::function<void(AudioEngine*, const std::string&)> call;
};

struct BackEnd {
    const char* name;
    // A factory rather than an instance, so each test builds a fresh back end while it runs
    // instead of sharing one made when the suite is registered.
    std::function<std::shared_ptr<AudioEngine>()> make;
};

class AudioEngineMissing : public AudioEngineTest,
                           public ::testing::WithParamInterface<std::tuple<BackEnd, MissingCase>> {};

// Makes the same failing call twice and checks the log after each, then tries an effect play to
// see the failure value.
TEST_P(AudioEngineMissing, MissingFileLogsOneLineNamingItAndPlaysNothing) {
    const auto& [backEnd, missing] = GetParam();
    std::shared_ptr<AudioEngine> engine = backEnd.make();
    AudioEngine::setInstance(engine);
    const std::string name = "effects/no such sound.mp3";

    missing.call(AudioEngine::getInstance(), name);
    EXPECT_EQ(linesNaming(name), 1u);
    missing.call(AudioEngine::getInstance(), name);
    EXPECT_EQ(linesNaming(name), 2u); // once per call, not once per run

    // Comes after the line counts, so that whatever this call logs cannot disturb them. An id of 0
    // means nothing was started.
    EXPECT_EQ(AudioEngine::getInstance()->playEffect(name), 0u);
    EXPECT_FALSE(AudioEngine::getInstance()->isBackgroundMusicPlaying());
    // The cast gives null for the mixer, which skips the checks that only the recorder can answer.
    if (auto* recorder = dynamic_cast<RecordingAudioEngine*>(engine.get())) {
        // A name that could not be resolved is recorded with an empty path.
        for (const auto& call : recorder->calls()) {
            EXPECT_TRUE(call.path.empty()) << RecordingAudioEngine::opName(call.op);
        }
        EXPECT_TRUE(recorder->playingEffects().empty());
        EXPECT_EQ(recorder->currentMusic(), "");
    }
}

// Combines two back ends with five calls into ten tests, named by joining both parts, such as
// RecordingPlayEffect.
INSTANTIATE_TEST_SUITE_P(
    Calls, AudioEngineMissing,
    ::testing::Combine(
        ::testing::Values(BackEnd{"Recording", [] { return std::make_shared<RecordingAudioEngine>(); }},
                          BackEnd{"Mixer", []() -> std::shared_ptr<AudioEngine> { return SdlAudioEngine::create(); }}),
        ::testing::Values(
            MissingCase{"PlayEffect", [](AudioEngine* a, const std::string& n) { a->playEffect(n); }},
            MissingCase{"PreloadEffect", [](AudioEngine* a, const std::string& n) { a->preloadEffect(n); }},
            MissingCase{"UnloadEffect", [](AudioEngine* a, const std::string& n) { a->unloadEffect(n); }},
            MissingCase{"PlayMusic", [](AudioEngine* a, const std::string& n) { a->playBackgroundMusic(n, true); }},
            MissingCase{"PreloadMusic", [](AudioEngine* a, const std::string& n) { a->preloadBackgroundMusic(n); }})),
    [](const auto& info) { return std::string(std::get<0>(info.param).name) + std::get<1>(info.param).name; });

// ---- SDL2_mixer really decoding, on the dummy audio driver ----

void writeToneWav(const fs::path& path, int rate, double seconds) {
    // For 22050 Hz and 0.5 seconds this gives 11025 samples.
    const auto samples = static_cast<std::uint32_t>(rate * seconds);
    std::ofstream out(path, std::ios::binary);
    // Both helpers write bytes in memory order, which matches the little-endian fields of a WAV
    // file on a little-endian host.
    auto u32 = [&out](std::uint32_t v) { out.write(reinterpret_cast<const char*>(&v), 4); };
    auto u16 = [&out](std::uint16_t v) { out.write(reinterpret_cast<const char*>(&v), 2); };
    out.write("RIFF", 4);
    // The RIFF size leaves out the first 8 bytes of the file: 36 bytes of remaining headers plus 2
    // bytes per sample, so 22086 for 11025 samples.
    u32(36 + samples * 2);
    out.write("WAVEfmt ", 8);
    u32(16);
    u16(1); // PCM
    u16(1); // mono
    u32(static_cast<std::uint32_t>(rate));
    // Bytes per second: one channel of 2-byte samples, so 44100 at 22050 Hz. The next two fields
    // are the bytes per frame and the bits per sample.
    u32(static_cast<std::uint32_t>(rate * 2));
    u16(2);
    u16(16);
    out.write("data", 4);
    u32(samples * 2);
    for (std::uint32_t i = 0; i < samples; ++i) {
        // The sign flips every 50 samples, so a full wave takes 100, about 220 Hz at a rate of
        // 22050. The cast keeps the bit pattern of the negative value.
        u16(static_cast<std::uint16_t>((i / 50) % 2 ? 8000 : -8000)); // a square wave
    }
}

class SdlAudioEngineTest : public AudioEngineTest {
protected:
    // The driver variable is set before the mixer opens, and without overwriting, so a driver
    // already chosen in the environment is kept. The base setup must run before the copies because
    // it creates the folders.
    void SetUp() override {
        ::setenv("SDL_AUDIODRIVER", "dummy", 0);
        AudioEngineTest::SetUp();
        // A fatal assertion in the base setup returns only from that function, so it has to be
        // checked here to stop this one as well.
        ASSERT_FALSE(HasFatalFailure());
        const fs::path fixtures = fs::path(LUMO_FIXTURES_DIR) / "audio";
        fs::copy_file(fixtures / "tone.mp3", folder / "music" / "tone.mp3");
        fs::copy_file(fixtures / "tone.ogg", folder / "effects" / "tone.ogg");
        fs::copy_file(fixtures / "tone.mp3", folder / "effects" / "tone.mp3");
        writeToneWav(folder / "effects" / "tone.wav", 22050, 0.5);
        engine = SdlAudioEngine::create();
        AudioEngine::setInstance(engine);
        ASSERT_TRUE(engine->open()) << "the dummy audio driver should always open";
    }

    // The fixture gives up its own reference first, so it no longer keeps the mixer alive when the
    // base class ends audio.
    void TearDown() override {
        engine.reset();
        AudioEngineTest::TearDown();
    }

    std::shared_ptr<SdlAudioEngine> engine;
};

TEST_F(SdlAudioEngineTest, EffectsOfEachFormatDecodeToTheirLength) {
    for (const char* name : {"effects/tone.mp3", "effects/tone.ogg", "effects/tone.wav"}) {
        // Asking for the length does not load the file: it stays 0 until something has requested
        // the sound.
        EXPECT_EQ(engine->getLoadedEffectSeconds(name), 0.0) << name;
        engine->preloadEffect(name);
        // The encoders pad a little; half a second is what was generated.
        EXPECT_NEAR(engine->getLoadedEffectSeconds(name), 0.5, 0.1) << name;
    }
    EXPECT_EQ(logged(), std::vector<std::string>{});
}

TEST_F(SdlAudioEngineTest, Mp3EffectPlaysUntilStoppedOrUnloaded) {
    // Both effects loop because the tones last only half a second; a single play could end by
    // itself and blur what the stop or unload did.
    const unsigned looping = engine->playEffect("effects/tone.mp3", true, 1.0f, 0.5f, 0.5f);
    const unsigned other = engine->playEffect("effects/tone.ogg", true);
    ASSERT_NE(looping, 0u);
    ASSERT_NE(other, 0u);
    EXPECT_NE(looping, other);
    EXPECT_TRUE(engine->isEffectPlaying(looping));
    EXPECT_TRUE(engine->isEffectPlaying(other));

    engine->stopEffect(looping);
    EXPECT_FALSE(engine->isEffectPlaying(looping));
    EXPECT_TRUE(engine->isEffectPlaying(other));

    // Unloading by name both ends the playing effect and drops its decoded data, so the length
    // returns to 0.
    engine->unloadEffect("effects/tone.ogg");
    EXPECT_FALSE(engine->isEffectPlaying(other));
    EXPECT_EQ(engine->getLoadedEffectSeconds("effects/tone.ogg"), 0.0);
    EXPECT_EQ(logged(), std::vector<std::string>{});
}

TEST_F(SdlAudioEngineTest, Mp3MusicPlaysPausesResumesAndStops) {
    EXPECT_FALSE(engine->isBackgroundMusicPlaying());
    engine->playBackgroundMusic("music/tone.mp3", true);
    EXPECT_TRUE(engine->isBackgroundMusicPlaying());
    engine->pauseBackgroundMusic();
    // Paused music counts as not playing, the same rule the recorder follows.
    EXPECT_FALSE(engine->isBackgroundMusicPlaying());
    engine->resumeBackgroundMusic();
    EXPECT_TRUE(engine->isBackgroundMusicPlaying());
    engine->stopBackgroundMusic(true);
    EXPECT_FALSE(engine->isBackgroundMusicPlaying());
    // Released data is loaded again when asked for.
    engine->playBackgroundMusic("music/tone.mp3", false);
    EXPECT_TRUE(engine->isBackgroundMusicPlaying());
    EXPECT_EQ(logged(), std::vector<std::string>{});
}

// A preload decodes off the engine thread; the effect's first use (or a query) takes the decode, so it plays
// as a loaded one. A damaged one is said as before: a line for the preload (when its decode is taken) and one
// for each use.
TEST_F(SdlAudioEngineTest, PreloadedEffectsAreTakenByTheirFirstUse) {
    // The file exists but cannot be decoded, so it passes the path lookup and fails only in the
    // decoder.
    touch("effects/broken.mp3");
    engine->preloadEffect("effects/tone.wav");
    engine->preloadEffect("effects/broken.mp3");
    engine->preloadEffect("effects/tone.ogg");
    engine->preloadEffect("effects/tone.wav"); // once is enough
    EXPECT_EQ(logged(), std::vector<std::string>{}) << "a preload says nothing until the effect is used";

    const unsigned id = engine->playEffect("effects/tone.wav");
    EXPECT_NE(id, 0u);
    EXPECT_TRUE(engine->isEffectPlaying(id));
    EXPECT_EQ(engine->playEffect("effects/broken.mp3"), 0u);
    // The first use takes the failed preload and reports it, then reports itself, making two
    // lines. The next use has no preload left to report and adds one, making three.
    EXPECT_EQ(linesNaming("effects/broken.mp3"), 2u) << "the preload's line and the use's";
    EXPECT_EQ(engine->playEffect("effects/broken.mp3"), 0u);
    EXPECT_EQ(linesNaming("effects/broken.mp3"), 3u);
    EXPECT_NEAR(engine->getLoadedEffectSeconds("effects/tone.wav"), 0.5, 0.1);

    engine->unloadEffect("effects/tone.ogg"); // still decoding, or decoded and not used yet
    // The query must not bring back a decode that was pending when the effect was unloaded.
    EXPECT_EQ(engine->getLoadedEffectSeconds("effects/tone.ogg"), 0.0);
    EXPECT_NE(engine->playEffect("effects/tone.ogg"), 0u) << "loaded again when asked for";
}

TEST_F(SdlAudioEngineTest, DamagedFileLogsAndPlaysNothing) {
    touch("effects/broken.mp3");
    EXPECT_EQ(engine->playEffect("effects/broken.mp3"), 0u);
    engine->playBackgroundMusic("effects/broken.mp3", true);
    EXPECT_FALSE(engine->isBackgroundMusicPlaying());
    // There was no preload here, so each of the two uses, one as an effect and one as music, adds
    // a single line.
    EXPECT_EQ(linesNaming("effects/broken.mp3"), 2u);
}

// A machine without a sound device plays on silently through the dummy driver, saying so in one line; opened
// ahead (the desktop start does that after the first frame) or in the background (the intro starts that), the
// line comes with the first sound.
TEST_F(AudioEngineTest, NoAudioDeviceFallsBackToTheDummyDriverWithOneLine) {
    const char* before = std::getenv("SDL_AUDIODRIVER");
    // Copied because changing the variable may invalidate the pointer from getenv. Afterwards that
    // pointer is only tested for null, to choose between restoring and unsetting.
    const std::string saved = before ? before : "";
    enum class Way { FirstSound, Ahead, Background, BackgroundThenAhead };
    const struct {
        Way way;
        const char* name;
    } ways[] = {{Way::FirstSound, "opened by the first sound"},
                {Way::Ahead, "opened ahead"},
                {Way::Background, "opened in the background"},
                {Way::BackgroundThenAhead, "begun in the background, finished ahead"}};
    for (const auto& w : ways) {
        SCOPED_TRACE(w.name);
        // The log is emptied for each way, so the expectation of exactly one line holds in every
        // round.
        h.clearLog();
        ::setenv("SDL_AUDIODRIVER", "no-such-sound-card", 1);
        auto mixer = SdlAudioEngine::create();
        if (w.way == Way::Background || w.way == Way::BackgroundThenAhead) {
            mixer->openInBackground();
        }
        // BackgroundThenAhead enters both branches, so opening ahead has to cope with an opening
        // already begun. For Background alone isOpen is not checked, as the work may still be
        // running.
        if (w.way == Way::Ahead || w.way == Way::BackgroundThenAhead) {
            mixer->openAhead();
            EXPECT_TRUE(mixer->isOpen());
        }
        const std::size_t linesBeforeTheSound = logged().size();
        // Stands in for the first sound. The counts around it show that the line appears here and
        // not earlier, and the second open below shows that it is not repeated.
        const bool opened = mixer->open();
        const std::size_t lines = logged().size();
        mixer->open();
        // Read and copied while the mixer still exists, since SDL reports no current driver once
        // its audio is shut down.
        const char* driver = SDL_GetCurrentAudioDriver();
        const std::string used = driver ? driver : "";
        mixer.reset();
        // Clears any driver hint left from this round so the next one starts from the environment
        // variable.
        SDL_ResetHint(SDL_HINT_AUDIODRIVER);
        if (before) {
            ::setenv("SDL_AUDIODRIVER", saved.c_str(), 1);
        } else {
            ::unsetenv("SDL_AUDIODRIVER");
        }

        // The checks wait until the mixer is gone and the environment restored, because the fatal
        // one below would leave the test before any later cleanup. That one guards the reads of
        // the first log line.
        EXPECT_TRUE(opened);
        EXPECT_EQ(used, "dummy");
        EXPECT_EQ(linesBeforeTheSound, 0u);
        EXPECT_EQ(logged().size(), lines) << "said once";
        ASSERT_EQ(logged().size(), 1u);
        EXPECT_NE(logged()[0].find("AudioEngine: no audio device could be opened"), std::string::npos) << logged()[0];
        EXPECT_NE(logged()[0].find("dummy"), std::string::npos) << logged()[0];
    }
}

} // namespace
