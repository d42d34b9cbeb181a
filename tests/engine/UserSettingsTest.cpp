/*
 * Drives one settings store against real files in a temporary folder and judges it by the values
 * it returns, the exact bytes on disk and the lines it logs. Calling setFilePath stands for a
 * program start: it drops the values in memory and reads the named file afresh. The setters save
 * at once, so a test can compare the file right after a set, with no flush between. Where several
 * running copies matter, a test forks: the child starts with the parent's values in memory, and
 * from then on the two meet only through the file.
 */
#include "Harness.h"

#include "engine/UserSettings.h"

#include <cstdio>
#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <fstream>
#include <functional>
#include <sstream>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "engine/Log.h"

using namespace engine;
using engine::test::EngineTest;

namespace {

// The store is a single instance that outlives each test, so values and path carry over from one
// test to the next. A test that reads or sets values must therefore call setFilePath first.
class UserSettingsTest : public EngineTest {
protected:
    UserSettings* settings = UserSettings::getInstance();
    std::string path() const { return h.tempDir() + "data/app/settings.ini"; }
};

// A file that cannot be opened gives an empty string, the same as an empty file, so use exists()
// where that difference matters. Binary mode keeps "\r\n" as it is, which lets the tests compare
// exact bytes.
std::string readAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// True for a folder as well as a file. stat follows links, so a link whose target is gone counts
// as missing; the special-file test uses lstat for that reason.
bool exists(const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0;
}

// Sets an environment variable for one scope.
class ScopedEnv {
public:
    // The old value is copied into a string because the pointer from getenv may no longer be valid
    // once setenv changes the variable. A null value removes the variable for the scope.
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
    // Keeps "was not set" apart from "was set to an empty value"; old_ is empty in both cases, but
    // the destructor must unset in the first and restore in the second.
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
    // Pointing the store at a path with no file must empty it; otherwise the reads below could be
    // answered from memory and would prove nothing about the file.
    EXPECT_FALSE(settings->hasKey("ACCENT"));
    settings->setFilePath(path());
    // Each default passed here differs from the stored value (0 against 2, true against false, 0
    // against -3), so a lost value cannot pass as a stored one.
    EXPECT_EQ(settings->getIntegerForKey("ACCENT", 0), 2);
    EXPECT_FALSE(settings->getBoolForKey("MUSIC", true));
    EXPECT_EQ(settings->getIntegerForKey("SPEED", 0), -3);
    EXPECT_TRUE(settings->hasKey("SPEED"));
    EXPECT_FALSE(exists(path() + ".tmp")) << "the temporary file is renamed into place";
}

TEST_F(UserSettingsTest, DamagedFileReadsAsDefaultsAndIsKeptAside) {
    // One bad line spoils the whole file: the first case has a good "ACCENT=1" before the bad
    // line, yet ACCENT must read as the default 7. The explicit length 14 is 11 characters of
    // "MUSIC=true\n" plus three junk bytes. The last number has 20 digits, more than a 64-bit
    // integer can hold.
    const std::pair<const char*, std::string> damaged[] = {
        {"no equals sign", "ACCENT=1\nthis is not a setting\n"},
        {"value not a number", "ACCENT=one\n"},
        {"empty key", "=5\n"},
        {"binary junk", std::string("MUSIC=true\n\x01\x02\xff", 14)},
        {"number too large", "SPEED=99999999999999999999\n"},
    };
    for (const auto& [name, content] : damaged) {
        h.clearLog();
        // Removes the copy set aside by the previous round, so that the comparison below can only
        // be met by a file this round put there.
        std::remove((path() + ".damaged").c_str());
        h.writeFile("data/app/settings.ini", content);
        settings->setFilePath(path());
        EXPECT_EQ(settings->getIntegerForKey("ACCENT", 7), 7) << name;
        EXPECT_TRUE(settings->getBoolForKey("MUSIC", true)) << name;
        EXPECT_EQ(readAll(path() + ".damaged"), content) << name << ": kept aside unchanged";
        // The damaged file is moved, not copied: its old name must be free again, so the next save
        // starts from nothing and writes ACCENT alone.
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
    // Asserted, unlike the two parent folders, because the test depends on a folder standing at
    // the exact path of the settings file.
    ASSERT_EQ(::mkdir(path().c_str(), 0755), 0);
    settings->setFilePath(path());
    EXPECT_EQ(settings->getIntegerForKey("SPEED", 1), 1);
    EXPECT_TRUE(h.logContains("cannot read"));
    EXPECT_TRUE(h.logContains("kept as " + path() + ".damaged"));
    struct stat info {};
    EXPECT_EQ(::stat((path() + ".damaged").c_str(), &info), 0);
    // The save works only because the folder was moved out of the way; a file cannot be put in
    // place over a directory.
    settings->setIntegerForKey("SPEED", 2);
    EXPECT_EQ(readAll(path()), "SPEED=2\n");
}

TEST_F(UserSettingsTest, SpecialFilesInItsPlaceReadAsDefaultsWithoutHanging) {
    std::string big;
    // Stops at the first size above 65536 bytes: 7282 lines of 9 bytes make 65538. Each line is
    // valid, so size is the only ground for refusing the file.
    while (big.size() <= 64 * 1024) {
        big += "ACCENT=1\n";
    }
    const struct {
        const char* name;
        std::function<void(const std::string&)> make;
    } cases[] = {
        {"a FIFO", [](const std::string& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0644), 0); }},
        {"a link to /dev/zero", [](const std::string& p) { ASSERT_EQ(::symlink("/dev/zero", p.c_str()), 0); }},
        {"a link to /dev/urandom", [](const std::string& p) { ASSERT_EQ(::symlink("/dev/urandom", p.c_str()), 0); }},
        {"a file too large", [this, &big](const std::string&) { h.writeFile("data/app/settings.ini", big); }},
    };
    ::mkdir((h.tempDir() + "data").c_str(), 0755);
    ::mkdir((h.tempDir() + "data/app").c_str(), 0755);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Clears what the last round left: the entry set aside, and the regular file its final
        // save made. remove acts on a link itself, never on the device it points to.
        std::remove((path() + ".damaged").c_str());
        std::remove(path().c_str());
        c.make(path());
        h.clearLog();
        ::alarm(10); // a read that blocks or never ends fails the test instead of holding it
        settings->setFilePath(path());
        ::alarm(0);
        EXPECT_EQ(settings->getIntegerForKey("ACCENT", 7), 7);
        EXPECT_TRUE(h.logContains("cannot read " + path()));
        EXPECT_TRUE(h.logContains("kept as " + path() + ".damaged"));
        struct stat info {};
        EXPECT_EQ(::lstat((path() + ".damaged").c_str(), &info), 0) << "kept aside as it was";
        settings->setIntegerForKey("ACCENT", 2);
        // lstat looks at the entry itself. With stat, a link still in place would be judged by its
        // target, and a save written through the link would be harder to tell from one that
        // replaced it.
        ASSERT_EQ(::lstat(path().c_str(), &info), 0);
        EXPECT_TRUE(S_ISREG(info.st_mode)) << "the next save makes a regular file";
        EXPECT_EQ(readAll(path()), "ACCENT=2\n");
    }
}

TEST_F(UserSettingsTest, TwoProcessesSavingAtOnceLoseNoSave) {
    settings->setFilePath(path());
    // Saved before the fork, so both children start with START in memory and in the file; it must
    // survive all their saves.
    settings->setIntegerForKey("START", 1);
    constexpr int kSaves = 300;
    pid_t children[2];
    for (int child = 0; child < 2; ++child) {
        children[child] = ::fork();
        ASSERT_GE(children[child], 0);
        if (children[child] == 0) {
            // Each process counts the saves it was refused; the status says how many.
            int refused = 0;
            // Set after the fork, so each child counts only its own refusals in its own memory.
            // The exit status is the only way back to the parent.
            engine::setLogSink([&refused](const std::string& line) {
                if (line.find("not saved") != std::string::npos) {
                    ++refused;
                }
            });
            const std::string key = child == 0 ? "FIRST" : "SECOND";
            for (int i = 0; i < kSaves; ++i) {
                settings->setIntegerForKey(key, i);
            }
            ::_exit(refused > 255 ? 255 : refused);
        }
    }
    for (pid_t pid : children) {
        int status = 0;
        ASSERT_EQ(::waitpid(pid, &status, 0), pid);
        ASSERT_TRUE(WIFEXITED(status));
        // An exit status carries 8 bits, so the child caps its count at 255; without the cap, 256
        // refusals would arrive here as 0.
        EXPECT_EQ(WEXITSTATUS(status), 0) << "saves refused in one process";
    }
    // The last save of one of them stands whole, and no temporary file is left behind.
    settings->setFilePath(path());
    EXPECT_FALSE(h.logContains("damaged"));
    // The loops end at kSaves - 1, so 299 is the last value each child saved. The default -1 is
    // never saved, so a missing key cannot match.
    const bool first = settings->getIntegerForKey("FIRST", -1) == kSaves - 1;
    const bool second = settings->getIntegerForKey("SECOND", -1) == kSaves - 1;
    EXPECT_TRUE(first || second);
    EXPECT_EQ(settings->getIntegerForKey("START", 0), 1);
    int entries = 0;
    if (DIR* dir = ::opendir((h.tempDir() + "data/app").c_str())) {
        while (dirent* e = ::readdir(dir)) {
            // Skips "." and "..", and with them hidden files such as the lock file
            // ".settings.ini.lock", which may stay in the folder.
            entries += e->d_name[0] == '.' ? 0 : 1;
        }
        ::closedir(dir);
    }
    EXPECT_EQ(entries, 1) << "only settings.ini is left";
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
        // The default equals the stored value, so one check serves the empty file, which has no
        // ACCENT, as well as the files that hold ACCENT=2.
        EXPECT_EQ(settings->getIntegerForKey("ACCENT", 2), 2) << name;
    }
}

TEST_F(UserSettingsTest, IntegersAndBooleansReadEachOther) {
    settings->setFilePath(path());
    settings->setBoolForKey("ON", true);
    settings->setIntegerForKey("ZERO", 0);
    settings->setIntegerForKey("FIVE", 5);
    // Booleans are stored as the words true and false, so this read has to turn "true" into 1. The
    // defaults in these three reads are the opposite of, or differ from, the expected result.
    EXPECT_EQ(settings->getIntegerForKey("ON", -1), 1);
    EXPECT_FALSE(settings->getBoolForKey("ZERO", true));
    EXPECT_TRUE(settings->getBoolForKey("FIVE", false));
}

TEST_F(UserSettingsTest, UnstorableKeyIsRefusedWithALogLine) {
    settings->setFilePath(path());
    settings->setIntegerForKey("A=B", 1);
    settings->setIntegerForKey("", 1);
    settings->setBoolForKey("line\nbreak", true);
    // One line per refused key. A key with '=' or a line break would not come back from a
    // "key=value" line as it went in, and an empty key is what the damaged-file test treats as
    // damage.
    EXPECT_EQ(h.logCount("cannot be stored"), 3u);
    EXPECT_FALSE(exists(path()));
}

TEST_F(UserSettingsTest, UnwritableFolderIsReportedNotFatal) {
    // A regular file used as a folder makes the save fail for any user, even root, which
    // permission bits would not stop.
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
        // A relative XDG_DATA_HOME counts as unset, so the path falls back to HOME just as in the
        // case above.
        ScopedEnv xdg("XDG_DATA_HOME", "relative/ignored");
        ScopedEnv home("HOME", "/home/kid");
        EXPECT_EQ(UserSettings::defaultFilePath("app"), "/home/kid/.local/share/app/settings.ini");
    }
}

TEST_F(UserSettingsTest, TwoRunningCopiesKeepTheKeysTheOtherChanged) {
    // Both copies read the file before either saves, as two games started side by side do.
    h.writeFile("data/app/settings.ini", "MUSIC=true\n");
    settings->setFilePath(path());
    constexpr int kSaves = 100;
    pid_t children[2];
    for (int child = 0; child < 2; ++child) {
        children[child] = ::fork();
        ASSERT_GE(children[child], 0);
        if (children[child] == 0) {
            const std::string key = child == 0 ? "ACCENT" : "SPEED";
            for (int i = 0; i < kSaves; ++i) {
                settings->setIntegerForKey(key, i);
            }
            ::_exit(0);
        }
    }
    for (pid_t pid : children) {
        int status = 0;
        ASSERT_EQ(::waitpid(pid, &status, 0), pid);
        ASSERT_TRUE(WIFEXITED(status));
    }
    // Neither child ever held the other's key, so both can be here only if each save took in the
    // file's current content. The keys come out in sorted order, although MUSIC was in the file
    // first.
    EXPECT_EQ(readAll(path()), "ACCENT=99\nMUSIC=true\nSPEED=99\n");

    // This copy, still holding what it read at the start, changes one key: the others' keys stay.
    settings->setBoolForKey("MUSIC", false);
    EXPECT_EQ(readAll(path()), "ACCENT=99\nMUSIC=false\nSPEED=99\n");
    EXPECT_EQ(settings->getIntegerForKey("SPEED", -1), 99) << "a save brings in what the others saved";

    // A key this copy saved earlier and another copy changed since stays as the other copy left it.
    const pid_t other = ::fork();
    ASSERT_GE(other, 0);
    if (other == 0) {
        settings->setBoolForKey("MUSIC", true);
        ::_exit(0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(other, &status, 0), other);
    // This copy still remembers MUSIC=false from its own save, but the other process has since
    // written true. A save must put only the key being set over the file's content; writing all
    // remembered values would undo the other copy's change.
    settings->setIntegerForKey("ACCENT", 1);
    EXPECT_EQ(readAll(path()), "ACCENT=1\nMUSIC=true\nSPEED=99\n");
}

TEST_F(UserSettingsTest, UnfinishedSavesOfAnEarlierRunAreRemovedAtStart) {
    // The bool says whether the entry must survive. Only the settings file's name plus a dot and
    // exactly six letters or digits is removed: "damaged" and "ABCDEFG" have seven characters, and
    // "other.ini.ABCDEF" belongs to another file.
    const std::pair<const char*, bool> entries[] = {
        {"settings.ini.a1B2c3", false}, {"settings.ini.ZZZZZZ", false}, {"settings.ini.damaged", true},
        {"settings.ini.ABCDEFG", true}, {"other.ini.ABCDEF", true},     {"settings.ini", true},
    };
    for (const auto& [name, kept] : entries) {
        h.writeFile(std::string("data/app/") + name, "ACCENT=1\n");
    }
    h.clearLog();
    settings->setFilePath(path());
    for (const auto& [name, kept] : entries) {
        EXPECT_EQ(exists(h.tempDir() + "data/app/" + name), kept) << name;
    }
    EXPECT_TRUE(h.logContains("removed 2 unfinished save(s) of " + path()));
    EXPECT_EQ(settings->getIntegerForKey("ACCENT", 0), 1);
}

TEST_F(UserSettingsTest, ByteOrderMarkIsNotPartOfTheFirstKey) {
    // The literal is split because a hex escape takes in every hex digit after it: joined, "\xBF"
    // would go on into the "ACC" of ACCENT.
    h.writeFile("data/app/settings.ini", "\xEF\xBB\xBF"
                                         "ACCENT=1\r\nSPEED=2\r\n");
    settings->setFilePath(path());
    EXPECT_EQ(settings->getIntegerForKey("ACCENT", 0), 1);
    EXPECT_EQ(settings->getIntegerForKey("SPEED", 0), 2);
    settings->setBoolForKey("MUSIC", true);
    EXPECT_EQ(readAll(path()), "ACCENT=1\nMUSIC=true\nSPEED=2\n") << "written back without the mark";
}

TEST_F(UserSettingsTest, WithoutAFileTheValuesHoldForTheRunAndNothingIsWritten) {
    // The engine names no application of its own: nothing may land in some folder the game does not use.
    ScopedEnv xdg("XDG_DATA_HOME", (h.tempDir() + "xdg").c_str());
    ::mkdir((h.tempDir() + "xdg").c_str(), 0755);
    h.clearLog();
    settings->setFilePath("");
    settings->setIntegerForKey("ACCENT", 2);
    EXPECT_EQ(settings->getIntegerForKey("ACCENT", 0), 2);
    EXPECT_TRUE(h.logContains("no settings file was set; settings are kept for this run only"));
    int entries = 0;
    // XDG_DATA_HOME points into the temporary folder, so a settings folder made at the default
    // place would be counted here.
    if (DIR* dir = ::opendir((h.tempDir() + "xdg").c_str())) {
        while (dirent* e = ::readdir(dir)) {
            entries += e->d_name[0] == '.' ? 0 : 1;
        }
        ::closedir(dir);
    }
    EXPECT_EQ(entries, 0) << "a folder was made in the user data folder";
}

TEST_F(UserSettingsTest, ACopyThatKeepsTheLockDoesNotHoldTheStartForGood) {
    h.writeFile("data/app/settings.ini", "ACCENT=1\n");
    h.writeFile("data/app/settings.ini.Ab12Cd", "ACCENT=2\n");
    const std::string lockFile = h.tempDir() + "data/app/.settings.ini.lock";
    // Two pipes set the order: the child reports on ready once it has tried for the lock, then
    // waits on release, keeping the lock until the parent has finished its checks.
    int ready[2];
    int release[2];
    ASSERT_EQ(::pipe(ready), 0);
    ASSERT_EQ(::pipe(release), 0);
    const pid_t holder = ::fork();
    ASSERT_GE(holder, 0);
    if (holder == 0) {
        // Another copy stopped in the middle of a save: it holds the lock until told to go.
        const int fd = ::open(lockFile.c_str(), O_RDWR | O_CREAT, 0644);
        const bool locked = fd >= 0 && ::flock(fd, LOCK_EX) == 0;
        char byte = locked ? 'y' : 'n';
        (void)::write(ready[1], &byte, 1);
        (void)::read(release[0], &byte, 1);
        ::_exit(0);
    }
    char byte = 0;
    // Blocks until the child has answered. Without this wait setFilePath could run before the lock
    // is taken and the test would pass or fail by timing.
    ASSERT_EQ(::read(ready[0], &byte, 1), 1);
    ASSERT_EQ(byte, 'y');
    h.clearLog();
    settings->setFilePath(path());
    EXPECT_EQ(settings->getIntegerForKey("ACCENT", 0), 1) << "the file is read all the same";
    EXPECT_TRUE(h.logContains("stays locked by another copy of the program; going on without the lock"));
    // Its six-character suffix would get it removed at a normal start, so it is the missing lock
    // alone that spares it.
    EXPECT_TRUE(exists(path() + ".Ab12Cd")) << "without the lock a temporary may be a running save's";
    (void)::write(release[1], &byte, 1);
    int status = 0;
    ASSERT_EQ(::waitpid(holder, &status, 0), holder);
    for (int fd : {ready[0], ready[1], release[0], release[1]}) {
        ::close(fd);
    }
}
