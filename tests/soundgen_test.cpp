// The sound maker: a recipe becomes a plain PCM WAV of the length it asks for, loops join without
// a jump, a bad recipe gets one line naming the file and the sound (and a non-zero exit from the
// tool), the same recipe always gives the same bytes, and every clip the game plays has a recipe
// whose sound keeps our rules: no clipping, short effects, one loudness, loops without a click.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "soundgen/synth.h"
#include "test_support.h"

namespace cw::soundgen {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;
using test::slurp;

// -3 dBFS, where the recipes put their peak unless they ask for another.
const int kDefaultPeak = static_cast<int>(std::lround(std::pow(10.0, -3.0 / 20) * 32767));

std::uint32_t u16At(const std::string& b, std::size_t at) {
  return static_cast<std::uint8_t>(b[at]) | static_cast<std::uint8_t>(b[at + 1]) << 8;
}

std::uint32_t u32At(const std::string& b, std::size_t at) {
  return u16At(b, at) | u16At(b, at + 2) << 16;
}

int peakOf(const Sound& s) {
  int peak = 0;
  for (std::int16_t x : s.samples)
    peak = std::max(peak, std::abs(static_cast<int>(x)));
  return peak;
}

// The largest step between neighbouring samples inside the clip.
int largestStep(const Sound& s) {
  int step = 0;
  for (std::size_t i = 1; i < s.samples.size(); ++i) {
    step = std::max(step, std::abs(s.samples[i] - s.samples[i - 1]));
  }
  return step;
}

// The step a loop takes from its last sample back to its first.
int joinStep(const Sound& s) {
  return std::abs(s.samples.front() - s.samples.back());
}

// The largest step between neighbouring samples within SECONDS either side of a loop's seam: a
// join step above it stands out of the sound around it, a click.
int largestStepNearTheSeam(const Sound& s, double seconds) {
  const std::size_t n = s.samples.size();
  const std::size_t reach = std::min(n - 1, static_cast<std::size_t>(seconds * s.rate));
  int step = 0;
  for (std::size_t i = 1; i <= reach; ++i) {
    step = std::max(step, std::abs(s.samples[i] - s.samples[i - 1]));
    step = std::max(step, std::abs(s.samples[n - i] - s.samples[n - i - 1]));
  }
  return step;
}

// How loud a clip sounds: the mean power of its loudest 100 ms, in dB below full scale. The
// peak says little (a click and a hum of the same peak differ by 10 dB to the ear); a short
// window follows what is heard, and a one-shot is judged at its loudest moment. A loop is read
// round its seam, so a window may span it.
double loudnessDb(const Sound& s) {
  const std::size_t n = s.samples.size();
  const std::size_t window = static_cast<std::size_t>(s.rate / 10);
  // A one-shot shorter than the window is heard as that much sound in 100 ms of silence.
  const std::size_t starts = s.loop ? n : n > window ? n - window + 1 : 1;
  std::vector<double> power(n + window + 1, 0);
  for (std::size_t i = 0; i < n + window; ++i) {
    const double x = i < n ? s.samples[i] : s.loop ? s.samples[i % n] : 0;
    power[i + 1] = power[i] + x * x;
  }
  double loudest = 0;
  for (std::size_t at = 0; at < starts; at += window / 8) {
    loudest = std::max(loudest, (power[at + window] - power[at]) / static_cast<double>(window));
  }
  return 10 * std::log10(std::max(loudest, 1.0) / (32767.0 * 32767.0));
}

class SoundgenTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "carworks-soundgen-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
  }
  void TearDown() override { fs::remove_all(dir_); }

  fs::path writeRecipe(const std::string& name, const std::string& text) {
    const fs::path file = dir_ / (name + ".json");
    std::ofstream(file) << text;
    return file;
  }

  fs::path dir_;
};

TEST_F(SoundgenTest, ARecipeMakesAMonoPcmWavOfTheLengthItAsksFor) {
  const fs::path recipe = writeRecipe("beep", R"({"rate": 22050, "layers": [
      {"tone": "sine", "freq": 440, "length": 0.5, "env": {"attack": 0.01, "release": 0.1}}]})");
  ASSERT_EQ(makeSound(recipe, dir_), "");

  const std::string wav = slurp(dir_ / "beep.wav");
  ASSERT_GE(wav.size(), 44u);
  EXPECT_EQ(wav.substr(0, 4), "RIFF");
  EXPECT_EQ(u32At(wav, 4), wav.size() - 8);
  EXPECT_EQ(wav.substr(8, 8), "WAVEfmt ");
  EXPECT_EQ(u32At(wav, 16), 16u);     // the plain fmt chunk
  EXPECT_EQ(u16At(wav, 20), 1u);      // PCM
  EXPECT_EQ(u16At(wav, 22), 1u);      // mono
  EXPECT_EQ(u32At(wav, 24), 22050u);  // frames a second
  EXPECT_EQ(u32At(wav, 28), 44100u);  // bytes a second
  EXPECT_EQ(u16At(wav, 32), 2u);      // bytes a frame
  EXPECT_EQ(u16At(wav, 34), 16u);     // bits a sample
  EXPECT_EQ(wav.substr(36, 4), "data");
  // 0.5 s held and 0.1 s of release.
  EXPECT_EQ(u32At(wav, 40), 2u * 13230u);
  EXPECT_EQ(wav.size(), 44u + 2u * 13230u);

  const Sound sound = render(json::parse(slurp(recipe)));
  EXPECT_EQ(peakOf(sound), kDefaultPeak);
  EXPECT_EQ(sound.samples.front(), 0);  // a soft start, not a click
  EXPECT_EQ(sound.samples.back(), 0);
}

TEST_F(SoundgenTest, ALoopOfTonesIsTunedToWholeCyclesSoItJoinsWithoutAJumpOrADip) {
  // 440.3 Hz and 5.2 Hz don't fit whole cycles into a second; tuned to fit, the tone rendered
  // past the end matches the start, and crossfading the two neither jumps nor thins the sound.
  const Sound s = render(json::parse(R"({"loop": true, "length": 1, "crossfade": 0.1, "layers": [
      {"tone": "sine", "freq": 440.3, "lowpass": 3000, "vibrato": {"rate": 5.2, "depth": 0.3}}]})"));
  EXPECT_TRUE(s.loop);
  ASSERT_EQ(s.samples.size(), 44100u);
  EXPECT_LE(joinStep(s), largestStep(s));
  // Halfway through the crossfade, where a tone out of step with itself would fade most.
  int midFade = 0;
  for (std::size_t i = 2000; i < 2400; ++i) {
    midFade = std::max(midFade, std::abs(s.samples[i]));
  }
  EXPECT_GT(midFade, peakOf(s) * 99 / 100);
}

TEST_F(SoundgenTest, ALoopOfNoiseIsCrossfadedSoItJoinsWithoutAJump) {
  // Deep noise moves slowly from sample to sample, so a cut would stand out at once.
  const Sound s = render(json::parse(R"({"loop": true, "length": 0.5, "crossfade": 0.05,
      "layers": [{"noise": "brown", "lowpass": 200}]})"));
  ASSERT_EQ(s.samples.size(), 22050u);
  EXPECT_LE(joinStep(s), largestStep(s));
}

TEST_F(SoundgenTest, WhatRingsPastALoopsEndIsHeardAtItsStart) {
  const Sound s = render(json::parse(R"({"loop": true, "length": 1, "layers": [
      {"tone": "sine", "freq": 300, "start": 0.9, "length": 0.15,
       "env": {"attack": 0.01, "release": 0.05}}]})"));
  ASSERT_EQ(s.samples.size(), 44100u);
  int early = 0;
  int middle = 0;
  for (std::size_t i = 0; i < 44100 * 4 / 100; ++i)
    early = std::max(early, std::abs(s.samples[i]));
  for (std::size_t i = 44100 / 4; i < 44100 * 85 / 100; ++i) {
    middle = std::max(middle, std::abs(s.samples[i]));
  }
  EXPECT_GT(early, kDefaultPeak / 2);  // the note goes on into the start of the loop
  EXPECT_EQ(middle, 0);
  EXPECT_LE(joinStep(s), largestStep(s));
}

TEST_F(SoundgenTest, ABadRecipeGetsOneLineNamingTheFileTheSoundAndTheMistake) {
  struct Case {
    const char* recipe;
    const char* says;
  };
  const Case cases[] = {
      {R"({"layers": [{"tone": "sine", "freq": 440, "env": {"atack": 0.01, "decay": 0.1}}]})",
       "layer 1 'env': unknown key 'atack' (known: attack, decay, sustain, release)"},
      {R"({"layers": [{"tone": "sine", "freq": 440, "length": 0.2},
                      {"tone": "sine", "length": 0.2}]})",
       "layer 2: a tone needs a 'freq' (Hz) or 'notes'"},
      {R"({"layers": [{"tone": "sine", "notes": "C5 H5"}]})", "layer 1: 'notes': can't read 'H5'"},
      {R"({"layers": [{"tone": "sine", "freq": 440}]})", "layer 1: give it a 'length'"},
      {R"({"layers": [{"tone": "sine", "freq": 440, "env": {"attack": 0, "decay": 0.1}}]})",
       "layer 1 'env': 'attack' must be a number from 0.001"},
      {R"({"loop": true, "layers": [{"noise": "white"}]})", "a loop needs a 'length'"},
      {R"({"loop": true, "length": 1, "layers": [{"tone": "sine", "freq": 440, "to": 880}]})",
       "layer 1: a sound that fills the whole loop can't sweep"},
      {R"({"rate": 48000, "layers": [{"noise": "white", "length": 0.1}]})",
       "'rate' must be 22050 or 44100 (got 48000)"},
      {R"({"layers": [{"tone": "sine", "freq": 440, "length": 0.2, "gain": 0}]})",
       "the recipe renders silence"},
      {"{\"layers\": [\n  {\"tone\": \"sine\",}\n]}", "not valid JSON: parse error at line 2"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.recipe);
    const fs::path file = writeRecipe("oops", c.recipe);
    const std::string line = makeSound(file, dir_);
    EXPECT_EQ(line.rfind(file.string() + ": sound 'oops': ", 0), 0u) << line;
    EXPECT_NE(line.find(c.says), std::string::npos) << line;
    EXPECT_EQ(line.find('\n'), std::string::npos) << line;
    EXPECT_FALSE(fs::exists(dir_ / "oops.wav"));
  }
}

TEST_F(SoundgenTest, TheToolWritesTheGoodRecipesAndExitsNonZeroOnABadOne) {
  const fs::path good = writeRecipe("good", R"({"layers": [{"noise": "white", "length": 0.1}]})");
  const fs::path bad = writeRecipe("bad", R"({"layers": [{"noise": "pink", "length": 0.1}]})");
  const fs::path errors = dir_ / "stderr.txt";
  const std::string command = std::string(CARWORKS_SOUNDGEN) + " --out " + dir_.string() + " " +
                              bad.string() + " " + good.string() + " 2>" + errors.string();
  const int raw = std::system(command.c_str());
  ASSERT_TRUE(WIFEXITED(raw));
  EXPECT_EQ(WEXITSTATUS(raw), 1);
  EXPECT_EQ(slurp(errors),
            bad.string() + ": sound 'bad': layer 1: 'noise' must be white or brown (got 'pink')\n");
  EXPECT_TRUE(fs::exists(dir_ / "good.wav"));
  EXPECT_FALSE(fs::exists(dir_ / "bad.wav"));

  const int usage = std::system((std::string(CARWORKS_SOUNDGEN) + " 2>/dev/null").c_str());
  EXPECT_EQ(WEXITSTATUS(usage), 2);
}

TEST_F(SoundgenTest, TheSameRecipeAlwaysGivesTheSameBytesAndTheSeedChangesTheNoise) {
  const std::string recipe = R"({"loop": true, "length": 0.5, %SEED% "layers": [
      {"noise": "white", "highpass": 1000, "gain": 0.2},
      {"noise": "brown", "scatter": 20, "vary": {"gain": 0.8},
       "env": {"attack": 0.001, "decay": 0.02}},
      {"tone": "square", "freq": 900, "times": 5, "vary": {"pitch": 2},
       "env": {"attack": 0.001, "decay": 0.03}}]})";
  auto bytes = [&](const std::string& seed) {
    std::string text = recipe;
    text.replace(text.find("%SEED%"), 6, seed);
    return wavBytes(render(json::parse(text)));
  };
  EXPECT_EQ(bytes(""), bytes(""));
  EXPECT_EQ(bytes(""), bytes(R"("seed": 1,)"));  // 1 is the seed a recipe gets by default
  EXPECT_NE(bytes(""), bytes(R"("seed": 2,)"));
}

// Every effect and tool loop sounds equally loud (the loudest that the softest clicks reach
// within the -3 dBFS peak); the music lies under them.
constexpr double kEffectsLoudness = -19;
constexpr double kMusicLoudness = -23;
constexpr double kLoudnessSpread = 1.5;

TEST(SoundgenContentTest, EveryClipTheGameNeedsHasARecipeAndItsSoundKeepsOurRules) {
  struct Clip {
    const char* name;
    double shortest;
    double longest;
    double loudness = kEffectsLoudness;
  };
  // Effects stay under a second, cheers under 1.5 s, the fanfare 1 to 2 s, the music 8 to 16 s.
  const Clip clips[] = {
      {"click1", 0.02, 1},   {"click2", 0.02, 1},  {"click3", 0.02, 1},
      {"btn_down", 0.02, 1}, {"btn_up", 0.02, 1},  {"pick1", 0.05, 1},
      {"pick2", 0.05, 1},    {"pick3", 0.05, 1},   {"cheer1", 0.5, 1.5},
      {"cheer2", 0.5, 1.5},  {"cheer3", 0.5, 1.5}, {"endtask", 1, 2},
      {"whistle", 0.2, 1},   {"robot", 0.2, 1},    {"hit", 0.1, 1},
      {"machine", 0.5, 4},   {"spark", 0.5, 4},    {"wrench", 0.5, 4},
      {"hammer", 0.5, 4},    {"spray", 0.5, 4},    {"music", 8, 16, kMusicLoudness},
  };
  const fs::path sounds = test::contentDir() / "sounds";
  const fs::path made = test::builtContentDir() / "sounds";
  for (const Clip& clip : clips) {
    SCOPED_TRACE(clip.name);
    const fs::path recipe = sounds / "recipes" / (std::string(clip.name) + ".json");
    ASSERT_TRUE(fs::exists(recipe));
    const Sound s = render(json::parse(slurp(recipe)));
    EXPECT_GE(s.seconds(), clip.shortest);
    EXPECT_LE(s.seconds(), clip.longest + 1e-9);
    EXPECT_LE(peakOf(s), kDefaultPeak);  // never louder than -3 dBFS, so never clipped
    EXPECT_GT(peakOf(s), kDefaultPeak / 4);
    const bool loop = clip.longest > 2;
    EXPECT_EQ(s.loop, loop);
    EXPECT_NEAR(loudnessDb(s), clip.loudness, kLoudnessSpread);
    if (loop) {
      EXPECT_LE(joinStep(s), largestStepNearTheSeam(s, 0.01));
    } else {
      EXPECT_LE(std::abs(s.samples.front()), 300);  // soft at the start
      EXPECT_EQ(s.samples.back(), 0);
    }
    // The build made the clip from this recipe, and it is up to date.
    EXPECT_EQ(slurp(made / (std::string(clip.name) + ".wav")), wavBytes(s));
  }
}

}  // namespace
}  // namespace cw::soundgen
