// The user settings file through the store's reader: the three keys the game reads.
#include "FuzzSupport.h"

#include "engine/UserSettings.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::setUp();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string path = fuzz::put("settings.ini", data, size);
    engine::UserSettings* settings = engine::UserSettings::getInstance();
    settings->setFilePath(path);
    settings->getIntegerForKey("ACCENT", 0);
    settings->getBoolForKey("MUSIC", false);
    settings->getIntegerForKey("SPEED", 0);
    settings->hasKey("ACCENT");
    return 0;
}
