#pragma once

#include <string>

/// The two answers the game asks of its host while a level is watched without the Java host: the application
/// identifier (which edition runs) and the expansion-archive path. Analytics and the exit confirmation are
/// printed instead of sent.
namespace WatchHost {

/// Installs a minimal Java VM stand-in behind the game's JNI bridge.
void install(const std::string& applicationIdentifier, const std::string& expansionPath);

} // namespace WatchHost
