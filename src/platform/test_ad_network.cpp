/*
 * Stands in for an ad network with ads of its own making, timed by a clock that only update()
 * moves. Each ad object holds an id; its record lives in ads_, and loads, shows and closes become
 * entries in pending_. update() advances the ad on screen, then takes out the entries now due, and
 * deliver() passes each to its record's raise function, which fires the game's handler. Handlers
 * therefore run from update(), not from inside a load, a show or takeInput(). showing_ names the
 * one full-screen ad that is up, which takes the input until it closes.
 */
#include "platform/test_ad_network.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <type_traits>

namespace cw {

namespace {

// So that an answer due at the end of a frame is not put off to the next by rounding.
constexpr double kClockSlack = 1e-9;
// Older loads drop out of the history past this count, so it stays bounded in a long run.
constexpr std::size_t kRecentLoads = 64;

const char* kindName(AdKind kind) {
  switch (kind) {
    case AdKind::Banner:
      return "banner";
    case AdKind::Interstitial:
      return "interstitial";
    case AdKind::Rewarded:
      return "rewarded ad";
  }
  return "ad";
}

// The ad with ID in ADS, or nullptr; for the const and the mutable list alike.
template <class Ads>
auto findAd(Ads& ads, std::uint32_t id) -> decltype(&ads.front()) {
  const auto it = std::find_if(ads.begin(), ads.end(), [id](const auto& a) { return a.id == id; });
  return it == ads.end() ? nullptr : &*it;
}

// The handler is copied first: it may release the ad object, and with it the original.
template <class Handler, class... Args>
void fire(Handler handler, const Args&... args) {
  if (handler) handler(args...);
}

}  // namespace

// The ad objects hand every call to the network, which keeps their state by id. A handler may
// release the object that raises its event, so raise() returns at once after the handler.

class TestBannerView final : public BannerView {
 public:
  // The registered function captures this, so the destructor has to release the record, and the
  // network must outlive the view. The two full-screen ad classes below work the same way.
  TestBannerView(TestAdNetwork& network, std::string_view unitId) : network_(network) {
    id_ = network.addAd(AdKind::Banner, unitId,
                        [this](TestAdNetwork::AdEvent e, const std::string& m) { raise(e, m); });
  }
  ~TestBannerView() override { network_.releaseAd(id_); }
  void loadAd(const AdRequest& request) override { network_.load(id_, request); }
  void show() override { network_.setBannerHidden(id_, false); }
  void hide() override { network_.setBannerHidden(id_, true); }

 private:
  void raise(TestAdNetwork::AdEvent event, const std::string& message) {
    using E = TestAdNetwork::AdEvent;
    switch (event) {
      case E::Loaded:
        return fire(events.loaded);
      case E::FailedToLoad:
        return fire(events.failedToLoad, message);
      default:
        return;  // a banner of ours is never tapped, so it never opens
    }
  }
  TestAdNetwork& network_;
  std::uint32_t id_ = 0;
};

class TestInterstitialAd final : public InterstitialAd {
 public:
  TestInterstitialAd(TestAdNetwork& network, std::string_view unitId) : network_(network) {
    id_ = network.addAd(AdKind::Interstitial, unitId,
                        [this](TestAdNetwork::AdEvent e, const std::string& m) { raise(e, m); });
  }
  ~TestInterstitialAd() override { network_.releaseAd(id_); }
  void loadAd(const AdRequest& request) override { network_.load(id_, request); }
  bool isLoaded() const override { return network_.isLoaded(id_); }
  void show() override { network_.show(id_); }

 private:
  void raise(TestAdNetwork::AdEvent event, const std::string& message) {
    using E = TestAdNetwork::AdEvent;
    switch (event) {
      case E::Loaded:
        return fire(events.loaded);
      case E::FailedToLoad:
        return fire(events.failedToLoad, message);
      case E::Opened:
        return fire(events.opened);
      case E::Closed:
        return fire(events.closed);
      // The rest do not reach an interstitial: FailedToShow and EarnedReward are queued for
      // rewarded ads only, and deliver() replaces LoadAnswered.
      default:
        return;
    }
  }
  TestAdNetwork& network_;
  std::uint32_t id_ = 0;
};

class TestRewardedAd final : public RewardedAd {
 public:
  TestRewardedAd(TestAdNetwork& network, std::string_view unitId) : network_(network) {
    id_ = network.addAd(AdKind::Rewarded, unitId,
                        [this](TestAdNetwork::AdEvent e, const std::string& m) { raise(e, m); });
  }
  ~TestRewardedAd() override { network_.releaseAd(id_); }
  void loadAd(const AdRequest& request) override { network_.load(id_, request); }
  bool isLoaded() const override { return network_.isLoaded(id_); }
  void show() override { network_.show(id_); }

 private:
  void raise(TestAdNetwork::AdEvent event, const std::string& message) {
    using E = TestAdNetwork::AdEvent;
    switch (event) {
      case E::Loaded:
        return fire(events.loaded);
      case E::FailedToLoad:
        return fire(events.failedToLoad, message);
      case E::Opened:
        return fire(events.opening);
      case E::FailedToShow:
        return fire(events.failedToShow, message);
      case E::EarnedReward:
        return fire(events.earnedReward);
      case E::Closed:
        return fire(events.closed);
      // deliver() has turned this into Loaded or FailedToLoad by now.
      case E::LoadAnswered:
        return;
    }
  }
  TestAdNetwork& network_;
  std::uint32_t id_ = 0;
};

TestAdNetwork::TestAdNetwork(Backend& backend, Log& log, TestAdNetworkOptions options)
    : backend_(backend), log_(log), options_(options) {}

// Answers from a later update(), never from within this call. Each call gets its own answer, and
// an empty completion is allowed.
void TestAdNetwork::initialize(std::function<void(const AdInitStatus&)> completion) {
  ++initializeCalls_;
  pendingInits_.push_back({clock_ + options_.responseSeconds, std::move(completion)});
}

std::unique_ptr<BannerView> TestAdNetwork::createBanner(std::string_view unitId, AdSize,
                                                        AdPosition) {
  // The one size and position there are: a full-width strip at the top (see overlay()).
  return std::make_unique<TestBannerView>(*this, unitId);
}

std::unique_ptr<InterstitialAd> TestAdNetwork::createInterstitial(std::string_view unitId) {
  return std::make_unique<TestInterstitialAd>(*this, unitId);
}

std::unique_ptr<RewardedAd> TestAdNetwork::createRewardedAd(std::string_view unitId) {
  return std::make_unique<TestRewardedAd>(*this, unitId);
}

// Ids count up and are not handed out again after a release, so a late event cannot reach a newer
// ad. An id must not be 0, which in showing_ means that no ad is up.
std::uint32_t TestAdNetwork::addAd(AdKind kind, std::string_view unitId,
                                   std::function<void(AdEvent, const std::string&)> raise) {
  const std::uint32_t id = nextAdId_++;
  ads_.push_back({id, kind, std::string(unitId), AdState::Idle, false, std::move(raise)});
  return id;
}

// Drops the queued events and the screen along with the record, so showing_ never names an ad that
// is gone. Events that update() has already taken out are not in pending_ any more; deliver()
// catches those by looking the id up again.
void TestAdNetwork::releaseAd(std::uint32_t id) {
  std::erase_if(ads_, [id](const Ad& a) { return a.id == id; });
  std::erase_if(pending_, [id](const PendingEvent& e) { return e.ad == id; });
  if (showing_.ad == id) showing_ = {};
}

TestAdNetwork::Ad* TestAdNetwork::ad(std::uint32_t id) {
  return findAd(ads_, id);
}

const TestAdNetwork::Ad* TestAdNetwork::ad(std::uint32_t id) const {
  return findAd(ads_, id);
}

// ID must belong to a registered ad. Counts the request at once, but the outcome is settled only
// when the answer falls due.
void TestAdNetwork::load(std::uint32_t id, const AdRequest& request) {
  Ad* a = ad(id);
  ++loadCounts_[static_cast<std::size_t>(a->kind)];
  recentLoads_.push_back({a->kind, a->unitId, request});
  if (recentLoads_.size() > kRecentLoads) recentLoads_.pop_front();
  a->state = AdState::Loading;
  // A new load replaces an answer still on its way.
  std::erase_if(pending_, [id](const PendingEvent& e) {
    return e.ad == id && e.event == AdEvent::LoadAnswered;
  });
  queue(id, AdEvent::LoadAnswered, options_.responseSeconds);
}

bool TestAdNetwork::isLoaded(std::uint32_t id) const {
  const Ad* a = ad(id);
  return a && a->state == AdState::Loaded;
}

// Only a Loaded ad can go up, and only while no other full-screen ad does. A refused ad keeps its
// state, so one that was loaded can be shown later without a new load.
void TestAdNetwork::show(std::uint32_t id) {
  Ad* a = ad(id);
  const char* refusal = a->state != AdState::Loaded ? "it is not loaded"
                        : showing_.ad               ? "another full-screen ad is up"
                                                    : nullptr;
  const std::string what = std::string(kindName(a->kind)) + " ";
  if (refusal) {
    log_.info("test ads: " + what + "not shown, " + refusal + ", unit " + a->unitId);
    // An interstitial's refusal is only logged; a rewarded ad also raises an event, with the
    // refusal as its message.
    if (a->kind == AdKind::Rewarded) queue(id, AdEvent::FailedToShow, 0, refusal);
    return;
  }
  a->state = AdState::Showing;
  showing_ = {id, 0, false};
  log_.info("test ads: " + what + "shown, unit " + a->unitId);
  queue(id, AdEvent::Opened, 0);
}

// The flag is kept whatever the load state, so a banner hidden while it loads stays hidden when
// the answer comes. The log speaks only of a loaded banner, as no other is on screen.
void TestAdNetwork::setBannerHidden(std::uint32_t id, bool hidden) {
  Ad* a = ad(id);
  if (a->hidden == hidden) return;
  a->hidden = hidden;
  if (a->state == AdState::Loaded) {
    log_.info(std::string("test ads: banner ") + (hidden ? "hidden" : "shown") + ", unit " +
              a->unitId);
  }
}

void TestAdNetwork::queue(std::uint32_t id, AdEvent event, double delay, std::string message) {
  pending_.push_back({clock_ + delay, id, event, std::move(message)});
}

// The ad on screen is advanced before the due events are taken, so a reward or a close that it
// queues without delay is delivered in this same call.
void TestAdNetwork::update(double dt) {
  clock_ += dt;
  advanceShowing(dt);

  // Take what is due now; whatever the handlers start waits for a later frame.
  const auto takeDue = [this](auto& list) {
    // Moves the due entries to the back, both groups keeping their queue order. The slack matters
    // for sums of frames: ten steps of 0.1 add up to slightly less than 1, yet an answer due at
    // 1.0 is taken on the tenth.
    const auto firstDue = std::stable_partition(
        list.begin(), list.end(), [this](const auto& p) { return p.due > clock_ + kClockSlack; });
    std::vector<typename std::decay_t<decltype(list)>::value_type> due(
        std::make_move_iterator(firstDue), std::make_move_iterator(list.end()));
    list.erase(firstDue, list.end());
    return due;
  };
  // Both lists are taken before any handler runs. Handlers may add to or erase from the member
  // lists, which would upset a loop over them.
  std::vector<PendingInit> inits = takeDue(pendingInits_);
  const std::vector<PendingEvent> due = takeDue(pending_);

  for (PendingInit& init : inits) {
    const AdInitStatus status = options_.initializationFails
                                    ? AdInitStatus{false, "initialization refused (test option)"}
                                    : AdInitStatus{};
    log_.info(status.ready ? "test ads: initialized" : "test ads: initialization failed");
    fire(init.completion, status);
  }
  for (const PendingEvent& event : due)
    deliver(event);
}

void TestAdNetwork::deliver(const PendingEvent& event) {
  Ad* a = ad(event.ad);
  if (!a) return;  // released by an earlier handler of this frame
  AdEvent raised = event.event;
  std::string message = event.message;
  if (raised == AdEvent::LoadAnswered) {
    // Reachability is read when the answer falls due, not when the load was asked for, so a
    // connection lost in between fails the load. A failed ad goes back to Idle and needs a new
    // load.
    if (backend_.networkReachable()) {
      a->state = AdState::Loaded;
      raised = AdEvent::Loaded;
      if (a->kind == AdKind::Banner && !a->hidden) {
        log_.info("test ads: banner shown, unit " + a->unitId);
      }
    } else {
      a->state = AdState::Idle;
      raised = AdEvent::FailedToLoad;
      message = "network unreachable (test ads)";
    }
  }
  const auto raise = a->raise;  // the handler may release the ad and its record
  raise(raised, message);
}

// The record is sure to exist here, because releaseAd() clears showing_ together with it. Time
// counts from the first update after show().
void TestAdNetwork::advanceShowing(double dt) {
  if (!showing_.ad) return;
  const Ad* a = ad(showing_.ad);
  showing_.elapsed += dt;
  // Seconds since the ad could first close by itself. An interstitial counts from its showing, a
  // rewarded ad from its payout: with a reward at 5 seconds and auto-close at 2, it closes at 7.
  double closableFor = showing_.elapsed;
  if (a->kind == AdKind::Rewarded) {
    closableFor -= options_.rewardSeconds;
    // paidOut keeps the payout to one per showing. It is queued before any Closed from the check
    // below, so the reward handler runs first even when both fall in one frame.
    if (!showing_.paidOut && closableFor >= -kClockSlack) {
      showing_.paidOut = true;
      log_.info("test ads: reward paid, unit " + a->unitId);
      queue(a->id, AdEvent::EarnedReward, 0);
    }
  }
  // Without this option the ad stays up until the button or the back key closes it, or its object
  // is released.
  if (options_.autoCloseSeconds && closableFor + kClockSlack >= *options_.autoCloseSeconds) {
    closeShowing("by itself");
  }
}

// Needs an ad on screen. The ad ends as Used, so another show() is refused until it has been
// loaded again. Closing a rewarded ad before its payout gives no reward, as only advanceShowing()
// queues one.
void TestAdNetwork::closeShowing(const char* how) {
  Ad* a = ad(showing_.ad);
  a->state = AdState::Used;
  log_.info(std::string("test ads: ") + kindName(a->kind) + " closed " + how + ", unit " +
            a->unitId);
  queue(a->id, AdEvent::Closed, 0);
  showing_ = {};
}

// Returns true when the frame's input belongs to the ad, including the frame that closes it, so
// the closing tap does not also reach the game.
bool TestAdNetwork::takeInput(const FrameInput& frame) {
  if (!showing_.ad) return false;
  const ScreenRect button = closeButton();
  // A release over the button closes it, as a tap on a phone's button does; the press before
  // it was taken too, so the game never sees half a tap.
  const bool closeTapped = std::any_of(frame.pointer.begin(), frame.pointer.end(), [&](auto& e) {
    return e.phase == PointerPhase::Up && button.contains(e.screen);
  });
  const bool back = std::find(frame.keys.begin(), frame.keys.end(), Key::Back) != frame.keys.end();
  // One close per frame: closeShowing() clears showing_, so a tap and a back key together must not
  // both call it.
  if (closeTapped) {
    closeShowing("by its close button");
  } else if (back) {
    closeShowing("by the back key");
  }
  return true;
}

// On a 1280 by 720 screen the corner is at x 1280 - 16 - 64 = 1200 and y 640, the top right with y
// pointing up. takeInput() and overlay() both ask here, so the drawn button and the one that
// reacts agree.
ScreenRect TestAdNetwork::closeButton() const {
  constexpr float kSide = 64, kMargin = 16;
  const Vec2 screen = backend_.screenSize();
  return {{screen.x - kMargin - kSide, screen.y - kMargin - kSide}, {kSide, kSide}};
}

AdOverlay TestAdNetwork::overlay() const {
  AdOverlay shown;
  const Vec2 screen = backend_.screenSize();
  // Only the first banner in creation order that is loaded and not hidden is drawn, even if
  // several qualify.
  const auto banner = std::find_if(ads_.begin(), ads_.end(), [](const Ad& a) {
    return a.kind == AdKind::Banner && a.state == AdState::Loaded && !a.hidden;
  });
  // A height of 720 gives 108, cut to 90; 400 gives 60; 300 gives 45, raised to 50.
  if (banner != ads_.end()) {
    // Full-width adaptive: the height follows the screen, within what phones show.
    const float height = std::clamp(screen.y * 0.15f, 50.0f, 90.0f);
    shown.bannerShown = true;
    shown.banner = {{0, screen.y - height}, {screen.x, height}};
    shown.bannerLabel = "Test ad: banner, unit " + banner->unitId;
  }
  if (const Ad* a = ad(showing_.ad)) {
    const bool rewarded = a->kind == AdKind::Rewarded;
    shown.fullScreen =
        rewarded ? AdOverlay::FullScreen::Rewarded : AdOverlay::FullScreen::Interstitial;
    shown.fullScreenArea = {{0, 0}, screen};
    shown.fullScreenLabel = std::string("Test ad: ") + kindName(a->kind) + ", unit " + a->unitId;
    shown.closeButton = closeButton();
    // Rounded up: with 5 seconds to watch and 1.2 elapsed, 3.8 shows as 4. The slack matches the
    // one in the payout test, so an ad still unpaid after an update shows at least 1.
    if (rewarded && !showing_.paidOut) {
      shown.rewardSecondsLeft =
          static_cast<int>(std::ceil(options_.rewardSeconds - showing_.elapsed - kClockSlack));
    }
  }
  return shown;
}

}  // namespace cw
