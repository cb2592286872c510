// The sound maker behind carworks_soundgen: turns a recipe (JSON layers of tones and noises with
// envelopes, sweeps, filters and note sequences; the words are listed in README.md beside this
// file) into 16-bit mono PCM, seamless when the recipe is a loop, and writes it as a WAV file.
// Deterministic: noise is seeded and no clock or platform call is involved, so the same recipe
// gives the same bytes on every machine. Depends on nlohmann-json only.
#pragma once

#include <cstdint>
#include <filesystem>
#include <nlohmann/json_fwd.hpp>
#include <stdexcept>
#include <string>
#include <vector>

namespace cw::soundgen {

/// A recipe that cannot be rendered; the text says where and why ("layer 2: unknown key ...").
class RecipeError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

/// Rendered samples, mono, at RATE frames per second.
struct Sound {
  int rate = 44100;
  bool loop = false;
  std::vector<std::int16_t> samples;

  double seconds() const { return static_cast<double>(samples.size()) / rate; }
};

/// Renders RECIPE; throws RecipeError naming the part of the recipe that is wrong.
Sound render(const nlohmann::json& recipe);

/// SOUND as the bytes of a PCM WAV file with the plain 44-byte header (fmt, then data).
std::string wavBytes(const Sound& sound);

/// Renders RECIPE_FILE into OUT_DIR/<file stem>.wav, the stem being the clip name the game
/// plays. Returns an empty string, or the one error line "FILE: sound 'NAME': why"; on an
/// error no file is written.
std::string makeSound(const std::filesystem::path& recipeFile, const std::filesystem::path& outDir);

}  // namespace cw::soundgen
