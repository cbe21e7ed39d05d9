// The end of an attempt: GameOver and its sequence, the reload or the
// respawn at the last checkpoint.
#include "level/GameManager.h"

#include "player/PlayerMovement.h"

namespace level {

// For now the attempt only stops: control is switched off.
void GameManager::GameOver() {
    if (playerMove) {
        playerMove->canControl = false;
        playerMove->horizontalMove = 0;
    }
    ++gameoverCounter;
}

}  // namespace level
