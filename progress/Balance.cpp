/*
 * Applies a change to a count in 64-bit arithmetic; ChangeBalance puts that sum between a read and
 * a write of one key.
 */
#include "progress/Balance.h"

#include "engine/store.h"

#include <algorithm>
#include <limits>

namespace progress {

int32_t AddToBalance(int32_t balance, int64_t change) {
    // The limit 2 * kTop + 1 used below spans the whole int32 range: it lifts even INT32_MIN
    // exactly to INT32_MAX, so limiting the change never alters the result.
    constexpr int64_t kTop = std::numeric_limits<int32_t>::max();
    // Clamped before adding, so even the extremes of `change` cannot overflow.
    const int64_t sum = int64_t{balance} + std::clamp<int64_t>(change, -2 * kTop - 1, 2 * kTop + 1);
    return static_cast<int32_t>(std::clamp<int64_t>(sum, 0, kTop));
}

int32_t ChangeBalance(engine::KeyValueStore& store, const char* key, int32_t fallback, int64_t change) {
    const int32_t result = AddToBalance(store.GetInt(key, fallback), change);
    store.SetInt(key, result);
    return result;
}

}  // namespace progress
