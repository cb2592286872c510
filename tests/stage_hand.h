// What every stage's tests share: a world point compared with a tolerance, whether a collider
// is live, and the base of the child's Hand each stage's tests build (an object that must be
// there, frames run until something happens, the finger). A stage's Hand derives from StageHand and
// adds its gestures.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <stdexcept>
#include <string>
#include <string_view>

#include "platform/colliders.h"
#include "test_support.h"
#include "toolkit/vorl_button.h"

namespace cw::test {

/// Whether ACTUAL is within TOLERANCE of EXPECTED on every axis; the message gives both.
inline ::testing::AssertionResult near(Vec3 actual, Vec3 expected, float tolerance = 1e-4f) {
  if (std::fabs(actual.x - expected.x) <= tolerance &&
      std::fabs(actual.y - expected.y) <= tolerance &&
      std::fabs(actual.z - expected.z) <= tolerance) {
    return ::testing::AssertionSuccess();
  }
  return ::testing::AssertionFailure()
         << "(" << actual.x << ", " << actual.y << ", " << actual.z << ") is not (" << expected.x
         << ", " << expected.y << ", " << expected.z << ")";
}

/// Whether O's box collider takes part in contacts now: on, and not on its way out.
inline bool liveCollider(const SceneObject& o) {
  const auto* box = o.getComponent<BoxCollider>();
  return box && box->enabled() && !box->removalRequested();
}

class StageHand {
 public:
  explicit StageHand(HeadlessGame& game) : game_(game), finger_(game.finger()) {}

  /// The active object NAME; a missing one ends the test with its name.
  SceneObject& must(std::string_view name) {
    SceneObject* o = game_.find(name);
    if (!o) throw std::runtime_error("no active object '" + std::string(name) + "'");
    return *o;
  }

  /// Whether the active object NAME's tap button is switched on.
  bool buttonOn(std::string_view name) {
    const SceneObject* o = game_.find(name);
    const auto* button = o ? o->getComponent<VorlButton>() : nullptr;
    return button && button->enabled();
  }

  /// The active, switched-on tap button that sends UP (with NUMBER, when not 0), if any.
  SceneObject* buttonSending(std::string_view up, int number = 0) {
    SceneObject* found = nullptr;
    game_.world().forEachObject([&](SceneObject& o) {
      const auto* b = o.getComponent<VorlButton>();
      if (!found && o.activeInHierarchy() && b && b->enabled() && b->TouchUp == up &&
          (number == 0 || b->ObjectNumber == number)) {
        found = &o;
      }
    });
    return found;
  }

  /// Runs 60 Hz frames until DONE, at most SECONDS of game time; whether DONE came.
  bool waitUntil(const std::function<bool()>& done, double seconds = 10) {
    for (double t = 0; !done(); t += 1.0 / 60) {
      if (t > seconds) return false;
      game_.frame();
    }
    return true;
  }

 protected:
  HeadlessGame& game_;
  Finger finger_;
};

}  // namespace cw::test
