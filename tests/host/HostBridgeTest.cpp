/*
 * Runs the C++ side of the JNI bridge against recording Java classes in a real VM. Outgoing calls
 * are judged by the text the recorder hands back, incoming native callbacks by the notifications,
 * log lines and flags they leave behind. The fixture resets the bridge's package, captures log
 * lines and empties the recorder before each of its tests. Tests of incoming calls register the
 * natives first, then let Java call them from another thread, and run the director's main loop
 * where a queued notification has to be delivered. The two tests at the end use engine::jni
 * directly, without the fixture.
 */
#include "JavaVmEnvironment.h"

#include "host/ActivityController.h"
#include "host/JNIBridge.h"
#include "host/NativeCallbacks.h"
#include "startup/GameApp.h"

#include "engine/Director.h"
#include "engine/EngineThread.h"
#include "engine/Log.h"
#include "engine/Notifications.h"

#include <fstream>
#include <functional>
#include <sstream>
#include <thread>

namespace {

// Two lowercase digits per byte, so "blue" gives "626c7565". Reading the bytes as unsigned char
// keeps those above 0x7F from turning into negative indexes. Text arguments are compared in this
// form, where zero bytes and multi-byte characters stay plain ASCII.
std::string hex(const std::string& bytes) {
    static const char* digits = "0123456789abcdef";
    std::string out;
    for (unsigned char c : bytes) {
        out += digits[c >> 4];
        out += digits[c & 15];
    }
    return out;
}

/// Edition code and identifier pairs as the host's configuration lists them ("1C=a,b" gives (a, 2), (b, 2)).
std::vector<std::pair<std::string, int>> configuredIdentifiers() {
    std::vector<std::pair<std::string, int>> found;
    std::ifstream in(LUMO_EDITIONS_FILE);
    std::string line;
    while (std::getline(in, line)) {
        // The shortest line taken is four characters, such as "1C=a"; one with nothing after the
        // '=' is skipped, as are comments. If the file cannot be opened, the first getline fails
        // and the list comes back empty.
        if (line.size() < 4 || line[0] != '1' || line[2] != '=') {
            continue;
        }
        const int code = line[1] - 'A';
        std::stringstream list(line.substr(3));
        std::string identifier;
        while (std::getline(list, identifier, ',')) {
            found.emplace_back(identifier, code);
        }
    }
    return found;
}

class HostBridgeTest : public ::testing::Test {
protected:
    void SetUp() override {
        JNIBridge::setJavaPackage("");
        // The sink holds a pointer to this fixture, so TearDown has to remove it before the
        // fixture is destroyed.
        engine::setLogSink([this](const std::string& line) { logLines.push_back(line); });
        activity = JavaVmEnvironment::hostClass("AppActivity");
        recorder = JavaVmEnvironment::hostClass("Recorder");
        // Taking the record also empties it, so calls left over from an earlier test are not
        // counted in this one.
        JavaVmEnvironment::callText(recorder.c_str(), "take");
        setAnswers("", "");
    }
    // Observers hold references to locals of the finished test, so they must go before anything
    // posts again. Destroying the director lets the next test start with none, which the engine
    // thread test depends on when it expects peekInstance() to be null.
    void TearDown() override {
        JNIBridge::setJavaPackage("");
        engine::setLogSink(nullptr);
        engine::NotificationCenter::getInstance()->clear();
        engine::Director::destroyInstance();
    }

    void setAnswers(const std::string& identifier, const std::string& archive) {
        JavaVmEnvironment::callVoid(activity.c_str(), "setAnswers", "(Ljava/lang/String;Ljava/lang/String;)V",
                                    identifier, archive);
    }
    std::string takeCalls() { return JavaVmEnvironment::callText(recorder.c_str(), "take"); }

    // Binds the C++ callbacks to the activity class; tests that let Java call in do this first.
    // The local reference is deleted by hand because the main thread stays attached, so no return
    // to Java would release it.
    void registerNatives() {
        JNIEnv* env = JavaVmEnvironment::env();
        jclass cls = env->FindClass(activity.c_str());
        ASSERT_NE(cls, nullptr);
        ASSERT_TRUE(NativeCallbacks::registerNatives(env, cls));
        env->DeleteLocalRef(cls);
    }

    // Successive calls arrive on the same host thread, unlike callFromJavaThread. The tests read
    // the log straight afterwards, so they count on this returning only when the native has
    // finished.
    void callOnHostThread(const std::string& native) {
        JavaVmEnvironment::callVoid(activity.c_str(), "callOnHostThread", "(Ljava/lang/String;)V", native);
    }
    bool logged(const std::string& text) const {
        for (const std::string& line : logLines) {
            if (line.find(text) != std::string::npos) {
                return true;
            }
        }
        return false;
    }

    void callFromJavaThread(const std::string& native) {
        JavaVmEnvironment::callVoid(activity.c_str(), "callFromOwnThread", "(Ljava/lang/String;)V", native);
    }

    // Class names in the slash form that FindClass takes, such as
    // "org/kiv/lumosprint/AppActivity".
    std::string activity;
    std::string recorder;
    std::vector<std::string> logLines;
};

// Pairs each operation with the exact text the recorder must hold: the Java method's name, then
// text arguments as hex in square brackets and numbers in parentheses. For example,
// levelDuration("Level 3", 84000) is recorded as "levelDuration[4c6576656c2033](84000)". The last
// row expects an empty record, since nullifyDelgate must not reach Java.
TEST_F(HostBridgeTest, EveryAnalyticsOperationSendsItsMethodWithItsArgument) {
    ActivityController* host = ActivityController::getSharedInstance();
    const struct {
        std::function<void()> call;
        std::string recorded;
    } cases[] = {
        {[host] { host->initializeTracker(); }, "initializeTrackerWithID"},
        {[host] { host->homeViewed(); }, "homeViewed"},
        {[host] { host->characterSelected("blue"); }, "characterSelected[" + hex("blue") + "]"},
        {[host] { host->levelSelected("Level 2"); }, "levelSelected[" + hex("Level 2") + "]"},
        {[host] { host->settingViewed(); }, "settingViewed"},
        {[host] { host->guideViewed(); }, "guideViewed"},
        {[host] { host->creditsViewed(); }, "creditsViewed"},
        {[host] { host->aboutUsViewed(); }, "aboutUsViewed"},
        {[host] { host->accentSelected(2); }, "accentSelected(2)"},
        {[host] { host->soundSwitched(0); }, "soundSwitched(0)"},
        {[host] { host->skillLevelSelected(3); }, "skillLevelSelected(3)"},
        {[host] { host->userPlayedGame(); }, "userPlayedGame"},
        {[host] { host->gamePlayViewed(); }, "gamePlayViewed"},
        {[host] { host->durationOfGame(83000); }, "durationOfGame(83000)"},
        {[host] { host->levelDuration("Level 3", 84000); }, "levelDuration[" + hex("Level 3") + "](84000)"},
        {[host] { host->sceneSelected("jungle"); }, "sceneSelected[" + hex("jungle") + "]"},
        {[host] { host->levelStarted("1B", "Short a"); }, "levelStarted[" + hex("1B") + "][" + hex("Short a") + "]"},
        {[host] { host->levelFinished("1D", "Level 4"); }, "levelFinished[" + hex("1D") + "][" + hex("Level 4") + "]"},
        {[host] { host->wordAnswered("ship", 2); }, "wordAnswered[" + hex("ship") + "](2)"},
        {[host] { host->wordAnswered("cat", 0); }, "wordAnswered[" + hex("cat") + "](0)"},
        {[host] { host->playClosed(41000); }, "playClosed(41000)"},
        {[host] { host->pickACharacterViewed(); }, "pickACharacterViewed"},
        {[host] { host->pickASceneViewed(); }, "pickASceneViewed"},
        {[host] { host->pickALevelViewed(); }, "pickALevelViewed"},
        {[host] { host->gameExitConfirmation(); }, "gameExitConfirmation"},
        {[] { JNIBridge::showProgress(); }, "showProgress"},
        {[] { JNIBridge::removeProgress(); }, "removeProgress"},
        {[host] { host->nullifyDelgate(); }, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.recorded);
        c.call();
        // Taking the record inside the loop means each row sees its own call alone; a duplicate or
        // stray call would show up as extra text.
        EXPECT_EQ(takeCalls(), c.recorded);
        EXPECT_FALSE(JavaVmEnvironment::env()->ExceptionCheck());
    }
    EXPECT_TRUE(logLines.empty()) << ::testing::PrintToString(logLines);
}

// JNI's own string functions use modified UTF-8, which writes a zero byte as two bytes and a
// character outside the basic plane as two three-byte surrogates. Plain UTF-8 therefore cannot
// simply be handed to them, and these rows cover the inputs where the two encodings differ, as
// well as malformed bytes.
TEST_F(HostBridgeTest, TextReachesJavaAsTheSameUtf8) {
    const struct {
        std::string sent;
        std::string arrives;
    } cases[] = {
        {"", ""},
        {"Café", "Café"},
        {"\xF0\x9F\x9A\x80 rocket", "\xF0\x9F\x9A\x80 rocket"}, // outside the basic plane: a surrogate pair in Java
        {std::string("a\0b", 3), std::string("a\0b", 3)},
        {"bad \xFF byte", "bad \xEF\xBF\xBD byte"}, // invalid bytes become U+FFFD
        {"cut \xE2\x82", "cut \xEF\xBF\xBD\xEF\xBF\xBD"},
    };
    // The cut sequence E2 82 lacks its third byte, and each of the two leftover bytes becomes its
    // own U+FFFD, so "cut " is followed by two replacement characters rather than one.
    for (const auto& c : cases) {
        SCOPED_TRACE(hex(c.sent));
        JNIBridge::levelSelected(c.sent);
        EXPECT_EQ(takeCalls(), "levelSelected[" + hex(c.arrives) + "]");
    }
}

TEST_F(HostBridgeTest, HostAnswersComeBackAsOwnedText) {
    // The rocket takes four bytes in UTF-8 but six in JNI's modified form, so an answer passed on
    // in the modified form would fail the comparison.
    const std::string archive = "/mnt/obb/\xC3\xA9t\xC3\xA9 \xF0\x9F\x9A\x80";
    setAnswers("some.identifier", archive);
    EXPECT_EQ(JNIBridge::getPackgeName(), "some.identifier");
    EXPECT_EQ(JNIBridge::getMountedObbPath(), archive);
    // Both questions sit in one record, in call order and separated by a newline.
    EXPECT_EQ(takeCalls(), "getPackageNameForCurrentApp\ngetObbPath");
}

TEST_F(HostBridgeTest, TheIdentifierMapsToItsEditionCode) {
    const auto configured = configuredIdentifiers();
    // Without this check an unreadable file would let the loop pass without testing anything, and
    // front() below would be called on an empty vector.
    ASSERT_EQ(configured.size(), 8u) << "two identifiers for each of the four editions";
    for (const auto& [identifier, code] : configured) {
        SCOPED_TRACE(identifier);
        setAnswers(identifier, "");
        EXPECT_EQ(ActivityController::getSharedInstance()->getBuildConstant(), code);
    }
    const std::string first = configured.front().first;
    std::string upper = first;
    for (char& c : upper) {
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    }
    // Near misses of a real identifier: nothing at all, other case, a trailing space, an extra
    // first character and a missing one. Each must give -1, so the match is on the whole text,
    // with no trimming or case folding.
    for (const std::string& unknown : {std::string(), upper, first + " ", "x" + first, first.substr(1)}) {
        SCOPED_TRACE(unknown);
        setAnswers(unknown, "");
        EXPECT_EQ(ActivityController::getSharedInstance()->getBuildConstant(), -1);
    }
}

TEST_F(HostBridgeTest, AMissingClassOrMethodIsASilentNoOp) {
    // No class exists under this package, so each lookup fails. Calls without a result do nothing,
    // text answers come back empty and the edition code is -1.
    JNIBridge::setJavaPackage("lumotest/none");
    ActivityController* host = ActivityController::getSharedInstance();
    host->initializeTracker();
    host->characterSelected("blue");
    host->levelDuration("Level 1", 1000);
    host->accentSelected(1);
    host->gameExitConfirmation();
    host->levelStarted("1A", "Level 1");
    host->levelFinished("1A", "Level 1");
    host->wordAnswered("cat", 1);
    host->playClosed(1000);
    EXPECT_EQ(JNIBridge::getPackgeName(), "");
    EXPECT_EQ(JNIBridge::getMountedObbPath(), "");
    EXPECT_EQ(host->getBuildConstant(), -1);
    // A failed FindClass or method lookup leaves a Java exception pending, and most JNI calls are
    // not allowed while one is. The bridge has to clear it even though it reports nothing.
    EXPECT_FALSE(JavaVmEnvironment::env()->ExceptionCheck());

    // A host with some of the methods: those are called, the others (missing or with another signature) not.
    JNIBridge::setJavaPackage("lumotest/partial");
    // Called twice so that the counter read further down must be 2, which shows that a method this
    // host does have is still called each time.
    host->homeViewed();
    host->homeViewed();
    host->characterSelected("blue");
    host->gameExitConfirmation();
    // A host from before the progress events (the device's may be one) gets none of them, and no log line.
    host->wordAnswered("cat", 1);
    host->levelStarted("1A", "Level 1");
    host->playClosed(1000);
    EXPECT_EQ(JNIBridge::getMountedObbPath(), "");
    // Taken from the configuration file rather than written as a number; it stays -1 if the
    // identifier is not listed there.
    int expected = -1;
    for (const auto& [identifier, code] : configuredIdentifiers()) {
        if (identifier == "org.kiv.lumosprint.edition1b.tv") {
            expected = code;
        }
    }
    EXPECT_EQ(host->getBuildConstant(), expected);
    EXPECT_FALSE(JavaVmEnvironment::env()->ExceptionCheck());
    // This host keeps its own count instead of using the recorder, so the test reads it through
    // plain JNI.
    JNIEnv* env = JavaVmEnvironment::env();
    jclass partial = env->FindClass("lumotest/partial/GAnalyticsHandler");
    ASSERT_NE(partial, nullptr);
    const jint views = env->CallStaticIntMethod(partial, env->GetStaticMethodID(partial, "homeViews", "()I"));
    EXPECT_FALSE(env->ExceptionCheck());
    env->DeleteLocalRef(partial);
    EXPECT_EQ(views, 2);
    EXPECT_TRUE(logLines.empty()) << ::testing::PrintToString(logLines);
    EXPECT_EQ(takeCalls(), "") << "the recording host is not reached through another package";
}

// The Java method records its call and then throws. The homeViewed that follows would be an
// illegal JNI call if the exception were still pending, so its place in the record shows that the
// bridge cleared it. The failure costs exactly one log line.
TEST_F(HostBridgeTest, AnExceptionThrownByTheHostIsReportedAndCleared) {
    ActivityController* host = ActivityController::getSharedInstance();
    host->testJniMethod();
    EXPECT_FALSE(JavaVmEnvironment::env()->ExceptionCheck());
    host->homeViewed();
    EXPECT_EQ(takeCalls(), "testJniMethod\nhomeViewed");
    EXPECT_EQ(logLines, std::vector<std::string>{"JNIBridge: the host's testJniMethod threw an exception; ignored"});
}

TEST_F(HostBridgeTest, ExitAndResumeFromAJavaThreadReachTheObserversOnTheEngineThread) {
    registerNatives();
    engine::Director* director = engine::Director::getInstance();
    // Makes the current thread the engine thread. Together with the director this counts as a
    // running game; without it the callbacks below would be ignored instead of queued.
    engine::engine_thread::begin();
    ActivityController* host = ActivityController::getSharedInstance();
    ASSERT_TRUE(host->isEngineThread());
    std::vector<std::pair<std::string, std::thread::id>> seen;
    int owner = 0;
    for (const char* name : {"DID_EXIT", "DID_CANCEL"}) {
        // The address of `owner` serves only as the observer's key. `name` is captured by value
        // because the loop variable is gone by the time a notification arrives.
        engine::NotificationCenter::getInstance()->addObserver(
            &owner, name, [&seen, name](engine::Ref*) { seen.emplace_back(name, std::this_thread::get_id()); });
    }

    const struct {
        const char* native;
        const char* notification;
    } cases[] = {{"exitGame", "DID_EXIT"}, {"resumeGame", "DID_CANCEL"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.native);
        seen.clear();
        callFromJavaThread(c.native);
        // The Java thread only queues the notification. The first frame delivers it on this
        // thread, and the second frame shows that the queue was emptied, as the count stays at 1.
        EXPECT_TRUE(seen.empty()) << "posted off the engine thread";
        director->mainLoop(1.f / 60);
        ASSERT_EQ(seen.size(), 1u);
        EXPECT_EQ(seen[0].first, c.notification);
        EXPECT_EQ(seen[0].second, std::this_thread::get_id());
        director->mainLoop(1.f / 60);
        EXPECT_EQ(seen.size(), 1u) << "posted once";
    }

    // On the engine thread itself the notification is posted at once.
    seen.clear();
    // No frame is run here: on the engine thread the call reaches the observer before it returns.
    host->exitGame();
    EXPECT_EQ(seen.size(), 1u);
}

// Follows one host thread through three phases: before the game, during it and after it. Only the
// answer given during the game reaches the observer, so `seen` ends with one entry.
TEST_F(HostBridgeTest, TheEngineThreadIsTheFrameLoopsAndAnswersOutsideItAreIgnored) {
    registerNatives();
    std::vector<std::thread::id> seen;
    int owner = 0;
    engine::NotificationCenter::getInstance()->addObserver(
        &owner, "DID_EXIT", [&seen](engine::Ref*) { seen.push_back(std::this_thread::get_id()); });

    // One host thread answers before the game runs, while it runs and after it ended.
    callOnHostThread("exitGame");
    EXPECT_TRUE(logged("ActivityController: the host's DID_EXIT came while the game is not running; ignored"));
    EXPECT_EQ(engine::Director::peekInstance(), nullptr) << "the host's call made no director";

    engine::Director* director = engine::Director::getInstance();
    engine::engine_thread::begin();
    EXPECT_TRUE(ActivityController::getSharedInstance()->isEngineThread());
    // The same host thread already called in before begin(), so this would be delivered at once,
    // on the wrong thread, if the first caller were taken for the engine thread.
    callOnHostThread("exitGame");
    EXPECT_TRUE(seen.empty()) << "the first caller did not become the engine thread";
    director->mainLoop(1.f / 60);
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0], std::this_thread::get_id());

    // Destroying the director ends the game, so even the thread that called begin() no longer
    // counts as the engine thread.
    engine::Director::destroyInstance();
    EXPECT_FALSE(ActivityController::getSharedInstance()->isEngineThread());
    logLines.clear();
    callOnHostThread("resumeGame");
    callOnHostThread("expansionFileLoaded");
    EXPECT_TRUE(logged("ActivityController: the host's DID_CANCEL came while the game is not running; ignored"));
    EXPECT_EQ(engine::Director::peekInstance(), nullptr) << "no director made after the game ended";
    EXPECT_EQ(seen.size(), 1u);
}

// The flag is an atomic that the callback sets directly, so it is true as soon as the call
// returns, with no director and no frame.
TEST_F(HostBridgeTest, TheExpansionCallbacksSetTheFlagFromAnyThread) {
    registerNatives();
    for (const char* native : {"expansionFileLoaded", "fatApkGoAhead"}) {
        SCOPED_TRACE(native);
        // The flag is static and the previous round leaves it true, so without this reset the
        // second native would pass even if it did nothing.
        GameApp::isExpansionLoaded.store(false);
        callFromJavaThread(native);
        EXPECT_TRUE(GameApp::isExpansionLoaded.load());
        callFromJavaThread(native);
        EXPECT_TRUE(GameApp::isExpansionLoaded.load()) << "a second call leaves it set";
    }
}

// Registering natives that a class does not declare makes the VM raise NoSuchMethodError. The
// function must turn that into a false result and one log line, with no exception left pending.
TEST_F(HostBridgeTest, RegisteringOnAClassWithoutTheNativesFailsCleanly) {
    JNIEnv* env = JavaVmEnvironment::env();
    jclass recorderClass = env->FindClass(recorder.c_str());
    ASSERT_NE(recorderClass, nullptr);
    EXPECT_FALSE(NativeCallbacks::registerNatives(env, recorderClass));
    EXPECT_FALSE(env->ExceptionCheck());
    env->DeleteLocalRef(recorderClass);
    ASSERT_EQ(logLines.size(), 1u);
}

// ---- the JNI utility ----

TEST(JniUtilityTest, LookupsReturnTheMethodOrFailSilently) {
    const std::string activity = JavaVmEnvironment::hostClass("AppActivity");
    const struct {
        std::string className;
        const char* method;
        const char* signature;
        bool found;
    } cases[] = {
        {activity, "getObbPath", "()Ljava/lang/String;", true},
        {activity, "getObbPath", "()V", false},
        {activity, "noSuchMethod", "()V", false},
        {"lumotest/none/AppActivity", "getObbPath", "()Ljava/lang/String;", false},
        {"not a class name", "x", "()V", false},
    };
    // A method is found by name and signature together, so getObbPath with "()V" misses just as an
    // unknown name does. A miss leaves all three fields null and no exception pending; a hit gives
    // the caller a local class reference to delete.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.className + "." + c.method + c.signature);
        engine::jni::StaticMethodInfo info;
        EXPECT_EQ(engine::jni::getStaticMethodInfo(info, c.className.c_str(), c.method, c.signature), c.found);
        EXPECT_EQ(info.env != nullptr, c.found);
        EXPECT_EQ(info.classRef != nullptr, c.found);
        EXPECT_EQ(info.methodId != nullptr, c.found);
        EXPECT_FALSE(JavaVmEnvironment::env()->ExceptionCheck());
        if (info.classRef) {
            info.env->DeleteLocalRef(info.classRef);
        }
    }
}

TEST(JniUtilityTest, AThreadIsAttachedOnDemandAndDetachedWhenItEnds) {
    const std::string activity = JavaVmEnvironment::hostClass("AppActivity");
    jobject javaThread = nullptr;
    bool wasDetached = false;
    std::thread worker([&] {
        JNIEnv* probe = nullptr;
        // Asked before the lookup, because the lookup itself attaches the thread.
        wasDetached =
            engine::jni::getJavaVM()->GetEnv(reinterpret_cast<void**>(&probe), JNI_VERSION_1_6) == JNI_EDETACHED;
        engine::jni::StaticMethodInfo info;
        ASSERT_TRUE(engine::jni::getStaticMethodInfo(info, activity.c_str(), "currentThread", "()Ljava/lang/Thread;"));
        EXPECT_EQ(engine::jni::getEnv(), info.env) << "the same environment for the same thread";
        jobject self = info.env->CallStaticObjectMethod(info.classRef, info.methodId);
        EXPECT_FALSE(info.env->ExceptionCheck());
        // Local references belong to their thread and end when it detaches, so the main thread
        // needs a global one to examine the Java thread afterwards.
        javaThread = info.env->NewGlobalRef(self);
        info.env->DeleteLocalRef(self);
        info.env->DeleteLocalRef(info.classRef);
    });
    // The thread's results may be read only after the join, which also makes sure that the detach
    // at thread end has happened.
    worker.join();
    EXPECT_TRUE(wasDetached);
    ASSERT_NE(javaThread, nullptr);
    JNIEnv* env = JavaVmEnvironment::env();
    jclass threadClass = env->FindClass("java/lang/Thread");
    // The VM counts an attached thread as alive until it detaches, so false here proves the detach
    // rather than just the end of the C++ thread.
    const jboolean alive = env->CallBooleanMethod(javaThread, env->GetMethodID(threadClass, "isAlive", "()Z"));
    EXPECT_FALSE(env->ExceptionCheck());
    EXPECT_FALSE(alive) << "the thread was detached when it ended";
    env->DeleteLocalRef(threadClass);
    env->DeleteGlobalRef(javaThread);
}

} // namespace
