// BackSide, the controller of the back side stage (scene 5), on the object "BackSide". The car's
// rear slides in and three tool buttons drop into a column: the child glues five spots with the
// tube, fixes five clips, picks a bumper on a side panel and drags it on, hammers it with the
// rubber hammer, drags on the two lights of the bumper's style and picks a spoiler; then "next"
// slides in (on some runs after the rating box) and leads to the front side. Every step is
// started by a tween's arrival, a timed call, a tap button or the parts' handle backside_drag,
// which calls in through the object "BackSide"; nothing runs per frame.
#pragma once

#include <string_view>

#include "platform/component.h"

namespace cw {

class SceneObject;

inline constexpr int kGlueSpots = 5;
inline constexpr int kBackSideClips = 5;
inline constexpr int kBumpers = 5;
inline constexpr int kSpoilers = 5;

class BackSide : public Component {
 public:
  static constexpr const char* kTypeName = "BackSide";
  static void describe(TypeBuilder<BackSide>& t);

  /// The rating box, set in the scene.
  ObjectId rateUsBox;

  int btnCount = 0;        // tool buttons lit so far by activeBtns
  ObjectId Glue;           // the tube on its spot, between pasteGlue and stopGlue
  int clipCount = 0;       // clips brought in, 1 .. 5
  int clipCountCheck = 0;  // clips fixed
  int lightCount = 0;      // lights handed over; 3 ends the light phase
  /// Whether this visit has run its rating check: a second spoiler tap must not count again.
  bool ratingChecked = false;

  void start() override;

  // The intro and the tool buttons.
  void Btns();
  /// Lights the next tool button: "btn1" after the intro, "btn2" after the fifth glue spot.
  void activeBtns();
  /// A tool button: 1 brings the glue tube, 2 the next clip, 3 the hammer.
  void toolBtns(int num);

  // Glue spots.
  void dragGlue();
  /// The tube is on the open spot: it sweeps along it for a second.
  void pasteGlue(SceneObject& glue);
  void stopGlue();
  void glueBtnActive();

  // Clips.
  void dragClip();
  /// A clip is fixed: the next one, or after the fifth the bumper panel.
  void showNextPart();

  // Bumper and hammer.
  void bumperBtns();
  /// The bumper NUM is chosen: its picture, its lights' pictures and places, and it comes in.
  void gridBtns(int num);
  void dragBumper();
  void showHammerBtn();
  void draghammer();
  /// The hammer is on the bumper: it knocks for a second and a half.
  void hammering(SceneObject& hammer);
  void stopHammering();
  void gridOut();
  void BtnsOut();
  void newGrid();

  // Lights and spoiler.
  /// Lights only the light style of the chosen bumper.
  void grid2Btns();
  void grid_2Btns(int num);
  void dragLight();
  void nextLight();
  void grid3Btns();
  void spoilerBtns(int num);
  /// Counts this completion and shows the rating box on odd counts, online.
  void showRateUs();
  void next();

 private:
  SceneObject* named(std::string_view name) const;
  void ratingCheck();
  /// "next" on or off.
  void nextEnabled(bool on);
};

/// The rating counter after one more completion: a negative stored value counts as 0, and
/// after the largest value the count goes on at 2, so an even count still follows an odd one.
int nextRatingCount(int stored);

}  // namespace cw
