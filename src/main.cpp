/*
 * Runs the game and returns deinit's result; deinit is called even when a nonzero init skips run.
 */
#include "Engine.h"
#include "HBGameManager.h"

int main(int argc, char** argv) {
    Brisvane::HBGameManager game;
    Brisvane::gameManager = &game;
    if (Brisvane::init(argc, argv) == 0)
        Brisvane::run();
    return Brisvane::deinit();
}
