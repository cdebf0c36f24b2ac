#include "Generators.h"

namespace assetgen {

void generatePlaceImages(const std::string&) {}

} // namespace assetgen
