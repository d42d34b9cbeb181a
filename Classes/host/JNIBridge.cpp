/*
 * Carries the game's analytics events and host requests to static Java methods over JNI. The
 * public functions supply a class name, a method name and often a signature to a small set of
 * helpers, which resolve the method into a StaticMethodInfo, make the call and end in finishCall.
 * Two functions with mixed arguments follow the same steps themselves. The class names are built
 * from one shared package path at call time, so changing the path redirects the calls that come
 * after it.
 */
#include "host/JNIBridge.h"

#include "engine/Jni.h"
#include "engine/Log.h"

namespace {

using engine::jni::StaticMethodInfo;

// A Java string made from the game's text, deleted when the call is done.
class LocalString {
public:
    // The environment is kept beside the string because a JNI local reference is valid only on the
    // thread whose environment made it, so it must be released there too.
    LocalString(JNIEnv* env, const std::string& text) : env_(env), text_(engine::jni::newString(env, text)) {}
    ~LocalString() {
        if (text_) {
            // On a thread attached from native code, local references are not freed by a return to
            // Java. Without this, each event sent would leave another one behind in the table.
            env_->DeleteLocalRef(text_);
        }
    }
    // A copy would delete the same local reference a second time.
    LocalString(const LocalString&) = delete;
    LocalString& operator=(const LocalString&) = delete;
    jstring get() const { return text_; }

private:
    JNIEnv* env_;
    jstring text_;
};

// An exception thrown by the host would poison every later call on this thread; report and drop it.
void finishCall(const StaticMethodInfo& info, const char* method) {
    // Call this only after a successful lookup, once per call: it also gives up info.classRef, so
    // neither the class nor the method may be used through info afterwards.
    if (engine::jni::clearPendingException(info.env)) {
        engine::log("JNIBridge: the host's %s threw an exception; ignored", method);
    }
    info.env->DeleteLocalRef(info.classRef);
}

// The arguments go through C varargs, where nothing checks them against the signature. Pass exact
// JNI types: "(I)V" needs one jint, and a std::string must first become a jstring, as
// callVoidWithText does.
template <class... Args>
void callVoid(const std::string& className, const char* method, const char* signature, Args... args) {
    StaticMethodInfo info;
    if (!engine::jni::getStaticMethodInfo(info, className.c_str(), method, signature)) {
        return;
    }
    info.env->CallStaticVoidMethod(info.classRef, info.methodId, args...);
    finishCall(info, method);
}

void callVoidWithText(const std::string& className, const char* method, const char* signature,
                      const std::string& text) {
    StaticMethodInfo info;
    if (!engine::jni::getStaticMethodInfo(info, className.c_str(), method, signature)) {
        return;
    }
    {
        // The inner block deletes the string right after the call and before finishCall.
        // DeleteLocalRef is one of the few JNI functions permitted while an exception is pending.
        LocalString argument(info.env, text);
        info.env->CallStaticVoidMethod(info.classRef, info.methodId, argument.get());
    }
    finishCall(info, method);
}

// Empty text stands for a failed lookup and for a host exception as well as for a host that
// returned an empty string, so callers can't tell these apart.
std::string callText(const std::string& className, const char* method) {
    StaticMethodInfo info;
    if (!engine::jni::getStaticMethodInfo(info, className.c_str(), method, "()Ljava/lang/String;")) {
        return std::string();
    }
    auto result = static_cast<jstring>(info.env->CallStaticObjectMethod(info.classRef, info.methodId));
    std::string text;
    // Converting the string needs JNI calls that are not permitted with an exception pending. This
    // only looks; finishCall clears the exception, so that it can log which method threw.
    if (!info.env->ExceptionCheck()) {
        text = engine::jni::toStdString(info.env, result);
    }
    if (result) {
        info.env->DeleteLocalRef(result);
    }
    finishCall(info, method);
    return text;
}

void analytics(const char* method) {
    callVoid(JNIBridge::analyticsClassName(), method, "()V");
}

void analyticsInt(const char* method, int value) {
    callVoid(JNIBridge::analyticsClassName(), method, "(I)V", static_cast<jint>(value));
}

void analyticsText(const char* method, const std::string& text) {
    callVoidWithText(JNIBridge::analyticsClassName(), method, "(Ljava/lang/String;)V", text);
}

} // namespace

namespace {
std::string& packagePath() {
    // A function-local static is built on first use, so the path is ready even for a call made
    // during the start-up of other statics.
    static std::string path = LUMO_JAVA_PACKAGE_PATH;
    return path;
}
} // namespace

void JNIBridge::setJavaPackage(const std::string& path) {
    // The path uses slashes and has none at the end, since the class name functions add one:
    // "a/b/" would give "a/b//AppActivity".
    packagePath() = path.empty() ? std::string(LUMO_JAVA_PACKAGE_PATH) : path;
}

std::string JNIBridge::activityClassName() {
    return packagePath() + "/AppActivity";
}

std::string JNIBridge::analyticsClassName() {
    return packagePath() + "/GAnalyticsHandler";
}

// The quoted names here and below are looked up at run time. The compiler can't notice when one no
// longer matches the Java method; the event is then dropped.
void JNIBridge::initializeTrackerWithID() {
    analytics("initializeTrackerWithID");
}
void JNIBridge::homeViewed() {
    analytics("homeViewed");
}
void JNIBridge::characterSelected(const std::string& character) {
    analyticsText("characterSelected", character);
}
void JNIBridge::levelSelected(const std::string& level) {
    analyticsText("levelSelected", level);
}
void JNIBridge::settingViewed() {
    analytics("settingViewed");
}
void JNIBridge::guideViewed() {
    analytics("guideViewed");
}
void JNIBridge::creditsViewed() {
    analytics("creditsViewed");
}
void JNIBridge::aboutUsViewed() {
    analytics("aboutUsViewed");
}
void JNIBridge::accentSelected(int accent) {
    analyticsInt("accentSelected", accent);
}
void JNIBridge::soundSwitched(int on) {
    analyticsInt("soundSwitched", on);
}
void JNIBridge::skillLevelSelected(int skillLevel) {
    analyticsInt("skillLevelSelected", skillLevel);
}
void JNIBridge::userPlayedGame() {
    analytics("userPlayedGame");
}
void JNIBridge::gamePlayViewed() {
    analytics("gamePlayViewed");
}
void JNIBridge::durationOfGame(int milliseconds) {
    analyticsInt("durationOfGame", milliseconds);
}

void JNIBridge::levelDuration(const std::string& level, int milliseconds) {
    StaticMethodInfo info;
    // The temporary string behind c_str() lives until the whole condition has been evaluated,
    // which covers the lookup. Don't store the pointer for later use.
    if (!engine::jni::getStaticMethodInfo(info, analyticsClassName().c_str(), "levelDuration",
                                          "(Ljava/lang/String;I)V")) {
        return;
    }
    {
        // Written out because the signature mixes text and a number: callVoid makes no Java
        // strings, and callVoidWithText passes one text and nothing else.
        LocalString argument(info.env, level);
        info.env->CallStaticVoidMethod(info.classRef, info.methodId, argument.get(), static_cast<jint>(milliseconds));
    }
    finishCall(info, "levelDuration");
}

namespace {
void analyticsTextAndText(const char* method, const std::string& first, const std::string& second) {
    StaticMethodInfo info;
    if (!engine::jni::getStaticMethodInfo(info, JNIBridge::analyticsClassName().c_str(), method,
                                          "(Ljava/lang/String;Ljava/lang/String;)V")) {
        return;
    }
    {
        // Both strings must outlive the call, and both are gone before finishCall runs.
        LocalString a(info.env, first);
        LocalString b(info.env, second);
        info.env->CallStaticVoidMethod(info.classRef, info.methodId, a.get(), b.get());
    }
    finishCall(info, method);
}
} // namespace

void JNIBridge::levelStarted(const std::string& edition, const std::string& level) {
    analyticsTextAndText("levelStarted", edition, level);
}
void JNIBridge::levelFinished(const std::string& edition, const std::string& level) {
    analyticsTextAndText("levelFinished", edition, level);
}
// The result is passed on unchanged and unchecked, so keeping to the agreed values is up to the
// caller.
void JNIBridge::wordAnswered(const std::string& word, int result) {
    StaticMethodInfo info;
    if (!engine::jni::getStaticMethodInfo(info, analyticsClassName().c_str(), "wordAnswered",
                                          "(Ljava/lang/String;I)V")) {
        return;
    }
    {
        LocalString argument(info.env, word);
        info.env->CallStaticVoidMethod(info.classRef, info.methodId, argument.get(), static_cast<jint>(result));
    }
    finishCall(info, "wordAnswered");
}
void JNIBridge::playClosed(int milliseconds) {
    analyticsInt("playClosed", milliseconds);
}

void JNIBridge::sceneSelected(const std::string& scene) {
    analyticsText("sceneSelected", scene);
}
void JNIBridge::pickACharacterViewed() {
    analytics("pickACharacterViewed");
}
void JNIBridge::pickASceneViewed() {
    analytics("pickASceneViewed");
}
void JNIBridge::pickALevelViewed() {
    analytics("pickALevelViewed");
}
void JNIBridge::testJniMethod() {
    analytics("testJniMethod");
}

// The Java method has another name than this function, as has the one behind getMountedObbPath, so
// a search for the C++ name won't find the host's side.
std::string JNIBridge::getPackgeName() {
    return callText(activityClassName(), "getPackageNameForCurrentApp");
}
std::string JNIBridge::getMountedObbPath() {
    return callText(activityClassName(), "getObbPath");
}
void JNIBridge::gameExitConfirmation() {
    callVoid(activityClassName(), "gameExitConfirmation", "()V");
}
void JNIBridge::showProgress() {
    callVoid(activityClassName(), "showProgress", "()V");
}
void JNIBridge::removeProgress() {
    callVoid(activityClassName(), "removeProgress", "()V");
}
