#pragma once
// Writes "gamedata1.json" (the screen profiles) and each edition's "gamedata.json".

#include "Pack.h"

#include <string>

namespace gen {

std::string profilesJson(const pack::Pack& pack);
// The anchors place every menu item and gameplay element on the screen of each profile, using the same
// picture sizes as the manifest.
bool gameDataJson(const pack::Pack& pack, const pack::Edition& edition, std::string& json, std::string& error);

} // namespace gen
