/*
 * Builds the ordered list of folders for file lookups by joining the default location, the
 * archive's group and the edition's group. Duplicates stay in: with neither archive nor title the
 * default location appears three times.
 */
#include "rules/SearchPaths.h"

namespace rules {

std::vector<std::string> archiveFolders(const std::string& archive, const std::string& profile,
                                        const std::string& defaultLocation) {
    if (archive.empty()) {
        return {defaultLocation};
    }
    return {archive, archive + "/" + profile, archive + "/audio", archive + "/shared"};
}

std::vector<std::string> editionFolders(const std::string& title, const std::string& profile,
                                        const std::string& defaultLocation) {
    if (title.empty()) {
        return {"fonts", defaultLocation};
    }
    return {"fonts", title, title + "/" + profile, title + "/audio", title + "/fonts", title + "/shared"};
}

std::vector<std::string> searchOrder(const std::string& defaultLocation, const std::string& archive,
                                     const std::string& title, const std::string& profile) {
    std::vector<std::string> order{defaultLocation};
    for (const std::string& folder : archiveFolders(archive, profile, defaultLocation)) {
        order.push_back(folder);
    }
    for (const std::string& folder : editionFolders(title, profile, defaultLocation)) {
        // Comparing with the default location first keeps a relative one, such as "assets", from
        // becoming "assets/assets". Folders starting with "/" also stay as they are, while "fonts"
        // becomes "assets/fonts".
        const bool relative = folder != defaultLocation && (folder.empty() || folder[0] != '/');
        order.push_back(relative ? defaultLocation + "/" + folder : folder);
    }
    return order;
}

} // namespace rules
