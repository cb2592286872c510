// The words every stage controller, stage handle and trigger speaks: one row of a choreography
// table played on an object, the feedback bursts (tap feedback, success feedback, the end of a
// stage), lighting and dimming tap buttons, a waiting part's pulse, tints, particles and numbered
// names. They live in cw::steps so that nine stages' own helpers never collide with them. Every
// look-up goes through core/lookup.h: missing content costs one error line and skips the step.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <variant>

#include "platform/easing.h"
#include "platform/math.h"
#include "platform/tweens.h"

namespace cw {
class Component;
class SceneObject;
}  // namespace cw

namespace cw::steps {

/// Which channel a row tweens: the world or local position, the world or local Euler angles,
/// the local scale, the sprite's colour, or only its alpha.
enum class Motion { Move, LocalMove, Rotate, LocalRotate, Scale, Colour, Fade };

/// Where a row goes: a position, angles or scale ({x, y, z}), a colour (Color{r, g, b, a}) or
/// an alpha (a single number, for a fade).
struct Target {
  float v[4] = {0, 0, 0, 0};
  constexpr Target(float x, float y, float z) : v{x, y, z, 0} {}
  constexpr Target(Vec3 p) : v{p.x, p.y, p.z, 0} {}
  constexpr Target(Color c) : v{c.r, c.g, c.b, c.a} {}
  constexpr Target(float alpha) : v{alpha, 0, 0, 0} {}
  constexpr Vec3 vec() const { return {v[0], v[1], v[2]}; }
  constexpr Color color() const { return {v[0], v[1], v[2], v[3]}; }
};

/// One row of a choreography table, less its object and its follow-up. An absent ease or loop
/// type is the scene's default (its tween settings); a rotation turns the shortest way unless
/// it says Beyond360.
struct Row {
  Motion motion;
  Target to;
  float time;
  float delay = 0;
  std::optional<Ease> ease = std::nullopt;
  int loops = 1;  // kForever for endless
  std::optional<LoopType> loopType = std::nullopt;
  RotateMode rotate = RotateMode::Fast;
};

/// What runs when a row's tween arrives: code, or an operation of the receiver called by name
/// (the tables name their follow-ups: "dragGlue", "showBtns"). Empty: nothing.
class Then {
 public:
  Then() = default;
  Then(const char* operation) : what_(std::string_view(operation)) {}
  template <class F, class = std::enable_if_t<std::is_invocable_v<F&>>>
  Then(F code) : what_(std::function<void()>(std::move(code))) {}

 private:
  friend void play(Component&, SceneObject*, const Row&, Then);
  std::variant<std::monostate, std::string_view, std::function<void()>> what_;
};

/// Starts ROW on OBJECT; THEN runs when it arrives, unless RECEIVER has gone by then. A null
/// OBJECT (its look-up has logged why) starts nothing.
void play(Component& receiver, SceneObject* object, const Row& row, Then then = {});

// Sprite tints the stages set at once or tween to.
inline constexpr Color kShown{1, 1, 1, 1};
inline constexpr Color kHalfShown{1, 1, 1, 0.5f};
inline constexpr Color kHidden{1, 1, 1, 0};

/// Sets the tint of OBJECT's sprite at once; a null OBJECT does nothing.
void tint(const Component& caller, SceneObject* object, Color color);
/// Activates or deactivates OBJECT; a null OBJECT does nothing.
void setActive(SceneObject* object, bool active);
/// Enables or disables the box collider of OBJECT; a null OBJECT does nothing.
void setColliderEnabled(const Component& caller, SceneObject* object, bool enabled);
/// Enables or disables the tap button of OBJECT; a null OBJECT does nothing.
void setButtonEnabled(const Component& caller, SceneObject* object, bool enabled);

/// Plays, or stops, the particle effect on the active object NAME.
void playParticles(const Component& caller, std::string_view name);
void stopParticles(const Component& caller, std::string_view name);

// Feedback.
/// "hit1" to "hit4".
void hits(const Component& caller);
/// The hits and "task".
void taskHits(const Component& caller);
/// A random clip of the cheer-ups.
void cheer(const Component& caller);
/// A random clip of the arm's clicks.
void click(const Component& caller);
/// What answers a tap on a tool or item: a random button sound and the hits.
void tapFeedback(const Component& caller);
/// What answers a success: the task hits and a cheer.
void successFeedback(const Component& caller);
/// A finished stage or phase: a cheer, and "endtask" with its sound.
void celebrate(const Component& caller);
/// The end of a stage: celebrate, and "next" slides in by NEXT_IN.
void endOfStage(Component& caller, const Row& nextIn);
/// A part laid on its place, once its handle has let go: PART hidden, PLACE shown and playing
/// SWELL, a cheer and "task".
void showPlaced(Component& caller, SceneObject& part, SceneObject& place, const Row& swell);

// Tap buttons.
/// Scales OBJECT to TO over SECONDS with EASE (none: the scene's default), over and over from
/// the start: a part or tool waiting to be taken.
void pulse(SceneObject& object, Vec3 to, float seconds, std::optional<Ease> ease = std::nullopt);

/// How a stage lights a button: its scale set at once, then its pulse and its fade to full.
struct Glow {
  Vec3 from;
  Vec3 pulseTo;
  float pulseSeconds;
  std::optional<Ease> pulseEase;
  float colourSeconds;
};
/// Switches BUTTON's tap button on, sets its scale, starts its pulse and fades it to full.
void lightButton(const Component& caller, SceneObject* button, const Glow& glow);
/// Switches BUTTON's tap button off, stops its transform's tweens (its pulse; not its colour)
/// and fades it to half over 0.7 s.
void dimButton(const Component& caller, SceneObject* button);

/// A name built of PREFIX and a number, as the stages name their parts: ("part", 3) is "part3".
inline std::string numbered(std::string_view prefix, int n) {
  return std::string(prefix) + std::to_string(n);
}

}  // namespace cw::steps
