// Reading and rendering sound recipes. A recipe is read whole and checked before a sample is
// made, so every mistake is reported as one line naming the word at fault. Rendering mixes
// "voices" (one sounding of a layer: a note, a knock, a crackle) into a double buffer, folds a
// loop's overhang back onto its start, normalises to the recipe's peak and rounds to 16 bits.
#include "soundgen/synth.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <initializer_list>
#include <nlohmann/json.hpp>
#include <optional>
#include <sstream>

namespace cw::soundgen {

namespace {

using nlohmann::json;

constexpr double kPi = 3.14159265358979323846;
constexpr double kTwoPi = 2 * kPi;

// Layers that fill a loop start this early so their filters have settled by the loop's start.
constexpr double kPreRoll = 0.1;
// One-shots end with this fade, so a clip cut short by its length never ends on a click.
constexpr double kEndFade = 0.002;

// splitmix64: tiny, and its output is fixed by its definition, unlike the standard
// distributions, whose results differ between library versions.
class Random {
 public:
  explicit Random(std::uint64_t seed) : state_(seed) {}
  std::uint64_t next() {
    std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
  }
  /// A double in [0, 1).
  double unit() { return static_cast<double>(next() >> 11) * 0x1.0p-53; }

 private:
  std::uint64_t state_;
};

std::uint64_t mixSeed(std::uint64_t a, std::uint64_t b) {
  return Random(a ^ (b * 0xD1B54A32D192ED03ull)).next();
}

// ---- Reading -------------------------------------------------------------------------------

// One JSON object of the recipe with the words it may hold; anything else is a typo, and a
// typo silently ignored would make a sound nobody asked for.
class Fields {
 public:
  Fields(const json& object, std::string where, std::initializer_list<const char*> known)
      : object_(object), where_(std::move(where)) {
    if (!object_.is_object()) fail("expected an object { ... }, got " + object_.dump());
    for (const auto& item : object_.items()) {
      bool ok = false;
      for (const char* k : known)
        ok = ok || item.key() == k;
      if (ok) continue;
      std::string list;
      for (const char* k : known)
        list += (list.empty() ? "" : ", ") + std::string(k);
      fail("unknown key '" + item.key() + "' (known: " + list + ")");
    }
  }

  [[noreturn]] void fail(const std::string& why) const {
    throw RecipeError(where_.empty() ? why : where_ + ": " + why);
  }
  const std::string& where() const { return where_; }
  bool has(const char* key) const { return object_.contains(key); }
  const json& at(const char* key) const { return object_.at(key); }

  double number(const char* key, double fallback, double low, double high) const {
    if (!has(key)) return fallback;
    const json& v = at(key);
    if (!v.is_number() || v.get<double>() < low || v.get<double>() > high) {
      std::ostringstream range;
      range << "'" << key << "' must be a number from " << low << " to " << high << " (got "
            << v.dump() << ")";
      fail(range.str());
    }
    return v.get<double>();
  }

  int integer(const char* key, int fallback, int low, int high) const {
    if (!has(key)) return fallback;
    const json& v = at(key);
    if (!v.is_number_integer() || v.get<int>() < low || v.get<int>() > high) {
      fail("'" + std::string(key) + "' must be a whole number from " + std::to_string(low) +
           " to " + std::to_string(high) + " (got " + v.dump() + ")");
    }
    return v.get<int>();
  }

  bool flag(const char* key) const {
    if (!has(key)) return false;
    if (!at(key).is_boolean()) fail("'" + std::string(key) + "' must be true or false");
    return at(key).get<bool>();
  }

  std::string text(const char* key) const {
    if (!has(key)) return "";
    if (!at(key).is_string()) fail("'" + std::string(key) + "' must be a string");
    return at(key).get<std::string>();
  }

 private:
  const json& object_;
  std::string where_;
};

enum class Wave { Sine, Square, Triangle, Saw, White, Brown };

struct Envelope {
  double attack = 0.005;
  double decay = 0;
  double sustain = 1;
  double release = 0.05;
};

// Vibrato (depth in semitones) or tremolo (depth 0..1), RATE times a second.
struct Wobble {
  double rate = 0;
  double depth = 0;
};

// One sounding of a layer.
struct Event {
  double start = 0;  // seconds into the clip
  double gate = 0;   // seconds held before the release
  double freq = 0;   // Hz at the start; 0 for noise
  double ratio = 1;  // the pitch at the end of the glide over the pitch at the start
  double gain = 1;
  std::uint64_t seed = 0;
};

struct Layer {
  Wave wave = Wave::Sine;
  double glide = 0;  // seconds a sweep takes; 0: the whole gate
  Envelope env;
  double gain = 1;
  double lowpass = 0;
  double highpass = 0;
  int poles = 1;
  Wobble vibrato;
  Wobble tremolo;
  bool fillsLoop = false;  // no start, length or envelope: sounds all through the loop
  std::vector<Event> events;
};

struct Recipe {
  int rate = 44100;
  bool loop = false;
  std::optional<double> length;
  double crossfade = 0.05;
  double tempo = 120;
  double peak = -3;
  std::uint64_t seed = 1;
  std::vector<Layer> layers;
};

bool isNoise(Wave w) {
  return w == Wave::White || w == Wave::Brown;
}

Envelope readEnvelope(const Fields& layer) {
  Envelope env;
  if (!layer.has("env")) return env;
  const Fields f(layer.at("env"), layer.where() + " 'env'",
                 {"attack", "decay", "sustain", "release"});
  // A start quicker than a millisecond is heard as a click, which the game's sounds never have.
  env.attack = f.number("attack", env.attack, 0.001, 10);
  env.decay = f.number("decay", 0, 0, 10);
  env.sustain = f.number("sustain", env.decay > 0 ? 0 : 1, 0, 1);
  env.release = f.number("release", env.sustain > 0 ? env.release : 0.005, 0.001, 10);
  return env;
}

Wobble readWobble(const Fields& layer, const char* key, double maxDepth) {
  if (!layer.has(key)) return {};
  const Fields f(layer.at(key), layer.where() + " '" + key + "'", {"rate", "depth"});
  if (!f.has("rate") || !f.has("depth")) f.fail("needs both 'rate' (Hz) and 'depth'");
  return {f.number("rate", 0, 0.01, 100), f.number("depth", 0, 0, maxDepth)};
}

// "C5", "F#4", "Bb3" to Hz (A4 = 440).
std::optional<double> pitchOf(const std::string& s) {
  static constexpr int kSemitones[] = {9, 11, 0, 2, 4, 5, 7};  // A B C D E F G
  if (s.size() < 2 || s[0] < 'A' || s[0] > 'G') return std::nullopt;
  int semitone = kSemitones[s[0] - 'A'];
  std::size_t i = 1;
  if (s[i] == '#' || s[i] == 'b') semitone += s[i++] == '#' ? 1 : -1;
  if (i + 1 != s.size() || s[i] < '0' || s[i] > '8') return std::nullopt;
  const int midi = 12 * (s[i] - '0' + 1) + semitone;
  return 440.0 * std::pow(2.0, (midi - 69) / 12.0);
}

// One note token: pitches (several for a chord; empty for a rest; 0 Hz for 'x') and beats.
struct Token {
  std::vector<double> pitches;
  double beats = 0;
};

Token readToken(const Fields& f, const std::string& word, double step) {
  auto bad = [&](const std::string& why) {
    f.fail("'notes': can't read '" + word + "': " + why +
           " (a note is C5, F#4 or Bb3, a chord C4+E4+G4, '-' a rest, 'x' the layer's own "
           "sound; ':2' holds it 2 beats)");
  };
  Token token;
  token.beats = step;
  std::string body = word;
  if (const std::size_t colon = word.find(':'); colon != std::string::npos) {
    body = word.substr(0, colon);
    const std::string beats = word.substr(colon + 1);
    char* end = nullptr;
    token.beats = std::strtod(beats.c_str(), &end);
    if (beats.empty() || *end != '\0' || !(token.beats > 0)) bad("the beats must be above 0");
  }
  if (body == "-") return token;
  if (body == "x") {
    token.pitches.push_back(0);
    return token;
  }
  std::size_t from = 0;
  while (from <= body.size()) {
    std::size_t plus = body.find('+', from);
    if (plus == std::string::npos) plus = body.size();
    const std::optional<double> hz = pitchOf(body.substr(from, plus - from));
    if (!hz) bad("not a note");
    token.pitches.push_back(*hz);
    from = plus + 1;
  }
  return token;
}

// The layer's soundings from its 'notes', or from 'start' / 'times' / 'every' / 'scatter'.
std::vector<Event> readEvents(const Fields& f, const Recipe& recipe, const Layer& layer,
                              double freq, double to, std::uint64_t seed) {
  const double start = f.number("start", 0, 0, 600);
  const int times = f.integer("times", 1, 1, 10000);
  if (recipe.length && start >= *recipe.length) f.fail("'start' is past the clip's 'length'");
  std::vector<Event> events;
  if (f.has("notes")) {
    if (f.has("to")) f.fail("'to' does not go with 'notes' (use 'bend', in semitones)");
    for (const char* key : {"length", "every", "scatter"}) {
      if (f.has(key)) f.fail(std::string("'") + key + "' does not go with 'notes'");
    }
    const double step = f.number("step", 1, 0.01, 64);
    const double ratio = std::pow(2.0, f.number("bend", 0, -48, 48) / 12);
    const double beat = 60 / recipe.tempo;
    std::istringstream words(f.text("notes"));
    std::vector<Token> tokens;
    for (std::string word; words >> word;) {
      if (word != "|") tokens.push_back(readToken(f, word, step));
    }
    if (tokens.empty()) f.fail("'notes' holds no notes");
    double t = start;
    for (int round = 0; round < times; ++round) {
      for (const Token& token : tokens) {
        for (double pitch : token.pitches) {
          if (pitch == 0 && !isNoise(layer.wave) && freq == 0) {
            f.fail("'x' plays the layer's own pitch: give the layer a 'freq'");
          }
          if (pitch != 0 && isNoise(layer.wave)) f.fail("noise has no pitch: use 'x' notes");
          events.push_back({t, token.beats * beat, pitch == 0 ? freq : pitch, ratio});
        }
        t += token.beats * beat;
      }
    }
    return events;
  }

  if (f.has("bend")) f.fail("'bend' goes with 'notes' (use 'to', in Hz)");
  if (f.has("step")) f.fail("'step' goes with 'notes'");
  const Envelope& env = layer.env;
  double gate = f.number("length", 0, 0, 600);
  if (!f.has("length")) {
    if (env.sustain > 0) {
      f.fail("give it a 'length' in seconds, or an 'env' that dies away ('decay' with sustain 0)");
    }
    gate = env.attack + env.decay;
  }
  const double ratio = to > 0 ? to / freq : 1;
  if (f.has("scatter")) {
    if (f.has("times") || f.has("every")) f.fail("'scatter' does not go with 'times' or 'every'");
    if (!recipe.length)
      f.fail("'scatter' spreads sounds over the clip: give the recipe a 'length'");
    const int count = f.integer("scatter", 1, 1, 10000);
    Random random(mixSeed(seed, 0x5CA77E4));
    for (int i = 0; i < count; ++i) {
      events.push_back({start + random.unit() * (*recipe.length - start), gate, freq, ratio});
    }
    return events;
  }
  double every = f.number("every", 0, 0.001, 600);
  if (times > 1 && !f.has("every")) {
    if (!recipe.length) f.fail("'times' without 'every' spreads them over the clip's 'length'");
    every = (*recipe.length - start) / times;
  }
  for (int i = 0; i < times; ++i)
    events.push_back({start + i * every, gate, freq, ratio});
  return events;
}

// Random spread of pitch and loudness between the soundings, so repeats don't sound stamped.
void applyVary(const Fields& f, std::vector<Event>& events, std::uint64_t seed) {
  if (!f.has("vary")) return;
  const Fields vary(f.at("vary"), f.where() + " 'vary'", {"gain", "pitch"});
  const double gain = vary.number("gain", 0, 0, 1);
  const double pitch = vary.number("pitch", 0, 0, 12);
  Random random(mixSeed(seed, 0x7A41));
  for (Event& e : events) {
    e.gain *= 1 - gain * random.unit();
    e.freq *= std::pow(2.0, pitch * (2 * random.unit() - 1) / 12);
  }
}

Wave waveNamed(const Fields& f, const char* key,
               std::initializer_list<std::pair<const char*, Wave>> names) {
  const std::string name = f.text(key);
  std::string list;
  std::size_t i = 0;
  for (const auto& [word, wave] : names) {
    if (name == word) return wave;
    if (i > 0) list += i + 1 == names.size() ? " or " : ", ";
    list += word;
    ++i;
  }
  f.fail("'" + std::string(key) + "' must be " + list + " (got '" + name + "')");
}

Layer readLayer(const json& j, int number, const Recipe& recipe) {
  const Fields f(j, "layer " + std::to_string(number),
                 {"about", "tone",    "noise",    "freq",  "to",      "glide",   "bend", "notes",
                  "step",  "start",   "length",   "times", "every",   "scatter", "vary", "env",
                  "gain",  "lowpass", "highpass", "poles", "vibrato", "tremolo"});
  Layer layer;
  const double nyquist = recipe.rate / 2.0;
  if (f.has("tone") == f.has("noise")) f.fail("give it either a 'tone' or a 'noise'");
  if (f.has("tone")) {
    layer.wave = waveNamed(f, "tone",
                           {{"sine", Wave::Sine},
                            {"square", Wave::Square},
                            {"triangle", Wave::Triangle},
                            {"saw", Wave::Saw}});
    if (!f.has("freq") && !f.has("notes")) f.fail("a tone needs a 'freq' (Hz) or 'notes'");
  } else {
    layer.wave = waveNamed(f, "noise", {{"white", Wave::White}, {"brown", Wave::Brown}});
    for (const char* key : {"freq", "to", "bend", "vibrato"}) {
      if (f.has(key)) f.fail(std::string("noise has no pitch, so no '") + key + "'");
    }
  }
  const double freq = f.number("freq", 0, 1, nyquist);
  const double to = f.number("to", 0, 1, nyquist);
  layer.glide = f.number("glide", 0, 0.001, 600);
  layer.env = readEnvelope(f);
  layer.gain = f.number("gain", 1, 0, 4);
  layer.lowpass = f.number("lowpass", 0, 10, nyquist * 0.95);
  layer.highpass = f.number("highpass", 0, 10, nyquist * 0.95);
  layer.poles = f.integer("poles", 1, 1, 4);
  layer.vibrato = readWobble(f, "vibrato", 12);
  layer.tremolo = readWobble(f, "tremolo", 1);
  if (f.has("glide") && !f.has("to") && !f.has("bend")) f.fail("'glide' times a 'to' or 'bend'");

  layer.fillsLoop = recipe.loop && !f.has("notes") && !f.has("start") && !f.has("length") &&
                    !f.has("times") && !f.has("scatter") && !f.has("env");
  const std::uint64_t seed = mixSeed(recipe.seed, static_cast<std::uint64_t>(number));
  if (layer.fillsLoop) {
    if (f.has("to") || f.has("glide")) {
      f.fail("a sound that fills the whole loop can't sweep without a jump (use 'vibrato')");
    }
    if (f.has("vary") || f.has("every")) f.fail("'vary' and 'every' need 'times' or 'scatter'");
    layer.events.push_back({0, *recipe.length, freq, 1, 1, mixSeed(seed, 0)});
    return layer;
  }
  layer.events = readEvents(f, recipe, layer, freq, to, seed);
  applyVary(f, layer.events, seed);
  for (std::size_t i = 0; i < layer.events.size(); ++i) {
    layer.events[i].seed = mixSeed(seed, i + 1);
  }
  return layer;
}

Recipe readRecipe(const json& j) {
  const Fields f(
      j, "", {"about", "rate", "length", "loop", "crossfade", "tempo", "peak", "seed", "layers"});
  Recipe recipe;
  if (f.has("rate")) {
    const json& rate = f.at("rate");
    if (rate != 22050 && rate != 44100)
      f.fail("'rate' must be 22050 or 44100 (got " + rate.dump() + ")");
    recipe.rate = rate.get<int>();
  }
  recipe.loop = f.flag("loop");
  if (f.has("length")) recipe.length = f.number("length", 0, 0.01, 600);
  if (recipe.loop && !recipe.length) f.fail("a loop needs a 'length' in seconds");
  if (f.has("crossfade") && !recipe.loop) f.fail("'crossfade' is for loops");
  recipe.crossfade = f.number("crossfade", 0.05, 0.001, 2);
  if (recipe.loop && recipe.crossfade > *recipe.length / 2) {
    f.fail("'crossfade' must be at most half the loop's length");
  }
  recipe.tempo = f.number("tempo", 120, 10, 2000);
  recipe.peak = f.number("peak", -3, -40, -0.1);
  recipe.seed = static_cast<std::uint64_t>(f.integer("seed", 1, 0, 1 << 30));
  if (!f.has("layers") || !f.at("layers").is_array() || f.at("layers").empty()) {
    f.fail("'layers' must be a list of one or more layers");
  }
  int number = 0;
  for (const json& layer : f.at("layers"))
    recipe.layers.push_back(readLayer(layer, ++number, recipe));
  return recipe;
}

// ---- Rendering -----------------------------------------------------------------------------

// Smooths the step of a square or saw wave at its jump, which would otherwise fold harmonics
// above the Nyquist frequency back down as a harsh whine.
double polyBlep(double phase, double dt) {
  if (phase < dt) {
    const double x = phase / dt;
    return x + x - x * x - 1;
  }
  if (phase > 1 - dt) {
    const double x = (phase - 1) / dt;
    return x * x + x + x + 1;
  }
  return 0;
}

double oscillator(Wave wave, double phase, double dt) {
  switch (wave) {
    case Wave::Sine:
      return std::sin(kTwoPi * phase);
    case Wave::Square: {
      double second = phase + 0.5;
      second -= std::floor(second);
      return (phase < 0.5 ? 1 : -1) + polyBlep(phase, dt) - polyBlep(second, dt);
    }
    case Wave::Triangle: {
      // Shifted a quarter so it starts at zero, like the sine.
      double p = phase + 0.25;
      p -= std::floor(p);
      return 1 - 4 * std::abs(p - 0.5);
    }
    case Wave::Saw:
      return 2 * phase - 1 - polyBlep(phase, dt);
    case Wave::White:
    case Wave::Brown:
      break;
  }
  return 0;
}

// 1 to 0 along a natural (exponential) curve that really reaches 0 at x = 1.
double fall(double x) {
  static const double kFloor = std::exp(-4.0);
  return (std::exp(-4 * x) - kFloor) / (1 - kFloor);
}

double envelopeAt(const Envelope& env, double t, double gate) {
  auto held = [&](double u) {
    if (u < env.attack) return 0.5 - 0.5 * std::cos(kPi * u / env.attack);  // no jolt at 0
    u -= env.attack;
    if (u < env.decay) return env.sustain + (1 - env.sustain) * fall(u / env.decay);
    return env.sustain;
  };
  if (t < gate) return held(t);
  const double r = t - gate;
  return r < env.release ? held(gate) * fall(r / env.release) : 0;
}

// COUNT samples of one sounding of LAYER, from the event's start; an enveloped voice fades
// in and out, one that fills a loop sounds at full level throughout.
std::vector<double> voice(const Layer& layer, const Event& e, int rate, std::size_t count,
                          bool enveloped) {
  std::vector<double> out(count);
  Random random(e.seed);
  const double glide = layer.glide > 0 ? layer.glide : std::max(e.gate, 1.0 / rate);
  const double vibrato = std::pow(2.0, layer.vibrato.depth / 12) - 1;
  const double lowA = 1 - std::exp(-kTwoPi * layer.lowpass / rate);
  const double highA = 1 - std::exp(-kTwoPi * layer.highpass / rate);
  double low[4] = {0, 0, 0, 0};
  double high[4] = {0, 0, 0, 0};
  double phase = 0;
  double brown = 0;
  for (std::size_t i = 0; i < count; ++i) {
    const double t = static_cast<double>(i) / rate;
    double x = 0;
    if (isNoise(layer.wave)) {
      const double white = 2 * random.unit() - 1;
      // A leaky sum: the deep rumble of brown noise without drifting off to one side.
      brown = 0.985 * brown + 0.15 * white;
      x = layer.wave == Wave::White ? white : brown;
    } else {
      double f = e.freq * std::pow(e.ratio, std::min(t / glide, 1.0));
      // Linear in frequency, so over whole vibrato cycles the pitch averages out exactly.
      if (vibrato > 0) f *= 1 + vibrato * std::sin(kTwoPi * layer.vibrato.rate * t);
      const double dt = std::min(f / rate, 0.5);
      x = oscillator(layer.wave, phase, dt);
      phase += dt;
      phase -= std::floor(phase);
    }
    for (int p = 0; p < layer.poles; ++p) {
      if (layer.lowpass > 0) x = low[p] += lowA * (x - low[p]);
      if (layer.highpass > 0) {
        high[p] += highA * (x - high[p]);
        x -= high[p];
      }
    }
    if (layer.tremolo.depth > 0) {
      x *= 1 - layer.tremolo.depth * (0.5 - 0.5 * std::cos(kTwoPi * layer.tremolo.rate * t));
    }
    if (enveloped) x *= envelopeAt(layer.env, t, e.gate);
    out[i] = x * layer.gain * e.gain;
  }
  return out;
}

// The nearest rate that fits a whole number of cycles (at least one) into LENGTH seconds.
double wholeCycles(double rate, double length) {
  return std::max(1.0, std::round(rate * length)) / length;
}

// A layer that sounds all through a loop: its tones and wobbles are tuned to whole cycles of
// the loop, and the part rendered past the end is crossfaded over the start, so the last sample
// leads into the first as if the sound had never stopped.
void mixFilling(Layer layer, const Recipe& recipe, std::vector<double>& mix) {
  const std::size_t n = mix.size();
  const double length = static_cast<double>(n) / recipe.rate;
  const auto pre = static_cast<std::size_t>(kPreRoll * recipe.rate);
  const auto fade = static_cast<std::size_t>(recipe.crossfade * recipe.rate);
  Event e = layer.events.front();
  if (e.freq > 0) e.freq = wholeCycles(e.freq, length);
  if (layer.vibrato.rate > 0) layer.vibrato.rate = wholeCycles(layer.vibrato.rate, length);
  if (layer.tremolo.rate > 0) layer.tremolo.rate = wholeCycles(layer.tremolo.rate, length);
  const std::vector<double> v = voice(layer, e, recipe.rate, pre + n + fade, false);
  for (std::size_t i = 0; i < n; ++i) {
    double x = v[pre + i];
    if (i < fade) {
      const double w = (static_cast<double>(i) + 0.5) / static_cast<double>(fade);
      // Noise against other noise keeps its loudness with equal power; a tone against the same
      // tone (whole cycles) with equal gain.
      const double in = isNoise(layer.wave) ? std::sin(w * kPi / 2) : w;
      const double out = isNoise(layer.wave) ? std::cos(w * kPi / 2) : 1 - w;
      x = x * in + v[pre + n + i] * out;
    }
    mix[i] += x;
  }
}

// Enough samples to hold SECONDS; the slack keeps 0.6 s at 22050 Hz at 13230, not 13231.
std::size_t samplesFor(double seconds, int rate) {
  return static_cast<std::size_t>(std::ceil(seconds * rate - 1e-6));
}

std::vector<double> mixRecipe(const Recipe& recipe) {
  const double rate = recipe.rate;
  double end = 0;
  for (const Layer& layer : recipe.layers) {
    for (const Event& e : layer.events)
      end = std::max(end, e.start + e.gate + layer.env.release);
  }
  const std::size_t n = recipe.length
                            ? static_cast<std::size_t>(std::llround(*recipe.length * rate))
                            : samplesFor(end, recipe.rate);
  std::vector<double> mix(n);
  for (std::size_t l = 0; l < recipe.layers.size(); ++l) {
    const Layer& layer = recipe.layers[l];
    if (layer.fillsLoop) {
      mixFilling(layer, recipe, mix);
      continue;
    }
    for (const Event& e : layer.events) {
      const auto first = static_cast<std::size_t>(std::llround(e.start * rate));
      if (recipe.loop && first >= n) {
        std::ostringstream why;
        why << "layer " << l + 1 << ": a sound starts at " << e.start << " s, after the loop ends ("
            << *recipe.length << " s)";
        throw RecipeError(why.str());
      }
      if (first >= n) continue;
      const std::size_t count = samplesFor(e.gate + layer.env.release, recipe.rate);
      const std::vector<double> v = voice(layer, e, recipe.rate, count, true);
      for (std::size_t i = 0; i < count; ++i) {
        // What rings on past a loop's end is heard again at its start.
        if (recipe.loop)
          mix[(first + i) % n] += v[i];
        else if (first + i < n)
          mix[first + i] += v[i];
      }
    }
  }
  if (!recipe.loop) {
    const auto fade = std::min(n, static_cast<std::size_t>(kEndFade * rate));
    for (std::size_t i = 0; i < fade; ++i)
      mix[n - 1 - i] *= static_cast<double>(i) / fade;
  }
  return mix;
}

void put16(std::string& out, std::uint16_t v) {
  out.push_back(static_cast<char>(v & 0xFF));
  out.push_back(static_cast<char>(v >> 8));
}

void put32(std::string& out, std::uint32_t v) {
  put16(out, static_cast<std::uint16_t>(v & 0xFFFF));
  put16(out, static_cast<std::uint16_t>(v >> 16));
}

}  // namespace

Sound render(const nlohmann::json& recipeJson) {
  const Recipe recipe = readRecipe(recipeJson);
  const std::vector<double> mix = mixRecipe(recipe);
  double peak = 0;
  for (double x : mix)
    peak = std::max(peak, std::abs(x));
  if (peak < 1e-9) throw RecipeError("the recipe renders silence");
  const double scale = std::pow(10.0, recipe.peak / 20) / peak;
  Sound sound;
  sound.rate = recipe.rate;
  sound.loop = recipe.loop;
  sound.samples.reserve(mix.size());
  for (double x : mix) {
    sound.samples.push_back(static_cast<std::int16_t>(std::lround(x * scale * 32767)));
  }
  return sound;
}

std::string wavBytes(const Sound& sound) {
  const auto dataBytes = static_cast<std::uint32_t>(sound.samples.size() * 2);
  std::string out;
  out.reserve(44 + dataBytes);
  out += "RIFF";
  put32(out, 36 + dataBytes);
  out += "WAVEfmt ";
  put32(out, 16);
  put16(out, 1);  // PCM
  put16(out, 1);  // mono
  put32(out, static_cast<std::uint32_t>(sound.rate));
  put32(out, static_cast<std::uint32_t>(sound.rate) * 2);  // bytes per second
  put16(out, 2);                                           // bytes per frame
  put16(out, 16);                                          // bits per sample
  out += "data";
  put32(out, dataBytes);
  for (std::int16_t s : sound.samples)
    put16(out, static_cast<std::uint16_t>(s));
  return out;
}

std::string makeSound(const std::filesystem::path& recipeFile,
                      const std::filesystem::path& outDir) {
  const std::string name = recipeFile.stem().string();
  auto failure = [&](const std::string& why) {
    return recipeFile.string() + ": sound '" + name + "': " + why;
  };
  const bool plainName = !name.empty() && std::all_of(name.begin(), name.end(), [](char c) {
    return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
  });
  if (!plainName) {
    return failure("the file name is the clip's name: use a-z, 0-9 and '_' only");
  }
  std::ifstream in(recipeFile);
  if (!in) return failure("cannot read the file");
  Sound sound;
  try {
    sound = render(json::parse(in));
  } catch (const json::parse_error& e) {
    // The library's text starts with its own code in brackets; the rest says line and column.
    std::string why = e.what();
    if (const std::size_t close = why.find("] "); close != std::string::npos) {
      why = why.substr(close + 2);
    }
    return failure("not valid JSON: " + why);
  } catch (const RecipeError& e) {
    return failure(e.what());
  }
  // Written aside and renamed, so a failed write never leaves half a clip for the game.
  const std::filesystem::path target = outDir / (name + ".wav");
  const std::filesystem::path partial = outDir / (name + ".wav.partial");
  {
    std::ofstream out(partial, std::ios::binary | std::ios::trunc);
    const std::string bytes = wavBytes(sound);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out) return failure("cannot write " + partial.string());
  }
  std::error_code error;
  std::filesystem::rename(partial, target, error);
  if (error) return failure("cannot write " + target.string() + ": " + error.message());
  return "";
}

}  // namespace cw::soundgen
