// How the simulated ad service behaves, placement by placement: what the
// viewer does with each advert in turn, how long a placement takes to be
// ready and how long its video runs.
//
// Written as rules separated by ';', each a placement name (or '*' for
// every placement) and settings separated by ',':
//
//     rewardedVideo:outcomes=skip+finish,ready=0.5,length=4;video:outcomes=never
//
//   outcomes=O+O+...  taken in turn, one per advert, round and round:
//                     finish  the viewer watches to the end (Close shows;
//                             the advert closes itself a little later)
//                     skip    the viewer presses Skip as soon as it shows
//                     fail    the video breaks off halfway (did-finish failed)
//                     error   the service reports an error instead of a video
//                     never   the placement never becomes ready again
//   ready=S           real seconds from initialising (and from the end of each
//                     advert) until the placement is ready; default 1
//   length=S          real seconds the video runs; default 5
//
// A placement's own rule overrides the '*' rule, which overrides the defaults.
#pragma once

#include <map>
#include <stdexcept>
#include <string>
#include <vector>

namespace engine {

class AdScriptError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

enum class AdOutcome { Finish, Skip, Fail, Error, Never };
const char* AdOutcomeName(AdOutcome o);

struct AdPlan {
    std::vector<AdOutcome> outcomes{AdOutcome::Finish};
    double readySeconds = 1;
    double videoSeconds = 5;
};

struct AdScript {
    std::map<std::string, AdPlan> placements;  // named by a rule
    AdPlan everyOther;                         // '*' and the defaults

    // Throws AdScriptError naming the faulty part.
    static AdScript Parse(const std::string& text);
    const AdPlan& PlanFor(const std::string& placementId) const;
};

}  // namespace engine
