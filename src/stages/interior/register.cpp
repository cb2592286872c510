/*
 * Adds the interior's controller and its drag handle to the registry the caller passes in.
 */
#include "stages/interior/register.h"

#include "platform/scene_loader.h"
#include "stages/interior/interior.h"
#include "stages/interior/interior_drag.h"

namespace cw {

void registerInterior(ComponentRegistry& registry) {
  registry.add<Interior>();
  registry.add<interior_drag>();
}

}  // namespace cw
