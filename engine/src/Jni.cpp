/*
 * Gives native code a JNIEnv on the current thread, looks up static Java methods and converts
 * strings between UTF-8 and Java's UTF-16. getEnv needs the VM from setJavaVM first; until then it
 * returns null and lookups fail. The conversions go code point by code point through decodeUtf8
 * and appendUtf8, because JNI's own UTF functions use a modified encoding that differs for zero
 * and for characters above U+FFFF. Failed lookups and conversions clear the pending Java
 * exception, since most JNI calls are not allowed while one is pending.
 */
#include "engine/Jni.h"

#include "engine/Log.h"

#include <atomic>
#include <vector>

namespace engine {
namespace jni {
namespace {

// Atomic because getEnv may run on other threads than the one that called setJavaVM.
std::atomic<JavaVM*> javaVM{nullptr};

// Detaches, at thread exit, a thread that getEnv attached (threads the VM started stay attached).
struct ThreadAttachment {
    JavaVM* vm = nullptr;
    ~ThreadAttachment() {
        if (vm) {
            vm->DetachCurrentThread();
        }
    }
};
thread_local ThreadAttachment attachment;

// Writes 1 to 4 bytes by size: U+20AC becomes E2 82 AC. Surrogates are not checked here;
// toStdString replaces lone ones before calling.
void appendUtf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out.push_back(static_cast<char>(c));
    } else if (c < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (c >> 6)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else if (c < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (c >> 12)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (c >> 18)));
        out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
}

// Decodes one code point at `i`, advancing `i`; malformed, overlong and surrogate encodings give U+FFFD and
// consume one byte so decoding resynchronises at the next byte.
char32_t decodeUtf8(const std::string& s, std::size_t& i) {
    const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(s[k]); };
    const unsigned char lead = byte(i);
    std::size_t length = 0;
    char32_t c = 0;
    // The smallest code point that needs this length. C0 80 decodes to 0, below 0x80, and is
    // refused as overlong.
    char32_t minimum = 0;
    if (lead < 0x80) {
        ++i;
        return lead;
    } else if ((lead & 0xE0) == 0xC0) {
        length = 2, c = lead & 0x1F, minimum = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
        length = 3, c = lead & 0x0F, minimum = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
        length = 4, c = lead & 0x07, minimum = 0x10000;
    } else {
        ++i;
        return 0xFFFD;
    }
    // A sequence cut off by the end of the string is refused before its missing bytes are read.
    if (i + length > s.size()) {
        ++i;
        return 0xFFFD;
    }
    for (std::size_t k = 1; k < length; ++k) {
        if ((byte(i + k) & 0xC0) != 0x80) {
            ++i;
            return 0xFFFD;
        }
        c = (c << 6) | (byte(i + k) & 0x3F);
    }
    if (c < minimum || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) {
        ++i;
        return 0xFFFD;
    }
    i += length;
    return c;
}

} // namespace

void setJavaVM(JavaVM* vm) {
    javaVM.store(vm);
}

JavaVM* getJavaVM() {
    return javaVM.load();
}

JNIEnv* getEnv() {
    JavaVM* vm = javaVM.load();
    if (!vm) {
        return nullptr;
    }
    JNIEnv* env = nullptr;
    const jint status = vm->GetEnv(reinterpret_cast<void**>(&env), JNI_VERSION_1_6);
    if (status == JNI_OK) {
        return env;
    }
    if (status != JNI_EDETACHED) {
        log("JNI: unsupported JNI version (status %d)", static_cast<int>(status));
        return nullptr;
    }
    if (vm->AttachCurrentThread(reinterpret_cast<void**>(&env), nullptr) != JNI_OK) {
        log("JNI: could not attach the current thread to the Java VM");
        return nullptr;
    }
    // Marks the thread as attached from here, so that it is detached before it ends, as JNI
    // requires. Later calls on this thread find the env through GetEnv and do not get here.
    attachment.vm = vm;
    return env;
}

bool getStaticMethodInfo(StaticMethodInfo& info, const char* className, const char* methodName, const char* signature) {
    info = StaticMethodInfo();
    if (!className || !methodName || !signature) {
        return false;
    }
    JNIEnv* env = getEnv();
    if (!env) {
        return false;
    }
    // On a thread attached from native code there is no calling Java method, so Android searches
    // with the system class loader, which does not find the application's own classes.
    jclass classRef = env->FindClass(className);
    if (!classRef) {
        env->ExceptionClear();
        return false;
    }
    jmethodID methodId = env->GetStaticMethodID(classRef, methodName, signature);
    if (!methodId) {
        env->ExceptionClear();
        env->DeleteLocalRef(classRef);
        return false;
    }
    // classRef is a local reference that passes to the caller, who should delete it when done. It
    // and env are valid on this thread only.
    info.env = env;
    info.classRef = classRef;
    info.methodId = methodId;
    return true;
}

jstring newString(JNIEnv* env, const std::string& utf8) {
    if (!env) {
        return nullptr;
    }
    std::vector<jchar> units;
    // Enough for any input, as no sequence gives more units than it has bytes.
    units.reserve(utf8.size());
    for (std::size_t i = 0; i < utf8.size();) {
        const char32_t c = decodeUtf8(utf8, i);
        if (c >= 0x10000) {
            // Splits the code point into a surrogate pair: U+1F600 minus 0x10000 is 0xF600, giving
            // D83D and DE00.
            units.push_back(static_cast<jchar>(0xD800 + ((c - 0x10000) >> 10)));
            units.push_back(static_cast<jchar>(0xDC00 + ((c - 0x10000) & 0x3FF)));
        } else {
            units.push_back(static_cast<jchar>(c));
        }
    }
    jstring text = env->NewString(units.data(), static_cast<jsize>(units.size()));
    if (!text) {
        env->ExceptionClear();
    }
    return text;
}

std::string toStdString(JNIEnv* env, jstring text) {
    std::string out;
    if (!env || !text) {
        return out;
    }
    const jsize length = env->GetStringLength(text);
    const jchar* units = env->GetStringChars(text, nullptr);
    if (!units) {
        env->ExceptionClear();
        return out;
    }
    out.reserve(static_cast<std::size_t>(length));
    for (jsize i = 0; i < length; ++i) {
        char32_t c = units[i];
        // Joins a high surrogate with a low one right after it, the reverse of the split in
        // newString. The length test keeps the look-ahead inside the string.
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < length && units[i + 1] >= 0xDC00 && units[i + 1] <= 0xDFFF) {
            c = 0x10000 + ((c - 0xD800) << 10) + (units[i + 1] - 0xDC00);
            ++i;
        } else if (c >= 0xD800 && c <= 0xDFFF) {
            c = 0xFFFD; // a lone surrogate has no UTF-8 form
        }
        appendUtf8(out, c);
    }
    // Must pair with GetStringChars, or the characters stay pinned or their copy leaks.
    env->ReleaseStringChars(text, units);
    return out;
}

bool clearPendingException(JNIEnv* env) {
    if (!env || !env->ExceptionCheck()) {
        return false;
    }
    // Logs the exception while it is still there; the true result tells the caller that the Java
    // call failed.
    env->ExceptionDescribe();
    env->ExceptionClear();
    return true;
}

} // namespace jni
} // namespace engine
