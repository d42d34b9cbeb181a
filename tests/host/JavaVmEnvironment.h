#pragma once

#include "engine/Jni.h"

#include <gtest/gtest.h>

#include <string>

/// One Java VM for the whole test process (a process can create only one), with the recording host classes
/// on its class path. The main thread stays attached.
class JavaVmEnvironment : public ::testing::Environment {
public:
    void SetUp() override;
    static JNIEnv* env();

    /// Calls a static method of the recording host: "()Ljava/lang/String;" methods return their text.
    static std::string callText(const char* className, const char* method);
    static void callVoid(const char* className, const char* method, const char* signature, const std::string& a = "",
                         const std::string& b = "");
    /// The test package's class `simpleName` ("AppActivity" -> "org/kiv/lumosprint/AppActivity").
    static std::string hostClass(const char* simpleName);
};
