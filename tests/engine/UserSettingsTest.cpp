#include "Harness.h"

#include "engine/UserSettings.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <sys/stat.h>

using namespace engine;
using engine::test::EngineTest;

namespace {

class UserSettingsTest : public EngineTest {
protected:
    UserSettings* settings = UserSettings::getInstance();
    std::string path() const { return h.tempDir() + "data/app/settings.ini"; }
};

std::string readAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

bool exists(const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0;
}

// Sets an environment variable for one scope.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const char* value) : name_(name) {
        if (const char* old = std::getenv(name)) {
            old_ = old;
            had_ = true;
        }
        if (value) {
            ::setenv(name, value, 1);
        } else {
            ::unsetenv(name);
        }
    }
    ~ScopedEnv() {
        if (had_) {
            ::setenv(name_.c_str(), old_.c_str(), 1);
        } else {
            ::unsetenv(name_.c_str());
        }
    }

private:
    std::string name_, old_;
    bool had_ = false;
};

} // namespace

TEST_F(UserSettingsTest, ValuesPersistAcrossReadsOfTheFile) {
    settings->setFilePath(path());
    EXPECT_EQ(settings->getIntegerForKey("ACCENT", 1), 1) << "default before anything is stored";
    EXPECT_FALSE(settings->hasKey("ACCENT"));
    settings->setIntegerForKey("ACCENT", 2);
    settings->setBoolForKey("MUSIC", false);
    settings->setIntegerForKey("SPEED", -3);
    EXPECT_EQ(readAll(path()), "ACCENT=2\nMUSIC=false\nSPEED=-3\n");
    // Another start of the program: the store reads the file afresh.
    settings->setFilePath(h.tempDir() + "elsewhere.ini");
    EXPECT_FALSE(settings->hasKey("ACCENT"));
    settings->setFilePath(path());
    EXPECT_EQ(settings->getIntegerForKey("ACCENT", 0), 2);
    EXPECT_FALSE(settings->getBoolForKey("MUSIC", true));
    EXPECT_EQ(settings->getIntegerForKey("SPEED", 0), -3);
    EXPECT_TRUE(settings->hasKey("SPEED"));
    EXPECT_FALSE(exists(path() + ".tmp")) << "the temporary file is renamed into place";
}

TEST_F(UserSettingsTest, DamagedFileReadsAsDefaultsAndIsKeptAside) {
    const std::pair<const char*, std::string> damaged[] = {
        {"no equals sign", "ACCENT=1\nthis is not a setting\n"},
        {"value not a number", "ACCENT=one\n"},
        {"empty key", "=5\n"},
        {"binary junk", std::string("MUSIC=true\n\x01\x02\xff", 14)},
        {"number too large", "SPEED=99999999999999999999\n"},
    };
    for (const auto& [name, content] : damaged) {
        h.clearLog();
        std::remove((path() + ".damaged").c_str());
        h.writeFile("data/app/settings.ini", content);
        settings->setFilePath(path());
        EXPECT_EQ(settings->getIntegerForKey("ACCENT", 7), 7) << name;
        EXPECT_TRUE(settings->getBoolForKey("MUSIC", true)) << name;
        EXPECT_EQ(readAll(path() + ".damaged"), content) << name << ": kept aside unchanged";
        EXPECT_FALSE(exists(path())) << name;
        EXPECT_TRUE(h.logContains("damaged")) << name;
        EXPECT_TRUE(h.logContains(path() + ".damaged")) << name;
        // Writing afterwards makes a good file again.
        settings->setIntegerForKey("ACCENT", 3);
        EXPECT_EQ(readAll(path()), "ACCENT=3\n") << name;
    }
}

TEST_F(UserSettingsTest, UnreadableFileIsKeptAsideToo) {
    // A folder where the file should be cannot be read as settings.
    ::mkdir((h.tempDir() + "data").c_str(), 0755);
    ::mkdir((h.tempDir() + "data/app").c_str(), 0755);
    ASSERT_EQ(::mkdir(path().c_str(), 0755), 0);
    settings->setFilePath(path());
    EXPECT_EQ(settings->getIntegerForKey("SPEED", 1), 1);
    EXPECT_TRUE(h.logContains("cannot read"));
    EXPECT_TRUE(h.logContains("kept as " + path() + ".damaged"));
    struct stat info {};
    EXPECT_EQ(::stat((path() + ".damaged").c_str(), &info), 0);
    settings->setIntegerForKey("SPEED", 2);
    EXPECT_EQ(readAll(path()), "SPEED=2\n");
}

TEST_F(UserSettingsTest, AcceptedFileFormsReadCleanly) {
    const std::pair<const char*, std::string> good[] = {
        {"empty file", ""},
        {"blank lines", "\nACCENT=2\n\n"},
        {"windows line ends", "ACCENT=2\r\nMUSIC=true\r\n"},
        {"no final newline", "ACCENT=2"},
    };
    for (const auto& [name, content] : good) {
        h.clearLog();
        h.writeFile("data/app/settings.ini", content);
        settings->setFilePath(path());
        EXPECT_FALSE(h.logContains("damaged")) << name;
        EXPECT_EQ(settings->getIntegerForKey("ACCENT", 2), 2) << name;
    }
}

TEST_F(UserSettingsTest, IntegersAndBooleansReadEachOther) {
    settings->setFilePath(path());
    settings->setBoolForKey("ON", true);
    settings->setIntegerForKey("ZERO", 0);
    settings->setIntegerForKey("FIVE", 5);
    EXPECT_EQ(settings->getIntegerForKey("ON", -1), 1);
    EXPECT_FALSE(settings->getBoolForKey("ZERO", true));
    EXPECT_TRUE(settings->getBoolForKey("FIVE", false));
}

TEST_F(UserSettingsTest, UnstorableKeyIsRefusedWithALogLine) {
    settings->setFilePath(path());
    settings->setIntegerForKey("A=B", 1);
    settings->setIntegerForKey("", 1);
    settings->setBoolForKey("line\nbreak", true);
    EXPECT_EQ(h.logCount("cannot be stored"), 3u);
    EXPECT_FALSE(exists(path()));
}

TEST_F(UserSettingsTest, UnwritableFolderIsReportedNotFatal) {
    h.writeFile("blocker", "a file where a folder should be");
    settings->setFilePath(h.tempDir() + "blocker/settings.ini");
    settings->setIntegerForKey("ACCENT", 1);
    EXPECT_TRUE(h.logContains("not saved"));
    EXPECT_EQ(settings->getIntegerForKey("ACCENT", 0), 1) << "the value holds for this run";
}

TEST_F(UserSettingsTest, DefaultPathIsInTheUserDataFolder) {
    {
        ScopedEnv xdg("XDG_DATA_HOME", "/data/xdg");
        ScopedEnv home("HOME", "/home/kid");
        EXPECT_EQ(UserSettings::defaultFilePath("org.kiv.lumo"), "/data/xdg/org.kiv.lumo/settings.ini");
    }
    {
        ScopedEnv xdg("XDG_DATA_HOME", nullptr);
        ScopedEnv home("HOME", "/home/kid");
        EXPECT_EQ(UserSettings::defaultFilePath("app"), "/home/kid/.local/share/app/settings.ini");
    }
    {
        ScopedEnv xdg("XDG_DATA_HOME", "relative/ignored");
        ScopedEnv home("HOME", "/home/kid");
        EXPECT_EQ(UserSettings::defaultFilePath("app"), "/home/kid/.local/share/app/settings.ini");
    }
}
