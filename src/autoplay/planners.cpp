#include "autoplay/planners.h"

#include "autoplay/autoplay.h"
#include "core/game_manager.h"
#include "platform/colliders.h"
#include "platform/world.h"

namespace cw {

namespace {

// Taps the button that sends OPERATION once it has come to rest; false when there is none.
bool tapWhenSettled(Autoplay& player, std::string_view operation) {
  SceneObject* button = player.buttonSending(operation);
  if (!button) return false;
  if (!player.settled(*button)) {
    player.pause(0.2);
    return true;
  }
  const auto* box = button->getComponent<BoxCollider>();
  player.tap(box ? box->worldBox().center : button->position());
  return true;
}

// The menu: answer an open exit box with "no" and the privacy panel on a first run, then play.
void planMenu(Autoplay& player) {
  if (tapWhenSettled(player, "BtnNo")) return;
  if (tapWhenSettled(player, "okBtn")) return;
  if (tapWhenSettled(player, "play")) return;
  player.pause(0.2);
}

// The final screen: a new car.
void planFinal(Autoplay& player) {
  if (tapWhenSettled(player, "replay")) return;
  player.pause(0.2);
}

}  // namespace

void planNextGesture(Autoplay& player, int scene) {
  switch (scene) {
    case SceneIndex::MainMenu:
      return planMenu(player);
    case SceneIndex::BodyShop:
      return planBodyShop(player);
    case SceneIndex::Final:
      return planFinal(player);
    default:
      return player.pause(0.5);  // the loading screen fills by itself
  }
}

}  // namespace cw
