/*
 * Translates between layer names and numbers and holds the table of which layers touch. The table
 * has one bit mask per layer, and SetCollision keeps it symmetrical. Each accepted change raises a
 * version number, so a user of the masks can compare versions to notice that a copy is out of
 * date.
 */
#include "engine/Physics.h"

#include <array>
#include <iostream>

namespace engine::Layers {

namespace {

// Numbers are fixed: level files name layers, the game's code uses the
// numbers. Unnamed layers (null here) exist but cannot be named.
constexpr std::array<const char*, kCount> kNames = {
    "Default", "TransparentFX", "Ignore Raycast", nullptr, "Water", "UI", nullptr, nullptr, "Player", "Crate",
    "Enemies", "Traps",         "Ground",         "Bullet", "Pickups"};

// Built on first use, so it is ready even for a call made during static initialisation.
std::array<Mask, kCount>& Matrix() {
    static std::array<Mask, kCount> rows = [] {
        std::array<Mask, kCount> r;
        r.fill(All);
        return r;
    }();
    return rows;
}

uint32_t version = 1;

bool Valid(int layer) { return layer >= 0 && layer < kCount; }

}  // namespace

int FromName(const std::string& name) {
    for (int i = 0; i < kCount; ++i)
        if (kNames[i] && name == kNames[i]) return i;
    return -1;
}

std::string Name(int layer) { return Valid(layer) && kNames[layer] ? kNames[layer] : ""; }

std::vector<std::string> Names() {
    std::vector<std::string> out;
    for (const char* n : kNames)
        if (n) out.emplace_back(n);
    return out;
}

Mask MaskOf(std::initializer_list<const char*> names) {
    Mask m = 0;
    for (const char* n : names) {
        // An unknown name adds no bit, so a list of only unknown names gives 0, a mask that
        // matches no layer.
        int layer = FromName(n ? n : "");
        if (layer < 0)
            std::cerr << "Layers::MaskOf: unknown layer \"" << (n ? n : "") << "\" left out\n";
        else
            m |= Bit(layer);
    }
    return m;
}

void SetCollision(int a, int b, bool collide) {
    if (!Valid(a) || !Valid(b)) {
        std::cerr << "Layers::SetCollision: layers are 0.." << kCount - 1 << ", got " << a << " and " << b << "\n";
        return;
    }
    auto& rows = Matrix();
    if (collide) {
        // Both rows change together, so the order of the arguments to Collide does not matter:
        // separating 8 and 9 clears bit 9 in row 8 and bit 8 in row 9.
        rows[a] |= Bit(b);
        rows[b] |= Bit(a);
    } else {
        rows[a] &= ~Bit(b);
        rows[b] &= ~Bit(a);
    }
    ++version;
}

bool Collide(int a, int b) { return Valid(a) && Valid(b) && (Matrix()[a] & Bit(b)) != 0; }

void ResetCollisions() {
    Matrix().fill(All);
    ++version;
}

Mask CollisionMask(int layer) { return Valid(layer) ? Matrix()[layer] : 0; }

uint32_t CollisionsVersion() { return version; }

}  // namespace engine::Layers
