#include "frontend/screens.h"

#include "ads/mob_ads_network.h"
#include "core/game_manager.h"
#include "core/lookup.h"
#include "platform/sprite.h"
#include "toolkit/stage_steps.h"
#include "toolkit/vorl_button.h"

namespace cw {

namespace {

using steps::Motion;
using steps::Row;

// The loading bar is full once its drawn width passes this.
constexpr float kFullBar = 4.25f;

// The final screen: the chosen car grows in, then the two buttons.
constexpr Row kCarIn{Motion::Scale, {1, 1, 1}, 1, 0.5f, Ease::OutElastic};
constexpr Row kHomeIn{Motion::Scale, {0.8f, 0.8f, 1}, 1, 0.1f, Ease::InOutSine};
constexpr Row kReplayIn{Motion::Scale, {0.8f, 0.8f, 1}, 1, 0.3f, Ease::InOutSine};

}  // namespace

void LoadingScene::describe(TypeBuilder<LoadingScene>& t) {
  t.field("isOk", &LoadingScene::isOk);
}

void LoadingScene::start() {
  isOk = true;
}

void LoadingScene::update() {
  if (!isOk) return;
  auto* bar = findComponent<SpriteRenderer>(*this, "bar");
  if (!bar) return;
  const float width = bar->size.x;
  if (width <= kFullBar) {
    bar->size = {width + static_cast<float>(world().time().deltaTime), 0.25f};
    return;
  }
  if (MobAdsNetwork* ads = MobAdsNetwork::Get(*this)) ads->ShowInterstitial();
  world().loadScene(SceneIndex::BodyShop);
  isOk = false;
}

// ---------------------------------------------------------------------------------------------

void Final::describe(TypeBuilder<Final>& t) {
  t.op("home", &Final::home)
      .op("replay", &Final::replay)
      .op("rate", &Final::rate)
      .op("Btns", &Final::Btns);
}

void Final::start() {
  setStageAspect(world());
  SceneObject* car = findObject(*this, "car");
  if (auto* sprite = componentOf<SpriteRenderer>(*this, car)) {
    sprite->setImage("TestDriver/car" + std::to_string(GameManager::Instance().carSelect));
  }
  steps::play(*this, car, kCarIn, "Btns");
  if (MobAdsNetwork* ads = MobAdsNetwork::Get(*this)) ads->ShowInterstitial();
}

void Final::Btns() {
  steps::play(*this, findObject(*this, "home"), kHomeIn);
  steps::play(*this, findObject(*this, "replay"), kReplayIn);
}

void Final::home() {
  leaveFor(SceneIndex::MainMenu);
}

void Final::replay() {
  leaveFor(SceneIndex::Loading);
}

void Final::leaveFor(int scene) {
  // The load waits for the end of the frame, so the reset is done before the next scene starts.
  world().loadScene(scene);
  GameManager::Instance().resetForNewCar();
}

// ---------------------------------------------------------------------------------------------

void RateUs::describe(TypeBuilder<RateUs>& t) {
  t.field("rateUsBox", &RateUs::rateUsBox)
      .op("BtnYes", &RateUs::BtnYes)
      .op("BtnNo", &RateUs::BtnNo);
}

void RateUs::BtnYes() {
  log().info("y");
  // Recorded only when the store page really opened: otherwise the child could not rate, and
  // the box must come back another time.
  MobAdsNetwork* ads = MobAdsNetwork::Get(*this);
  if (ads && ads->RateUs()) world().settings().set(SettingKey::Rated, 1);
  close();
}

void RateUs::BtnNo() {
  log().info("n");
  close();
}

void RateUs::close() {
  if (SceneObject* box = referencedObject(*this, rateUsBox, "rateUsBox")) box->setActive(false);
  if (auto* next = findComponent<VorlButton>(*this, "next")) next->setEnabled(true);
}

}  // namespace cw
