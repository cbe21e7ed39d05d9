// A reference to an object or component that reads as empty once its target
// is destroyed, so a behaviour can keep references to things others remove.
#pragma once

#include <memory>

namespace engine {

// Carried by everything a Ref can point at; reset when the target dies.
class Lifetime {
public:
    Lifetime() : token_(std::make_shared<char>(0)) {}
    Lifetime(const Lifetime&) : token_(std::make_shared<char>(0)) {}  // copies live on their own
    Lifetime& operator=(const Lifetime&) { return *this; }
    void End() { token_.reset(); }
    bool Alive() const { return token_ != nullptr; }
    std::weak_ptr<char> Watch() const { return token_; }

private:
    std::shared_ptr<char> token_;
};

template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* target) { Reset(target); }
    template <class U>
    Ref(const Ref<U>& other) : ptr_(other.ptr_), alive_(other.alive_) {}

    void Reset(T* target = nullptr) {
        ptr_ = target;
        alive_ = target ? target->lifetime().Watch() : std::weak_ptr<char>{};
    }
    T* get() const { return alive_.expired() ? nullptr : ptr_; }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    explicit operator bool() const { return get() != nullptr; }
    bool operator==(const Ref& o) const { return get() == o.get(); }
    bool operator==(const T* p) const { return get() == p; }

private:
    template <class U>
    friend class Ref;
    T* ptr_ = nullptr;
    std::weak_ptr<char> alive_;
};

}  // namespace engine
