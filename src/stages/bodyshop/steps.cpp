#include "stages/bodyshop/steps.h"

#include <string>

#include "core/lookup.h"
#include "platform/sprite.h"
#include "platform/world.h"
#include "toolkit/stage_steps.h"

namespace cw {

namespace {

// A switched-off panel is drawn grey and half transparent, so it no longer looks live.
constexpr Color kPanelOff{0.6f, 0.64f, 0.66f, 0.5f};

void switchPanel(const Component& caller, SceneObject& panel, bool on) {
  const Color tint = on ? steps::kShown : kPanelOff;
  // The panel's own picture is a backing, not required: a panel may be its buttons alone.
  if (auto* backing = panel.getComponent<SpriteRenderer>()) backing->color = tint;
  for (int i = 0; i < panel.childCount(); ++i) {
    SceneObject* button = panel.child(i);
    steps::setColliderEnabled(caller, button, on);
    steps::setButtonEnabled(caller, button, on);
    steps::tint(caller, button, tint);
  }
}

}  // namespace

void switchOnPanel(const Component& caller, SceneObject& panel) {
  switchPanel(caller, panel, true);
}

void switchOffArmPanel(const Component& caller, SceneObject& panel) {
  for (const char* part : {"hook", "rod"}) {
    if (SceneObject* o = findObject(caller, part)) caller.world().tweens().hashStop(*o);
  }
  switchPanel(caller, panel, false);
}

SceneObject* dotOf(const Component& caller, SceneObject& set, int n) {
  const std::string name = steps::numbered("dot", n);
  SceneObject* dot = set.findChild(name);
  if (!dot) {
    caller.log().error(std::string(caller.type().name) + " on '" + caller.object().name() +
                       "': dot set '" + set.name() + "' has no '" + name + "'");
  }
  return dot;
}

}  // namespace cw
