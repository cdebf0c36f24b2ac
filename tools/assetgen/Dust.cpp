#include "Generators.h"

namespace assetgen {

void generateDust(const std::string&) {}

} // namespace assetgen
