#pragma once

#include <string>
#include <vector>

namespace testsupport {

// Where an installation puts the game, relative to its prefix: the places
// Debian gives games (the launcher in games/, the program under lib/games/,
// its data under share/games/), and the desktop's, manual's and package's
// usual folders for the rest.
inline const std::string installedLauncher = "games/hollowbrake";
inline const std::string installedProgram = "lib/games/hollowbrake/hollowbrake";
inline const std::string installedResources = "share/games/hollowbrake/resources";
inline const std::string installedDesktopEntry = "share/applications/io.github.hollowbrake.hollowbrake.desktop";
inline const std::string installedMetainfo = "share/metainfo/io.github.hollowbrake.hollowbrake.metainfo.xml";
inline const std::string installedManualPage = "share/man/man6/hollowbrake.6.gz";

// Files every installation holds, relative to its prefix.
inline const std::vector<std::string> installedFiles{
    installedLauncher,
    installedProgram,
    installedResources + "/models/ground.obj",
    installedResources + "/shaders/ShadowMapping.fragmentshader",
    installedResources + "/texures/ground_texture.bmp",
    installedResources + "/texures/dustParticle.DDS",
    installedResources + "/sounds/tundel_sheep_version.wav",
    installedDesktopEntry,
    installedMetainfo,
    installedManualPage,
    "share/doc/hollowbrake/copyright",
    "share/doc/hollowbrake/changelog.gz",
    "share/icons/hicolor/16x16/apps/hollowbrake.png",
    "share/icons/hicolor/48x48/apps/hollowbrake.png",
    "share/icons/hicolor/256x256/apps/hollowbrake.png",
};

} // namespace testsupport
