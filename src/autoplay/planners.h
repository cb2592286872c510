// What the autoplay player does next in each scene: one function per scene that queues the
// next gesture (or a pause) on the player, from what the scene shows now.
#pragma once

namespace cw {

class Autoplay;

/// Queues the next gesture for SCENE; a scene with nothing to do just pauses.
void planNextGesture(Autoplay& player, int scene);

}  // namespace cw
