#pragma once

#include <string>
#include <vector>

namespace assetgen {

// Each generator writes its files below `resourcesDir` (the build's resources/
// folder) and throws std::runtime_error naming the file on failure. All output
// is deterministic: the same bytes on every run.

// generator                                                  source file      writes
void generateModels(const std::string& resourcesDir);      // Models.cpp       models/*.obj listed in its table, each with its .levels.obj
// The files generateModels writes, under models/, in its order.
std::vector<std::string> generatedModelFiles();
void generateGround(const std::string& resourcesDir);      // Ground.cpp       models/ground.obj, ground.levels.obj (its chunks)
void generateTextures(const std::string& resourcesDir);    // Textures.cpp     texures/*.bmp listed in its table
void generateSky(const std::string& resourcesDir);         // Sky.cpp          models/skybox.obj, texures/posx.bmp ... negz.bmp
void generatePlaceImages(const std::string& resourcesDir); // PlaceImages.cpp  texures/1.bmp ... 4.bmp
void generateGlyphAtlas(const std::string& resourcesDir);  // GlyphAtlas.cpp   texures/glyphs.bmp
void generateCourseMap(const std::string& resourcesDir);   // CourseMapImage.cpp texures/coursemap.bmp
void generateDust(const std::string& resourcesDir);        // Dust.cpp         texures/dustParticle.DDS
void generateMusic(const std::string& resourcesDir);       // Music.cpp        sounds/tundel_sheep_version.wav

// The desktop icon, outside the game's resources (the game does not read it):
// `iconsDir`/hicolor/NxN/apps/hollowbrake.png for the sizes desktops look for.
void generateIcons(const std::string& iconsDir);            // Icon.cpp

} // namespace assetgen
