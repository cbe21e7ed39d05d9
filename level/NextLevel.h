// The level's successor and whether an advert follows the level; set by the
// level file, read by the level completion and the pause menu.
#pragma once

#include "engine/core.h"

#include <string>

namespace level {

class NextLevel : public engine::Component {
public:
    const char* TypeName() const override { return "NextLevel"; }
    void Fields(engine::FieldVisitor& v) override {
        v.Field("nextLevelNumber", nextLevelNumber);
        v.Field("nextLevelName", nextLevelName);
        v.Field("showAdAfterLevel", showAdAfterLevel);
    }
    int32_t nextLevelNumber = 0;  // the 1-based level number this level unlocks
    std::string nextLevelName;    // scene loaded by "next level"
    bool showAdAfterLevel = false;
};

}  // namespace level
