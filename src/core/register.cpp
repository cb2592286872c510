/*
 * Adds both sound components to the registry; SoundController, no component, stays out.
 */
#include "core/register.h"

#include "core/sound_manager.h"
#include "platform/scene_loader.h"

namespace cw {

void registerCore(ComponentRegistry& registry) {
  registry.add<SoundManager>();
  registry.add<BgSoundController>();
}

}  // namespace cw
