#include "game/register.h"

#include "ads/ads_calling_script.h"
#include "ads/mob_ads_network.h"
#include "core/sound_manager.h"
#include "frontend/main_menu.h"
#include "frontend/screens.h"
#include "platform/scene_loader.h"
#include "stages/bodyshop/cutting.h"
#include "stages/bodyshop/tool_drags.h"
#include "stages/bodyshop/triggers.h"
#include "toolkit/drag_handles.h"
#include "toolkit/looping_effects.h"
#include "toolkit/rotating_handles.h"
#include "toolkit/vorl_button.h"

namespace cw {

void registerGameComponents(ComponentRegistry& registry) {
  registry.add<SoundManager>();
  registry.add<BgSoundController>();
  registry.add<Main>();
  registry.add<ConcentAndPolicy>();
  registry.add<LoadingScene>();
  registry.add<Final>();
  registry.add<RateUs>();
  registry.add<MobAdsNetwork>();
  registry.add<AdsCallingScript>();
  registry.add<Drag>();
  registry.add<box_move>();
  registry.add<welder_move>();
  registry.add<DragRotation>();
  registry.add<screwdriveRotation>();
  registry.add<ArrowEffect>();
  registry.add<LeftArrowEffect>();
  registry.add<DownArrowEffect>();
  registry.add<ScaleBtnEffect>();
  registry.add<ButtonEffect>();
  registry.add<grid_btn>();
  registry.add<machine_rotate>();
  registry.add<ham_rotate>();
  registry.add<hammer_rotate>();
  registry.add<LoopRotate>();
  registry.add<Rotation>();
  registry.add<circel_rotate>();
  registry.add<rubberhammer_rotate>();
  registry.add<BlinkEffect>();
  registry.add<bgScrollling>();
  registry.add<ScrollScript>();
  registry.add<Eye>();
  registry.add<roboticArm>();
  registry.add<VorlButton>();
  registry.add<Cutting>();
  registry.add<gun_drag>();
  registry.add<welding_drag>();
  registry.add<hammer_drag>();
  registry.add<dots_col>();
  registry.add<robotarm_col>();
}

}  // namespace cw
