// The ad service of a run: the simulated one (there is no ad network on a
// desktop), drawn in the game's art, with the game's two placements, and
// behaving as --ads or else the HOPVAULT_ADS environment variable says.
#pragma once

#include "app/CommandLine.h"

#include <memory>
#include <string>

namespace engine {
class SimulatedAdService;
}

namespace app {

inline constexpr const char* kAdsEnvironmentVariable = "HOPVAULT_ADS";

// Installed for as long as it lives. Throws UsageError for a faulty script.
class RunAdService {
public:
    explicit RunAdService(const Options& o);
    ~RunAdService();
    RunAdService(const RunAdService&) = delete;
    RunAdService& operator=(const RunAdService&) = delete;
    engine::SimulatedAdService& service() { return *service_; }

private:
    std::unique_ptr<engine::SimulatedAdService> service_;
};

}  // namespace app
