// Words for what the menu's pictures do not say by themselves: how a locked
// level or world opens, and what the diamond refill clock is counting. They
// follow what the menu shows (a locked button is one made unusable), so
// they never disagree with it.
#pragma once

#include "engine/core.h"
#include "engine/base.h"

#include <string>
#include <vector>

namespace engine {
class Button;
class Object;
class TextLabel;
}  // namespace engine

namespace menu {

class MenuHints : public engine::Behaviour {
public:
    const char* TypeName() const override { return "MenuHints"; }
    void LateUpdate() override;

    // A level panel's line under its buttons.
    struct LevelRow {
        engine::Ref<engine::TextLabel> hint;
        std::vector<engine::Ref<engine::Button>> buttons;  // level 1 first
        std::string world;                                 // its ownership key
        bool expert = false;
    };
    // A world of the world choice: the words shown while its button is locked.
    struct LockedWorld {
        engine::Ref<engine::Object> hint;
        engine::Ref<engine::Button> button;
    };
    std::vector<LevelRow> rows;
    std::vector<LockedWorld> worlds;
    // Put before the refill clock ("Full" or the time to the next diamond).
    engine::Ref<engine::TextLabel> refillCaption, refillClock;

    // What a row's line says, given its buttons' state.
    static std::string RowHint(const LevelRow& row);
};

}  // namespace menu
