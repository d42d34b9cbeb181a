#pragma once

#include <cstddef>
#include <string>
#include <vector>

/// The folders a file lookup searches, for an edition and a screen profile. The default asset location always
/// comes first; after it the expansion archive's group and then the edition's group are appended, in this order.
namespace rules {

/// The archive's group: the archive, then its profile, audio and shared sub-folders. Without an archive
/// (empty path) the group holds the default location once more and no sub-folders: folders formed from an
/// empty prefix would be root-level folders outside the asset tree.
std::vector<std::string> archiveFolders(const std::string& archive, const std::string& profile,
                                        const std::string& defaultLocation);

/// The edition's group: "fonts", then the edition's folder (its title), its profile, audio, fonts and shared
/// sub-folders, relative to the default location. Without an edition (empty title) the group holds "fonts"
/// and the default location once more.
std::vector<std::string> editionFolders(const std::string& title, const std::string& profile,
                                        const std::string& defaultLocation);

/// How many leading folders of each group are appended before the profile is looked up: the profile file is
/// found through the folders registered so far.
constexpr std::size_t kArchiveFoldersBeforeProfile = 1;
constexpr std::size_t kEditionFoldersBeforeProfile = 2;

/// The whole lookup order, first to last, with the edition's relative folders placed under the default
/// location (as the engine takes them). The archive path is taken as it is given.
std::vector<std::string> searchOrder(const std::string& defaultLocation, const std::string& archive,
                                     const std::string& title, const std::string& profile);

} // namespace rules
