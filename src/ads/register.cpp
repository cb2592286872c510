/*
 * Adds the ad service and its test panel to the registry the caller passes.
 */
#include "ads/register.h"

#include "ads/ads_calling_script.h"
#include "ads/mob_ads_network.h"
#include "platform/scene_loader.h"

namespace cw {

void registerAds(ComponentRegistry& registry) {
  registry.add<MobAdsNetwork>();
  registry.add<AdsCallingScript>();
}

}  // namespace cw
