// The ad service on the test ad network: start-up and consent, unit rotation, events from the
// frame loop, the mended faults (empty unit list, a second start, offline retries, the store
// link) and what the player sees (banner, interstitial taking the input, rewarded countdown).
#include <gtest/gtest.h>

#include <cmath>

#include <algorithm>
#include <optional>

#include "ads/ads_calling_script.h"
#include "ads/mob_ads_network.h"
#include "core/game_manager.h"
#include "platform/test_ad_network.h"
#include "platform/text_label.h"
#include "test_support.h"

namespace cw::test {
namespace {

// Leaving autoClose out stores an empty value, so a full-screen ad then stays up until something
// closes it.
TestAdNetworkOptions answering(double afterSeconds, std::optional<double> autoClose = {}) {
  TestAdNetworkOptions options;
  options.responseSeconds = afterSeconds;
  options.autoCloseSeconds = autoClose;
  return options;
}

/// A headless game with the test network, the ad scene loaded and started.
class AdsRun {
 public:
  // The test network must be in the world before the scene loads, so that components starting in
  // the first frame already have it. A failed load is recorded but does not stop the run, as
  // gtest's fatal assertions cannot be used in a constructor.
  explicit AdsRun(TestAdNetworkOptions options = answering(0),
                  const char* scene = "ads_service.json") {
    auto owned = std::make_unique<TestAdNetwork>(game.backend(), game.log(), options);
    network = owned.get();
    game.world().setAdSdk(std::move(owned));
    EXPECT_TRUE(game.loadFile(fixturesDir() / "ads" / scene));
    game.frame();
  }
  // Dereferences the static instance unchecked, so a scene holding the service must be loaded. As
  // the instance is shared by the whole process, tests that loop over cases declare their run
  // inside the loop body.
  MobAdsNetwork& service() { return *MobAdsNetwork::instance; }
  /// Starts the ads and runs the frame that completes the start (answers come a frame later).
  void startAds() {
    service().InitializeAds();
    // One frame is enough only when the network answers after 0 s. The runs built with
    // answering(0.5) call InitializeAds themselves and then advance by seconds.
    game.frame();
  }
  // Counts captured log lines containing TEXT anywhere, one per line however often it occurs. It
  // is a running total, so a test interested in a single step takes the count before that step
  // too.
  int lines(std::string_view text) {
    const auto& captured = game.log().captured();
    return static_cast<int>(std::count_if(captured.begin(), captured.end(), [&](auto& line) {
      return line.text.find(text) != std::string::npos;
    }));
  }
  // One entry per recorded load, in the order of the records and with repeats kept, so a rotation
  // or a retry can be read straight from the list.
  std::vector<std::string> units(AdKind kind) {
    std::vector<std::string> units;
    for (const AdLoadRecord& load : network->recentLoads()) {
      if (load.kind == kind) units.push_back(load.unitId);
    }
    return units;
  }
  /// A tap (press and release in one frame) at a screen point, then a frame.
  void tapScreen(Vec2 at) {
    game.backend().pushPointer({-1, PointerPhase::Down, at});
    game.backend().pushPointer({-1, PointerPhase::Up, at});
    game.frame();
  }
  // A rect with min (100, 200) and size (40, 20) gives (120, 210).
  static Vec2 centre(ScreenRect r) { return r.min + r.size * 0.5f; }

  HeadlessGame game{gameOptions()};
  // Not owned: the world inside game holds the network, so this pointer is good only as long as
  // game lives.
  TestAdNetwork* network = nullptr;
};

// The interstitial units in the order the service goes through them; after the third it starts
// again at the first.
const std::string kUnitA = "test-publisher/interstitial-a";
const std::string kUnitB = "test-publisher/interstitial-b";
const std::string kUnitC = "test-publisher/interstitial-c";

// Only a stored 1 counts as consent. An absent value, 0 and 2 must each give non-personalised
// requests, marked by the extra "npa" = "1".
TEST(AdsTest, StoredConsentDecidesTheMediatedConsentAndNpaOnEveryRequest) {
  struct Case {
    std::optional<int> stored;
    bool personalised;
  };
  for (const Case& c : {Case{std::nullopt, false}, Case{0, false}, Case{1, true}, Case{2, false}}) {
    SCOPED_TRACE(c.stored ? std::to_string(*c.stored) : "absent");
    AdsRun run;
    // Stored before the start, so the value is in place when the consent is passed on and the
    // first requests are built.
    if (c.stored) run.game.settings().set(SettingKey::ConsentSet, *c.stored);
    run.startAds();
    EXPECT_EQ(run.network->mediatedConsent(), c.personalised);
    // One load each for banner, interstitial and rewarded. Without this check an empty list would
    // let the loop below pass without testing anything.
    ASSERT_EQ(run.network->recentLoads().size(), 3u);
    for (const AdLoadRecord& load : run.network->recentLoads()) {
      EXPECT_EQ(load.request.keywords, std::vector<std::string>{"game"});
      const auto npa = load.request.extras.find("npa");
      if (c.personalised) {
        // With consent the extras must be empty altogether, not merely lack "npa".
        EXPECT_TRUE(load.request.extras.empty());
      } else {
        // Fatal because the next line dereferences the iterator.
        ASSERT_NE(npa, load.request.extras.end());
        EXPECT_EQ(npa->second, "1");
      }
    }
  }
}

TEST(AdsTest, ASecondStartWhileOneIsUnderWayOrDoneIsIgnored) {
  AdsRun run(answering(0.5));
  run.service().InitializeAds();
  run.service().InitializeAds();
  // Ten frames are about 0.17 s, well inside the 0.5 s answer time, so the third call still meets
  // a start under way.
  run.game.frames(10);
  run.service().InitializeAds();
  EXPECT_TRUE(run.service().initializing);
  EXPECT_FALSE(run.service().initialized);
  run.game.seconds(0.5);
  EXPECT_TRUE(run.service().initialized);
  EXPECT_FALSE(run.service().initializing);
  run.service().InitializeAds();
  // Twice the answer time, so a start wrongly accepted by the call above would have answered and
  // loaded by now, and the unit lists below would show it.
  run.game.seconds(1);
  EXPECT_EQ(run.network->initializeCalls(), 1);
  EXPECT_EQ(run.units(AdKind::Interstitial), std::vector<std::string>{kUnitA});
  EXPECT_EQ(run.units(AdKind::Banner), std::vector<std::string>{AdTestUnit::Banner});
  EXPECT_EQ(run.units(AdKind::Rewarded), std::vector<std::string>{AdTestUnit::Rewarded});
  EXPECT_EQ(run.service().interstitialCounter, 0);
  EXPECT_TRUE(run.network->pauseAppWhileFullScreenAd());
}

// A failure has to clear the initializing flag as well, or the check that ignores a second start
// would block every later attempt.
TEST(AdsTest, AFailedStartLetsTheNextCallTryAgain) {
  TestAdNetworkOptions failing = answering(0);
  failing.initializationFails = true;
  AdsRun run(failing);
  run.startAds();
  EXPECT_FALSE(run.service().initialized);
  EXPECT_FALSE(run.service().initializing);
  EXPECT_EQ(run.lines("MobAdsNetwork: the ad SDK did not start"), 1);
  EXPECT_TRUE(run.network->recentLoads().empty());
  run.service().InitializeAds();
  // Read without running a frame: the call reaches the network at once, only its answer comes
  // later.
  EXPECT_EQ(run.network->initializeCalls(), 2);
}

TEST(AdsTest, OfflineTheInterstitialUnitsRotateWithWaitsThatDoubleUpToAMinute) {
  AdsRun run;
  run.game.backend().setOffline(true);
  run.startAds();  // the first loads go out here, each fails in the next frame
  // Each failure waits 1, 2, 4 ... s before the next unit's load: no recursion, no spinning.
  std::vector<double> loads;
  // The load of unit A already went out in startAds, so it is counted here and the times below
  // begin with the second load.
  std::size_t seen = run.units(AdKind::Interstitial).size();
  for (int frame = 0; frame < 60 * 20; ++frame) {
    run.game.frame();
    const std::size_t now = run.units(AdKind::Interstitial).size();
    if (now != seen) loads.push_back(run.game.world().time().time);
    seen = now;
  }
  EXPECT_EQ(run.units(AdKind::Interstitial),
            (std::vector<std::string>{kUnitA, kUnitB, kUnitC, kUnitA, kUnitB}));
  // Loads fall at about 1, 3, 7 and 15 s; the next would come at about 31 s, past the 20 s run.
  // The gaps are therefore 2, 4 and 8 s, which is 2 to the power i, give or take two frames.
  ASSERT_EQ(loads.size(), 4u);
  for (std::size_t i = 1; i < loads.size(); ++i) {
    EXPECT_NEAR(loads[i] - loads[i - 1], std::pow(2.0, i), 2.0 / 60) << "wait " << i;
  }
  EXPECT_EQ(run.lines("HandleInterstitialFailedToLoad event received with message: network "
                      "unreachable (test ads)"),
            5)
      << "one line a failure, the fifth load's too";
}

TEST(AdsTest, OfflineRetriesKeepOneAdObjectOfEachKindAndGoAtOnceWhenTheNetworkIsBack) {
  AdsRun run;
  run.game.backend().setOffline(true);
  run.startAds();
  std::size_t mostLive = 0;
  for (int frame = 0; frame < 60 * 600; ++frame) {
    run.game.frame();
    // A high-water mark taken each frame: if a retry left its predecessor alive, the count would
    // climb above three.
    mostLive = std::max(mostLive, run.network->liveAdObjects());
  }
  EXPECT_EQ(mostLive, 3u);  // a banner, an interstitial and a rewarded ad
  // Ten minutes offline: waits of 1, 2, 4 ... 32 s, then a minute each.
  const int failures = run.lines("RewardedAdFailedToLoad event received with message: ");
  // Failures come at about 0, 1, 3, 7, 15, 31 and 63 s, then each minute up to 543 s, which makes
  // 15; the bounds leave some room around that.
  EXPECT_GE(failures, 10);
  EXPECT_LE(failures, 16);
  // Every load but one still in flight has failed.
  EXPECT_LE(run.network->loadCount(AdKind::Rewarded) - failures, 1);
  EXPECT_EQ(run.network->loadCount(AdKind::Banner), 1);  // a failed banner is not retried
  EXPECT_EQ(run.lines("HandleFailedToReceiveAd event received with message: "), 1);

  run.game.backend().setOffline(false);
  // The next timed retry is due at about 603 s, almost 3 s away, so ads loaded within three frames
  // show that the network's return itself set off the load.
  run.game.frames(3);
  EXPECT_EQ(run.lines("RewardedAdLoaded event received"), 1) << "no waiting out the minute";
  EXPECT_EQ(run.lines("HandleInterstitialLoaded event received"), 1);
}

TEST(AdsTest, EventsComeFromTheFrameLoopNeverFromTheCallThatCausedThem) {
  struct Case {
    const char* call;
    void (*act)(MobAdsNetwork&);
    const char* line;
  };
  const Case cases[] = {
      {"loadBanner", [](MobAdsNetwork& s) { s.loadBanner(); }, "HandleAdLoaded event received"},
      {"ShowInterstitial", [](MobAdsNetwork& s) { s.ShowInterstitial(); },
       "HandleInterstitialOpened event received"},
      {"ShowRewardedAd", [](MobAdsNetwork& s) { s.ShowRewardedAd({}, {}); },
       "RewardedAdOpening event received"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.call);
    AdsRun run;
    run.startAds();
    run.game.frame();  // the loads answer
    // Not 0 for loadBanner, since the start has already loaded one banner. Hence the comparisons
    // with this count: unchanged right after the call, one higher a frame later.
    const int before = run.lines(c.line);
    c.act(run.service());
    EXPECT_EQ(run.lines(c.line), before);
    run.game.frame();
    EXPECT_EQ(run.lines(c.line), before + 1);
  }
}

TEST(AdsTest, AnEmptyInterstitialListLogsOneErrorAndLoadsNone) {
  AdsRun run(answering(0), "empty_interstitial_ids.json");
  run.startAds();
  run.game.frames(5);
  run.service().ShowInterstitial();
  run.game.frames(5);
  // The count covers both the start and the show request, so asking for an interstitial must not
  // repeat the error.
  EXPECT_EQ(run.lines("InterstitialIds is empty, so no interstitial is loaded"), 1);
  EXPECT_TRUE(run.units(AdKind::Interstitial).empty());
  EXPECT_EQ(MobAdsNetwork::interstitial, nullptr);
  EXPECT_EQ(run.network->overlay().fullScreen, AdOverlay::FullScreen::None);
  EXPECT_EQ(run.lines("RewardedAdLoaded event received"), 1);  // the other ads still come
}

TEST(AdsTest, AShownInterstitialTakesTheInputClosesByItselfAndTheNextUnitLoads) {
  AdsRun run(answering(0.5, 2));
  run.service().InitializeAds();
  // The start takes 0.5 s and the loads another 0.5 s, so the ad is ready at about 1 s.
  run.game.seconds(1.1);
  run.service().ShowInterstitial();
  EXPECT_EQ(run.lines("test ads: interstitial shown, unit " + kUnitA), 1);
  const AdOverlay up = run.network->overlay();
  EXPECT_EQ(up.fullScreen, AdOverlay::FullScreen::Interstitial);
  EXPECT_EQ(up.fullScreenArea.size, run.game.backend().screenSize());

  Probe& button = *run.game.find("button")->getComponent<Probe>();
  // The tap aims at a button underneath the ad and must not reach it. The same tap after the ad
  // has closed does count, which shows that the button itself responds.
  run.game.finger().tapOn("button");
  EXPECT_EQ(button.countOf("press"), 0);

  run.game.seconds(2);
  EXPECT_EQ(run.network->overlay().fullScreen, AdOverlay::FullScreen::None);
  EXPECT_EQ(run.lines("HandleInterstitialClosed event received"), 1);
  EXPECT_EQ(run.units(AdKind::Interstitial), (std::vector<std::string>{kUnitA, kUnitB}));
  run.game.finger().tapOn("button");
  EXPECT_EQ(button.countOf("press"), 1);
}

TEST(AdsTest, TheCloseButtonOrTheBackKeyClosesAnInterstitialThatStaysOtherwise) {
  for (const bool byBackKey : {false, true}) {
    SCOPED_TRACE(byBackKey ? "back key" : "close button");
    AdsRun run;  // no closing by itself, as in the window
    run.startAds();
    run.game.frame();
    run.service().ShowInterstitial();
    run.game.seconds(5);
    const AdOverlay up = run.network->overlay();
    ASSERT_EQ(up.fullScreen, AdOverlay::FullScreen::Interstitial);
    run.tapScreen(run.centre(up.fullScreenArea));  // not the close button
    ASSERT_EQ(run.network->overlay().fullScreen, AdOverlay::FullScreen::Interstitial);
    if (byBackKey) {
      run.game.backend().pushBackKey();
      run.game.frame();
      // The ad uses up the key press, so the game does not also react to it in the same frame.
      EXPECT_FALSE(run.game.world().input().backKeyDown());
    } else {
      run.tapScreen(run.centre(up.closeButton));
    }
    EXPECT_EQ(run.network->overlay().fullScreen, AdOverlay::FullScreen::None);
    EXPECT_EQ(run.lines("HandleInterstitialClosed event received"), 1);
  }
}

TEST(AdsTest, ARewardedAdBeforeTheStartOrWhileLoadingFailsAtOnce) {
  AdsRun run(answering(0.5));
  auto& panel = *run.game.find("AdsPanel")->getComponent<AdsCallingScript>();
  auto label = [&](const char* name) {
    return run.game.find(name)->getComponent<TextLabel>()->text;
  };
  // Comparing the size of the whole log catches a new line of whatever wording.
  const std::size_t linesBefore = run.game.log().captured().size();
  panel.ShowRewardedAd();
  EXPECT_EQ(panel.fails, 1);
  EXPECT_EQ(run.game.log().captured().size(), linesBefore);  // nothing else happens
  EXPECT_FALSE(run.service().failAction);

  panel.InitializeAds();
  // Both labels read "0", joined to "00", while the panel's own counter keeps its 1.
  EXPECT_EQ(label("success") + label("fails"), "00");
  EXPECT_EQ(panel.fails, 1);  // only the labels start again
  run.game.seconds(0.5);      // started; the rewarded ad is loading
  panel.ShowRewardedAd();
  EXPECT_EQ(panel.fails, 2);
  EXPECT_EQ(label("fails"), "2");
  EXPECT_EQ(run.lines("Rewarded ad is not ready yet"), 1);
  EXPECT_TRUE(run.service().failAction);  // kept until the next show request
}

TEST(AdsTest, ARewardedAdCountsDownPaysOutAndIsReplacedAfterClosing) {
  AdsRun run(answering(0, 2));  // a reward after the default 5 s
  auto& panel = *run.game.find("AdsPanel")->getComponent<AdsCallingScript>();
  run.startAds();
  run.game.frame();
  panel.ShowRewardedAd();
  EXPECT_EQ(run.network->overlay().fullScreen, AdOverlay::FullScreen::Rewarded);
  EXPECT_EQ(run.network->overlay().rewardSecondsLeft, 5);
  run.game.seconds(4);
  EXPECT_EQ(run.network->overlay().rewardSecondsLeft, 1);
  EXPECT_EQ(panel.success, 0);
  // Now 5.05 s after the show: the reward is due at 5 s, and the extra three frames let its event
  // arrive. The ad is still open, so the 2 s until it closes run from the reward, not from the
  // show.
  run.game.seconds(1.05);
  EXPECT_EQ(panel.success, 1);
  EXPECT_EQ(run.game.find("success")->getComponent<TextLabel>()->text, "1");
  EXPECT_EQ(run.lines("RewardedAdClosed event received"), 0);
  run.game.seconds(2.05);
  EXPECT_EQ(run.lines("RewardedAdClosed event received"), 1);
  EXPECT_EQ(run.units(AdKind::Rewarded).size(), 2u);
  // Closing after the reward must not also count as a failure; exactly one of the two callbacks
  // has run.
  EXPECT_EQ(panel.success + panel.fails, 1);
}

TEST(AdsTest, TheBannerShowsAtTheTopOnceLoadedAndFollowsHideAndShow) {
  AdsRun run;
  run.service().showBanner();  // before the start: nothing to show, nothing happens
  run.startAds();
  // The load has gone out, but its answer comes with the next frame.
  EXPECT_FALSE(run.network->overlay().bannerShown);
  run.game.frame();
  const AdOverlay shown = run.network->overlay();
  const Vec2 screen = run.game.backend().screenSize();
  ASSERT_TRUE(shown.bannerShown);
  EXPECT_EQ(shown.banner.size.x, screen.x);
  // y grows upwards, so the banner's upper edge equals the screen height: on a screen 1000 high, a
  // banner 100 high has min.y 900.
  EXPECT_EQ(shown.banner.min.y + shown.banner.size.y, screen.y);
  EXPECT_EQ(run.lines(std::string("test ads: banner shown, unit ") + AdTestUnit::Banner), 1);
  run.service().HideBanner();
  EXPECT_FALSE(run.network->overlay().bannerShown);
  run.service().showBanner();
  EXPECT_TRUE(run.network->overlay().bannerShown);
}

TEST(AdsTest, ASecondCopyRemovesItselfAndTheFirstKeepsItsStateAndAds) {
  AdsRun run;
  run.startAds();
  run.game.frame();
  MobAdsNetwork* first = MobAdsNetwork::instance;
  const InterstitialAd* loaded = MobAdsNetwork::interstitial.get();
  // Loads the same scene into the running world, which brings in a second service object beside
  // the first.
  ASSERT_TRUE(run.game.loadFile(fixturesDir() / "ads" / "ads_service.json"));
  int copies = 0;
  run.game.world().forEachObject([&](SceneObject& o) { copies += o.name() == "MobAdsNetwork"; });
  EXPECT_EQ(copies, 1);  // the copy left at once
  run.game.frame();
  EXPECT_EQ(MobAdsNetwork::instance, first);
  EXPECT_EQ(run.game.find("MobAdsNetwork")->getComponent<MobAdsNetwork>(), first);
  EXPECT_TRUE(first->initialized);
  EXPECT_EQ(MobAdsNetwork::interstitial.get(), loaded);
  EXPECT_TRUE(loaded->isLoaded());
  EXPECT_EQ(run.lines("Package Name IS :org.example.carworks"), 1);
  // Three rather than six: the second copy left no ads of its own.
  EXPECT_EQ(run.network->liveAdObjects(), 3u);
}

TEST(AdsTest, TheStoreLinkCarriesThePackageAndSuccessMeansItOpened) {
  struct Case {
    const char* package;
    bool urlFails;
    const char* url;
    bool opened;
    const char* error;
  };
  const Case cases[] = {
      {"org.example.carworks", false, "market://details?id=org.example.carworks", true, nullptr},
      {"org.example.carworks", true, "market://details?id=org.example.carworks", false,
       "could not be opened"},
      {"", false, "market://details?id=", false, "RateUs without a PackageName"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.url + std::string(c.urlFails ? ", failing" : ""));
    AdsRun run;
    run.game.backend().setUrlFails(c.urlFails);
    run.service().PackageName = c.package;
    EXPECT_EQ(run.service().RateUs(), c.opened);
    // The address is recorded even when opening fails or the package is empty, so the attempt is
    // checked apart from the result RateUs returns.
    EXPECT_EQ(run.game.backend().openedUrls(), std::vector<std::string>{c.url});
    if (c.error) {
      EXPECT_EQ(run.lines(c.error), 1);
    }
  }
}

}  // namespace
}  // namespace cw::test
