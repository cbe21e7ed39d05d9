// The zombie boss that graves raise. For now only its class-wide state: the
// key a zombie dropped last, which a respawn takes back.
#pragma once

#include "engine/Component.h"
#include "engine/Ref.h"

namespace enemies {

class BossZombie : public engine::Behaviour {
public:
    const char* TypeName() const override { return "BossZombie"; }
    static engine::Ref<engine::Object> keyGeneratedZombie;  // the key a zombie dropped last
    static void ListStatics(engine::FieldVisitor& v);
};

}  // namespace enemies
