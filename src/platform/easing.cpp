#include "platform/easing.h"

#include <array>
#include <cmath>
#include <numbers>

namespace cw {

namespace {

constexpr float kPi = std::numbers::pi_v<float>;
constexpr float kBackOvershoot = 1.70158f;  // gives the familiar 10% overshoot
constexpr float kInOutBackOvershoot = kBackOvershoot * 1.525f;
constexpr float kElasticPeriod = 0.3f;
constexpr float kInOutElasticPeriod = 0.45f;

struct EaseEntry {
  Ease ease;
  std::string_view name;
};

// The only place a curve's name is written; easeName indexes it, easeFromName scans it.
constexpr std::array<EaseEntry, kEaseCount> kEaseNames{{
    {Ease::Linear, "Linear"},
    {Ease::InSine, "InSine"},
    {Ease::OutSine, "OutSine"},
    {Ease::InOutSine, "InOutSine"},
    {Ease::InQuad, "InQuad"},
    {Ease::OutQuad, "OutQuad"},
    {Ease::InOutQuad, "InOutQuad"},
    {Ease::InCubic, "InCubic"},
    {Ease::OutCubic, "OutCubic"},
    {Ease::InOutCubic, "InOutCubic"},
    {Ease::InQuart, "InQuart"},
    {Ease::OutQuart, "OutQuart"},
    {Ease::InOutQuart, "InOutQuart"},
    {Ease::InQuint, "InQuint"},
    {Ease::OutQuint, "OutQuint"},
    {Ease::InOutQuint, "InOutQuint"},
    {Ease::InExpo, "InExpo"},
    {Ease::OutExpo, "OutExpo"},
    {Ease::InOutExpo, "InOutExpo"},
    {Ease::InCirc, "InCirc"},
    {Ease::OutCirc, "OutCirc"},
    {Ease::InOutCirc, "InOutCirc"},
    {Ease::InBack, "InBack"},
    {Ease::OutBack, "OutBack"},
    {Ease::InOutBack, "InOutBack"},
    {Ease::InElastic, "InElastic"},
    {Ease::OutElastic, "OutElastic"},
    {Ease::InOutElastic, "InOutElastic"},
    {Ease::InBounce, "InBounce"},
    {Ease::OutBounce, "OutBounce"},
    {Ease::InOutBounce, "InOutBounce"},
    {Ease::Spring, "Spring"},
    {Ease::Punch, "Punch"},
}};

constexpr bool namesFollowEnumOrder() {
  for (int i = 0; i < kEaseCount; ++i) {
    if (static_cast<int>(kEaseNames[i].ease) != i) return false;
  }
  return true;
}
static_assert(namesFollowEnumOrder(), "kEaseNames must list every Ease in declaration order");

// ASCII only, so the locale never changes which names match.
char asciiLower(char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

bool equalsIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (asciiLower(a[i]) != asciiLower(b[i])) return false;
  }
  return true;
}

// Builds an in-out curve from an in curve: the in half scaled into [0, 0.5], its mirror
// image into [0.5, 1].
template <typename InCurve>
float inOut(float t, InCurve in) {
  return t < 0.5f ? in(2.0f * t) / 2.0f : 1.0f - in(2.0f - 2.0f * t) / 2.0f;
}

// Mirrors an in curve into its out curve: out(t) = 1 - in(1 - t).
template <typename InCurve>
float out(float t, InCurve in) {
  return 1.0f - in(1.0f - t);
}

float inPower(float t, int power) {
  float result = t;
  for (int i = 1; i < power; ++i)
    result *= t;
  return result;
}

float inSine(float t) {
  return 1.0f - std::cos(t * kPi / 2.0f);
}
float inExpo(float t) {
  return std::exp2(10.0f * t - 10.0f);
}
float inCirc(float t) {
  return 1.0f - std::sqrt(1.0f - t * t);
}

float inBack(float t, float overshoot) {
  return t * t * ((overshoot + 1.0f) * t - overshoot);
}

// Amplitude 1, so the phase shift is a quarter period.
float inElastic(float t, float period) {
  const float u = t - 1.0f;
  return -std::exp2(10.0f * u) * std::sin((u - period / 4.0f) * 2.0f * kPi / period);
}

float outBounce(float t) {
  constexpr float kScale = 7.5625f;
  constexpr float kSpan = 2.75f;
  if (t < 1.0f / kSpan) return kScale * t * t;
  if (t < 2.0f / kSpan) {
    t -= 1.5f / kSpan;
    return kScale * t * t + 0.75f;
  }
  if (t < 2.5f / kSpan) {
    t -= 2.25f / kSpan;
    return kScale * t * t + 0.9375f;
  }
  t -= 2.625f / kSpan;
  return kScale * t * t + 0.984375f;
}
float inBounce(float t) {
  return 1.0f - outBounce(1.0f - t);
}

// spring(t) = 1 - cos(4.5 pi t) e^(-6 t) (1 - t)
// A damped cosine of our own: it rises fast, swings past the target to about 1.23 near
// t = 0.19, dips to about 0.96 near t = 0.41 and settles. The (1 - t) factor pins the end to
// exactly 1 rather than leaving a tiny residue of the decay.
float spring(float t) {
  return 1.0f - std::cos(4.5f * kPi * t) * std::exp(-6.0f * t) * (1.0f - t);
}

// punch(t) = 1.4 sin(5 pi t) (1 - t)^2
// A blow and its recoil: out to about 1.15 near t = 0.09, back past 0 to about -0.7, and
// ever smaller swings until it is exactly 0 at t = 1, so the punched value ends where it
// started. Five half-swings read as one shake rather than a buzz.
float punch(float t) {
  const float rest = 1.0f - t;
  return 1.4f * std::sin(5.0f * kPi * t) * rest * rest;
}

}  // namespace

float ease(Ease e, float t) {
  // Endpoints are answered here so every curve lands exactly, whatever rounding its formula
  // has, and the curves below only ever see t strictly inside (0, 1); "!(t > 0)" also sends
  // NaN to the start.
  if (!(t > 0.0f)) return 0.0f;
  if (t >= 1.0f) return e == Ease::Punch ? 0.0f : 1.0f;

  const auto quad = [](float x) { return inPower(x, 2); };
  const auto cubic = [](float x) { return inPower(x, 3); };
  const auto quart = [](float x) { return inPower(x, 4); };
  const auto quint = [](float x) { return inPower(x, 5); };
  const auto back = [](float x) { return inBack(x, kBackOvershoot); };
  const auto elastic = [](float x) { return inElastic(x, kElasticPeriod); };

  switch (e) {
    case Ease::Linear:
      return t;
    case Ease::InSine:
      return inSine(t);
    case Ease::OutSine:
      return std::sin(t * kPi / 2.0f);
    case Ease::InOutSine:
      return (1.0f - std::cos(t * kPi)) / 2.0f;
    case Ease::InQuad:
      return quad(t);
    case Ease::OutQuad:
      return out(t, quad);
    case Ease::InOutQuad:
      return inOut(t, quad);
    case Ease::InCubic:
      return cubic(t);
    case Ease::OutCubic:
      return out(t, cubic);
    case Ease::InOutCubic:
      return inOut(t, cubic);
    case Ease::InQuart:
      return quart(t);
    case Ease::OutQuart:
      return out(t, quart);
    case Ease::InOutQuart:
      return inOut(t, quart);
    case Ease::InQuint:
      return quint(t);
    case Ease::OutQuint:
      return out(t, quint);
    case Ease::InOutQuint:
      return inOut(t, quint);
    case Ease::InExpo:
      return inExpo(t);
    case Ease::OutExpo:
      return out(t, inExpo);
    case Ease::InOutExpo:
      return inOut(t, inExpo);
    case Ease::InCirc:
      return inCirc(t);
    case Ease::OutCirc:
      return out(t, inCirc);
    case Ease::InOutCirc:
      return inOut(t, inCirc);
    case Ease::InBack:
      return back(t);
    case Ease::OutBack:
      return out(t, back);
    case Ease::InOutBack:
      return inOut(t, [](float x) { return inBack(x, kInOutBackOvershoot); });
    case Ease::InElastic:
      return elastic(t);
    case Ease::OutElastic:
      return out(t, elastic);
    case Ease::InOutElastic:
      return inOut(t, [](float x) { return inElastic(x, kInOutElasticPeriod); });
    case Ease::InBounce:
      return inBounce(t);
    case Ease::OutBounce:
      return outBounce(t);
    case Ease::InOutBounce:
      return inOut(t, inBounce);
    case Ease::Spring:
      return spring(t);
    case Ease::Punch:
      return punch(t);
  }
  return t;
}

std::optional<Ease> easeFromName(std::string_view name) {
  for (const EaseEntry& entry : kEaseNames) {
    if (equalsIgnoringCase(entry.name, name)) return entry.ease;
  }
  return std::nullopt;
}

std::string_view easeName(Ease e) {
  return kEaseNames[static_cast<size_t>(e)].name;
}

}  // namespace cw
