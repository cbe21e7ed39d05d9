#include "engine/base/Ref.h"

#include <mutex>
#include <string>
#include <stdexcept>
#include <vector>

namespace engine::handles {

std::atomic<std::atomic<uint32_t>*> chunks[kMaxChunks];

namespace {

// Taking and giving back slots is rare next to reading them (an object or
// component made or removed); a lock keeps the helper threads of the audio
// and the texture cache safe should they ever make one.
struct Table {
    std::mutex lock;
    std::vector<uint32_t> free;
    uint32_t used = 0;  // slots ever handed out; the free ones are on the list
};

Table& TheTable() {
    static Table* table = new Table;  // never destroyed: lifetimes end during static destruction too
    return *table;
}

}  // namespace

uint32_t Acquire() {
    Table& t = TheTable();
    std::lock_guard<std::mutex> hold(t.lock);
    if (!t.free.empty()) {
        uint32_t slot = t.free.back();
        t.free.pop_back();
        return slot;
    }
    if (t.used == kChunkSize * kMaxChunks)
        throw std::length_error("more than " + std::to_string(kChunkSize * kMaxChunks) + " objects and components at once");
    uint32_t slot = t.used++;
    auto& chunk = chunks[slot >> kChunkBits];
    if (!chunk.load(std::memory_order_relaxed)) chunk.store(new std::atomic<uint32_t>[kChunkSize](), std::memory_order_release);
    return slot;
}

void Release(uint32_t slot) {
    chunks[slot >> kChunkBits].load(std::memory_order_relaxed)[slot & (kChunkSize - 1)].fetch_add(
        1, std::memory_order_relaxed);
    Table& t = TheTable();
    std::lock_guard<std::mutex> hold(t.lock);
    t.free.push_back(slot);
}

size_t SlotsInUse() {
    Table& t = TheTable();
    std::lock_guard<std::mutex> hold(t.lock);
    return t.used - t.free.size();
}

}  // namespace engine::handles
