#include "game/register.h"

#include "core/sound_manager.h"
#include "platform/scene_loader.h"

namespace cw {

void registerGameComponents(ComponentRegistry& registry) {
  registry.add<SoundManager>();
  registry.add<BgSoundController>();
}

}  // namespace cw
