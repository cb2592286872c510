// The ad SDK as the engine sees it: initialization with a completion, ad requests (keywords and
// string extras), a banner view, interstitial and rewarded ads with their events, the consent
// setting of the network the SDK mediates, and the iOS pause option. The world owns one SDK
// (World::adSdk) and pumps it once a frame, so every event and completion reaches the game on
// the main thread from the frame loop, never inside the SDK call that caused it: a handler may
// therefore start a new load at once without recursing. The test network (test_ad_network.h)
// implements it; an SDK that draws no view of its own tells the backend what to draw through
// AdOverlay. Main thread only.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/backend.h"
#include "platform/math.h"

namespace cw {

/// The SDK's published test units, which always answer with test ads (configuration defaults).
namespace AdTestUnit {
constexpr const char* Banner = "test-publisher/test-banner-unit";
constexpr const char* Rewarded = "test-publisher/test-rewarded-unit";
}  // namespace AdTestUnit

/// What one load asks for: targeting keywords and string extras ("npa" = "1": non-personalised).
struct AdRequest {
  std::vector<std::string> keywords;
  std::map<std::string, std::string, std::less<>> extras;

  AdRequest& addKeyword(std::string keyword) {
    keywords.push_back(std::move(keyword));
    return *this;
  }
  AdRequest& addExtra(std::string key, std::string value) {
    extras.insert_or_assign(std::move(key), std::move(value));
    return *this;
  }
};

/// How an initialization ended: ready, or not with the SDK's reason.
struct AdInitStatus {
  bool ready = true;
  std::string message;
};

enum class AdSize { FullWidthAdaptive };
enum class AdPosition { Top };

// Handlers of an ad's events. Attaching is assigning them, detaching is clearing them; an empty
// handler is skipped. A handler may release the ad that raised the event.

/// Events of a banner and of an interstitial.
struct AdEvents {
  std::function<void()> loaded;
  std::function<void(const std::string& message)> failedToLoad;
  std::function<void()> opened;
  std::function<void()> closed;
  std::function<void()> leftApplication;
};

struct RewardedAdEvents {
  std::function<void()> loaded;
  std::function<void(const std::string& message)> failedToLoad;
  std::function<void()> opening;
  std::function<void(const std::string& message)> failedToShow;
  std::function<void()> earnedReward;
  std::function<void()> closed;
};

// The ad objects. Whoever created one owns it and releases it before the SDK goes; releasing
// it destroys the ad (it leaves the screen, and events it had not yet delivered are dropped).

class BannerView {
 public:
  virtual ~BannerView() = default;
  /// Loads an ad; a loaded banner shows unless hidden.
  virtual void loadAd(const AdRequest& request) = 0;
  virtual void show() = 0;
  virtual void hide() = 0;
  AdEvents events;
};

class InterstitialAd {
 public:
  virtual ~InterstitialAd() = default;
  virtual void loadAd(const AdRequest& request) = 0;
  /// Loaded and not yet shown.
  virtual bool isLoaded() const = 0;
  /// Shows it full screen if it is loaded; an ad is shown once.
  virtual void show() = 0;
  AdEvents events;
};

class RewardedAd {
 public:
  virtual ~RewardedAd() = default;
  virtual void loadAd(const AdRequest& request) = 0;
  virtual bool isLoaded() const = 0;
  /// Shows it full screen; one that cannot be shown reports failedToShow.
  virtual void show() = 0;
  RewardedAdEvents events;
};

/// A rectangle in screen pixels, origin at the bottom left, y up.
struct ScreenRect {
  Vec2 min;
  Vec2 size;
  bool contains(Vec2 p) const {
    return p.x >= min.x && p.y >= min.y && p.x <= min.x + size.x && p.y <= min.y + size.y;
  }
};

/// What the game window draws for an SDK without a view of its own, on top of the scene.
struct AdOverlay {
  enum class FullScreen { None, Interstitial, Rewarded };

  bool bannerShown = false;
  ScreenRect banner;
  std::string bannerLabel;

  FullScreen fullScreen = FullScreen::None;
  /// The whole screen while a full-screen ad is up.
  ScreenRect fullScreenArea;
  std::string fullScreenLabel;
  /// Where a tap closes the full-screen ad, as a child closes it (the autoplay player does too).
  ScreenRect closeButton;
  /// Rewarded ad: whole seconds left until it pays out, 0 once it has.
  int rewardSecondsLeft = 0;
};

class AdSdk {
 public:
  virtual ~AdSdk() = default;

  /// Starts the SDK; COMPLETION runs once, from a later frame.
  virtual void initialize(std::function<void(const AdInitStatus&)> completion) = 0;
  /// The player's GDPR consent, for the second network the SDK mediates.
  virtual void setMediatedConsent(bool consent) = 0;
  /// iOS: pause the app while a full-screen ad is shown. Elsewhere only remembered.
  virtual void setPauseAppWhileFullScreenAd(bool pause) = 0;

  virtual std::unique_ptr<BannerView> createBanner(std::string_view unitId, AdSize size,
                                                   AdPosition position) = 0;
  virtual std::unique_ptr<InterstitialAd> createInterstitial(std::string_view unitId) = 0;
  virtual std::unique_ptr<RewardedAd> createRewardedAd(std::string_view unitId) = 0;

  /// From the world's frame loop, before the game's own steps: advances the SDK by the frame's
  /// game time DT and runs the handlers of the events that are due. Events raised while it runs
  /// wait for the next frame.
  virtual void update(double dt) = 0;
  /// Offered each frame's input first: true while a full-screen ad is up and takes it all (its
  /// close button, the back key), so the game gets none. An SDK with its own screen answers false.
  virtual bool takeInput(const FrameInput&) { return false; }
  /// What the window must draw for the ads; an SDK that draws its own answers nothing shown.
  virtual AdOverlay overlay() const { return {}; }
};

}  // namespace cw
