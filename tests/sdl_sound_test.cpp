// Sound through SDL2_mixer on SDL's dummy driver (these machines have no audio device): voices
// that restart and stop alone, one-shots that overlap up to their cap, missing clips, clip
// lengths with and without a device, and --mute, which never opens one.
#include <SDL.h>
#include <SDL_mixer.h>
#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/headless/headless_game.h"
#include "platform/log.h"
#include "platform/resources.h"
#include "platform/sdl/sound_player.h"

namespace cw {
namespace {

namespace fs = std::filesystem;

// A mono 16-bit clip of SECONDS of a soft tone.
void writeWav(const fs::path& file, float seconds, int rate = 22050) {
  const auto frames = static_cast<std::uint32_t>(seconds * static_cast<float>(rate));
  std::vector<std::int16_t> samples(frames);
  for (std::uint32_t i = 0; i < frames; ++i)
    samples[i] = static_cast<std::int16_t>((i % 50) * 100);
  std::ofstream out(file, std::ios::binary);
  auto u32 = [&](std::uint32_t v) { out.write(reinterpret_cast<const char*>(&v), 4); };
  auto u16 = [&](std::uint16_t v) { out.write(reinterpret_cast<const char*>(&v), 2); };
  const std::uint32_t bytes = frames * 2;
  out.write("RIFF", 4);
  u32(36 + bytes);
  out.write("WAVEfmt ", 8);
  u32(16);
  u16(1);  // PCM
  u16(1);  // mono
  u32(static_cast<std::uint32_t>(rate));
  u32(static_cast<std::uint32_t>(rate) * 2);
  u16(2);
  u16(16);
  out.write("data", 4);
  u32(bytes);
  out.write(reinterpret_cast<const char*>(samples.data()), bytes);
}

class SdlSoundTest : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    std::string pattern = (fs::temp_directory_path() / "carworks-sounds-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    content_ = pattern;
    fs::create_directories(content_ / "sounds");
    writeWav(content_ / "sounds" / "tick.wav", 0.5f);
    writeWav(content_ / "sounds" / "hum.wav", 2.0f);
    log_.setCapture(true);
    log_.setEcho(false, false);
  }
  void TearDown() override {
    unsetenv("SDL_AUDIODRIVER");
    fs::remove_all(content_);
  }

  int errorLinesWith(const std::string& text) const {
    int n = 0;
    for (const LogLine& line : log_.captured()) {
      n += line.level == LogLevel::Error && line.text.find(text) != std::string::npos;
    }
    return n;
  }

  fs::path content_;
  Log log_;
  Resources resources_{fs::path(), log_};
};

TEST_F(SdlSoundTest, VoicesRestartAndStopAloneWhileOneShotsOverlapUpToTheCap) {
  resources_.setContentDir(content_);
  SoundPlayer sound(resources_, log_, false);
  ASSERT_TRUE(sound.hasDevice());
  sound.playVoice(1, {"hum"}, true, 1);
  sound.playVoice(2, {"hum"}, true, 0.5f);
  EXPECT_EQ(Mix_Playing(-1), 2);
  sound.playVoice(1, {"hum"}, true, 1);  // a restart, not a second sound
  EXPECT_EQ(Mix_Playing(-1), 2);
  sound.stopVoice(1);
  EXPECT_EQ(Mix_Playing(-1), 1);
  sound.playVoice(2, {"tick"}, false, 1);  // a new clip replaces the voice's loop at once
  EXPECT_EQ(Mix_Playing(-1), 1);

  // A tick every 30 ms (each lasts 0.5 s), so each is a sound of its own.
  for (int i = 0; i < SoundPlayer::kOneShotChannels + 4; ++i) {
    sound.playOneShot({"tick"}, 1);
    SDL_Delay(30);
  }
  EXPECT_EQ(Mix_Playing(-1), 1 + SoundPlayer::kOneShotChannels);
  sound.stopVoice(2);
  EXPECT_EQ(Mix_Playing(-1), SoundPlayer::kOneShotChannels) << "one-shots are nobody's voice";
}

// Six cheers from six buttons in one frame, of two clips: two sounds, each as loud as the
// loudest of its copies, not six piled up into clipping.
TEST_F(SdlSoundTest, CopiesOfAClipStartedTogetherSoundAsOneAtTheLoudestVolume) {
  resources_.setContentDir(content_);
  SoundPlayer sound(resources_, log_, false);
  ASSERT_TRUE(sound.hasDevice());
  for (float volume : {0.3f, 1.0f, 0.5f}) {
    sound.playOneShot({"tick"}, volume);
    sound.playOneShot({"hum"}, volume / 2);
  }
  EXPECT_EQ(Mix_Playing(-1), 2);
  std::vector<int> volumes;
  for (int ch = 0; ch < Mix_AllocateChannels(-1); ++ch) {
    if (Mix_Playing(ch)) volumes.push_back(Mix_Volume(ch, -1));
  }
  std::sort(volumes.begin(), volumes.end());
  EXPECT_EQ(volumes, (std::vector<int>{MIX_MAX_VOLUME / 2, MIX_MAX_VOLUME}));
}

TEST_F(SdlSoundTest, MissingClipLogsOnceAndIsSilent) {
  resources_.setContentDir(content_);
  SoundPlayer sound(resources_, log_, false);
  sound.playVoice(3, {"nothing/here"}, false, 1);
  sound.playVoice(3, {"nothing/here"}, false, 1);
  sound.playOneShot({"nothing/here"}, 1);
  EXPECT_EQ(Mix_Playing(-1), 0);
  EXPECT_EQ(errorLinesWith("nothing/here"), 1);
  EXPECT_FLOAT_EQ(sound.clipLength({"nothing/here"}), 1);
}

TEST_F(SdlSoundTest, ClipLengthsComeFromTheFilesWithOrWithoutADevice) {
  resources_.setContentDir(content_);
  {
    SoundPlayer sound(resources_, log_, false);
    ASSERT_TRUE(sound.hasDevice());
    EXPECT_NEAR(sound.clipLength({"tick"}), 0.5f, 0.01f);
    EXPECT_NEAR(sound.clipLength({"hum"}), 2.0f, 0.01f);
  }
  SoundPlayer muted(resources_, log_, true);
  EXPECT_FALSE(muted.hasDevice());
  EXPECT_EQ(SDL_WasInit(SDL_INIT_AUDIO), 0u) << "--mute never opens the device";
  EXPECT_NEAR(muted.clipLength({"tick"}), 0.5f, 0.01f);
  muted.playVoice(1, {"tick"}, true, 1);
  muted.playOneShot({"tick"}, 1);
  muted.stopVoice(1);
}

TEST_F(SdlSoundTest, NoDeviceSaysSoOnceAndRunsSilent) {
  setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
  resources_.setContentDir(content_);
  SoundPlayer sound(resources_, log_, false);
  EXPECT_FALSE(sound.hasDevice());
  int infoLines = 0;
  for (const LogLine& line : log_.captured()) {
    infoLines += line.level == LogLevel::Info && line.text.find("no audio device") == 0;
  }
  EXPECT_EQ(infoLines, 1);
  EXPECT_EQ(log_.captured().size(), 1u);
  sound.playVoice(1, {"tick"}, false, 1);
  EXPECT_NEAR(sound.clipLength({"tick"}), 0.5f, 0.01f);
}

// The content folder's own clips first, then the sounds the build made beside the program: the
// desktop's player and the headless backend ask the one same place.
TEST_F(SdlSoundTest, BothBackendsFindAClipInTheContentFirstThenInTheBuiltSounds) {
  const fs::path built = content_ / "built";
  fs::create_directories(built / "sounds");
  writeWav(built / "sounds" / "tick.wav", 1.5f);
  writeWav(built / "sounds" / "buzz.wav", 0.25f);
  resources_.setContentDir(content_);
  resources_.setBuiltContentDir(built);
  SoundPlayer desktop(resources_, log_, true);
  HeadlessGameOptions options;
  options.contentDir = content_;
  options.builtContentDir = built;
  HeadlessGame headless(options);
  const struct {
    const char* clip;
    float seconds;
  } cases[] = {{"tick", 0.5f}, {"buzz", 0.25f}, {"nothing", 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.clip);
    EXPECT_NEAR(desktop.clipLength({c.clip}), c.seconds, 0.01f);
    EXPECT_NEAR(headless.backend().clipLength({c.clip}), c.seconds, 0.01f);
  }
  const std::string missing = "sound 'nothing': no such clip under " +
                              (content_ / "sounds").string() + " or " + (built / "sounds").string();
  EXPECT_EQ(errorLinesWith(missing), 1);
  EXPECT_TRUE(headless.log().contains(missing));
}

}  // namespace
}  // namespace cw
