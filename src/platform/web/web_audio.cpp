#include "platform/web/web_audio.h"

#include <emscripten.h>

#include <cstdlib>
#include <filesystem>
#include <string_view>
#include <system_error>

#include "platform/audio.h"
#include "platform/log.h"
#include "platform/resources.h"

// The page's side, Module.cwAudio: the context, the decoded clips by file (null while decoding,
// false when they cannot be), the voices by id, the one-shots sounding, how many sounds started
// (per file too; the browser test reads them) and the lines for the game's log ("!" before an
// error's).
// clang-format off
EM_JS(void, cw_web_audio_start, (int oneShotVoices, int mute), {
  const audio = Module.cwAudio = {
    context: null, unlocked: false, clips: {}, lengths: {}, voices: {}, shots: [],
    started: 0, plays: {}, problems: [], startProblemTold: false,
  };
  if (mute) return;
  const Context = window.AudioContext || window.webkitAudioContext;
  try {
    if (!Context) throw new Error("this browser has no WebAudio");
    audio.context = new Context();
  } catch (error) {
    audio.problems.push("web: no sound (" + error.message + "): the game runs silent");
    return;
  }
  const context = audio.context;

  const sound = (path, loop, volume) => {
    const source = context.createBufferSource();
    source.buffer = audio.clips[path];
    source.loop = loop;
    const gain = context.createGain();
    gain.gain.value = Math.min(Math.max(volume, 0), 1);
    source.connect(gain).connect(context.destination);
    source.volume = gain.gain;
    source.start();
    audio.started++;
    audio.plays[path] = (audio.plays[path] || 0) + 1;
    return source;
  };
  // A voice starts once the sound is unlocked and its clip decoded; only a loop may start late.
  const startVoice = (id, voice) => {
    if (!audio.unlocked || !audio.clips[voice.path]) return;
    if (!voice.loop && performance.now() - voice.asked > 300) {
      delete audio.voices[id];
      return;
    }
    voice.source = sound(voice.path, voice.loop, voice.volume);
    voice.source.onended = () => { if (audio.voices[id] === voice) delete audio.voices[id]; };
  };
  const startWaitingVoices = () => {
    for (const id in audio.voices) {
      if (!audio.voices[id].source) startVoice(id, audio.voices[id]);
    }
  };

  audio.load = (path) => {
    if (path in audio.clips) return;
    audio.clips[path] = null;
    // decodeAudioData takes the bytes' buffer away: readFile gives a copy of the file's own.
    context.decodeAudioData(FS.readFile(path).buffer).then((buffer) => {
      audio.clips[path] = buffer;
      startWaitingVoices();
    }, (error) => {
      audio.clips[path] = false;
      audio.problems.push("!web: cannot decode sound " + path + " (" + error.message + ")");
    });
  };
  audio.stop = (id) => {
    const voice = audio.voices[id];
    delete audio.voices[id];
    if (voice && voice.source) voice.source.stop();
  };
  audio.play = (id, path, loop, volume) => {
    audio.stop(id);
    const voice = { path: path, loop: loop, volume: volume, source: null, asked: performance.now() };
    audio.voices[id] = voice;
    startVoice(id, voice);
  };
  // Copies of a clip started together sound as one, only louder, and several clip: a one-shot
  // within a few milliseconds of the same clip's start joins it at the louder volume.
  audio.lastShots = {};
  audio.oneShot = (path, volume) => {
    if (!audio.unlocked || !audio.clips[path]) return;
    const last = audio.lastShots[path];
    if (last && performance.now() - last.at < 25 && audio.shots.includes(last.source)) {
      last.source.volume.value = Math.max(last.source.volume.value, Math.min(Math.max(volume, 0), 1));
      return;
    }
    if (audio.shots.length >= oneShotVoices) audio.shots.shift().stop();
    const source = sound(path, false, volume);
    audio.lastShots[path] = { source: source, at: performance.now() };
    audio.shots.push(source);
    source.onended = () => {
      const at = audio.shots.indexOf(source);
      if (at >= 0) audio.shots.splice(at, 1);
    };
  };

  // Sounds started from here on are heard as soon as the context runs, which resume() asks for.
  const gestures = ["pointerdown", "touchend", "mousedown", "keydown"];
  const unlock = () => {
    if (context.state === "closed") return;
    audio.unlocked = true;
    startWaitingVoices();
    context.resume().then(() => {
      if (context.state !== "running") return;
      gestures.forEach((name) => window.removeEventListener(name, unlock, true));
    }, (error) => {
      if (audio.startProblemTold) return;
      audio.startProblemTold = true;
      audio.problems.push("web: the browser would not start the sound (" + error.message +
                          "): the game runs silent");
    });
  };
  if (context.state === "running") {
    audio.unlocked = true;
  } else {
    gestures.forEach((name) => window.addEventListener(name, unlock, true));
  }
  document.addEventListener("visibilitychange", () => {
    if (context.state === "closed") return;
    if (document.hidden) context.suspend().catch(() => {});
    else if (audio.unlocked) context.resume().catch(() => {});
  });
});

EM_JS(void, cw_web_audio_load, (const char* path), {
  if (Module.cwAudio.load) Module.cwAudio.load(UTF8ToString(path));
});

EM_JS(void, cw_web_audio_play, (int voice, const char* path, int loop, double volume), {
  if (Module.cwAudio.play) Module.cwAudio.play(voice, UTF8ToString(path), loop !== 0, volume);
});

EM_JS(void, cw_web_audio_stop, (int voice), {
  if (Module.cwAudio.stop) Module.cwAudio.stop(voice);
});

EM_JS(void, cw_web_audio_one_shot, (const char* path, double volume), {
  if (Module.cwAudio.oneShot) Module.cwAudio.oneShot(UTF8ToString(path), volume);
});

// What the game was told a clip lasts, beside the decoded clip, for the browser test.
EM_JS(void, cw_web_audio_told_length, (const char* path, double seconds), {
  Module.cwAudio.lengths[UTF8ToString(path)] = seconds;
});

EM_JS(char*, cw_web_audio_problems, (), {
  const problems = Module.cwAudio.problems;
  if (problems.length === 0) return 0;
  Module.cwAudio.problems = [];
  return allocateUTF8(problems.join("\n"));
});

// The decoded clips and the counts stay for a look at the page after the run.
EM_JS(void, cw_web_audio_end, (), {
  const audio = Module.cwAudio;
  if (audio.context) audio.context.close();
  audio.voices = {};
  audio.shots = [];
});
// clang-format on

namespace cw {

WebAudio::WebAudio(Resources& resources, Log& log, bool mute) : resources_(resources), log_(log) {
  cw_web_audio_start(kOneShotVoices, mute ? 1 : 0);
  std::error_code ec;
  const std::filesystem::path sounds = resources_.contentDir() / "sounds";
  for (std::filesystem::recursive_directory_iterator it(sounds, ec), end; !ec && it != end;
       it.increment(ec)) {
    const std::filesystem::path& path = it->path();
    if (it->is_regular_file(ec) && (path.extension() == ".ogg" || path.extension() == ".wav"))
      cw_web_audio_load(path.c_str());
  }
  reportProblems();
}

WebAudio::~WebAudio() {
  cw_web_audio_end();
}

std::string WebAudio::file(const AudioClip& clip) {
  if (clip.empty()) return {};
  const std::string path = resources_.soundFile(clip.name).string();  // logs a missing clip
  if (!path.empty()) cw_web_audio_load(path.c_str());
  return path;
}

void WebAudio::playVoice(std::uint32_t voice, const AudioClip& clip, bool loop, float volume) {
  const std::string path = file(clip);
  if (path.empty()) {
    stopVoice(voice);
    return;
  }
  cw_web_audio_play(static_cast<int>(voice), path.c_str(), loop ? 1 : 0, volume);
}

void WebAudio::stopVoice(std::uint32_t voice) {
  cw_web_audio_stop(static_cast<int>(voice));
}

void WebAudio::playOneShot(const AudioClip& clip, float volume) {
  const std::string path = file(clip);
  if (!path.empty()) cw_web_audio_one_shot(path.c_str(), volume);
}

float WebAudio::clipLength(const AudioClip& clip) {
  if (clip.empty()) return 1;
  if (auto it = lengths_.find(clip.name); it != lengths_.end()) return it->second;
  const std::string path = file(clip);
  const float seconds = path.empty() ? 1.0f : soundFileSeconds(path);
  if (!path.empty()) cw_web_audio_told_length(path.c_str(), seconds);
  return lengths_[clip.name] = seconds;
}

void WebAudio::reportProblems() {
  char* text = cw_web_audio_problems();
  if (!text) return;
  const std::string problems(text);
  std::free(text);
  for (std::size_t at = 0; at < problems.size();) {
    std::size_t end = problems.find('\n', at);
    if (end == std::string::npos) end = problems.size();
    const std::string_view line = std::string_view(problems).substr(at, end - at);
    if (line.starts_with('!'))
      log_.error(line.substr(1));
    else
      log_.info(line);
    at = end + 1;
  }
}

}  // namespace cw
