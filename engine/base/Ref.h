// A reference to an object or component that reads as empty once its target
// is destroyed, so a behaviour can keep references to things others remove.
//
// It is a handle, an id with a generation: everything a Ref can point at
// holds a Lifetime, a slot of one table of the process, and ending the
// lifetime moves the slot's generation on. A Ref reads its target only while
// the generation it was made with is still the slot's, so a Ref to something
// removed reads as empty even after its slot went to something new, and
// reading it never touches the target's memory.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>

namespace engine {

namespace handles {
inline constexpr uint32_t kNoSlot = UINT32_MAX;
// Slots come in chunks that never move or go away: 4096 chunks of 4096.
inline constexpr uint32_t kChunkBits = 12, kChunkSize = 1u << kChunkBits, kMaxChunks = 1u << 12;
extern std::atomic<std::atomic<uint32_t>*> chunks[kMaxChunks];

uint32_t Acquire();           // a free slot (throws std::length_error when all 16M are taken)
void Release(uint32_t slot);  // moves its generation on and frees it
size_t SlotsInUse();          // for tests and memory figures
// The slot's generation now.
inline uint32_t Generation(uint32_t slot) {
    return chunks[slot >> kChunkBits].load(std::memory_order_acquire)[slot & (kChunkSize - 1)].load(
        std::memory_order_relaxed);
}
}  // namespace handles

// Carried by everything a Ref can point at; ended when the target dies.
class Lifetime {
public:
    struct Handle {
        uint32_t slot = handles::kNoSlot;
        uint32_t generation = 0;
    };

    Lifetime() { Begin(); }
    Lifetime(const Lifetime&) { Begin(); }  // copies live on their own
    Lifetime& operator=(const Lifetime&) { return *this; }
    ~Lifetime() { End(); }
    void End() {
        if (slot_ == handles::kNoSlot) return;
        handles::Release(slot_);
        slot_ = handles::kNoSlot;
    }
    bool Alive() const { return slot_ != handles::kNoSlot; }
    Handle Watch() const { return Alive() ? Handle{slot_, generation_} : Handle{}; }

private:
    void Begin() {
        slot_ = handles::Acquire();
        generation_ = handles::Generation(slot_);
    }
    uint32_t slot_ = handles::kNoSlot;
    uint32_t generation_ = 0;
};

template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* target) { Reset(target); }
    template <class U>
    Ref(const Ref<U>& other) : ptr_(other.ptr_), handle_(other.handle_) {}

    void Reset(T* target = nullptr) {
        ptr_ = target;
        handle_ = target ? target->lifetime().Watch() : Lifetime::Handle{};
        if (handle_.slot == handles::kNoSlot) ptr_ = nullptr;  // already ended
    }
    T* get() const {
        if (handle_.slot == handles::kNoSlot || handles::Generation(handle_.slot) != handle_.generation) return nullptr;
        return ptr_;
    }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    explicit operator bool() const { return get() != nullptr; }
    bool operator==(const Ref& o) const { return get() == o.get(); }
    bool operator==(const T* p) const { return get() == p; }

private:
    template <class U>
    friend class Ref;
    T* ptr_ = nullptr;
    Lifetime::Handle handle_;
};

}  // namespace engine
