// An audio source: one clip that plays from its start, loops or not, plus one-shots that
// overlap. The backend makes the sound; the source keeps whether it is playing, so the game can
// ask without a device, timed by the clip's length, which every backend reads from the file.
#pragma once

#include <cstdint>
#include <filesystem>

#include "platform/component.h"

namespace cw {

class AudioSource : public Component {
 public:
  static constexpr const char* kTypeName = "AudioSource";
  static void describe(TypeBuilder<AudioSource>& t);

  AudioClip clip;
  bool loop = false;
  bool playOnAwake = false;
  float volume = 1;

  void awake() override;
  void onDestroy() override;
  /// Plays the clip from its beginning, restarting it when it plays already; no clip, no sound.
  void play();
  void stop();
  /// An effect on top of whatever this source plays.
  void playOneShot(const AudioClip& effect, float volumeScale = 1);
  bool isPlaying() const;
  std::uint32_t voice() const { return voice_; }

 private:
  std::uint32_t voice_ = 0;
  bool playing_ = false;
  double startTime_ = 0;
  float length_ = 0;
};

/// The length in seconds of the clip in FILE, a PCM WAV or an Ogg Vorbis file, read from its
/// headers without decoding it; 1 when the file is missing or neither.
float soundFileSeconds(const std::filesystem::path& file);

}  // namespace cw
