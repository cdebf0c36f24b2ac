#include "Generators.h"

namespace assetgen {

void generateTextures(const std::string&) {}

} // namespace assetgen
