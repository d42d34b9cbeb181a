#pragma once

#include <string>
#include <vector>

/// A stand-in for the Java host behind the JNI bridge: a fake VM and environment that answer the game's
/// static calls on AppActivity and GAnalyticsHandler and record every call with the engine time. Only the
/// handful of JNI functions the bridge uses are provided. The game tests and the tools (the level viewer)
/// share it.
class GameplayFakeHost {
public:
    struct Call {
        std::string className; ///< "AppActivity" or "GAnalyticsHandler".
        std::string method;
        std::vector<std::string> args; ///< Each argument as text (integers in decimal).
        double time = 0.0;             ///< Director::getTotalTime at the call.
    };

    /// Installs a fresh fake as the bridge's VM.
    GameplayFakeHost();
    /// Takes the fake away again (the bridge then does nothing).
    ~GameplayFakeHost();
    GameplayFakeHost(const GameplayFakeHost&) = delete;
    GameplayFakeHost& operator=(const GameplayFakeHost&) = delete;

    /// Makes the host report the application identifier of edition `code` (0 = 1A .. 3 = 1D; others: unknown).
    void setEdition(int code);
    std::string identifier;
    /// The expansion-archive path the host reports ("getObbPath"); empty: none.
    std::string expansion;
    /// Also log every call that answers nothing (analytics, the exit confirmation) as "fake host: NAME".
    bool echo = false;

    std::vector<Call> callsOf(const std::string& method) const;
    std::vector<Call> calls;
};
