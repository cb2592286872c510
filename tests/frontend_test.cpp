// The menu, the loading screen, the final screen and the rating prompt, played on the game's
// own scenes through the pointer and the back key.
#include <gtest/gtest.h>

#include <optional>

#include "ads/mob_ads_network.h"
#include "autoplay/autoplay.h"
#include "core/game_manager.h"
#include "frontend/screens.h"
#include "platform/colliders.h"
#include "platform/sprite.h"
#include "platform/test_ad_network.h"
#include "test_support.h"
#include "toolkit/vorl_button.h"

namespace cw::test {
namespace {

// A tap on a tap button, and the few frames it takes to shrink back and send its release.
void tapButton(HeadlessGame& game, const char* name) {
  game.finger().tapOn(name);
  game.frames(10);
}

class MenuTest : public ::testing::Test {
 protected:
  // Settings have to be stored before the scene loads, as the menu decides on them while it comes
  // up; without any, this is a first run. ASSERT_TRUE leaves only this helper when it fails, so
  // the test body would go on.
  void start(std::initializer_list<std::pair<const char*, int>> stored = {}) {
    for (const auto& [key, value] : stored)
      game.settings().set(key, value);
    ASSERT_TRUE(game.loadScene(SceneIndex::MainMenu));
    game.seconds(2.5);  // the intro: logo and play button in place
  }
  TestAdNetwork& ads() { return static_cast<TestAdNetwork&>(*game.world().adSdk()); }
  // find() skips inactive objects, so a hidden panel counts as down just like one that is gone.
  bool panelUp() { return game.find("privacyPanel") != nullptr; }
  Vec3 exitBoxAt() { return game.find("exitbox")->position(); }

  HeadlessGame game{gameOptions(contentDir())};
};

TEST_F(MenuTest, AFirstRunAsksThePrivacyPanelFirstAndStartsTheAdsOnceAfterOk) {
  start();
  EXPECT_TRUE(game.log().contains("1st Time Play"));
  EXPECT_TRUE(panelUp());
  EXPECT_EQ(ads().initializeCalls(), 0);
  tapButton(game, "ok");
  game.seconds(1);
  EXPECT_FALSE(panelUp());
  EXPECT_EQ(game.settings().get("ConsentSet"), 1);
  EXPECT_EQ(game.settings().get("FirstTimeGamePlay"), 1);
  EXPECT_EQ(ads().initializeCalls(), 1);
  EXPECT_TRUE(MobAdsNetwork::instance->initialized);
  // The privacy button and OK again: no second start.
  tapButton(game, "privacy");
  game.frames(2);
  EXPECT_TRUE(panelUp());
  tapButton(game, "ok");
  game.seconds(1);
  EXPECT_EQ(ads().initializeCalls(), 1);
  EXPECT_EQ(game.settings().get("FirstTimeGamePlay"), 1);
}

TEST_F(MenuTest, ALaterRunStartsTheAdsAtOnceAndKeepsAStoredDecline) {
  // A stored 0 is an answer and differs from a missing key: it is kept, while the next test leaves
  // the key out and finds 1 written.
  start({{"FirstTimeGamePlay", 1}, {"ConsentSet", 0}});
  EXPECT_TRUE(game.log().contains("2nd Time Play"));
  EXPECT_FALSE(panelUp());
  EXPECT_EQ(ads().initializeCalls(), 1);
  EXPECT_EQ(game.settings().get("ConsentSet"), 0);
  EXPECT_EQ(ads().mediatedConsent(), std::optional<bool>(false));
}

TEST_F(MenuTest, ALaterRunWithoutAStoredConsentRecordsIt) {
  start({{"FirstTimeGamePlay", 1}});
  EXPECT_EQ(game.settings().get("ConsentSet"), 1);
  EXPECT_TRUE(game.settings().has("ConsentSet"));
}

TEST_F(MenuTest, TheBackKeyOpensTheExitBoxButNotOverThePrivacyPanelTheChildOpened) {
  start({{"FirstTimeGamePlay", 1}});
  tapButton(game, "privacy");
  game.frames(2);
  ASSERT_TRUE(panelUp());
  game.backend().pushBackKey();
  game.seconds(1);
  // 15 is where the closed box is parked. It has not moved yet, so the comparison is exact; after
  // the slides below a tolerance is needed.
  EXPECT_EQ(exitBoxAt().x, 15);
  tapButton(game, "ok");
  game.frames(2);
  game.backend().pushBackKey();
  game.seconds(1);
  game.backend().pushBackKey();  // twice: the box stays where it is
  game.seconds(1);
  EXPECT_NEAR(exitBoxAt().x, 0, 1e-3);
  tapButton(game, "no");
  game.seconds(1);
  EXPECT_NEAR(exitBoxAt().x, 15, 1e-3);
}

TEST_F(MenuTest, PlayHidesTheBannerAndAsksForTheLoadingScreen) {
  start({{"FirstTimeGamePlay", 1}});
  game.seconds(1);  // the banner has loaded
  int asked = -1;
  game.world().setLoadRequestListener([&](int index) {
    asked = index;
    return false;
  });
  tapButton(game, "play");
  EXPECT_EQ(asked, SceneIndex::Loading);
  EXPECT_FALSE(ads().overlay().bannerShown);
}

TEST(MenuBannerTest, AQuickPlayOnAFirstRunLeavesNoBannerOverTheLaterStages) {
  HeadlessGame game{gameOptions(contentDir())};
  ASSERT_TRUE(game.loadScene(SceneIndex::MainMenu));
  game.seconds(2.2);
  game.finger().tapOn("ok");  // the ads start...
  game.seconds(0.2);
  game.log().clearCapture();
  game.finger().tapOn("play");  // ...and the child plays before they have answered
  game.seconds(0.1);
  // No listener is set here, so the load really happens and the scene changes under the pending
  // ad.
  ASSERT_EQ(game.world().currentScene(), SceneIndex::Loading);
  game.seconds(3);
  // Proves that the ads did answer within the three seconds; without it the missing banner could
  // just mean that the ad was still on its way.
  EXPECT_TRUE(game.log().contains("HandleAdLoaded event received"));
  EXPECT_FALSE(game.log().contains("test ads: banner shown"));
  EXPECT_FALSE(game.world().adSdk()->overlay().bannerShown);
}

TEST(MenuBannerTest, ALaterRunsMenuShowsItsBannerAndShowsItAgainOnEveryReturn) {
  HeadlessGame game{gameOptions(contentDir())};
  game.settings().set("FirstTimeGamePlay", 1);
  ASSERT_TRUE(game.loadScene(SceneIndex::MainMenu));
  game.seconds(1.5);
  EXPECT_TRUE(game.log().contains("test ads: banner shown"));
  EXPECT_TRUE(game.world().adSdk()->overlay().bannerShown);

  game.seconds(1);
  game.finger().tapOn("play");
  game.seconds(0.5);
  ASSERT_EQ(game.world().currentScene(), SceneIndex::Loading);
  EXPECT_FALSE(game.world().adSdk()->overlay().bannerShown);

  // Back on the menu in the same run (from the final screen).
  game.log().clearCapture();
  ASSERT_TRUE(game.loadScene(SceneIndex::MainMenu));
  game.frames(2);
  EXPECT_TRUE(game.log().contains("test ads: banner shown"));
  EXPECT_TRUE(game.world().adSdk()->overlay().bannerShown);
}

TEST_F(MenuTest, UnderTheFirstRunPanelOnlyOkAndTheExitBoxAnswer) {
  int asked = -1;
  game.world().setLoadRequestListener([&](int index) {
    asked = index;
    return false;
  });
  start();
  ASSERT_TRUE(panelUp());
  for (const char* under : {"play", "privacy", "rate"}) {
    // Aims at the centre of the button's own box: the button is active and in its place, so
    // silence here is the panel's doing.
    game.finger().tap(game.find(under)->getComponent<BoxCollider>()->worldBox().center);
    game.frames(10);
  }
  EXPECT_EQ(asked, -1);
  EXPECT_TRUE(game.backend().openedUrls().empty());
  EXPECT_EQ(game.settings().get("FirstTimeGamePlay"), 0);

  // The back key opens the exit box over the panel, and its no still answers.
  game.backend().pushBackKey();
  game.seconds(1);
  tapButton(game, "no");
  game.seconds(1);
  EXPECT_NEAR(exitBoxAt().x, 15, 1e-3);
  ASSERT_TRUE(panelUp());
  game.finger().tap(game.find("play")->getComponent<BoxCollider>()->worldBox().center);
  game.frames(10);
  EXPECT_EQ(asked, -1);

  tapButton(game, "ok");
  game.frames(2);
  // With the panel closed the same button answers, which shows that the earlier taps were held
  // back and not misplaced.
  tapButton(game, "play");
  EXPECT_EQ(asked, SceneIndex::Loading);
}

class LoadingTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(game.loadScene(SceneIndex::Loading));
    // Set after the load above, so that request isn't recorded. A vector rather than the last
    // index makes a repeated request visible.
    game.world().setLoadRequestListener([&](int index) {
      requests.push_back(index);
      return false;
    });
  }
  SpriteRenderer& bar() { return *game.find("bar")->getComponent<SpriteRenderer>(); }

  HeadlessGame game{gameOptions(contentDir())};
  std::vector<int> requests;
};

TEST_F(LoadingTest, TheBarGrowsAUnitASecondEvenInOneLongFrameAndLoadsTheBodyShopOnce) {
  bar().size = {0.1f, 1};
  // From 0.1, a frame of 2 s at one unit a second gives 2.1; the height of 1 is there to be
  // overwritten.
  game.frame(2.0);
  EXPECT_NEAR(bar().size.x, 2.1f, 1e-5);
  EXPECT_EQ(bar().size.y, 0.25f);  // the height is forced on every growing frame
  game.frame(2.2);
  EXPECT_TRUE(requests.empty());  // 4.3 now, but this frame began at 2.1
  // The length is checked before it grows, so the load comes only in a frame after the one that
  // filled the bar; three frames must still give one request.
  game.frames(3);
  EXPECT_EQ(requests, (std::vector<int>{SceneIndex::BodyShop}));
}

TEST_F(LoadingTest, ABarAlreadyFullLoadsInTheFirstFrame) {
  bar().size = {5, 0.25f};
  game.frame();
  EXPECT_EQ(requests, (std::vector<int>{SceneIndex::BodyShop}));
}

class FinalTest : public ::testing::Test {
 protected:
  HeadlessGame game{gameOptions(contentDir())};
};

TEST_F(FinalTest, TheChosenCarPopsInAndEitherButtonResetsTheCarButNotTheRatingMirror) {
  for (const char* button : {"home", "replay"}) {
    GameManager& gm = GameManager::Instance();
    // Each value is moved off its default so that the reset shows; currentaddnumber is the one
    // expected to survive it.
    gm.carSelect = 3;
    gm.glueCount = 4;
    gm.doorCheck = false;
    gm.currentaddnumber = 7;
    ASSERT_TRUE(game.loadScene(SceneIndex::Final));
    game.frame();
    EXPECT_EQ(game.find("car")->getComponent<SpriteRenderer>()->image, "TestDriver/car3");
    game.seconds(3);
    EXPECT_NEAR(game.find("car")->localScale().x, 1, 1e-4);
    EXPECT_NEAR(game.find(button)->localScale().x, 0.8, 1e-4);
    int asked = -1;
    game.world().setLoadRequestListener([&](int index) {
      asked = index;
      return false;
    });
    tapButton(game, button);
    EXPECT_EQ(asked, std::string(button) == "home" ? SceneIndex::MainMenu : SceneIndex::Loading);
    EXPECT_EQ(gm.carSelect, 0);
    EXPECT_EQ(gm.glueCount, 0);
    EXPECT_TRUE(gm.doorCheck);
    EXPECT_EQ(gm.currentaddnumber, 7);
    // The reset leaves this one alone, so it is put back by hand before the next pass.
    gm.currentaddnumber = 0;
    // The listener refers to asked, which ends with this pass, so it has to be removed before the
    // next load can call it.
    game.world().setLoadRequestListener({});
  }
}

TEST_F(FinalTest, TheAutoplayPlayerGoesHomeOnlyOnceBothButtonsHaveGrownIn) {
  GameManager::Instance().carSelect = 2;
  ASSERT_TRUE(game.loadScene(SceneIndex::Final));
  Autoplay player(game.world());
  std::optional<std::pair<float, float>> scalesAtTap;  // home's and replay's
  game.world().setLoadRequestListener([&](int) {
    // Read inside the listener, at the moment of the request, because later frames could show
    // larger buttons and hide a tap made too early.
    scalesAtTap = {game.find("home")->localScale().x, game.find("replay")->localScale().x};
    return false;
  });
  // Capped at 600 frames, 10 s at 60 a second, so a player that makes no request fails the
  // assertion after the loop and doesn't hang the test.
  for (int frame = 0; frame < 10 * 60 && !scalesAtTap; ++frame) {
    FrameInput input;
    // The player only fills in the input; its pointer events are then handed to the backend before
    // the frame that is to see them.
    player.feed(input);
    for (const PointerEvent& e : input.pointer)
      game.backend().pushPointer(e);
    game.frame();
  }
  ASSERT_TRUE(scalesAtTap);
  EXPECT_NEAR(scalesAtTap->first, 0.8, 1e-4);
  EXPECT_NEAR(scalesAtTap->second, 0.8, 1e-4);
  // The fixture's game outlives scalesAtTap, which the listener holds by reference.
  game.world().setLoadRequestListener({});
}

TEST_F(FinalTest, ACarNotYetChosenLeavesThePictureEmpty) {
  // 0 still becomes part of the name, 'TestDriver/car0'; no such picture is found, so the image
  // stays empty and a line is logged.
  GameManager::Instance().carSelect = 0;
  ASSERT_TRUE(game.loadScene(SceneIndex::Final));
  game.frame();
  EXPECT_EQ(game.find("car")->getComponent<SpriteRenderer>()->image, "");
  EXPECT_TRUE(game.log().contains("sprite 'TestDriver/car0' on 'car'"));
}

class ConsentTest : public ::testing::Test {
 protected:
  // nullopt leaves the key unset, which is not the same as a stored 0; the frame at the end lets
  // the start steps run.
  void start(std::optional<int> stored) {
    if (stored) game.settings().set("ConsentSet", *stored);
    ASSERT_TRUE(game.loadFile(fixturesDir() / "frontend" / "consent.json"));
    game.frame();
  }
  void send(const char* operation) { game.world().send(*game.find("Consent"), operation); }
  TestAdNetwork& ads() { return static_cast<TestAdNetwork&>(*game.world().adSdk()); }

  HeadlessGame game{gameOptions()};
};

TEST_F(ConsentTest, WithoutAStoredChoiceThePanelAsksAndTheAnswerIsStoredBeforeTheAdsStart) {
  for (const auto& [answer, stored] : {std::pair{"Accept", 1}, std::pair{"Decline", 0}}) {
    // A game of its own for each answer, as the first one's stored choice would keep the panel
    // from asking again.
    HeadlessGame fresh(gameOptions());
    ASSERT_TRUE(fresh.loadFile(fixturesDir() / "frontend" / "consent.json"));
    fresh.frame();
    ASSERT_NE(fresh.find("consentPanel"), nullptr);
    auto& network = static_cast<TestAdNetwork&>(*fresh.world().adSdk());
    EXPECT_EQ(network.initializeCalls(), 0);
    fresh.world().send(*fresh.find("Consent"), answer);
    // These hold straight after send(), without a frame in between: the choice is stored, the
    // panel is hidden and the ads are started within the call.
    EXPECT_EQ(fresh.settings().get("ConsentSet"), stored);
    EXPECT_EQ(fresh.find("consentPanel"), nullptr);
    EXPECT_EQ(network.initializeCalls(), 1);
    fresh.seconds(1);
    // The consent may reach the network some time after the start, which is why a second is played
    // first: true for Accept, false for Decline.
    EXPECT_EQ(network.mediatedConsent(), std::optional<bool>(stored == 1));
  }
}

TEST_F(ConsentTest, AStoredChoiceHidesThePanelAndStartsTheAdsAtOnce) {
  start(0);
  EXPECT_EQ(game.find("consentPanel"), nullptr);
  EXPECT_EQ(ads().initializeCalls(), 1);
  EXPECT_EQ(game.settings().get("ConsentSet"), 0);
  send("ShowPrivacy");
  EXPECT_NE(game.find("privacyPanel"), nullptr);
  send("PrivacyOkay");
  EXPECT_EQ(game.find("privacyPanel"), nullptr);
}

TEST(RateUsTest, YesStoresRatedOnlyWhenTheStorePageOpenedAndFreesNextEitherWay) {
  for (const bool opens : {true, false}) {
    HeadlessGame game(gameOptions());
    game.backend().setUrlFails(!opens);
    ASSERT_TRUE(game.loadFile(fixturesDir() / "frontend" / "rate_us.json"));
    game.frame();
    auto* next = game.find("next")->getComponent<VorlButton>();
    // Switched off first, so that being enabled at the end can only come from BtnYes.
    next->setEnabled(false);
    game.world().send(*game.find("RateUs"), "BtnYes");
    EXPECT_TRUE(game.log().contains("y"));
    // After a failed opening the key is absent altogether, not stored as 0.
    EXPECT_EQ(game.settings().has("rated"), opens);
    if (opens) {
      ASSERT_EQ(game.backend().openedUrls().size(), 1u);
      EXPECT_EQ(game.backend().openedUrls()[0], "market://details?id=org.carworks.test");
    }
    EXPECT_EQ(game.find("box"), nullptr);
    EXPECT_TRUE(next->enabled());
  }
}

}  // namespace
}  // namespace cw::test
