// The autoplay player on the menu and the final screen: it answers an open exit box with "no"
// and the privacy panel on a first run, and plays; on the final screen it goes home, where the
// game starts over.
#include "autoplay/autoplay.h"
#include "autoplay/planners.h"

namespace cw {

void planMenu(Autoplay& player) {
  if (player.tapWhenSettled("BtnNo")) return;  // an open exit box: stay
  if (player.tapWhenSettled("okBtn")) return;
  if (player.tapWhenSettled("play")) return;
  player.pause(0.2);
}

void planFinal(Autoplay& player) {
  // The child waits for both buttons to grow in and looks at the finished car a little longer,
  // then goes home.
  constexpr double kAdmiring = 1.5;
  const SceneObject* replay = player.buttonSending("replay");
  if (replay && !player.settled(*replay, kAdmiring)) return player.pause(0.2);
  if (player.tapWhenSettled("home")) return;
  player.pause(0.2);
}

}  // namespace cw
