// Coins, diamonds and the diamonds still owed back are counts the player
// earns and spends. However large a reward or a loaded save, a count never
// wraps past the top of its 32-bit integer and never goes below zero: a
// change that would cross either end stops there.
#pragma once

#include <cstdint>

namespace engine {
class KeyValueStore;
}

namespace progress {

// `balance` + `change`, held within 0 .. INT32_MAX.
int32_t AddToBalance(int32_t balance, int64_t change);

// Reads the integer key (`fallback` when absent), changes it as above and
// writes the result back; returns what was written.
int32_t ChangeBalance(engine::KeyValueStore& store, const char* key, int32_t fallback, int64_t change);

}  // namespace progress
