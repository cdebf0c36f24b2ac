#include "Generators.h"

namespace assetgen {

void generateGround(const std::string&) {}

} // namespace assetgen
