/*
 * Passes a panel's button presses on to the service in MobAdsNetwork::instance and counts how its
 * rewarded ads end. Each press looks the service up afresh through service(), so without one it
 * logs an error and asks for no ad. ShowRewardedAd gives the service two callbacks that lead back
 * to RewardSuccessfull or RewardFailed, which raise a counter and write it to a label through
 * showOn.
 */
#include "ads/ads_calling_script.h"

#include <string>

#include "ads/mob_ads_network.h"
#include "platform/log.h"
#include "platform/text_label.h"
#include "platform/world.h"

namespace cw {

namespace {

// The service for one of the panel's buttons, or an error line naming the button.
MobAdsNetwork* service(const AdsCallingScript& panel, const char* button) {
  if (!MobAdsNetwork::instance) {
    panel.log().error(std::string("AdsCallingScript on '") + panel.object().name() +
                      "': " + button + " with no MobAdsNetwork in this run");
  }
  return MobAdsNetwork::instance;
}

}  // namespace

void AdsCallingScript::describe(TypeBuilder<AdsCallingScript>& t) {
  t.field("successCount", &AdsCallingScript::successCount)
      .field("failCOunt", &AdsCallingScript::failCOunt)
      .op("InitializeAds", &AdsCallingScript::InitializeAds)
      .op("ShowIntersitial", &AdsCallingScript::ShowIntersitial)
      .op("ShowBanner", &AdsCallingScript::ShowBanner)
      .op("HideBanner", &AdsCallingScript::HideBanner)
      .op("ShowRewardedAd", &AdsCallingScript::ShowRewardedAd)
      .op("RewardSuccessfull", &AdsCallingScript::RewardSuccessfull)
      .op("RewardFailed", &AdsCallingScript::RewardFailed);
}

void AdsCallingScript::InitializeAds() {
  if (MobAdsNetwork* ads = service(*this, "InitializeAds")) ads->InitializeAds();
  // The labels are written even without a service. The counters are not reset: after three payouts
  // the label shows 0 here, and the next payout shows 4.
  showOn(successCount, 0);
  showOn(failCOunt, 0);
}

void AdsCallingScript::ShowIntersitial() {
  if (MobAdsNetwork* ads = service(*this, "ShowIntersitial")) ads->ShowInterstitial();
}

void AdsCallingScript::ShowBanner() {
  if (MobAdsNetwork* ads = service(*this, "ShowBanner")) ads->showBanner();
}

void AdsCallingScript::HideBanner() {
  if (MobAdsNetwork* ads = service(*this, "HideBanner")) ads->HideBanner();
}

void AdsCallingScript::ShowRewardedAd() {
  MobAdsNetwork* ads = service(*this, "ShowRewardedAd");
  if (!ads) return;
  // The service outlives this panel's scene, so its callbacks find the panel again by id.
  const auto onPanel = [&world = world(), id = object().id()](void (AdsCallingScript::*step)()) {
    // The closure holds the object's id, not this, so an outcome that arrives after the panel is
    // gone is dropped without a log line.
    return [&world, id, step] {
      SceneObject* holder = world.get(id);
      if (auto* panel = holder ? holder->getComponent<AdsCallingScript>() : nullptr) {
        (panel->*step)();
      }
    };
  };
  // RewardFailed may run before this call returns: the service calls it at once when it has no
  // rewarded ad or the ad has not loaded.
  ads->ShowRewardedAd(onPanel(&AdsCallingScript::RewardSuccessfull),
                      onPanel(&AdsCallingScript::RewardFailed));
}

void AdsCallingScript::RewardSuccessfull() {
  ++success;
  showOn(successCount, success);
}

void AdsCallingScript::RewardFailed() {
  ++fails;
  showOn(failCOunt, fails);
}

void AdsCallingScript::showOn(ObjectId label, int value) {
  SceneObject* holder = world().get(label);
  auto* text = holder ? holder->getComponent<TextLabel>() : nullptr;
  // The caller has already raised its counter, so a missing label loses only the display, not the
  // count.
  if (!text) {
    log().error("AdsCallingScript on '" + object().name() + "': a counter label is missing");
    return;
  }
  text->text = std::to_string(value);
}

}  // namespace cw
