#pragma once
// Writes "gamedata1.json" (the screen profiles) and each edition's "gamedata.json": the generator's pack and the
// test packs of the tools hold game data written here, complete as the game checks it at load.

#include "Pack.h"

#include <string>

namespace pack {

std::string profilesJson(const Pack& pack);
// The anchors place every menu item and gameplay element on the screen of each profile, using the same
// picture sizes as the manifest.
bool gameDataJson(const Pack& pack, const Edition& edition, std::string& json, std::string& error);

} // namespace pack
