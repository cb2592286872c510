// The sound services: SoundManager plays one-shot effects and one loop at a time for the scene
// it belongs to (every scene that makes sounds holds one, with its clips); BgSoundController
// keeps the menu's music object alive through scene loads; SoundController starts and stops
// the audio source of an object named by the caller.
#pragma once

#include <string_view>
#include <vector>

#include "platform/audio.h"
#include "platform/component.h"

namespace cw {

class World;

class SoundManager : public Component {
 public:
  static constexpr const char* kTypeName = "SoundManager";
  static void describe(TypeBuilder<SoundManager>& t);

  /// The manager of the current scene; empty in a scene without one.
  static SoundManager* instance;

  ObjectId effectSource;  // object whose audio source plays the one-shots
  ObjectId loopSource;    // object whose audio source plays the loop
  AudioClip robotSound, whistleSound, machineSound, sparkSound, wrenchSound, hammerSound, hitSound;
  std::vector<AudioClip> arrayOfCheerUps, arrayRandomSounds, arraybuttonSounds;

  void awake() override;
  void onDestroy() override;

  /// Plays X once on the effect source, on top of what it already plays.
  void PlayEffect(const AudioClip& x);
  /// Makes X the loop and starts it from its beginning, replacing a running loop at once.
  void PlayLoop(const AudioClip& x);
  /// Stops the loop and clears its clip.
  void StopLoop();
  /// Plays a random clip of CLIPS; an empty list plays nothing and logs an error.
  void PlayRandom(const std::vector<AudioClip>& clips);
  /// Whether the loop source is playing X now.
  bool IsLooping(const AudioClip& x) const;

  // What the stages call, naming themselves as CALLER: the current scene's manager plays, or
  // an error line names the caller when the scene has none.
  static void Effect(const Component& caller, AudioClip SoundManager::*clip);
  static void Loop(const Component& caller, AudioClip SoundManager::*clip);
  static void EndLoop(const Component& caller);
  static void RandomEffect(const Component& caller, std::vector<AudioClip> SoundManager::*clips);

 private:
  AudioSource* source(ObjectId id, const char* role) const;
};

class BgSoundController : public Component {
 public:
  static constexpr const char* kTypeName = "BgSoundController";
  static void describe(TypeBuilder<BgSoundController>&) {}

  static BgSoundController* Instance() { return instance; }

  /// A second copy (the menu entered again) destroys its own object; the first is kept.
  void awake() override;
  void onDestroy() override;

 private:
  static BgSoundController* instance;
};

class SoundController {
 public:
  /// The one SoundController, made on first use; it belongs to no scene object.
  static SoundController& Inst();

  /// Starts the audio source of object SName unless it is playing already.
  void SoundPlaying(World& world, std::string_view SName);
  /// Stops the audio source of object SName if it is playing.
  void SoundStop(World& world, std::string_view SName);

 private:
  SoundController() = default;
};

}  // namespace cw
