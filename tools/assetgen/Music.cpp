#include "Generators.h"

namespace assetgen {

void generateMusic(const std::string&) {}

} // namespace assetgen
