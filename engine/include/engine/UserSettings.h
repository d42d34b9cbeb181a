#pragma once

#include <map>
#include <string>

namespace engine {

/// Persistent integer and boolean values by key. Every write goes to disk at once, replacing the file
/// atomically (temporary file, flush, rename) under a lock shared by every running copy; a save keeps what other
/// copies saved meanwhile and changes only the keys this copy set. Temporaries of saves killed midway are removed
/// when the file is first read. A damaged or unreadable file reads as defaults, is kept aside
/// beside the original ("<file>.damaged") and a log line says so.
class UserSettings {
public:
    static UserSettings* getInstance();
    /// <user data folder>/<application>/settings.ini, for `setFilePath`. The user data folder is $XDG_DATA_HOME,
    /// else $HOME/.local/share. Until a file is set the values hold for the run only (a log line says so).
    static std::string defaultFilePath(const std::string& application);
    /// Points the store at `path` and reads it (tests and the platform layer call this first).
    void setFilePath(const std::string& path);
    const std::string& getFilePath() const { return path_; }

    int getIntegerForKey(const std::string& key, int defaultValue = 0);
    void setIntegerForKey(const std::string& key, int value);
    bool getBoolForKey(const std::string& key, bool defaultValue = false);
    void setBoolForKey(const std::string& key, bool value);
    bool hasKey(const std::string& key) const;

private:
    void load();
    bool save();
    /// The stored file's settings into `values`; false when there is none or it is damaged (kept aside).
    bool readStored(std::map<std::string, std::string>& values);
    bool readNumber(const std::string& key, long& out);
    void store(const std::string& key, const std::string& text);
    std::string path_;
    std::map<std::string, std::string> values_;
    // What this copy stored since it read the file: a save merges these into what is on disk.
    std::map<std::string, std::string> changed_;
    bool loaded_ = false;
};

} // namespace engine
