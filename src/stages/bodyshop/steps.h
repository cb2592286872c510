// The small steps the body shop's controller, tool handles and triggers share: one row of a
// choreography table played on an object, the feedback bursts (hits, task hits, cheer, click),
// switching an arrow-button panel on and off, a waiting tool's pulse, tints, numbered names, and
// finding a dot inside its own set. Every look-up goes through core/lookup.h: missing content costs
// one error line and skips the step.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "platform/easing.h"
#include "platform/math.h"

namespace cw {

class Component;
class SceneObject;

/// How an object travels in one row of a choreography table.
enum class Motion { Move, LocalMove, Rotate };

/// One row of a choreography table, less its object and its follow-up: where to (a rotation
/// turns the shortest way), in how many seconds, after what delay, with which ease.
struct Slide {
  Motion motion;
  Vec3 to;
  float time;
  float delay;
  Ease ease;
};

/// Starts SLIDE on OBJECT; THEN runs when it arrives, unless RECEIVER has gone by then. A null
/// OBJECT (its look-up has logged why) starts nothing.
void play(Component& receiver, SceneObject* object, const Slide& slide,
          std::function<void()> then = {});

// Sprite tints the stage sets at once or tweens to.
inline constexpr Color kShown{1, 1, 1, 1};
inline constexpr Color kHalfShown{1, 1, 1, 0.5f};
inline constexpr Color kHidden{1, 1, 1, 0};

/// Sets the tint of OBJECT's sprite at once; a null OBJECT does nothing.
void tint(const Component& caller, SceneObject* object, Color color);
/// Activates or deactivates OBJECT; a null OBJECT does nothing.
void setActive(SceneObject* object, bool active);
/// Enables or disables the box collider of OBJECT; a null OBJECT does nothing.
void setColliderEnabled(const Component& caller, SceneObject* object, bool enabled);

/// Plays, or stops, the particle effect on the active object NAME.
void playParticles(const Component& caller, std::string_view name);
void stopParticles(const Component& caller, std::string_view name);
/// "hit1" to "hit4".
void hits(const Component& caller);
/// The hits and "task".
void taskHits(const Component& caller);
/// A random clip of the cheer-ups.
void cheer(const Component& caller);
/// A random clip of the arm's clicks.
void click(const Component& caller);

/// Enables the box collider and the tap button of every child of PANEL.
void switchOnPanel(const Component& caller, SceneObject& panel);
/// Disables them, after stopping the moves of the arm's "hook" and "rod": a finger still on an
/// arrow gets no touch-up from a switched-off button, and the move it started would carry on.
void switchOffArmPanel(const Component& caller, SceneObject& panel);

/// Scales OBJECT to TO in 0.5 s, over and over from the start: a tool waiting to be taken.
void pulse(SceneObject& object, Vec3 to);

/// A name built of PREFIX and a number, as the stage names its parts: ("part", 3) is "part3".
inline std::string numbered(std::string_view prefix, int n) {
  return std::string(prefix) + std::to_string(n);
}

/// Dot N of the dot set SET, "dot" + N among its children; nullptr after an error line. The
/// sheet-dot sets and the weld-dot sets use the same names, so a dot is never looked up by name
/// across the scene.
SceneObject* dotOf(const Component& caller, SceneObject& set, int n);

}  // namespace cw
