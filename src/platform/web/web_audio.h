// Sound in the browser through WebAudio, behind the web backend's audio calls. Every clip in
// the content's sounds folder (Ogg Vorbis in the data package) is decoded in the background as
// the game starts, so it is ready by the first tap; lengths come from the files' headers, so the
// game times its sounds at once and the same way as on the desktop. A voice is one buffer source
// that playing again restarts; one-shots overlap up to a cap and the oldest gives way, and a
// one-shot of a clip that started a moment ago joins it at the louder volume (as on the desktop).
//
// A browser plays nothing before the page is first touched, clicked or typed on: the first such
// gesture starts the sound. Until then the loops asked for (the menu's music) wait and start with
// it, while one-shots and short clips are dropped rather than heard all at once later. When the
// browser has no WebAudio, or will not start it, one log line says so and the game runs silent.
// A hidden page pauses the sound; a muted run (?mute) makes none, with the same clip lengths.
// Main thread only.
#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>

#include "platform/component.h"

namespace cw {

class Log;
class Resources;

class WebAudio {
 public:
  WebAudio(Resources& resources, Log& log, bool mute);
  WebAudio(const WebAudio&) = delete;
  WebAudio& operator=(const WebAudio&) = delete;
  ~WebAudio();

  void playVoice(std::uint32_t voice, const AudioClip& clip, bool loop, float volume);
  void stopVoice(std::uint32_t voice);
  void playOneShot(const AudioClip& clip, float volume);
  /// Seconds; 1 when the clip is missing or its length cannot be read.
  float clipLength(const AudioClip& clip);
  /// Logs what went wrong in the page since the last call (a sound that would not start or
  /// decode); called once a frame.
  void reportProblems();
  /// How many one-shots can sound at once.
  static constexpr int kOneShotVoices = 8;

 private:
  /// The clip's file in the page's file system, decoding it if it was not yet; "" when missing.
  std::string file(const AudioClip& clip);

  Resources& resources_;
  Log& log_;
  std::unordered_map<std::string, float> lengths_;
};

}  // namespace cw
