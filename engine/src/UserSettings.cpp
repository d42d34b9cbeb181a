#include "engine/UserSettings.h"

#include "engine/Log.h"

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace engine {
namespace {

// Accepts a decimal number that fills the whole text and fits 32 bits; `out` is left untouched on
// failure.
bool parseInteger(const std::string& text, long& out) {
    if (text.empty()) {
        return false;
    }
    errno = 0;
    char* end = nullptr;
    const long value = std::strtol(text.c_str(), &end, 10);
    // strtol stops at the first character it cannot use, so "12x" leaves `end` short of the text's
    // end. The range test is needed where long has 64 bits: 2147483648 parses without an error but
    // would not fit the int that getIntegerForKey() returns.
    if (errno != 0 || end != text.c_str() + text.size() || value < INT32_MIN || value > INT32_MAX) {
        return false;
    }
    out = value;
    return true;
}

bool validValue(const std::string& value) {
    long ignored = 0;
    return value == "true" || value == "false" || parseInteger(value, ignored);
}

// The forbidden characters are those the file format uses itself: load() splits a line at its
// first '=', ends it at a newline and drops a trailing carriage return.
bool validKey(const std::string& key) {
    if (key.empty() || key.front() == ' ' || key.back() == ' ') {
        return false;
    }
    for (char c : key) {
        if (c == '=' || c == '\n' || c == '\r' || c == '\0') {
            return false;
        }
    }
    return true;
}

// Creates each missing level from the top down: for "/a/b" it tries "/a", then "/a/b". An empty
// name means the current folder and needs no work.
bool makeDirectories(const std::string& dir) {
    if (dir.empty()) {
        return true;
    }
    std::string partial;
    std::size_t pos = 0;
    while (pos != std::string::npos) {
        // Searching from pos + 1 steps over a leading slash at first and over the slash just found
        // on later rounds. When none is left, pos is npos, substr() yields the whole path, and the
        // loop ends after that round.
        pos = dir.find('/', pos + 1);
        partial = dir.substr(0, pos);
        if (partial.empty()) {
            continue;
        }
        if (::mkdir(partial.c_str(), 0755) != 0 && errno != EEXIST) {
            return false;
        }
    }
    // EEXIST is also what mkdir reports when a plain file has the name, so the result is checked
    // to be a folder.
    struct stat info {};
    return ::stat(dir.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

std::string parentOf(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos) {
        // A bare file name has no folder part; save() then syncs "." instead.
        return std::string();
    }
    return slash == 0 ? std::string("/") : path.substr(0, slash);
}

// A few keys of short values; anything larger is not a settings file.
constexpr std::size_t kMaxFileBytes = 64 * 1024;

/// Reads the whole settings file into `text`. False with `problem` empty when there is none; false with
/// `problem` set when something is there that is not a readable regular file of sane size.
bool readSettingsFile(const std::string& path, std::string& text, std::string& problem) {
    // Non-blocking, so that a FIFO in its place cannot hold start-up; it is refused below anyway.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
        if (errno != ENOENT) {
            problem = std::strerror(errno);
        }
        return false;
    }
    struct stat info {};
    if (::fstat(fd, &info) != 0) {
        problem = std::strerror(errno);
    } else if (!S_ISREG(info.st_mode)) {
        problem = "not a regular file";
    } else if (static_cast<unsigned long long>(info.st_size) > kMaxFileBytes) {
        // Refused before a byte is read. The loop below checks the total again, because the size
        // can change after fstat().
        problem = "larger than " + std::to_string(kMaxFileBytes) + " bytes";
    }
    char buffer[4096];
    while (problem.empty()) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n < 0) {
            problem = std::strerror(errno);
        } else if (n == 0) {
            break;
        } else if (text.size() + static_cast<std::size_t>(n) > kMaxFileBytes) {
            problem = "larger than " + std::to_string(kMaxFileBytes) + " bytes"; // grew while being read
        } else {
            text.append(buffer, static_cast<std::size_t>(n));
        }
    }
    ::close(fd);
    return problem.empty();
}

/// Reads settings text into `parsed`; false (with the line in `lineNumber`) at the first line that is not a
/// setting. A byte-order mark before the first key (an editor's) is not part of the key.
bool parseSettings(const std::string& text, std::map<std::string, std::string>& parsed, std::size_t& lineNumber) {
    static const char kByteOrderMark[] = "\xEF\xBB\xBF";
    std::size_t start = text.compare(0, 3, kByteOrderMark) == 0 ? 3 : 0;
    lineNumber = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos) {
            end = text.size();
        }
        std::string line = text.substr(start, end - start);
        start = end + 1;
        ++lineNumber;
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
        }
        if (line.empty()) {
            continue;
        }
        const std::size_t eq = line.find('=');
        if (eq == std::string::npos || !validKey(line.substr(0, eq)) || !validValue(line.substr(eq + 1))) {
            return false;
        }
        parsed[line.substr(0, eq)] = line.substr(eq + 1);
    }
    return true;
}

/// The lock file beside the settings file, hidden: ".settings.ini.lock" for "settings.ini".
std::string lockPathOf(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? "." + path + ".lock"
                                      : path.substr(0, slash + 1) + "." + path.substr(slash + 1) + ".lock";
}

/// Holds the exclusive lock that every running copy takes around reading, merging and replacing the settings
/// file (and around clearing temporaries). Where the folder is missing or not writable there is nothing to
/// guard, and the save reports its own failure. A copy that keeps the lock for seconds (stopped in a debugger)
/// does not hold this one up for good: after a while it goes on without the lock, and says so.
class SaveLock {
public:
    explicit SaveLock(const std::string& path)
        : fd_(::open(lockPathOf(path).c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOCTTY, 0644)) {
        if (fd_ < 0) {
            return;
        }
        constexpr int kTries = 300; // 3 s in steps of 10 ms
        for (int i = 0; i < kTries; ++i) {
            if (::flock(fd_, LOCK_EX | LOCK_NB) == 0) {
                held_ = true;
                return;
            }
            if (errno != EWOULDBLOCK && errno != EINTR) {
                break;
            }
            const timespec step{0, 10 * 1000 * 1000};
            ::nanosleep(&step, nullptr);
        }
        log("UserSettings: %s stays locked by another copy of the program; going on without the lock",
            lockPathOf(path).c_str());
    }
    ~SaveLock() {
        if (fd_ >= 0) {
            ::close(fd_); // releases the lock
        }
    }
    SaveLock(const SaveLock&) = delete;
    SaveLock& operator=(const SaveLock&) = delete;

    bool held() const { return held_; }

private:
    int fd_;
    bool held_ = false;
};

/// Whether `name` is one of the temporaries a save of `base` makes ("settings.ini.XXXXXX", six letters or digits).
bool isTemporaryOf(const std::string& name, const std::string& base) {
    if (name.size() != base.size() + 7 || name.compare(0, base.size(), base) != 0 || name[base.size()] != '.') {
        return false;
    }
    for (std::size_t i = base.size() + 1; i < name.size(); ++i) {
        if (!std::isalnum(static_cast<unsigned char>(name[i]))) {
            return false;
        }
    }
    return true;
}

/// Removes what saves killed midway left behind. Called under the lock, so no running save owns one of them.
void removeStaleTemporaries(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    const std::string dir = slash == std::string::npos ? "." : (slash == 0 ? "/" : path.substr(0, slash));
    const std::string base = slash == std::string::npos ? path : path.substr(slash + 1);
    DIR* folder = ::opendir(dir.c_str());
    if (!folder) {
        return;
    }
    int removed = 0;
    while (const dirent* entry = ::readdir(folder)) {
        const std::string name = entry->d_name;
        if (isTemporaryOf(name, base) && ::unlink((dir + "/" + name).c_str()) == 0) {
            ++removed;
        }
    }
    ::closedir(folder);
    if (removed > 0) {
        log("UserSettings: removed %d unfinished save(s) of %s", removed, path.c_str());
    }
}

// write() may take less than it was given, so the rest is offered again until all of it is
// written.
bool writeAll(int fd, const std::string& text) {
    std::size_t done = 0;
    while (done < text.size()) {
        const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            return false;
        }
        done += static_cast<std::size_t>(n);
    }
    return true;
}

} // namespace

UserSettings* UserSettings::getInstance() {
    static UserSettings instance;
    return &instance;
}

std::string UserSettings::defaultFilePath(const std::string& application) {
    std::string base;
    const char* xdg = std::getenv("XDG_DATA_HOME");
    // A relative XDG_DATA_HOME is passed over in favour of HOME.
    if (xdg && xdg[0] == '/') {
        base = xdg;
    } else {
        const char* home = std::getenv("HOME");
        if (home && home[0] != '\0') {
            base = std::string(home) + "/.local/share";
        } else {
            base = ".";
            log("UserSettings: neither XDG_DATA_HOME nor HOME is set; settings go to the current folder");
        }
    }
    return base + "/" + application + "/settings.ini";
}

// Loads at once, and what was held in memory for the previous path is dropped.
void UserSettings::setFilePath(const std::string& path) {
    path_ = path;
    load();
}

void UserSettings::load() {
    loaded_ = true;
    values_.clear();
    changed_.clear();
    if (path_.empty()) {
        // The engine knows no application's folder: without a file the settings hold for this run only.
        log("UserSettings: no settings file was set; settings are kept for this run only");
        return;
    }
    const SaveLock lock(path_);
    if (lock.held()) {
        removeStaleTemporaries(path_); // without the lock one of them may be a running save's
    }
    readStored(values_);
}

bool UserSettings::readStored(std::map<std::string, std::string>& values) {
    std::string text;
    std::string readProblem;
    if (!readSettingsFile(path_, text, readProblem)) {
        if (readProblem.empty()) {
            return false; // nothing stored yet
        }
        log("UserSettings: cannot read %s (%s)", path_.c_str(), readProblem.c_str());
    }
    const bool readError = !readProblem.empty();
    std::map<std::string, std::string> parsed;
    std::size_t lineNumber = 0;
    if (!readError && parseSettings(text, parsed, lineNumber)) {
        values = std::move(parsed);
        return true;
    }
    const std::string aside = path_ + ".damaged";
    const std::string why = readError ? std::string("unreadable") : "damaged (line " + std::to_string(lineNumber) + ")";
    // A file left behind by an earlier damage is replaced: the latest one is the one worth a look.
    if (std::rename(path_.c_str(), aside.c_str()) == 0) {
        log("UserSettings: settings file %s is %s; kept as %s, using defaults", path_.c_str(), why.c_str(),
            aside.c_str());
    } else {
        log("UserSettings: settings file %s is %s and could not be kept as %s (%s); using defaults", path_.c_str(),
            why.c_str(), aside.c_str(), std::strerror(errno));
    }
    return false;
}

bool UserSettings::save() {
    if (path_.empty()) {
        return false; // said when the store was read
    }
    const std::string dir = parentOf(path_);
    if (!makeDirectories(dir)) {
        log("UserSettings: cannot create folder %s (%s); setting not saved", dir.c_str(), std::strerror(errno));
        return false;
    }
    // Another running copy may have saved since this one read the file: its keys stay as it left them, and
    // only the keys this copy changed take this copy's values. The lock keeps the read and the rename together.
    const SaveLock lock(path_);
    std::map<std::string, std::string> merged;
    if (!readStored(merged)) {
        merged = values_;
    }
    for (const auto& [key, value] : changed_) {
        merged[key] = value;
    }
    values_ = merged;
    std::string text;
    for (const auto& [key, value] : values_) {
        text += key;
        text += '=';
        text += value;
        text += '\n';
    }
    // A name of its own for every save: two processes saving at once never write into each other's file.
    std::string temporary = path_ + ".XXXXXX";
    const int fd = ::mkstemp(&temporary[0]);
    if (fd < 0) {
        log("UserSettings: cannot write %s (%s); setting not saved", temporary.c_str(), std::strerror(errno));
        return false;
    }
    ::fchmod(fd, 0644);
    bool ok = writeAll(fd, text);
    ok = ::fsync(fd) == 0 && ok;
    ok = ::close(fd) == 0 && ok;
    if (!ok) {
        log("UserSettings: writing %s failed (%s); setting not saved", temporary.c_str(), std::strerror(errno));
        std::remove(temporary.c_str());
        return false;
    }
    // The old file stays whole until the rename, which replaces it in one step.
    if (std::rename(temporary.c_str(), path_.c_str()) != 0) {
        log("UserSettings: cannot replace %s (%s); setting not saved", path_.c_str(), std::strerror(errno));
        std::remove(temporary.c_str());
        return false;
    }
    // The rename itself is only durable once the folder is on disk.
    const int dirFd = ::open(dir.empty() ? "." : dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dirFd >= 0) {
        ::fsync(dirFd);
        ::close(dirFd);
    }
    // The file holds them now: a later save changes only what is set after it, so that a key another copy
    // changed since is not put back.
    changed_.clear();
    return true;
}

// False means that there is no usable value, and the getters then return the caller's default.
bool UserSettings::readNumber(const std::string& key, long& out) {
    if (!loaded_) {
        load();
    }
    auto it = values_.find(key);
    if (it == values_.end()) {
        return false;
    }
    // Integers and booleans read each other: true is 1, false 0, any non-zero integer true.
    if (it->second == "true" || it->second == "false") {
        out = it->second == "true" ? 1 : 0;
        return true;
    }
    return parseInteger(it->second, out);
}

void UserSettings::store(const std::string& key, const std::string& text) {
    if (!loaded_) {
        load();
    }
    if (!validKey(key)) {
        log("UserSettings: key \"%s\" cannot be stored", key.c_str());
        return;
    }
    values_[key] = text;
    changed_[key] = text;
    save();
}

int UserSettings::getIntegerForKey(const std::string& key, int defaultValue) {
    long value = 0;
    // The cast loses nothing, because parseInteger() has limited the value to 32 bits.
    return readNumber(key, value) ? static_cast<int>(value) : defaultValue;
}

void UserSettings::setIntegerForKey(const std::string& key, int value) {
    store(key, std::to_string(value));
}

bool UserSettings::getBoolForKey(const std::string& key, bool defaultValue) {
    long value = 0;
    return readNumber(key, value) ? value != 0 : defaultValue;
}

void UserSettings::setBoolForKey(const std::string& key, bool value) {
    store(key, value ? "true" : "false");
}

bool UserSettings::hasKey(const std::string& key) const {
    if (!loaded_) {
        // Loading on first use changes the object, though asking for a key is const to the caller.
        const_cast<UserSettings*>(this)->load();
    }
    return values_.count(key) != 0;
}

} // namespace engine
