#include "stages/frontside/welding_spot.h"

#include <algorithm>
#include <cmath>

#include "core/game_manager.h"
#include "core/lookup.h"
#include "core/sound_manager.h"
#include "platform/colliders.h"
#include "platform/particles.h"
#include "platform/sprite.h"
#include "platform/world.h"
#include "stages/frontside/front_side.h"
#include "stages/frontside/parts_drag.h"
#include "toolkit/stage_steps.h"

namespace cw {

namespace {

// The full ring of a welded spot fades away as the cheer plays.
constexpr steps::Row kRingFades{steps::Motion::Colour, steps::kHidden, 0.6f};

}  // namespace

void gun_col::onTriggerStay(BoxCollider& other) {
  // One frame may hold several physics steps: the spot is welded on the first that finds it
  // faded, and every later one is ignored.
  if (done_ || other.object().name() != "col" || !object().compareTag("cols")) return;
  // Both go on while the tip stays; starting them again each step would keep them at their
  // first instant.
  if (auto* flare = findComponent<ParticleSystem>(*this, "flare"); flare && !flare->isPlaying()) {
    flare->play();
  }
  const SoundManager* sounds = SoundManager::instance;
  if (!sounds || !sounds->IsLooping(sounds->sparkSound)) {
    SoundManager::Loop(*this, &SoundManager::sparkSound);
  }
  auto* sprite = componentOf<SpriteRenderer>(*this, &object());
  if (!sprite) return;
  if (sprite->color.a > 0) {
    sprite->color = {0, 0, 0, sprite->color.a - kSpotFadePerStep};
    showProgress(1 - sprite->color.a);
    return;
  }
  welded();
}

void gun_col::showProgress(float done) {
  SceneObject* ring = object().findChild("ring");
  auto* picture = ring ? ring->getComponent<SpriteRenderer>() : nullptr;
  if (!picture || picture->frames.empty()) return;
  const int last = static_cast<int>(picture->frames.size()) - 1;
  const int frame = std::clamp(static_cast<int>(std::lround(done * last)), 0, last);
  picture->color = steps::kShown;
  if (picture->image != picture->frames[static_cast<std::size_t>(frame)]) {
    picture->showFrame(frame);
  }
}

void gun_col::welded() {
  done_ = true;
  log().info("spot done");
  object().removeComponent(this);
  object().removeComponent<BoxCollider>();
  object().removeComponent<Rigidbody>();
  if (SceneObject* gun = findObject(*this, "welding")) {
    gun->removeComponent<frontside_drag>();
    gun->removeComponent<BoxCollider>();
  }
  steps::tint(*this,
              findObject(*this, steps::numbered("arrw_", GameManager::Instance().enginePart)),
              steps::kHidden);
  SoundManager::EndLoop(*this);
  steps::playParticles(*this, "task");
  steps::cheer(*this);
  steps::stopParticles(*this, "flare");
  showProgress(1);
  steps::play(*this, object().findChild("ring"), kRingFades);
  if (FrontSide* stage = findComponent<FrontSide>(*this, "FrontSide")) stage->firstSpotDone();
}

void gun_col::onTriggerExit(BoxCollider&) {
  steps::stopParticles(*this, "flare");
}

}  // namespace cw
