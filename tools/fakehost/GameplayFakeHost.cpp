/*
 * Stands in for a Java VM by filling JNI function tables with local functions and handing the VM
 * to the bridge. Class, method and string handles are addresses of records kept in file-level
 * containers, so a lookup's result can be cast back when a later call arrives. Calls are decoded
 * from the method's signature and appended to the current host, which also supplies the string
 * answers. The tables and containers are shared state, so one host at a time is expected to exist.
 */
#include "GameplayFakeHost.h"

#include "rules/Editions.h"

#include "engine/Director.h"
#include "engine/Jni.h"
#include "engine/Log.h"

#include <cstdarg>
#include <cstring>
#include <deque>
#include <memory>

namespace {

GameplayFakeHost* current = nullptr;

struct FakeClass {
    std::string name;
};
struct FakeMethod {
    std::string className;
    std::string name;
    std::string signature;
};
struct FakeString {
    std::u16string units;
};

// Handles point straight at these elements. A deque keeps its elements in place on push_back,
// where a growing vector would move them and leave earlier handles dangling.
std::deque<FakeClass> classes;
std::deque<FakeMethod> methods;
std::deque<FakeString> strings;

JNINativeInterface_ envFunctions;
JNIEnv_ env;
JNIInvokeInterface_ vmFunctions;
JavaVM_ vm;

std::string shortClassName(const std::string& name) {
    const auto slash = name.rfind('/');
    return slash == std::string::npos ? name : name.substr(slash + 1);
}

// Encodes each UTF-16 unit by itself in one to three bytes. For example, 0x00E9 takes the middle
// branch and gives 0xC3 0xA9.
std::string toUtf8(const std::u16string& units) {
    std::string out;
    for (char16_t c : units) {
        if (c < 0x80) {
            out.push_back(static_cast<char>(c));
        } else if (c < 0x800) {
            out.push_back(static_cast<char>(0xC0 | (c >> 6)));
            out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        } else {
            out.push_back(static_cast<char>(0xE0 | (c >> 12)));
            out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        }
    }
    return out;
}

jstring makeString(const std::string& text) {
    strings.push_back(FakeString{std::u16string(text.begin(), text.end())});
    return reinterpret_cast<jstring>(&strings.back());
}

// Walks the signature to learn how to read the argument list, since a va_list carries no types.
// Each object argument is read as a FakeString, so it must be null or a handle made here.
GameplayFakeHost::Call record(jmethodID id, va_list args) {
    const auto* method = reinterpret_cast<const FakeMethod*>(id);
    GameplayFakeHost::Call call;
    call.className = shortClassName(method->className);
    call.method = method->name;
    engine::Director* director = engine::Director::peekInstance();
    call.time = director ? director->getTotalTime() : 0.0;
    const std::string& sig = method->signature;
    for (std::size_t i = 1; i < sig.size() && sig[i] != ')'; ++i) {
        if (sig[i] == 'I') {
            call.args.push_back(std::to_string(va_arg(args, jint)));
        } else if (sig[i] == 'L') {
            auto* text = reinterpret_cast<FakeString*>(va_arg(args, jobject));
            call.args.push_back(text ? toUtf8(text->units) : std::string("<null>"));
            i = sig.find(';', i);
        }
    }
    return call;
}

jclass JNICALL findClass(JNIEnv*, const char* name) {
    classes.push_back(FakeClass{name});
    return reinterpret_cast<jclass>(&classes.back());
}

jmethodID JNICALL getStaticMethodID(JNIEnv*, jclass cls, const char* name, const char* sig) {
    // The class name is copied into the method record, so a later call needs only the method ID.
    methods.push_back(FakeMethod{reinterpret_cast<FakeClass*>(cls)->name, name, sig});
    return reinterpret_cast<jmethodID>(&methods.back());
}

void JNICALL callStaticVoidMethodV(JNIEnv*, jclass, jmethodID id, va_list args) {
    if (current) {
        current->calls.push_back(record(id, args));
        if (current->echo) {
            engine::log("fake host: %s", current->calls.back().method.c_str());
        }
    }
}

jobject JNICALL callStaticObjectMethodV(JNIEnv*, jclass, jmethodID id, va_list args) {
    if (!current) {
        return nullptr;
    }
    current->calls.push_back(record(id, args));
    const auto* method = reinterpret_cast<const FakeMethod*>(id);
    if (method->name == "getPackageNameForCurrentApp") {
        return makeString(current->identifier);
    }
    if (method->name == "getObbPath") {
        return makeString(current->expansion);
    }
    // Any other method gets an empty string object, not null.
    return makeString("");
}

// Local references own nothing here; the records stay until the host is destroyed.
void JNICALL deleteLocalRef(JNIEnv*, jobject) {}
jboolean JNICALL exceptionCheck(JNIEnv*) {
    return JNI_FALSE;
}
void JNICALL exceptionClear(JNIEnv*) {}
void JNICALL exceptionDescribe(JNIEnv*) {}

jstring JNICALL newString(JNIEnv*, const jchar* units, jsize length) {
    strings.push_back(FakeString{std::u16string(reinterpret_cast<const char16_t*>(units), length)});
    return reinterpret_cast<jstring>(&strings.back());
}

jsize JNICALL getStringLength(JNIEnv*, jstring text) {
    return static_cast<jsize>(reinterpret_cast<FakeString*>(text)->units.size());
}

const jchar* JNICALL getStringChars(JNIEnv*, jstring text, jboolean* isCopy) {
    if (isCopy) {
        *isCopy = JNI_FALSE;
    }
    // Hands out the string's own buffer, which is why the release function has nothing to free.
    return reinterpret_cast<const jchar*>(reinterpret_cast<FakeString*>(text)->units.data());
}

void JNICALL releaseStringChars(JNIEnv*, jstring, const jchar*) {}

jint JNICALL getEnv(JavaVM*, void** out, jint) {
    *out = &env;
    return JNI_OK;
}
jint JNICALL attachCurrentThread(JavaVM*, void** out, void*) {
    *out = &env;
    return JNI_OK;
}
jint JNICALL detachCurrentThread(JavaVM*) {
    return JNI_OK;
}

} // namespace

GameplayFakeHost::GameplayFakeHost() {
    // Entries not assigned below stay null, so a bridge that starts using another JNI function
    // needs it added here.
    std::memset(&envFunctions, 0, sizeof envFunctions);
    envFunctions.FindClass = findClass;
    envFunctions.GetStaticMethodID = getStaticMethodID;
    // The variadic C++ wrappers in jni.h forward to the V forms, so these cover ordinary calls
    // too.
    envFunctions.CallStaticVoidMethodV = callStaticVoidMethodV;
    envFunctions.CallStaticObjectMethodV = callStaticObjectMethodV;
    envFunctions.DeleteLocalRef = deleteLocalRef;
    envFunctions.ExceptionCheck = exceptionCheck;
    envFunctions.ExceptionClear = exceptionClear;
    envFunctions.ExceptionDescribe = exceptionDescribe;
    envFunctions.NewString = newString;
    envFunctions.GetStringLength = getStringLength;
    envFunctions.GetStringChars = getStringChars;
    envFunctions.ReleaseStringChars = releaseStringChars;
    env.functions = &envFunctions;
    std::memset(&vmFunctions, 0, sizeof vmFunctions);
    vmFunctions.GetEnv = getEnv;
    vmFunctions.AttachCurrentThread = attachCurrentThread;
    vmFunctions.DetachCurrentThread = detachCurrentThread;
    vm.functions = &vmFunctions;
    current = this;
    // Comes last, so the bridge receives a VM whose tables and current host are ready.
    engine::jni::setJavaVM(&vm);
}

GameplayFakeHost::~GameplayFakeHost() {
    // The bridge lets go of the VM before the records behind the handles are cleared.
    engine::jni::setJavaVM(nullptr);
    current = nullptr;
    classes.clear();
    methods.clear();
    strings.clear();
}

void GameplayFakeHost::setEdition(int code) {
    identifier = rules::isEdition(code) ? rules::editionIdentifier(code) : "org.example.unknown";
}

std::vector<GameplayFakeHost::Call> GameplayFakeHost::callsOf(const std::string& method) const {
    std::vector<Call> out;
    for (const Call& call : calls) {
        if (call.method == method) {
            out.push_back(call);
        }
    }
    return out;
}
