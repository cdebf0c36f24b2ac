#pragma once

#include "IGameManager.h"

namespace Brisvane {

// The race: builds the course and the players, ranks the finishers, shows the
// frame statistics and installs the debug keys.
class HBGameManager : public IGameManager {
public:
    HBGameManager() = default;
    HBGameManager(const HBGameManager&) = delete;
    HBGameManager& operator=(const HBGameManager&) = delete;
    ~HBGameManager() override = default;

    void init() override;
    void deinit() override;
    void update(double dt) override;
    void draw() override;
};

} // namespace Brisvane
