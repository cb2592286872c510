// The shared game state and the sound services.
#include <gtest/gtest.h>

#include "core/game_manager.h"
#include "core/sound_manager.h"
#include "test_support.h"

namespace cw::test {
namespace {

// Calls the game state and the sound services directly, inside the test process. GameManager is
// one object shared by the whole process, so its tests set the fields they depend on before
// reading them. The sound tests load scene 0 into a HeadlessGame, take the SoundManager found
// there, and compare what the backend recorded after each call. Messages are checked through the
// game's captured log.
TEST(GameManagerTest, StartsWithTheInitialValuesAndIsOneObject) {
  GameManager& gm = GameManager::Instance();
  gm.resetForNewCar();
  gm.currentaddnumber = 0;
  EXPECT_TRUE(gm.doorCheck);
  EXPECT_TRUE(gm.checkRoboticArms);
  EXPECT_TRUE(gm.rodHookCheck);
  EXPECT_EQ(gm.carSelect, 0);
  EXPECT_EQ(gm.lowerPartCount, 0);
  EXPECT_FALSE(gm.tireArrw);
  EXPECT_EQ(&GameManager::Instance(), &gm);
}

TEST(GameManagerTest, ANewCarResetsEveryFieldButTheRatingMirror) {
  GameManager& gm = GameManager::Instance();
  // Every field is first moved off its starting value, so one that the reset skipped would show.
  // This one has to keep its 5.
  gm.currentaddnumber = 5;
  gm.doorCheck = false;
  gm.checkRoboticArms = false;
  gm.rodHookCheck = false;
  gm.glueCount = 4;
  gm.carSelect = 3;
  gm.dotsCounter = 18;
  gm.interiorArrw = true;
  gm.resetForNewCar();
  EXPECT_EQ(gm.currentaddnumber, 5);
  EXPECT_TRUE(gm.doorCheck && gm.checkRoboticArms && gm.rodHookCheck);
  EXPECT_EQ(gm.glueCount + gm.carSelect + gm.dotsCounter, 0);
  EXPECT_FALSE(gm.interiorArrw);
  // The reset leaves this field alone, so it is put back by hand for tests that run later in the
  // same process.
  gm.currentaddnumber = 0;
}

// GoogleTest makes a new fixture for each test, so each has its own game, and a failed ASSERT in
// SetUp skips the test body.
class SoundTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(game.loadScene(0));
    game.frame();
    // Drops the start of the menu music from the records, so the counts in the tests begin at
    // zero.
    game.backend().clearRecords();
    manager = SoundManager::instance;
    ASSERT_NE(manager, nullptr);
  }
  std::vector<SoundEvent> sounds() { return game.backend().sounds(); }

  HeadlessGame game{gameOptions()};
  SoundManager* manager = nullptr;
};

TEST_F(SoundTest, ANewLoopReplacesTheRunningOneFromItsBeginning) {
  manager->PlayLoop(manager->sparkSound);
  manager->PlayLoop(manager->hammerSound);
  ASSERT_EQ(sounds().size(), 2u);
  EXPECT_EQ(sounds()[1].kind, SoundEvent::Play);
  EXPECT_EQ(sounds()[1].clip, "hammer");
  EXPECT_EQ(sounds()[0].voice, sounds()[1].voice);  // one loop source: the second replaces it
  EXPECT_TRUE(manager->IsLooping(manager->hammerSound));
  EXPECT_FALSE(manager->IsLooping(manager->sparkSound));
  manager->StopLoop();
  // The second stop finds no loop running and records nothing, hence three records below and not
  // four.
  manager->StopLoop();
  ASSERT_EQ(sounds().size(), 3u);
  EXPECT_EQ(sounds()[2].kind, SoundEvent::Stop);
  EXPECT_FALSE(manager->IsLooping(manager->hammerSound));
}

TEST_F(SoundTest, EffectsOverlapAndRandomPicksStayInTheList) {
  manager->PlayEffect(manager->sparkSound);
  manager->PlayEffect(manager->hammerSound);
  ASSERT_EQ(sounds().size(), 2u);
  EXPECT_EQ(sounds()[0].kind, SoundEvent::OneShot);
  EXPECT_EQ(sounds()[1].kind, SoundEvent::OneShot);
  game.backend().clearRecords();
  // With two equally likely clips, 40 picks leave one out about once in 2 to the power 39 runs, so
  // the bounds below hold in practice.
  for (int i = 0; i < 40; ++i)
    manager->PlayRandom(manager->arrayOfCheerUps);
  int first = 0;
  for (const SoundEvent& e : sounds()) {
    ASSERT_TRUE(e.clip == "cheer1" || e.clip == "cheer2");
    first += e.clip == "cheer1";
  }
  EXPECT_GT(first, 0);
  EXPECT_LT(first, 40);
}

TEST_F(SoundTest, AnEffectWithNoFileIsOneErrorLineHowEverOftenItPlays) {
  manager->PlayEffect({"nothing/here"});
  manager->PlayEffect({"nothing/here"});
  int lines = 0;
  for (const LogLine& line : game.log().captured())
    lines += line.level == LogLevel::Error && line.text.find("'nothing/here'") != std::string::npos;
  // Two plays, one line: the missing clip is reported the first time and passed over in silence
  // after that.
  EXPECT_EQ(lines, 1);
}

TEST_F(SoundTest, AnEmptyListOrAMissingManagerPlaysNothingAndSaysSo) {
  manager->PlayRandom({});
  EXPECT_TRUE(sounds().empty());
  EXPECT_TRUE(game.log().contains("a random clip from an empty list"));
  // The caller is taken from btn1, not from the manager, because it must outlive the manager and
  // its object's name appears in the message.
  const Component& caller = *game.find("btn1")->getComponent<Probe>();
  game.world().destroy(manager->object());
  game.frame();
  EXPECT_EQ(SoundManager::instance, nullptr);
  // The list is named by a pointer to member, so the call can be made while no manager exists to
  // read it from.
  SoundManager::RandomEffect(caller, &SoundManager::arrayOfCheerUps);
  EXPECT_TRUE(game.log().contains("random sound from 'btn1': this scene has no SoundManager"));
}

TEST_F(SoundTest, TheMenuMusicIsKeptAndAReturnToTheMenuDropsTheNewCopy) {
  SceneObject* music = game.find("BgSound");
  // The name cannot tell the kept object from a new copy, so its id is remembered.
  const ObjectId kept = music->id();
  auto* source = music->getComponent<AudioSource>();
  EXPECT_TRUE(source->isPlaying());
  game.world().loadScene(1);
  game.frame();
  game.world().loadScene(0);
  game.frame();
  int copies = 0;
  game.world().forEachObject([&](SceneObject& o) { copies += o.name() == "BgSound"; });
  EXPECT_EQ(copies, 1);
  EXPECT_EQ(game.find("BgSound")->id(), kept);
  EXPECT_EQ(BgSoundController::Instance(), game.find("BgSound")->getComponent<BgSoundController>());
  // The pointer dates from before both scene changes and is usable because the object itself
  // survived, as the id check shows.
  EXPECT_TRUE(source->isPlaying());
  // The copy never played: the only play of the music is the first one.
  int musicPlays = 0;
  for (const SoundEvent& e : sounds())
    musicPlays += e.clip == "music";
  EXPECT_EQ(musicPlays, 0);
}

TEST_F(SoundTest, SoundControllerStartsOnlyASilentSourceAndStopsAPlayingOne) {
  World& world = game.world();
  SoundController::Inst().SoundPlaying(world, "BgSound");
  EXPECT_TRUE(sounds().empty());  // already playing: left as it is
  SoundController::Inst().SoundStop(world, "BgSound");
  ASSERT_EQ(sounds().size(), 1u);
  EXPECT_EQ(sounds()[0].kind, SoundEvent::Stop);
  SoundController::Inst().SoundPlaying(world, "BgSound");
  // The same call that did nothing above now plays, because the source has been stopped in
  // between.
  EXPECT_EQ(sounds().back().kind, SoundEvent::Play);
  SoundController::Inst().SoundPlaying(world, "nothing");
  EXPECT_TRUE(game.log().contains("SoundPlaying: no audio source on 'nothing'"));
}

}  // namespace
}  // namespace cw::test
