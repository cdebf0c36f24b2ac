#pragma once

#include <string>

namespace assetgen {

// Each generator writes its files below `resourcesDir` (the build's resources/
// folder) and throws std::runtime_error naming the file on failure. All output
// is deterministic: the same bytes on every run.

void generateModels(const std::string& resourcesDir);      // models/*.obj except ground and sky box
void generateGround(const std::string& resourcesDir);      // models/ground.obj
void generateTextures(const std::string& resourcesDir);    // texures/*.bmp for the models and ground
void generateSky(const std::string& resourcesDir);         // models/skybox.obj, texures/posx.bmp ... negz.bmp
void generatePlaceImages(const std::string& resourcesDir); // texures/1.bmp ... 4.bmp
void generateDust(const std::string& resourcesDir);        // texures/dustParticle.DDS
void generateMusic(const std::string& resourcesDir);       // sounds/tundel_sheep_version.wav

} // namespace assetgen
