/*
 * Finds asset files by name and reads them whole. A relative name is tried in the root folder,
 * then in the search paths in the order they were added, and the first regular file wins; an
 * absolute name is checked as it stands. Folders are stored with a trailing slash, so a lookup
 * only has to append the name.
 */
#include "engine/FileUtils.h"

#include "engine/Log.h"

#include <cstdio>
#include <sys/stat.h>

namespace engine {
namespace {

// An empty path stays empty: adding a slash would turn "no prefix" into the root of the file
// system.
std::string withTrailingSlash(std::string path) {
    if (!path.empty() && path.back() != '/') {
        path.push_back('/');
    }
    return path;
}

bool isAbsolute(const std::string& path) {
    return !path.empty() && path[0] == '/';
}

/// Whether a relative name climbs out of the folder it is looked up in (a ".." part anywhere).
bool climbsOut(const std::string& path) {
    std::size_t start = 0;
    // The bound includes size so that an empty last part, as in "a/", is handled too; after the
    // last part start is size + 1 and the loop ends. "a/../b" is refused although it stays inside,
    // while "a..b" passes.
    while (start <= path.size()) {
        std::size_t end = path.find('/', start);
        if (end == std::string::npos) {
            end = path.size();
        }
        if (path.compare(start, end - start, "..") == 0 && end - start == 2) {
            return true;
        }
        start = end + 1;
    }
    return false;
}

// Folders do not count as files, and stat follows symbolic links, so a link to a regular file
// does.
bool isRegularFile(const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

} // namespace

FileUtils* FileUtils::getInstance() {
    static FileUtils instance;
    return &instance;
}

// Search paths added earlier keep the root they were joined with, so the root should be set before
// relative ones are added.
void FileUtils::setDefaultResourceRootPath(const std::string& path) {
    root_ = withTrailingSlash(path);
}

void FileUtils::addSearchPath(const std::string& path) {
    if (!isAbsolute(path) && climbsOut(path)) {
        log("FileUtils: search path \"%s\" reaches out of the asset location; not added", path.c_str());
        return;
    }
    // An empty path names the default location itself.
    paths_.push_back(withTrailingSlash(isAbsolute(path) ? path : root_ + path));
}

// Lists the folders in lookup order, with the root first even when it is empty.
std::vector<std::string> FileUtils::getSearchPaths() const {
    std::vector<std::string> all;
    all.reserve(paths_.size() + 1);
    all.push_back(root_);
    all.insert(all.end(), paths_.begin(), paths_.end());
    return all;
}

void FileUtils::resetSearchPaths() {
    paths_.clear();
}

// Returns an empty string on failure. The observer hears of names that were missing or refused,
// but not of an empty name; isFileExist and getDataFromFile come through here and so report as
// well.
std::string FileUtils::fullPathForFilename(const std::string& filename) const {
    if (filename.empty()) {
        return std::string();
    }
    if (isAbsolute(filename)) {
        if (isRegularFile(filename)) {
            return filename;
        }
    } else if (climbsOut(filename)) {
        log("FileUtils: \"%s\" reaches out of the asset folders; not looked up", filename.c_str());
    } else {
        if (isRegularFile(root_ + filename)) {
            return root_ + filename;
        }
        for (const std::string& folder : paths_) {
            const std::string candidate = folder + filename;
            if (isRegularFile(candidate)) {
                return candidate;
            }
        }
    }
    if (missing_) {
        missing_(filename);
    }
    return std::string();
}

// A quiet variant: failures are neither logged nor reported to the observer. The extra folders
// apply to this call only and are tried last, relative ones below the root.
std::string FileUtils::fullPathWithFolders(const std::string& filename,
                                           const std::vector<std::string>& moreFolders) const {
    if (filename.empty() || isAbsolute(filename)) {
        return filename.empty() || !isRegularFile(filename) ? std::string() : filename;
    }
    if (climbsOut(filename)) {
        return std::string();
    }
    std::vector<std::string> folders{root_};
    folders.insert(folders.end(), paths_.begin(), paths_.end());
    for (const std::string& folder : moreFolders) {
        folders.push_back(withTrailingSlash(isAbsolute(folder) ? folder : root_ + folder));
    }
    for (const std::string& folder : folders) {
        const std::string candidate = folder + filename;
        if (isRegularFile(candidate)) {
            return candidate;
        }
    }
    return std::string();
}

bool FileUtils::isFileExist(const std::string& filename) const {
    return !fullPathForFilename(filename).empty();
}

// An empty file succeeds with out empty, so the return value is what tells it from a failure.
bool FileUtils::getDataFromFile(const std::string& filename, std::string& out) const {
    out.clear();
    const std::string path = fullPathForFilename(filename);
    if (path.empty()) {
        return false;
    }
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (!file) {
        log("FileUtils: cannot open %s", path.c_str());
        return false;
    }
    char buffer[65536];
    std::size_t n = 0;
    while ((n = std::fread(buffer, 1, sizeof buffer, file)) > 0) {
        out.append(buffer, n);
    }
    // fread returns zero both at the end of the file and on an error; only ferror tells them
    // apart, and it has to be asked before the file is closed.
    const bool failed = std::ferror(file) != 0;
    std::fclose(file);
    if (failed) {
        log("FileUtils: error reading %s", path.c_str());
        // Drops what was read before the error, so a caller does not get half a file.
        out.clear();
        return false;
    }
    return true;
}

// A missing file and an empty one both give an empty string; use getDataFromFile where the
// difference matters.
std::string FileUtils::getStringFromFile(const std::string& filename) const {
    std::string text;
    getDataFromFile(filename, text);
    return text;
}

// There is one observer at a time: a new one replaces the last, and an empty function turns
// reporting off.
void FileUtils::setMissingFileObserver(std::function<void(const std::string&)> observer) {
    missing_ = std::move(observer);
}

} // namespace engine
