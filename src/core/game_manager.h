// The shared game state that passes from scene to scene while the game runs: which door is
// being built, which car body and tyre the child chose, how far the body shop has got. One
// plain object, made on first use, never stored. Also the scene indices of the stage sequence
// and the keys of the stored settings.
#pragma once

#include <nlohmann/json.hpp>

namespace cw {

class World;

class GameManager {
 public:
  /// The one GameManager; the first call makes it with the initial values.
  static GameManager& Instance();

  /// Back to the initial values for a new car; the rating counter mirror stays.
  void resetForNewCar();
  /// Every field by name, for the state dump.
  nlohmann::json toJson() const;

  int currentaddnumber = 0;
  int stickerBtnPress = 0;
  int lightBtnPress = 0;
  int tireBtnCheck = 0;
  bool doorCheck = true;
  int hammerCount = 0;
  int glueCount = 0;
  int bumperBtnCheck = 0;
  int enginePart = 0;
  int wrenchCount = 0;
  int lowerPartCount = 0;
  int dotCount = 0;
  bool checkRoboticArms = true;
  bool interiorArrw = false;
  bool interiorSeatsArrw = false;
  bool tireArrw = false;
  int carSelect = 0;
  bool rodHookCheck = true;
  int dotsCounter = 0;

 private:
  GameManager() = default;
};

/// Scene indices of the stage sequence; each stage's "next" loads the one after it.
namespace SceneIndex {
constexpr int MainMenu = 0;
constexpr int Loading = 1;
constexpr int BodyShop = 2;
constexpr int Interior = 3;
constexpr int Doors = 4;
constexpr int BackSide = 5;
constexpr int FrontSide = 6;
constexpr int Wheels = 7;
constexpr int Paint = 8;
constexpr int Decoration = 9;
constexpr int TestDrive = 10;
constexpr int Final = 11;
/// The seats stage stands outside the sequence: nothing loads it but a test or --scene seats.
constexpr int Seats = 12;
}  // namespace SceneIndex

/// Keys of the stored settings.
namespace SettingKey {
constexpr const char* FirstTimeGamePlay = "FirstTimeGamePlay";
constexpr const char* ConsentSet = "ConsentSet";
constexpr const char* RateUsCheck = "rateUsCheck";
constexpr const char* Rated = "rated";
}  // namespace SettingKey

/// Width over height that every stage forces on the main camera when it starts.
constexpr float kStageAspect = 1.7708334f;

/// Sets the main camera's aspect to the stage aspect (the scene start of the stage controllers).
void setStageAspect(World& world);

}  // namespace cw
