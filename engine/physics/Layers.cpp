/*
 * Holds the program-wide layer names and the matrix of which layers touch. Both tables are made on
 * first use, so they are ready even for a call made during static initialisation. Names are given
 * once and then stay, while the matrix may change at any time; each call that writes it raises a
 * counter, so that holders of an older mask can notice.
 */
#include "engine/physics/Physics.h"

#include "engine/platform.h"

#include <array>

namespace engine::Layers {

namespace {

// Unnamed layers (empty here) exist but cannot be found by name.
std::array<std::string, kCount>& Table() {
    // The position is the layer number and must agree with the constants in Physics.h: "Water" is
    // at 4 and "UI" at 5. The entries after the last one start empty.
    static std::array<std::string, kCount> names = {"Default", "TransparentFX", "Ignore Raycast", "", "Water", "UI"};
    return names;
}

// Bit b of row a says whether a touches b.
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

bool SetName(int layer, const std::string& name) {
    // Comes before the refusals, so repeating an engine layer's own name, such as 4 with "Water",
    // also succeeds.
    if (Valid(layer) && Table()[layer] == name && !name.empty()) return true;
    std::string refusal;
    // The range is tested first because the later branches index the table with this number.
    if (layer < kFirstGameLayer || layer >= kCount)
        refusal = "a game names layers " + std::to_string(kFirstGameLayer) + ".." + std::to_string(kCount - 1);
    else if (name.empty()) refusal = "a layer's name cannot be empty";
    else if (!Table()[layer].empty()) refusal = "it is already \"" + Table()[layer] + "\"";
    else if (FromName(name) >= 0) refusal = "layer " + std::to_string(FromName(name)) + " has that name";
    if (!refusal.empty()) {
        platform::LogWarning("Layers::SetName(" + std::to_string(layer) + ", \"" + name + "\"): " + refusal);
        return false;
    }
    Table()[layer] = name;
    return true;
}

int FromName(const std::string& name) {
    // An empty name would otherwise match the first unnamed layer.
    if (name.empty()) return -1;
    for (int i = 0; i < kCount; ++i)
        if (name == Table()[i]) return i;
    return -1;
}

std::string Name(int layer) { return Valid(layer) ? Table()[layer] : ""; }

std::vector<std::string> Names() {
    std::vector<std::string> out;
    for (const auto& n : Table())
        if (!n.empty()) out.push_back(n);
    return out;
}

Mask MaskOf(std::initializer_list<const char*> names) {
    Mask m = 0;
    for (const char* n : names) {
        // A null entry is treated as an empty name, which is never found, so it is logged and
        // skipped.
        int layer = FromName(n ? n : "");
        if (layer < 0)
            platform::LogWarning(std::string("Layers::MaskOf: unknown layer \"") + (n ? n : "") + "\" left out");
        else m |= Bit(layer);
    }
    return m;
}

void SetCollision(int a, int b, bool collide) {
    if (!Valid(a) || !Valid(b)) {
        platform::LogWarning("Layers::SetCollision: layers are 0.." + std::to_string(kCount - 1) + ", got " +
                             std::to_string(a) + " and " + std::to_string(b));
        return;
    }
    auto& rows = Matrix();
    // Both rows change together, so Collide gives the same answer whichever layer comes first.
    if (collide) {
        rows[a] |= Bit(b);
        rows[b] |= Bit(a);
    } else {
        rows[a] &= ~Bit(b);
        rows[b] &= ~Bit(a);
    }
    // Raised even if the pair already had this setting.
    ++version;
}

bool Collide(int a, int b) { return Valid(a) && Valid(b) && (Matrix()[a] & Bit(b)) != 0; }

void ResetCollisions() {
    Matrix().fill(All);
    ++version;
}

// An invalid layer gets an empty mask and so touches nothing, in line with Collide.
Mask CollisionMask(int layer) { return Valid(layer) ? Matrix()[layer] : 0; }

uint32_t CollisionsVersion() { return version; }

}  // namespace engine::Layers
