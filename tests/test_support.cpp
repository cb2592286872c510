/*
 * Adds the probe to the game's component registry and writes the hooks and test calls that reach
 * it into its journal, as lines a test can count or compare in order.
 */
#include "test_support.h"

#include <algorithm>

#include "platform/colliders.h"

namespace cw::test {

void registerTestComponents(ComponentRegistry& registry) {
  registerGameComponents(registry);
  registry.add<Probe>();
}

void Probe::describe(TypeBuilder<Probe>& t) {
  t.field("label", &Probe::label)
      .field("buddy", &Probe::buddy)
      .field("removeSelfOnEnter", &Probe::removeSelfOnEnter)
      .field("loadOnPress", &Probe::loadOnPress)
      .op("ping", &Probe::ping)
      .op("count", &Probe::count);
}

void Probe::onPress() {
  calls.push_back("press");
  // Scene 0 can be asked for too, so only a negative number means none.
  if (loadOnPress >= 0) world().loadScene(loadOnPress);
}

void Probe::onTriggerEnter(BoxCollider& other) {
  calls.push_back("enter:" + other.object().name());
  if (removeSelfOnEnter) {
    // Both removals happen inside the trigger callback, with the entry already logged.
    object().removeComponent(this);
    object().removeComponent<BoxCollider>();
  }
}

void Probe::onTriggerStay(BoxCollider& other) {
  calls.push_back("stay:" + other.object().name());
}

void Probe::onTriggerExit(BoxCollider& other) {
  calls.push_back("exit:" + other.object().name());
}

void Probe::onTriggerEnter2D(BoxCollider& other) {
  calls.push_back("enter2d:" + other.object().name());
}

Sequence Probe::blink() {
  calls.push_back("blink on");
  co_await wait(0.5f);
  calls.push_back("blink off");
  co_await wait(0);
  calls.push_back("blink done");
}

// Matches whole entries only: "enter" does not count "enter:stone".
int Probe::countOf(const std::string& call) const {
  return static_cast<int>(std::count(calls.begin(), calls.end(), call));
}

}  // namespace cw::test
