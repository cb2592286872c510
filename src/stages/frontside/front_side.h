// FrontSide, the controller of the front side (scene 6), on the object "FrontSide". The child
// opens the bonnet and a crane hook brings the engine; the engine opens an assembly panel
// ("popup") where four engine parts are dragged in, two welding spots are welded after parts 2
// and 3 and a bolt is turned with the wrench after part 4. The panel leaves, the hook lowers
// the finished engine into the bay in two taps, and the bay is filled from a side panel of five
// item buttons: eight parts, a second wrench turn, three clips and the bumper. Then the bonnet
// closes and "next" slides in to the wheels. Every step starts from a tween's arrival, a timed
// call, a tap button or a call of the stage's handle (frontside_drag) and welding spots
// (gun_col), which reach the controller through the object "FrontSide".
#pragma once

#include <string_view>

#include "platform/component.h"
#include "platform/math.h"

namespace cw {

class SceneObject;

/// Engine parts brought into the panel; the parts in the bay; the clips.
inline constexpr int kEngineParts = 4;
inline constexpr int kBayParts = 8;
inline constexpr int kFrontSideClips = 3;

// Where things wait for the child, which the scene's places and windows are laid out around.
inline constexpr Vec3 kEnginePartRest{-2.8f, -0.89f, 1};
inline constexpr Vec3 kGunRest{4.35f, 0, 1};
/// The wrench's rest for its first and its second turn.
inline constexpr Vec3 kWrenchRests[] = {{4.22f, -0.37f, 1}, {4, -0.37f, 1}};
inline constexpr Vec3 kBayPartRest{4.08f, 0.33f, 1};
inline constexpr Vec3 kBumperRest{3.36f, 0.3f, 1};
inline constexpr Vec3 kGridShown{5.89f, -0.62f, 1};
inline constexpr Vec3 kNextShown{4.73f, -3, 1};
/// The gun's grip, in its own space: its tip "col" is at its origin.
inline constexpr Vec3 kGunGripCenter{1.1f, -0.62f, -0.14f};
inline constexpr Vec3 kGunGripSize{1.12f, 1.2f, 0.1f};

class FrontSide : public Component {
 public:
  static constexpr const char* kTypeName = "FrontSide";
  static void describe(TypeBuilder<FrontSide>& t);

  // Set in the scene.
  ObjectId openBonnent;      // the open bonnet, shown once the bonnet is tapped
  ObjectId closeBonnet;      // the closed bonnet, hidden then and shown again at the end
  ObjectId engineColliders;  // the welding spots "col1" and "col2"

  int enginePartsCount = 0;  // engine parts brought into the panel (1 .. 4)
  ObjectId wrench_;          // the wrench swinging on its bolt
  int finalEngine = 0;       // taps on the finished engine (1 .. 2)
  int gridItemCount = 0;     // item buttons lit in turn (1 .. 5)
  int enginePartCount = 0;   // bay parts handed to the player (1 .. 8)
  int wireCount = 0;         // taps on item 4
  int clipCount = 0;         // clips brought in; 4 brings the bumper
  int lightsCount = 0;       // taps on item 5

  void start() override;

  // Tap buttons.
  void tapBonnet();
  void tapEngine();
  void tapFinalEngine();
  /// The welding gun (1) or the wrench (2) is asked for.
  void tapBtnTools(int num);
  /// Item button NUM (1 .. 5) brings its part into the bay.
  void gridBtns(int num);
  void next();

  // Called by the handle and the welding spots when something is in place.
  /// Engine part 1 is in the panel.
  void showNextPart();
  /// Engine part 2 or 3 is in: the welding gun's button comes.
  void showGun();
  /// A welding spot is welded: the gun leaves and the next engine part comes.
  void firstSpotDone();
  /// Engine part 4 is in: the wrench's button comes.
  void showNextBtn();
  /// The wrench is on its bolt: it turns and swings for a moment.
  void rotateWrench(SceneObject& wrench);
  /// After the first wrench turn the panel leaves; after the second, and after each clip, the
  /// next clip or the bumper comes.
  void popupOut();
  /// Lights the next item button.
  void gridItems();
  /// Part 4 is in: item 4 lights again for part 5.
  void wireBtnActive();
  /// Part 5 is in: part 6 comes by itself.
  void showMotor();
  /// Part 6 is in: the wrench comes for its second turn.
  void showWrench();
  /// Part 7 is in: item 5 lights again; part 8 is in: the stage ends.
  void item5btn();

  // Steps the choreography chains.
  void stopWrench();

 private:
  SceneObject* named(std::string_view name) const;
  void hook1Btn();
  void showPart1();
  void dragParts();
  void btnActive();
  void dragWelder();
  void btn2Active();
  void dragWrench();
  void showFinalEngine();
  void hookBtn();
  void finalHookOut();
  void showGrid();
  void dragEngineParts();
  void dragClips();
  void dragBumper();
  void endStage();
  /// Switches ITEM on and starts its glow; AGAIN first flattens it, as on its second lighting.
  void lightItem(SceneObject* item, bool again);
  /// Gives PART the stage's handle and starts its throb down to THROB over SECONDS.
  void handOver(SceneObject* part, Vec3 throb, float seconds);
};

}  // namespace cw
