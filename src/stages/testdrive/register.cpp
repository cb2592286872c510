/*
 * Adds the drive's controller, the knob, the hurdle and the crack trigger to the caller's
 * registry.
 */
#include "stages/testdrive/register.h"

#include "platform/scene_loader.h"
#include "stages/testdrive/test_driver.h"

namespace cw {

void registerTestDrive(ComponentRegistry& registry) {
  registry.add<TestDriver>();
  registry.add<controller>();
  registry.add<testDrive_col>();
  registry.add<CollisionScript>();
}

}  // namespace cw
