/*
 * Starts the Java VM for the tests and offers small helpers for calling static Java methods. SetUp
 * creates the VM and hands it to the engine's JNI layer, through which the helpers then find
 * environments and methods. The environment registers itself during static initialization, and the
 * test framework runs SetUp before the first test.
 */
#include "JavaVmEnvironment.h"

#include <vector>

namespace {
JavaVM* vm = nullptr;
} // namespace

void JavaVmEnvironment::SetUp() {
    std::string classPath = std::string("-Djava.class.path=") + LUMO_TEST_CLASSPATH;
    std::vector<JavaVMOption> options(2);
    // The option points into classPath, which must stay alive and unchanged until the VM has been
    // created.
    options[0].optionString = classPath.data();
    // Checks every JNI call of the game for misuse (pending exceptions, wrong types, leaked references).
    options[1].optionString = const_cast<char*>("-Xcheck:jni");
    JavaVMInitArgs args{};
    args.version = JNI_VERSION_1_8;
    args.nOptions = static_cast<jint>(options.size());
    args.options = options.data();
    // An option the VM does not know makes creation fail instead of being dropped quietly.
    args.ignoreUnrecognized = JNI_FALSE;
    JNIEnv* env = nullptr;
    // The calling thread becomes attached as the VM's main thread. On failure the assertion
    // returns before a null VM is passed on.
    ASSERT_EQ(JNI_CreateJavaVM(&vm, reinterpret_cast<void**>(&env), &args), JNI_OK);
    engine::jni::setJavaVM(vm);
}

JNIEnv* JavaVmEnvironment::env() {
    return engine::jni::getEnv();
}

std::string JavaVmEnvironment::hostClass(const char* simpleName) {
    return std::string(LUMO_JAVA_PACKAGE_PATH) + "/" + simpleName;
}

std::string JavaVmEnvironment::callText(const char* className, const char* method) {
    engine::jni::StaticMethodInfo info;
    if (!engine::jni::getStaticMethodInfo(info, className, method, "()Ljava/lang/String;")) {
        // A missing method fails the test without stopping it; the caller gets an empty text.
        ADD_FAILURE() << "no " << className << "." << method;
        return std::string();
    }
    auto text = static_cast<jstring>(info.env->CallStaticObjectMethod(info.classRef, info.methodId));
    EXPECT_FALSE(info.env->ExceptionCheck()) << className << "." << method << " threw";
    std::string result = engine::jni::toStdString(info.env, text);
    info.env->DeleteLocalRef(text);
    info.env->DeleteLocalRef(info.classRef);
    return result;
}

void JavaVmEnvironment::callVoid(const char* className, const char* method, const char* signature, const std::string& a,
                                 const std::string& b) {
    engine::jni::StaticMethodInfo info;
    if (!engine::jni::getStaticMethodInfo(info, className, method, signature)) {
        ADD_FAILURE() << "no " << className << "." << method << signature;
        return;
    }
    jstring first = engine::jni::newString(info.env, a);
    jstring second = engine::jni::newString(info.env, b);
    // Both strings are passed whatever the signature says: the VM reads as many arguments as the
    // method declares, so a one-string method ignores the second.
    info.env->CallStaticVoidMethod(info.classRef, info.methodId, first, second);
    EXPECT_FALSE(info.env->ExceptionCheck()) << className << "." << method << " threw";
    info.env->ExceptionClear();
    info.env->DeleteLocalRef(first);
    info.env->DeleteLocalRef(second);
    info.env->DeleteLocalRef(info.classRef);
}

namespace {
// Registered before main runs, so every test finds the VM.
[[maybe_unused]] ::testing::Environment* const registered = ::testing::AddGlobalTestEnvironment(new JavaVmEnvironment);
} // namespace
