// What the autoplay player does next in each scene: one function per scene that queues the
// next gesture (or a pause) on the player, from what the scene shows now.
#pragma once

namespace cw {

class Autoplay;

/// Queues the next gesture for SCENE; a scene with nothing to do just pauses.
void planNextGesture(Autoplay& player, int scene);

/// The body shop: steer the arms, trace the sheets, weld and hammer, then "next".
void planBodyShop(Autoplay& player);

}  // namespace cw
