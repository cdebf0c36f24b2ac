#include "Generators.h"

namespace assetgen {

void generateSky(const std::string&) {}

} // namespace assetgen
