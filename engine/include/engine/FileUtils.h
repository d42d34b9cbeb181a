#pragma once

#include <functional>
#include <string>
#include <vector>

namespace engine {

/// File lookup through the default asset location followed by an ordered list of search paths.
class FileUtils {
public:
    static FileUtils* getInstance();

    /// The default asset location (always searched first). A trailing "/" is added.
    void setDefaultResourceRootPath(const std::string& path);
    const std::string& getDefaultResourceRootPath() const { return root_; }

    /// Appends a search path: relative paths are taken from the default location, a trailing "/" is added. A
    /// relative path with a ".." part is refused with a log line: search paths stay inside the asset location.
    void addSearchPath(const std::string& path);
    /// The list in lookup order; the default location is always first.
    std::vector<std::string> getSearchPaths() const;
    /// Back to the default location alone.
    void resetSearchPaths();

    /// Absolute path of `filename` in the first folder that holds it; absolute names are taken as they are.
    /// Empty when no folder holds it (and the missing-file observer is told); a relative name with a ".." part is
    /// never looked up (a log line says so), so that no name from the content reaches out of its folders.
    std::string fullPathForFilename(const std::string& filename) const;
    /// Where `filename` would be found once `moreFolders` were appended as search paths (taken as addSearchPath
    /// takes them), without appending them; empty when nowhere (the missing-file observer is not told). For
    /// work ahead of a change of the search paths.
    std::string fullPathWithFolders(const std::string& filename, const std::vector<std::string>& moreFolders) const;
    bool isFileExist(const std::string& filename) const;
    /// Whole file as text (through the lookup); empty when missing or unreadable.
    std::string getStringFromFile(const std::string& filename) const;
    /// Whole file as bytes; false when missing or unreadable.
    bool getDataFromFile(const std::string& filename, std::string& out) const;

    /// Called with every name that no search path held (the asset audit collects them).
    void setMissingFileObserver(std::function<void(const std::string&)> observer);

private:
    std::string root_;
    std::vector<std::string> paths_;
    std::function<void(const std::string&)> missing_;
};

} // namespace engine
