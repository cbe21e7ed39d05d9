// The rewarded ads' registration entry.
#pragma once

namespace engine {
struct SubsystemSetup;
}

namespace ads {

void RegisterSubsystem(engine::SubsystemSetup& setup);

}  // namespace ads
