#include "HBGameManager.h"

namespace Brisvane {

void HBGameManager::init() {}

void HBGameManager::deinit() {}

void HBGameManager::update(double) {}

void HBGameManager::draw() {}

} // namespace Brisvane
