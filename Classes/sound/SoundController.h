#pragma once

#include <string>
#include <vector>

struct KIVWord;

/// The one place where the game makes sound: speech in the stored accent ("ACCENT"), the two music loops and
/// the ending tunes under the stored music switch ("MUSIC"), and the short effects. Static operations only;
/// every setting is read at the moment of the call. Everything runs on the engine thread.
class SoundController {
public:
    SoundController() = delete;

    // ---- speech ----
    static void speakLetter(std::string name); ///< letters folder + name + ".mp3"
    /// words folder + name; British accent outside edition 1C swaps the name's extension for ".mp3".
    static void speakWord(std::string name);
    static void readeTheWord();               ///< "read the word.mp3" in the instructions folder.
    static void instructRetry();              ///< "give it another go.mp3" or "try again.mp3", at random.
    static void praise();                     ///< A random entry of GameManger::praises.
    static void playPraise(std::string name); ///< praises folder + name
    /// Loads what a turn asking `word` may speak, in the accent stored now: the instruction, each component,
    /// the word, both retry phrases and the praises. One clip a frame from the next frame on, so that none is
    /// decoded when it is spoken and no frame carries more than one decode.
    static void preloadTurnSpeech(const KIVWord& word);

    // ---- music ----
    static void playMainMusic();      ///< The main-menu loop, unless it is already the music.
    static void playGameMusic();      ///< The in-game loop, restarted from its beginning.
    static void playEndGameMusic1b(); ///< Edition 1B ending tune, once (ignores "MUSIC").
    static void playEndGameMusic1c(); ///< Edition 1C ending tune, looping (ignores "MUSIC").
    static void playEndGameMusic1d(); ///< Edition 1D ending tune, once (ignores "MUSIC").
    static void stopMusic();
    static void startMusic(); ///< The main-menu loop from its beginning (music on only).
    static void pauseBackgroundMusic();
    static void resumeBackgroundMusic();

    // ---- effects ----
    static void playCorrectWordEffect();
    static void playCharacterPop();
    static void playNextWordEffect();
    static void playCharacterEffect(int n); ///< "effects/characterSound<n>.mp3"
    static void playMainMenuEffect();
    static void playRocketBlastEffect();
    static void stopEffects(); ///< Every effect; the music goes on.
    static void preLoadEffects();

    /// True after playMainMusic ran with music on; cleared by every other operation that starts or stops music
    /// (startMusic leaves it as it is).
    static bool isMainMusic;
};

// Ownership: none. All sound goes through the engine's audio engine, which lives as long as the process.
