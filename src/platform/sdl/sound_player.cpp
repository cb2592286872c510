/*
 * Plays named clips on mixer channels split in two: 0 to 23 serve voices, 24 to 31 take one-shots.
 * Both play calls go through clip(), which loads a sound on first use and returns the cached entry
 * afterwards. A chunk is loaded only when the device is open, so the null chunk test is also what
 * makes playback do nothing on a silent run.
 */
#include "platform/sdl/sound_player.h"

#include <SDL.h>

#include <algorithm>

#include "platform/audio.h"
#include "platform/log.h"
#include "platform/resources.h"

namespace cw {

namespace {

// A stage holds a few dozen sources, and only a handful sound at any moment.
constexpr int kVoiceChannels = 24;
constexpr int kOneShotGroup = 1;

// Clamps, then rounds to the nearest step of the mixer's 0 to 128: 0.7 gives 89.6 + 0.5, so 90.
// The clamp matters below zero too, since Mix_Volume takes a negative value as a query.
int mixVolume(float volume) {
  return static_cast<int>(std::clamp(volume, 0.0f, 1.0f) * MIX_MAX_VOLUME + 0.5f);
}

}  // namespace

SoundPlayer::SoundPlayer(Resources& resources, Log& log, bool mute)
    : resources_(resources), log_(log) {
  if (mute) return;
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    log_.info(std::string("no audio device (") + SDL_GetError() + "): the game runs silent");
    return;
  }
  // Separate from open_ because the subsystem can start and the device still fail to open; the
  // destructor then shuts down only the subsystem.
  audioStarted_ = true;
  if (Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
    log_.info(std::string("no audio device (") + Mix_GetError() + "): the game runs silent");
    return;
  }
  Mix_Init(MIX_INIT_OGG);
  open_ = true;
  Mix_AllocateChannels(kVoiceChannels + kOneShotChannels);
  // Reserved channels are never picked for "any free channel", so voices keep theirs.
  Mix_ReserveChannels(kVoiceChannels);
  Mix_GroupChannels(kVoiceChannels, kVoiceChannels + kOneShotChannels - 1, kOneShotGroup);
  channelVoice_.assign(kVoiceChannels, 0);
  channelStart_.assign(kVoiceChannels, 0);
}

SoundPlayer::~SoundPlayer() {
  if (open_) {
    Mix_HaltChannel(-1);
    for (auto& [name, c] : clips_) {
      if (c.chunk) Mix_FreeChunk(c.chunk);
    }
    Mix_CloseAudio();
    Mix_Quit();
  }
  if (audioStarted_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

SoundPlayer::Clip& SoundPlayer::clip(const std::string& name) {
  auto [it, inserted] = clips_.try_emplace(name);
  Clip& c = it->second;
  // A failed lookup or decode stays cached with a null chunk and a length of 1 second, so it is
  // tried only once.
  if (!inserted) return c;
  const std::filesystem::path file = resources_.soundFile(name);  // logs a missing clip
  if (file.empty()) return c;
  if (!open_) {
    c.seconds = soundFileSeconds(file);
    return c;
  }
  c.chunk = Mix_LoadWAV(file.string().c_str());
  if (!c.chunk) {
    log_.error("sound '" + name + "': cannot decode " + file.string() + ": " + Mix_GetError());
    return c;
  }
  int frequency = 0, channels = 0;
  Uint16 format = 0;
  Mix_QuerySpec(&frequency, &format, &channels);
  // Mix_LoadWAV converts to the device's format, so that gives the length: 16-bit stereo at 44100
  // Hz takes 4 * 44100 = 176400 bytes a second, and 88200 bytes last 0.5 s.
  const int frameBytes = SDL_AUDIO_BITSIZE(format) / 8 * channels;
  if (frameBytes > 0 && frequency > 0) {
    c.seconds = static_cast<float>(c.chunk->alen) / static_cast<float>(frameBytes * frequency);
  }
  return c;
}

int SoundPlayer::voiceChannel(std::uint32_t voice) {
  for (int ch = 0; ch < kVoiceChannels; ++ch) {
    if (channelVoice_[static_cast<std::size_t>(ch)] == voice) return ch;
  }
  // A voice whose clip ended stays in channelVoice_ until its channel is reused, so the mixer is
  // asked which channels are free.
  for (int ch = 0; ch < kVoiceChannels; ++ch) {
    if (!Mix_Playing(ch)) return ch;
  }
  // Every channel sounds: the voice that started longest ago gives way.
  return static_cast<int>(std::min_element(channelStart_.begin(), channelStart_.end()) -
                          channelStart_.begin());
}

void SoundPlayer::playVoice(std::uint32_t voice, const AudioClip& clipName, bool loop,
                            float volume) {
  stopVoice(voice);
  if (clipName.empty()) return;
  const Clip& c = clip(clipName.name);
  if (!c.chunk) return;
  const int ch = voiceChannel(voice);
  Mix_Volume(ch, mixVolume(volume));
  if (Mix_PlayChannel(ch, c.chunk, loop ? -1 : 0) < 0) return;
  channelVoice_[static_cast<std::size_t>(ch)] = voice;
  channelStart_[static_cast<std::size_t>(ch)] = ++starts_;
}

void SoundPlayer::stopVoice(std::uint32_t voice) {
  // Without a device channelVoice_ is empty and must not be indexed.
  if (!open_) return;
  for (int ch = 0; ch < kVoiceChannels; ++ch) {
    if (channelVoice_[static_cast<std::size_t>(ch)] != voice) continue;
    Mix_HaltChannel(ch);
    channelVoice_[static_cast<std::size_t>(ch)] = 0;
  }
}

void SoundPlayer::playOneShot(const AudioClip& clipName, float volume) {
  if (clipName.empty()) return;
  Clip& c = clip(clipName.name);
  if (!c.chunk) return;
  // Within a frame and a half of its own start: the same sound, so one channel, louder.
  constexpr std::uint64_t kTogetherMs = 25;
  const std::uint64_t now = SDL_GetTicks64();
  // The channel may have passed to another clip since, hence the chunk test. Joining leaves
  // oneShotStart alone: of requests at 0, 10, 20 and 30 ms, the middle two join and the last
  // starts a new copy.
  if (c.oneShotChannel >= 0 && now - c.oneShotStart < kTogetherMs &&
      Mix_Playing(c.oneShotChannel) && Mix_GetChunk(c.oneShotChannel) == c.chunk) {
    const int louder = std::max(Mix_Volume(c.oneShotChannel, -1), mixVolume(volume));
    Mix_Volume(c.oneShotChannel, louder);
    return;
  }
  int ch = Mix_GroupAvailable(kOneShotGroup);
  if (ch < 0) ch = Mix_GroupOldest(kOneShotGroup);
  if (ch < 0) return;
  Mix_Volume(ch, mixVolume(volume));
  if (Mix_PlayChannel(ch, c.chunk, 0) < 0) return;
  c.oneShotChannel = ch;
  c.oneShotStart = now;
}

float SoundPlayer::clipLength(const AudioClip& clipName) {
  if (clipName.empty()) return 1;
  return clip(clipName.name).seconds;
}

}  // namespace cw
