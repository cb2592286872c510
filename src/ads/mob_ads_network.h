// The game's one advertising service, on the world's ad SDK: it starts the SDK with the player's
// consent, keeps a banner, an interstitial and a rewarded ad loaded (reloading each after use or
// failure, and rotating through the interstitial units), shows them on request, opens the game's
// store page, and writes every SDK event to the log. A failed load is tried again after a wait
// that doubles from 1 s to a minute (at once when the network comes back), so an offline
// tablet neither spins nor fills its log. It sits in the menu scene and is kept
// across scene loads; a copy that comes with the menu entered again removes itself at once.
// Every handler runs on the main thread from the frame loop (the SDK queues its events).
#pragma once

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/ads.h"
#include "platform/component.h"

namespace cw {

class MobAdsNetwork : public Component {
 public:
  static constexpr const char* kTypeName = "MobAdsNetwork";
  static void describe(TypeBuilder<MobAdsNetwork>& t);

  /// The service; empty until the first copy is created, and again once it is gone.
  static MobAdsNetwork* instance;
  /// The service for CALLER; without one (a scene played on its own), an error line naming
  /// the caller and nullptr.
  static MobAdsNetwork* Get(const Component& caller);
  // The SDK's current ad objects, owned by the service; each empty until first created.
  static std::unique_ptr<BannerView> bannerView;
  static std::unique_ptr<InterstitialAd> interstitial;
  static std::unique_ptr<RewardedAd> rewardedAd;

  std::string BannerID = AdTestUnit::Banner;
  std::string RewardedVideoId = AdTestUnit::Rewarded;
  /// The game's package name in the store.
  std::string PackageName;
  /// Interstitial units, used in turn; the content must give at least one.
  std::vector<std::string> InterstitialIds;
  /// Index in InterstitialIds of the unit last advanced to.
  int interstitialCounter = -1;
  /// True once the SDK has reported its initialization complete.
  bool initialized = false;
  /// True while an initialization is under way, so a second call does not start another.
  bool initializing = false;
  /// The callers' latest word on the banner: a hide asked for before the banner exists (its
  /// start is asynchronous) is kept, and the banner is then created hidden.
  bool bannerHidden = false;
  bool bannerUsed = true;
  bool intersitialUsed = true;
  bool rewardedAdUsed = true;
  std::function<void()> successAction;
  std::function<void()> failAction;

  /// How long a reload after a failed load waits: nothing before the first failure, then 1 s,
  /// doubling to 60 s; a load that succeeds starts it over.
  struct Backoff {
    static constexpr float kFirst = 1, kLongest = 60;
    float wait = 0;
    bool pending = false;
    /// The network was down when the load failed: its return cuts the wait short.
    bool offline = false;
    float next() { return wait = wait == 0 ? kFirst : std::min(wait * 2, kLongest); }
  };
  Backoff interstitialBackoff, rewardedBackoff;

  /// Becomes the service and is kept across loads, or removes a later copy at once.
  void awake() override;
  void start() override;
  /// The service lets go of its ads, which cannot outlive the world's SDK.
  void onDestroy() override;
  /// A reload waiting out its back-off goes at once when the network comes back.
  void update() override;

  /// Starts the SDK once, with the stored consent; the ads load when it reports completion.
  void InitializeAds();
  /// A request with the keyword "game", non-personalised ("npa") unless "ConsentSet" is 1.
  AdRequest CreateAdRequest() const;
  /// Replaces the banner with a new one at the top of the screen and loads it.
  void loadBanner();
  /// Shows the banner, now or as soon as it exists.
  void showBanner();
  /// Hides the banner, now or from the moment it exists.
  void HideBanner();
  /// Replaces the interstitial with one for unit ID of InterstitialIds and loads it.
  void LoadInterstitial(int id);
  /// Advances to the next unit and loads it.
  void LoadInterstitial();
  /// Shows the interstitial if it has loaded; otherwise does nothing.
  void ShowInterstitial();
  /// Replaces the rewarded ad with a new one and loads it.
  void CreateAndLoadRewardedAd();
  /// Shows the rewarded ad: SUCCESS follows a paid-out reward, FAIL an ad that cannot be
  /// shown; an ad closed without a reward calls neither.
  void ShowRewardedAd(std::function<void()> Success, std::function<void()> Fail);
  /// Detaches the service's handlers from the current rewarded ad.
  void RemoveRewardedEvents();
  /// The reloads a back-off waited for: the next interstitial unit, a new rewarded ad.
  void retryInterstitial();
  void retryRewarded();
  /// Opens the game's store page; true only when the package name is set and the page opened.
  bool RateUs();

 private:
  AdSdk* sdk() const;
  /// Schedules OPERATION after BACKOFF's next wait.
  void backOff(Backoff& backoff, const char* operation);
  void OnInitializationComplete(const AdInitStatus& status);

  void HandleAdLoaded();
  void HandleAdFailedToLoad(const std::string& message);
  void HandleAdOpened();
  void HandleAdClosed();
  void HandleAdLeftApplication();

  void HandleInterstitialLoaded();
  void HandleInterstitialFailedToLoad(const std::string& message);
  void HandleInterstitialOpened();
  void HandleInterstitialClosed();
  void HandleInterstitialLeftApplication();

  void HandleRewardedAdLoaded();
  void HandleRewardedAdFailedToLoad(const std::string& message);
  void HandleRewardedAdOpening();
  void HandleRewardedAdFailedToShow(const std::string& message);
  void HandleRewardedAdClosed();
  void OnSuccess();
};

}  // namespace cw
