/*
 * Answers the JNI calls of the game's bridge from memory, so the code behind that bridge runs with
 * no Java VM. install fills one function table for an environment and one for a VM, then hands the
 * VM to the bridge. From then on a static method is first looked up by name, and the handle from
 * that lookup tells the later call which name to log or which text to return. Class, method and
 * string handles are plain pointers to the file-level objects.
 */
#include "WatchHost.h"

#include "engine/Jni.h"
#include "engine/Log.h"

#include <cstring>
#include <deque>

namespace {

struct Method {
    std::string name;
};
struct Text {
    std::u16string units;
};

std::string identifier;
std::string expansion;
// Handles point at elements of these containers. A deque keeps its elements in place on push_back,
// where a growing vector would move them and leave earlier handles dangling.
std::deque<Method> methods;
std::deque<Text> texts;
int classToken = 0;

JNINativeInterface_ functions;
JNIEnv_ env;
JNIInvokeInterface_ vmFunctions;
JavaVM_ vm;

jstring makeText(const std::string& text) {
    texts.push_back(Text{std::u16string(text.begin(), text.end())});
    return reinterpret_cast<jstring>(&texts.back());
}

jclass JNICALL findClass(JNIEnv*, const char*) {
    return reinterpret_cast<jclass>(&classToken);
}

jmethodID JNICALL getStaticMethodID(JNIEnv*, jclass, const char* name, const char*) {
    methods.push_back(Method{name});
    return reinterpret_cast<jmethodID>(&methods.back());
}

void JNICALL callStaticVoidMethodV(JNIEnv*, jclass, jmethodID id, va_list) {
    engine::log("watch host: %s", reinterpret_cast<Method*>(id)->name.c_str());
}

jobject JNICALL callStaticObjectMethodV(JNIEnv*, jclass, jmethodID id, va_list) {
    const std::string& name = reinterpret_cast<Method*>(id)->name;
    // A method with any other name gets an empty string, not null.
    return makeText(name == "getPackageNameForCurrentApp" ? identifier : (name == "getObbPath" ? expansion : ""));
}

void JNICALL deleteLocalRef(JNIEnv*, jobject) {}
jboolean JNICALL exceptionCheck(JNIEnv*) {
    return JNI_FALSE;
}
void JNICALL nothing(JNIEnv*) {}

jstring JNICALL newString(JNIEnv*, const jchar* units, jsize length) {
    texts.push_back(Text{std::u16string(reinterpret_cast<const char16_t*>(units), static_cast<std::size_t>(length))});
    return reinterpret_cast<jstring>(&texts.back());
}
jsize JNICALL getStringLength(JNIEnv*, jstring text) {
    return static_cast<jsize>(reinterpret_cast<Text*>(text)->units.size());
}
const jchar* JNICALL getStringChars(JNIEnv*, jstring text, jboolean* isCopy) {
    if (isCopy) {
        *isCopy = JNI_FALSE;
    }
    // The caller gets the stored units themselves, so releaseStringChars has nothing to free.
    return reinterpret_cast<const jchar*>(reinterpret_cast<Text*>(text)->units.data());
}
void JNICALL releaseStringChars(JNIEnv*, jstring, const jchar*) {}

jint JNICALL getEnv(JavaVM*, void** out, jint) {
    *out = &env;
    return JNI_OK;
}
jint JNICALL attach(JavaVM*, void** out, void*) {
    *out = &env;
    return JNI_OK;
}
jint JNICALL detach(JavaVM*) {
    return JNI_OK;
}

} // namespace

namespace WatchHost {

void install(const std::string& applicationIdentifier, const std::string& expansionPath) {
    identifier = applicationIdentifier;
    expansion = expansionPath;
    // Entries not set below stay null, so a JNI function the bridge newly needs must be added here
    // first.
    std::memset(&functions, 0, sizeof functions);
    functions.FindClass = findClass;
    functions.GetStaticMethodID = getStaticMethodID;
    // The variadic C++ wrappers in jni.h forward to these V entries.
    functions.CallStaticVoidMethodV = callStaticVoidMethodV;
    functions.CallStaticObjectMethodV = callStaticObjectMethodV;
    functions.DeleteLocalRef = deleteLocalRef;
    functions.ExceptionCheck = exceptionCheck;
    functions.ExceptionClear = nothing;
    functions.ExceptionDescribe = nothing;
    functions.NewString = newString;
    functions.GetStringLength = getStringLength;
    functions.GetStringChars = getStringChars;
    functions.ReleaseStringChars = releaseStringChars;
    env.functions = &functions;
    std::memset(&vmFunctions, 0, sizeof vmFunctions);
    vmFunctions.GetEnv = getEnv;
    vmFunctions.AttachCurrentThread = attach;
    vmFunctions.DetachCurrentThread = detach;
    vm.functions = &vmFunctions;
    // Comes last, since the bridge can call through both tables from here on.
    engine::jni::setJavaVM(&vm);
}

} // namespace WatchHost
