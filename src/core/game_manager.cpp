/*
 * Implements the shared game state: one object made on first use, its reset between cars, its dump
 * as JSON, and the aspect setting that stages apply to the main camera.
 */
#include "core/game_manager.h"

#include "platform/camera.h"
#include "platform/world.h"

namespace cw {

GameManager& GameManager::Instance() {
  static GameManager instance;
  return instance;
}

void GameManager::resetForNewCar() {
  // Assigning a fresh object resets each field in place, so references from Instance() stay valid.
  // A value that must outlive a car has to be saved before the assignment and restored after it.
  const int keptRatingMirror = currentaddnumber;
  *this = GameManager();
  currentaddnumber = keptRatingMirror;
}

nlohmann::json GameManager::toJson() const {
  // The list is written by hand, so a new field needs its own row to appear in the dump.
  return {{"currentaddnumber", currentaddnumber},
          {"stickerBtnPress", stickerBtnPress},
          {"lightBtnPress", lightBtnPress},
          {"tireBtnCheck", tireBtnCheck},
          {"doorCheck", doorCheck},
          {"hammerCount", hammerCount},
          {"glueCount", glueCount},
          {"bumperBtnCheck", bumperBtnCheck},
          {"enginePart", enginePart},
          {"wrenchCount", wrenchCount},
          {"lowerPartCount", lowerPartCount},
          {"dotCount", dotCount},
          {"checkRoboticArms", checkRoboticArms},
          {"interiorArrw", interiorArrw},
          {"interiorSeatsArrw", interiorSeatsArrw},
          {"tireArrw", tireArrw},
          {"carSelect", carSelect},
          {"rodHookCheck", rodHookCheck},
          {"dotsCounter", dotsCounter}};
}

void setStageAspect(World& world) {
  if (Camera* camera = world.mainCamera()) {
    camera->aspect = kStageAspect;
  } else {
    world.log().error("stage start: no main camera to set the aspect on");
  }
}

}  // namespace cw
