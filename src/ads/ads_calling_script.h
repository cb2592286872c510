// A test panel for the ad service: its buttons (wired in its scene) start the ads, show the
// interstitial, show and hide the banner and ask for a rewarded ad, and two labels count the
// rewarded ads that paid out and those that could not be shown.
#pragma once

#include "platform/component.h"

namespace cw {

class AdsCallingScript : public Component {
 public:
  static constexpr const char* kTypeName = "AdsCallingScript";
  static void describe(TypeBuilder<AdsCallingScript>& t);

  int success = 0;
  int fails = 0;
  /// Objects whose text labels show the two counters.
  ObjectId successCount;
  ObjectId failCOunt;

  /// Starts the ads and shows "0" on both labels; the counters themselves keep their values.
  void InitializeAds();
  void ShowIntersitial();
  void ShowBanner();
  void HideBanner();
  /// Asks for a rewarded ad; its outcome reaches this panel only while the panel is there.
  void ShowRewardedAd();
  void RewardSuccessfull();
  void RewardFailed();

 private:
  void showOn(ObjectId label, int value);
};

}  // namespace cw
