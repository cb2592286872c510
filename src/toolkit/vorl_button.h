// The tap button behind every tool, grid, item, arrow and "next" button of the stages. A touch
// that begins on the button (or the mouse going down on it), with nothing in front of it, starts
// a press that follows that one finger until it lifts: the button swells while the finger is on
// it, swaps its frames, plays its sounds, and sends its press and release operations by name to
// its target object, with its number when that is not 0. Sliding off and back on is followed;
// only a release over the button is a tap. A press is handled at a time; other fingers are
// ignored until it ends. The scaling and the pressed frame's stay run on real time. Stages
// switch buttons on and off by enabling the component; a press still held when its button was
// switched off ends as though the finger had slid off, so a tap never reaches a stage twice.
#pragma once

#include <optional>
#include <string>

#include "platform/component.h"
#include "platform/math.h"
#include "platform/timers.h"
#include "toolkit/event_list.h"

namespace cw {

class Camera;
class SpriteRenderer;

class VorlButton : public Component {
 public:
  static constexpr const char* kTypeName = "VorlButton";
  static void describe(TypeBuilder<VorlButton>& t);

  /// The camera of the touch ray; when empty, found at start: up the parents, else the main one.
  ObjectId viewCamera;
  /// Passed with the messages; 0 sends them without a number.
  int ObjectNumber = 0;
  // Frames by name in the sprite's frames ("" leaves the frame alone), resolved to indices.
  std::string buttonDownSprite;
  std::string buttonUpSprite;
  std::string buttonPressedSprite;
  int buttonDownSpriteId = -1;
  int buttonUpSpriteId = -1;
  int buttonPressedSpriteId = -1;
  AudioClip buttonDownSound;
  AudioClip buttonUpSound;
  AudioClip buttonPressedSound;
  ObjectId targetObject;
  /// Operation sent on press; "" sends nothing.
  std::string TouchDown;
  /// Operation sent on a completed tap; "" sends nothing. Stages may change it while playing.
  std::string TouchUp;
  /// A completed tap, after ButtonUpEvent.
  EventList<VorlButton&> ButtonPressedEvent;
  /// Every frame the finger is held over the button.
  EventList<> ButtonAutoFireEvent;
  /// The press, and the finger sliding back on.
  EventList<> ButtonDownEvent;
  /// The finger sliding off, and a completed tap.
  EventList<> ButtonUpEvent;
  /// True while a press is handled; no other press starts meanwhile.
  bool buttonDown = false;
  /// Scale factor while held; 1 does no scaling.
  float targetScale = 1.1f;
  /// Seconds of the swell and of the shrink back.
  float scaleTime = 0.05f;
  /// Real seconds the pressed frame stays after a tap.
  float pressedWaitTime = 0.3f;

  /// Finds the camera, resolves the frames, and adds a shallow box collider and an audio
  /// source when the button has none.
  void start() override;
  /// Looks for a touch (or mouse press) beginning on the button.
  void update() override;

  /// Resolves the three frame names into their indices, -1 for "" or an unknown name.
  void UpdateSpriteIds();
  /// Plays CLIP once on the button's audio source when both exist.
  void PlaySound(const AudioClip& clip);

 private:
  SpriteRenderer* sprite() const;
  Camera* camera() const;
  /// Whether a press at SCREEN lands on this button, with no other collider in front of it.
  bool pressLandsHere(Vec2 screen) const;
  /// Whether the ray through SCREEN hits this button's collider at any distance.
  bool isOver(Vec2 screen) const;
  /// Where the pressing finger is while it stays down; nullopt once it lifts.
  std::optional<Vec2> heldAt(int finger) const;
  /// One frame of a swell or shrink from A to B times the default scale, begun at real time
  /// START; true when it has arrived.
  bool scaleStep(Vec3 defaultScale, float a, float b, double start);
  void showFrame(int id);
  void sendToTarget(const std::string& operation);
  Sequence press(int finger);
};

}  // namespace cw
