// The end of a level won: WinLevel and the level-complete sequence.
#include "level/GameManager.h"

#include "player/PlayerMovement.h"

namespace level {

// For now the level only stops: control is switched off.
void GameManager::WinLevel() {
    if (playerMove) {
        playerMove->canControl = false;
        playerMove->horizontalMove = 0;
    }
}

}  // namespace level
