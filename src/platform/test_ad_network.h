// Our own test ad network: an AdSdk that serves plainly labelled test ads for any unit, as an
// SDK's public test units do, and never contacts a host. Initialization and every load answer
// after a short stretch of game time; a load fails with a message when the backend reports the
// network unreachable (--offline). A loaded banner shows as a strip at the top; a shown
// interstitial covers the screen and takes the input until its close button (or the back key)
// closes it, or, in headless runs, until it closes by itself; a rewarded ad counts down, pays
// out, and then closes the same way. The window draws all of it from overlay(). Each show writes
// a "test ads: ..." line, so a log tells what a player saw. It also records what the game asked
// of it (loads with their requests, initializations, consent, live ad objects) for tests.
// Main thread only.
#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "platform/ads.h"
#include "platform/backend.h"
#include "platform/log.h"

namespace cw {

struct TestAdNetworkOptions {
  /// Game seconds from an initialization or a load to its answer (0: the next frame).
  double responseSeconds = 0.5;
  /// Game seconds a rewarded ad plays before it pays out.
  double rewardSeconds = 5;
  /// Headless runs: a full-screen ad closes by itself this long after it could close without
  /// loss (an interstitial when shown, a rewarded ad when paid out). Empty: only input closes it.
  std::optional<double> autoCloseSeconds;
  /// Initialization reports failure, to try a game's handling of a failed start.
  bool initializationFails = false;
};

enum class AdKind { Banner, Interstitial, Rewarded };

/// One loadAd call as the network received it.
struct AdLoadRecord {
  AdKind kind;
  std::string unitId;
  AdRequest request;
};

class TestAdNetwork : public AdSdk {
 public:
  /// BACKEND answers reachability and the screen size; both it and LOG must outlive the network.
  TestAdNetwork(Backend& backend, Log& log, TestAdNetworkOptions options = {});

  void initialize(std::function<void(const AdInitStatus&)> completion) override;
  void setMediatedConsent(bool consent) override { mediatedConsent_ = consent; }
  void setPauseAppWhileFullScreenAd(bool pause) override { pauseAppWhileFullScreenAd_ = pause; }
  std::unique_ptr<BannerView> createBanner(std::string_view unitId, AdSize size,
                                           AdPosition position) override;
  std::unique_ptr<InterstitialAd> createInterstitial(std::string_view unitId) override;
  std::unique_ptr<RewardedAd> createRewardedAd(std::string_view unitId) override;
  void update(double dt) override;
  bool takeInput(const FrameInput& frame) override;
  AdOverlay overlay() const override;

  // What the game asked for.
  /// The latest loadAd calls, oldest first; only the last few are kept, so a long offline run,
  /// which retries without end, stays small.
  const std::deque<AdLoadRecord>& recentLoads() const { return recentLoads_; }
  /// Every loadAd call of KIND since the start.
  int loadCount(AdKind kind) const { return loadCounts_[static_cast<std::size_t>(kind)]; }
  int initializeCalls() const { return initializeCalls_; }
  std::optional<bool> mediatedConsent() const { return mediatedConsent_; }
  bool pauseAppWhileFullScreenAd() const { return pauseAppWhileFullScreenAd_; }
  /// Ad objects created and not yet released.
  std::size_t liveAdObjects() const { return ads_.size(); }

 private:
  friend class TestBannerView;
  friend class TestInterstitialAd;
  friend class TestRewardedAd;

  enum class AdState { Idle, Loading, Loaded, Showing, Used };
  /// LoadAnswered becomes Loaded or FailedToLoad when it is delivered, as reachability is then.
  enum class AdEvent {
    LoadAnswered,
    Loaded,
    FailedToLoad,
    Opened,
    FailedToShow,
    EarnedReward,
    Closed
  };

  struct Ad {
    std::uint32_t id;
    AdKind kind;
    std::string unitId;
    AdState state = AdState::Idle;
    bool hidden = false;  // banner
    /// Raises one event on the ad object's handlers.
    std::function<void(AdEvent, const std::string& message)> raise;
  };
  struct PendingEvent {
    double due;
    std::uint32_t ad;
    AdEvent event;
    std::string message;
  };
  struct PendingInit {
    double due;
    std::function<void(const AdInitStatus&)> completion;
  };
  /// The full-screen ad that is up.
  struct Showing {
    std::uint32_t ad = 0;
    double elapsed = 0;
    bool paidOut = false;
  };

  std::uint32_t addAd(AdKind kind, std::string_view unitId,
                      std::function<void(AdEvent, const std::string&)> raise);
  void releaseAd(std::uint32_t id);
  Ad* ad(std::uint32_t id);
  const Ad* ad(std::uint32_t id) const;
  void load(std::uint32_t id, const AdRequest& request);
  bool isLoaded(std::uint32_t id) const;
  void show(std::uint32_t id);
  void setBannerHidden(std::uint32_t id, bool hidden);
  void queue(std::uint32_t id, AdEvent event, double delay, std::string message = {});
  void deliver(const PendingEvent& event);
  void advanceShowing(double dt);
  void closeShowing(const char* how);
  ScreenRect closeButton() const;

  Backend& backend_;
  Log& log_;
  TestAdNetworkOptions options_;
  double clock_ = 0;
  std::uint32_t nextAdId_ = 1;
  std::vector<Ad> ads_;
  std::vector<PendingEvent> pending_;
  std::vector<PendingInit> pendingInits_;
  Showing showing_;

  std::deque<AdLoadRecord> recentLoads_;
  std::array<int, 3> loadCounts_{};
  int initializeCalls_ = 0;
  std::optional<bool> mediatedConsent_;
  bool pauseAppWhileFullScreenAd_ = false;
};

}  // namespace cw
