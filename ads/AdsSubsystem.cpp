/*
 * Registers AdManager's lister of static fields with the engine under the adapter's name.
 */
#include "ads/AdsSubsystem.h"

#include "ads/AdManager.h"
#include "engine/core.h"

namespace ads {

void RegisterSubsystem(engine::SubsystemSetup&) { engine::Statics::Register("AdManager", AdManager::ListStatics); }

}  // namespace ads
