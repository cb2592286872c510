/*
 * Plays the game by itself by turning planned gestures into pointer events. Each call of feed
 * hands out at most one queued frame; once the queue is empty and the idle time is over, plan
 * deals with a full-screen ad or runs the current scene's planner. Gestures turn world positions
 * into screen points when they are queued, so a target that moves afterwards is missed, which is
 * why tapWhenSettled waits for a button to stand still.
 */
#include "autoplay/autoplay.h"

#include <algorithm>
#include <cmath>

#include "autoplay/planners.h"
#include "platform/ads.h"
#include "platform/camera.h"
#include "platform/colliders.h"
#include "platform/ui_button.h"
#include "platform/world.h"
#include "toolkit/vorl_button.h"

namespace cw {

namespace {
// A child's pause between two gestures, in seconds.
constexpr double kThinkingTime = 0.4;
// Also a marker: feed compares a press's gesture with it to tell a tap on the ad from a tap on the
// scene.
constexpr std::string_view kCloseAd = "close ad";
}  // namespace

void Autoplay::feed(FrameInput& frame) {
  // A press is reported only for the frame that carries its Down event.
  pressing_.reset();
  // Planning waits until the last gesture has been fully sent and no scene change is pending, so a
  // plan is not made on objects about to go.
  if (frames_.empty() && world_.time().time >= idleUntil_ && !world_.pendingScene()) plan();
  if (frames_.empty()) return;
  const PlannedFrame& next = frames_.front();
  for (const PointerEvent& e : next.events) {
    frame.pointer.push_back(e);
    if (e.phase != PointerPhase::Down) continue;
    const bool overTheScene = next.gesture != kCloseAd;
    pressing_ = Press{next.gesture, e.screen, overTheScene ? objectUnder(e.screen) : ObjectId{}};
  }
  frames_.pop_front();
  if (frames_.empty()) idleUntil_ = world_.time().time + kThinkingTime;
}

void Autoplay::plan() {
  // The ad comes first, since it covers the scene the planner would tap.
  if (closeFullScreenAd()) return;
  if (const Planner planner = plannerFor(world_.currentScene())) {
    planner(*this);
  } else {
    pause(0.5);  // a scene that plays by itself (the loading screen)
  }
}

bool Autoplay::closeFullScreenAd() {
  const AdSdk* ads = world_.adSdk();
  const AdOverlay shown = ads ? ads->overlay() : AdOverlay{};
  if (shown.fullScreen == AdOverlay::FullScreen::None) return false;
  // A rewarded ad is watched until it pays out, as a child who wants the reward would.
  if (shown.rewardSecondsLeft > 0) {
    pause(0.5);
    return true;
  }
  const ScreenRect& close = shown.closeButton;
  // Aims at the middle of the button: a corner at (10, 20) and a size of (40, 40) give (30, 40).
  tapScreen(close.min + close.size * 0.5f, kCloseAd);
  return true;
}

Vec2 Autoplay::toScreen(Vec3 at) const {
  const Camera* camera = world_.mainCamera();
  return camera ? camera->worldToScreen(at) : Vec2{at.x, at.y};
}

ObjectId Autoplay::objectUnder(Vec2 screen) const {
  const Camera* camera = world_.mainCamera();
  if (!camera || camera->onBar(screen)) return {};
  const BoxCollider* hit = world_.physics().pick(world_, camera->screenPointToRay(screen));
  return hit ? hit->object().id() : ObjectId{};
}

bool Autoplay::onScreen(Vec3 at) const {
  const Camera* camera = world_.mainCamera();
  if (!camera) return false;
  const Vec3 eye = camera->object().position();
  const float halfHeight = camera->orthographicSize;
  const float halfWidth = halfHeight * camera->effectiveAspect();
  // Tests the object's position, not its extent, and leaves out the edge itself. With a half
  // height of 5 and an aspect of 2, an object 10 to the side is off screen.
  return std::fabs(at.x - eye.x) < halfWidth && std::fabs(at.y - eye.y) < halfHeight;
}

void Autoplay::tap(Vec3 at) {
  tapScreen(toScreen(at), "tap");
}

void Autoplay::tapScreen(Vec2 screen, std::string_view gesture) {
  frames_.push_back({{{-1, PointerPhase::Down, screen}}, gesture});
  // The empty frame keeps the press down for one frame between Down and Up.
  frames_.push_back({});
  frames_.push_back({{{-1, PointerPhase::Up, screen}}, {}});
}

void Autoplay::hold(Vec3 at, double seconds) {
  const Vec2 screen = toScreen(at);
  // Counts 60 frames to the second: 0.5 s puts Up 30 frames after Down. The minimum of 1 keeps Up
  // in a later frame than Down even for a hold of zero seconds.
  const long frames = std::max(1L, std::lround(seconds * 60));
  frames_.push_back({{{-1, PointerPhase::Down, screen}}, "hold"});
  for (long i = 1; i < frames; ++i)
    frames_.push_back({});
  frames_.push_back({{{-1, PointerPhase::Up, screen}}, {}});
}

void Autoplay::drag(const std::vector<Vec3>& path, int framesPerLeg) {
  if (path.empty()) return;
  frames_.push_back({{{-1, PointerPhase::Down, toScreen(path.front())}}, "drag"});
  for (std::size_t leg = 1; leg < path.size(); ++leg) {
    // Starts at 1 because the leg's first point has already been sent. With four frames, a leg
    // from x = 0 to x = 8 moves to 2, 4, 6 and 8. A path of one point gives just Down and Up.
    for (int i = 1; i <= framesPerLeg; ++i) {
      const Vec3 p =
          path[leg - 1] + (path[leg] - path[leg - 1]) * (static_cast<float>(i) / framesPerLeg);
      frames_.push_back({{{-1, PointerPhase::Move, toScreen(p)}}, {}});
    }
  }
  frames_.push_back({{{-1, PointerPhase::Up, toScreen(path.back())}}, {}});
}

void Autoplay::pause(double seconds) {
  idleUntil_ = world_.time().time + seconds;
}

bool Autoplay::isLiveButton(const SceneObject& o, std::string_view operation) const {
  if (!o.activeInHierarchy()) return false;
  const auto* tapButton = o.getComponent<VorlButton>();
  const auto* uiButton = o.getComponent<UIButton>();
  const bool live =
      (tapButton && tapButton->enabled() && tapButton->TouchUp == operation) ||
      (uiButton && uiButton->enabled() && uiButton->interactable && uiButton->onClick == operation);
  return live && onScreen(o.position());
}

SceneObject* Autoplay::buttonSending(std::string_view operation) const {
  SceneObject* found = nullptr;
  world_.forEachObject([&](SceneObject& o) {
    // The first match in the world's order wins; later ones are ignored.
    if (!found && isLiveButton(o, operation)) found = &o;
  });
  return found;
}

std::vector<SceneObject*> Autoplay::buttonsSending(std::string_view operation) const {
  std::vector<SceneObject*> found;
  world_.forEachObject([&](SceneObject& o) {
    if (isLiveButton(o, operation)) found.push_back(&o);
  });
  return found;
}

// True means the button was found and this turn is used, by a tap or by a short wait; false leaves
// the planner free to try something else.
bool Autoplay::tapWhenSettled(std::string_view operation) {
  SceneObject* button = buttonSending(operation);
  if (!button) return false;
  if (!settled(*button)) {
    pause(0.2);
    return true;
  }
  tap(aimAt(*button));
  return true;
}

Vec3 Autoplay::aimAt(const SceneObject& object) {
  const auto* box = object.getComponent<BoxCollider>();
  // Presses are picked against box colliders, and a box may be centred away from its object's
  // position.
  return box ? box->worldBox().center : object.position();
}

bool Autoplay::settled(const SceneObject& object) {
  // The generation is part of the key, so a new object that reuses an index does not inherit the
  // old one's position.
  const std::uint64_t key = (std::uint64_t{object.id().index} << 32) | object.id().generation;
  const Vec3 now = object.position();
  auto [it, first] = lastSeen_.try_emplace(key, now);
  // Compares with the previous call, not the previous frame, so a first sighting never counts as
  // settled.
  const bool still = !first && distance(it->second, now) < 1e-4f;
  it->second = now;
  return still;
}

}  // namespace cw
