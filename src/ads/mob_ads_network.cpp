/*
 * Runs the ad SDK from start to release. InitializeAds starts it, its completion loads the ad
 * kinds that are switched on, and each load ties the SDK's events to the handlers below. A closed
 * ad is replaced at once, while a failed load goes through backOff, which schedules a retry by
 * name that update can bring forward. The ad objects are static but belong to the component in
 * instance, whose onDestroy frees them.
 */
#include "ads/mob_ads_network.h"

#include "core/game_manager.h"
#include "platform/log.h"
#include "platform/world.h"

namespace cw {

MobAdsNetwork* MobAdsNetwork::instance = nullptr;
std::unique_ptr<BannerView> MobAdsNetwork::bannerView;
std::unique_ptr<InterstitialAd> MobAdsNetwork::interstitial;
std::unique_ptr<RewardedAd> MobAdsNetwork::rewardedAd;

namespace {

// By value: a callback may replace the stored one (a new show request) while it runs.
void call(std::function<void()> callback) {
  // Callers may pass no callback; calling an empty std::function would throw.
  if (callback) callback();
}

}  // namespace

// backOff and update refer to the two retry operations by name, so the strings registered here
// must match the ones they pass.
void MobAdsNetwork::describe(TypeBuilder<MobAdsNetwork>& t) {
  t.field("BannerID", &MobAdsNetwork::BannerID)
      .field("RewardedVideoId", &MobAdsNetwork::RewardedVideoId)
      .field("PackageName", &MobAdsNetwork::PackageName)
      .field("InterstitialIds", &MobAdsNetwork::InterstitialIds)
      .field("bannerUsed", &MobAdsNetwork::bannerUsed)
      .field("intersitialUsed", &MobAdsNetwork::intersitialUsed)
      .field("rewardedAdUsed", &MobAdsNetwork::rewardedAdUsed)
      .op("retryInterstitial", &MobAdsNetwork::retryInterstitial)
      .op("retryRewarded", &MobAdsNetwork::retryRewarded);
}

MobAdsNetwork* MobAdsNetwork::Get(const Component& caller) {
  if (!instance) {
    caller.log().error(std::string(caller.type().name) + " on '" + caller.object().name() +
                       "': no ad service in this run");
  }
  return instance;
}

void MobAdsNetwork::awake() {
  // A later copy leaves before touching instance, so the first service stays in charge with its
  // ads and its initialization state.
  if (instance) {
    world().destroy(object());
    return;
  }
  instance = this;
  world().keepAcrossLoads(object());
}

void MobAdsNetwork::start() {
  if (initialized) return;
  if (PackageName.empty()) {
    log().error("Enter a valid package name in inspector view!");
  } else {
    log().info("Package Name IS :" + PackageName);
  }
}

void MobAdsNetwork::onDestroy() {
  // A copy rejected by awake comes through here too. Without this test its removal would free the
  // ads of the service that is still running.
  if (instance != this) return;
  bannerView.reset();
  interstitial.reset();
  rewardedAd.reset();
  instance = nullptr;
}

// Each caller returns on nullptr, so a run without an SDK gets an error line for each attempt and
// loads nothing.
AdSdk* MobAdsNetwork::sdk() const {
  AdSdk* sdk = world().adSdk();
  if (!sdk) {
    log().error(
        "MobAdsNetwork: this run has no ad SDK, so no ads; the program sets one at "
        "start-up (World::setAdSdk)");
  }
  return sdk;
}

void MobAdsNetwork::InitializeAds() {
  if (initialized || initializing) return;
  AdSdk* ads = sdk();
  if (!ads) return;
  // Consent goes to the SDK before initialize, so that it is known when the SDK starts. Any stored
  // value other than 1 counts as no consent.
  ads->setMediatedConsent(world().settings().get(SettingKey::ConsentSet) == 1);
  // Set before the call: if the completion ran inside initialize, setting it afterwards would
  // leave it true and block every later start.
  initializing = true;
  // The completion finds the service again by its object: it may have gone meanwhile.
  ads->initialize([&world = world(), id = object().id()](const AdInitStatus& status) {
    SceneObject* holder = world.get(id);
    if (auto* service = holder ? holder->getComponent<MobAdsNetwork>() : nullptr) {
      service->OnInitializationComplete(status);
    }
  });
}

void MobAdsNetwork::OnInitializationComplete(const AdInitStatus& status) {
  // Cleared on both outcomes. After a failure both flags are false, which is what lets another
  // InitializeAds through; nothing here repeats the start by itself.
  initializing = false;
  if (!status.ready) {
    log().error("MobAdsNetwork: the ad SDK did not start (" + status.message +
                "); the next InitializeAds tries again");
    return;
  }
  initialized = true;
  if (intersitialUsed) LoadInterstitial(0);
  if (bannerUsed) loadBanner();
  if (rewardedAdUsed) CreateAndLoadRewardedAd();
  // Matches the unit 0 loaded above, so the next advance goes on to unit 1.
  interstitialCounter = 0;
  world().adSdk()->setPauseAppWhileFullScreenAd(true);
}

AdRequest MobAdsNetwork::CreateAdRequest() const {
  AdRequest request;
  request.addKeyword("game");
  // The setting is read for each request, so a changed answer takes effect with the next ad
  // loaded.
  if (world().settings().get(SettingKey::ConsentSet) != 1) request.addExtra("npa", "1");
  return request;
}

// The handlers attached below may hold this: the ads go with the service (onDestroy).

void MobAdsNetwork::loadBanner() {
  AdSdk* ads = sdk();
  if (!ads) return;
  bannerView.reset();
  bannerView = ads->createBanner(BannerID, AdSize::FullWidthAdaptive, AdPosition::Top);
  bannerView->events = {
      [this] { HandleAdLoaded(); },
      [this](const std::string& message) { HandleAdFailedToLoad(message); },
      [this] { HandleAdOpened(); },
      [this] { HandleAdClosed(); },
      [this] { HandleAdLeftApplication(); },
  };
  // Comes before loadAd, so a banner that was hidden during the start is already hidden when its
  // ad arrives.
  if (bannerHidden) bannerView->hide();
  bannerView->loadAd(CreateAdRequest());
}

void MobAdsNetwork::showBanner() {
  bannerHidden = false;
  if (bannerView) bannerView->show();
}

void MobAdsNetwork::HideBanner() {
  bannerHidden = true;
  if (bannerView) bannerView->hide();
}

void MobAdsNetwork::update() {
  // Only a reload whose load failed offline is brought forward; one that failed with the network
  // up waits its full time. With none waiting, the network is not queried at all.
  if (!(interstitialBackoff.pending && interstitialBackoff.offline) &&
      !(rewardedBackoff.pending && rewardedBackoff.offline)) {
    return;
  }
  if (!world().backend().networkReachable()) return;
  for (auto [backoff, operation] : {std::pair{&interstitialBackoff, "retryInterstitial"},
                                    std::pair{&rewardedBackoff, "retryRewarded"}}) {
    if (!backoff->pending || !backoff->offline) continue;
    // Without the cancel, the scheduled retry would still fire later and replace the ad this one
    // is loading.
    world().scheduler().cancelInvoke(*this, operation);
    backoff->wait = 0;  // the network is back: a new failure starts the waits over
    if (backoff == &interstitialBackoff) {
      retryInterstitial();
    } else {
      retryRewarded();
    }
  }
}

// Repeated failures wait 1, 2, 4, 8, 16, 32, then 60 seconds each time. The network is sampled
// only at the moment of failure, so losing it later during the wait does not make its return cut
// that wait short.
void MobAdsNetwork::backOff(Backoff& backoff, const char* operation) {
  backoff.pending = true;
  backoff.offline = !world().backend().networkReachable();
  invoke(operation, backoff.next());
}

void MobAdsNetwork::retryInterstitial() {
  // Must be cleared before the load: update would otherwise see an offline reload still pending
  // and start it again on the next frame.
  interstitialBackoff.pending = false;
  LoadInterstitial();
}

void MobAdsNetwork::retryRewarded() {
  rewardedBackoff.pending = false;
  CreateAndLoadRewardedAd();
}

// An id in range loads that unit without moving interstitialCounter, so a direct call does not
// disturb the rotation.
void MobAdsNetwork::LoadInterstitial(int id) {
  // Checked first: with no unit at all, advancing would come straight back here, forever.
  if (InterstitialIds.empty()) {
    log().error("MobAdsNetwork on '" + object().name() +
                "': InterstitialIds is empty, so no interstitial is loaded; give it at least "
                "one ad unit id");
    return;
  }
  // An id out of range falls back to the next unit in turn. That call wraps its index into the
  // list, so the two overloads do not keep calling each other.
  if (id < 0 || id >= static_cast<int>(InterstitialIds.size())) {
    LoadInterstitial();
    return;
  }
  AdSdk* ads = sdk();
  if (!ads) return;
  interstitial.reset();
  interstitial = ads->createInterstitial(InterstitialIds[static_cast<std::size_t>(id)]);
  interstitial->events = {
      [this] { HandleInterstitialLoaded(); },
      [this](const std::string& message) { HandleInterstitialFailedToLoad(message); },
      [this] { HandleInterstitialOpened(); },
      [this] { HandleInterstitialClosed(); },
      [this] { HandleInterstitialLeftApplication(); },
  };
  interstitial->loadAd(CreateAdRequest());
}

void MobAdsNetwork::LoadInterstitial() {
  ++interstitialCounter;
  // With three units the index runs 0, 1, 2, 0; the initial -1 makes the first advance land on 0.
  if (interstitialCounter >= static_cast<int>(InterstitialIds.size())) interstitialCounter = 0;
  LoadInterstitial(interstitialCounter);
}

void MobAdsNetwork::ShowInterstitial() {
  // A request made before the ad has loaded is dropped, not kept for later.
  if (interstitial && interstitial->isLoaded()) interstitial->show();
}

void MobAdsNetwork::CreateAndLoadRewardedAd() {
  AdSdk* ads = sdk();
  if (!ads) return;
  // Released before the next is made: offline, each failure makes a new one.
  rewardedAd.reset();
  rewardedAd = ads->createRewardedAd(RewardedVideoId);
  rewardedAd->events = {
      [this] { HandleRewardedAdLoaded(); },
      [this](const std::string& message) { HandleRewardedAdFailedToLoad(message); },
      [this] { HandleRewardedAdOpening(); },
      [this](const std::string& message) { HandleRewardedAdFailedToShow(message); },
      [this] { OnSuccess(); },
      [this] { HandleRewardedAdClosed(); },
  };
  rewardedAd->loadAd(CreateAdRequest());
}

void MobAdsNetwork::ShowRewardedAd(std::function<void()> Success, std::function<void()> Fail) {
  // With no ad object the failure is reported at once, and the callbacks stored by an earlier
  // request stay as they are.
  if (!rewardedAd) {
    call(std::move(Fail));
    return;
  }
  // Stored before show, because the outcome arrives later through OnSuccess or
  // HandleRewardedAdFailedToShow. A new request replaces the earlier pair.
  successAction = std::move(Success);
  failAction = std::move(Fail);
  if (rewardedAd->isLoaded()) {
    rewardedAd->show();
    return;
  }
  // The request ends here: an ad that finishes loading later is not shown for it.
  call(failAction);
  log().info("Rewarded ad is not ready yet");
}

void MobAdsNetwork::RemoveRewardedEvents() {
  if (rewardedAd) rewardedAd->events = {};
}

bool MobAdsNetwork::RateUs() {
  const std::string link = "market://details?id=" + PackageName;
  const bool opened = world().backend().openUrl(link);
  if (PackageName.empty()) {
    log().error("MobAdsNetwork on '" + object().name() +
                "': RateUs without a PackageName opened a store link with no id; set the "
                "package name in the scene");
    return false;
  }
  if (!opened) log().error("MobAdsNetwork: the store page " + link + " could not be opened");
  return opened;
}

// SDK events. The message is copied before a handler lets go of the ad that raised it.

void MobAdsNetwork::HandleAdLoaded() {
  log().info("HandleAdLoaded event received");
}

void MobAdsNetwork::HandleAdFailedToLoad(const std::string& message) {
  log().info("HandleFailedToReceiveAd event received with message: " + message);
}

void MobAdsNetwork::HandleAdOpened() {
  log().info("HandleAdOpened event received");
}

void MobAdsNetwork::HandleAdClosed() {
  log().info("HandleAdClosed event received");
}

void MobAdsNetwork::HandleAdLeftApplication() {
  log().info("HandleAdLeftApplication event received");
}

void MobAdsNetwork::HandleInterstitialLoaded() {
  log().info("HandleInterstitialLoaded event received");
  interstitialBackoff.wait = 0;
}

void MobAdsNetwork::HandleInterstitialFailedToLoad(const std::string& message) {
  log().info("HandleInterstitialFailedToLoad event received with message: " + message);
  // The failed ad stays in place until the retry replaces it; detached, it can raise no more
  // events here during the wait.
  if (interstitial) interstitial->events = {};
  backOff(interstitialBackoff, "retryInterstitial");  // the next unit, after the wait
}

void MobAdsNetwork::HandleInterstitialOpened() {
  log().info("HandleInterstitialOpened event received");
}

void MobAdsNetwork::HandleInterstitialClosed() {
  log().info("HandleInterstitialClosed event received");
  if (interstitial) interstitial->events = {};
  // A closed ad has been used, so the next unit loads without a wait; only a failed load backs
  // off.
  LoadInterstitial();
}

void MobAdsNetwork::HandleInterstitialLeftApplication() {
  log().info("HandleInterstitialLeftApplication event received");
}

void MobAdsNetwork::HandleRewardedAdLoaded() {
  log().info("RewardedAdLoaded event received");
  rewardedBackoff.wait = 0;
}

void MobAdsNetwork::HandleRewardedAdFailedToLoad(const std::string& message) {
  const std::string line = "RewardedAdFailedToLoad event received with message: " + message;
  RemoveRewardedEvents();
  backOff(rewardedBackoff, "retryRewarded");
  log().info(line);
}

void MobAdsNetwork::HandleRewardedAdOpening() {
  log().info("RewardedAdOpening event received");
}

void MobAdsNetwork::HandleRewardedAdFailedToShow(const std::string& message) {
  const std::string line = "RewardedAdFailedToShow event received with message: " + message;
  RemoveRewardedEvents();
  call(failAction);
  // A failure to show replaces the ad at once, without the back-off used for failed loads.
  CreateAndLoadRewardedAd();
  log().info(line);
}

void MobAdsNetwork::HandleRewardedAdClosed() {
  RemoveRewardedEvents();
  CreateAndLoadRewardedAd();
  log().info("RewardedAdClosed event received");
}

// Only passes on the reward; the ad is replaced when its close event arrives.
void MobAdsNetwork::OnSuccess() {
  call(successAction);
}

}  // namespace cw
