// hbassetgen <resources folder> [<icons folder>]: writes every generated game
// asset, and the desktop icon when an icons folder is named.
#include <cstdio>
#include <exception>
#include <string>

#include "AssetWriters.h"
#include "Generators.h"

// Runs the generators in turn on one root folder. An exception ends the run, skipping the later
// ones and keeping files already written. Returns 2 for wrong arguments, 1 for a caught exception,
// otherwise 0.
int main(int argc, char** argv) {
    if (argc != 2 && argc != 3) {
        std::fprintf(stderr, "usage: hbassetgen <resources folder> [<icons folder>]\n");
        return 2;
    }
    const std::string resources = argv[1];
    try {
        // Made before any generator runs. The spelling "/texures" is part of the path the preview
        // tool reads, so both must change together.
        for (const char* folder : {"/models", "/texures", "/sounds"})
            assetgen::makeDirectories(resources + folder);
        assetgen::generateModels(resources);
        assetgen::generateGround(resources);
        assetgen::generateTextures(resources);
        assetgen::generateSky(resources);
        assetgen::generatePlaceImages(resources);
        assetgen::generateGlyphAtlas(resources);
        assetgen::generateCourseMap(resources);
        assetgen::generateDust(resources);
        assetgen::generateMusic(resources);
        if (argc == 3)
            assetgen::generateIcons(argv[2]);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "hbassetgen: %s\n", error.what());
        return 1;
    }
    return 0;
}
