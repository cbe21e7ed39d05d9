/*
 * Registers the lister of AdManager's static fields under the name "AdManager".
 */
#include "ads/AdsSubsystem.h"

#include "ads/AdManager.h"
#include "engine/Statics.h"
#include "engine/Subsystem.h"

namespace ads {

void RegisterSubsystem(engine::SubsystemSetup&) { engine::Statics::Register("AdManager", AdManager::ListStatics); }

}  // namespace ads
