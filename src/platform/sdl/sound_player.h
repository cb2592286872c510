// Sound through SDL2_mixer. Each audio source (a voice) plays on a channel of its own, taken
// when it starts and kept while it sounds, so playing it again restarts it and stopping it
// stops only it; one-shots overlap on a separate, capped set of channels, and when all of them
// are busy the oldest gives way. A one-shot of a clip that started within the last few
// milliseconds joins it (at the louder of the two volumes) instead of starting a copy: copies
// started together sound as one, only louder, and several clip. Clips (content/sounds/NAME.wav or
// .ogg) are decoded once and kept. A missing clip logs one error line and plays silent. Without a
// device (there is none on a build machine; --mute never opens one) everything is silent, but clip
// lengths are still read from the files so the game times its sounds the same way. Main thread.
#pragma once

#include <SDL_mixer.h>

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/component.h"

namespace cw {

class Log;
class Resources;

class SoundPlayer {
 public:
  /// Opens the audio device unless MUTE; failing to open it logs one info line.
  SoundPlayer(Resources& resources, Log& log, bool mute);
  SoundPlayer(const SoundPlayer&) = delete;
  SoundPlayer& operator=(const SoundPlayer&) = delete;
  ~SoundPlayer();

  bool hasDevice() const { return open_; }
  void playVoice(std::uint32_t voice, const AudioClip& clip, bool loop, float volume);
  void stopVoice(std::uint32_t voice);
  void playOneShot(const AudioClip& clip, float volume);
  /// Seconds; 1 when the clip is missing or its length cannot be read.
  float clipLength(const AudioClip& clip);
  /// How many one-shots can sound at once.
  static constexpr int kOneShotChannels = 8;

 private:
  struct Clip {
    Mix_Chunk* chunk = nullptr;
    float seconds = 1;
    int oneShotChannel = -1;  // where it last started as a one-shot, and when (SDL ticks)
    std::uint64_t oneShotStart = 0;
  };
  Clip& clip(const std::string& name);
  int voiceChannel(std::uint32_t voice);

  Resources& resources_;
  Log& log_;
  bool open_ = false;
  bool audioStarted_ = false;
  std::unordered_map<std::string, Clip> clips_;
  std::vector<std::uint32_t> channelVoice_;  // the voice each voice channel serves; 0 for none
  std::vector<std::uint64_t> channelStart_;  // when it started, to find the oldest
  std::uint64_t starts_ = 0;
};

}  // namespace cw
