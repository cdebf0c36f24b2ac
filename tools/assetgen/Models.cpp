#include "Generators.h"

namespace assetgen {

void generateModels(const std::string&) {}

} // namespace assetgen
