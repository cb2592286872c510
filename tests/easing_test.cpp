/*
 * Holds ease() to double-precision formulas at five interior points and to exact values at both
 * ends, then checks sampled extremes of the curves that overshoot and the look-up of curves by
 * name. The pointwise test walks a table that pairs an enumerator with its formula, while the
 * tests meant for the whole enum walk a list built by counting up to kEaseCount. Spring and Punch
 * have no formula here, so sampled ranges pin their shape between the ends.
 */
#include "platform/easing.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>
#include <set>
#include <string>
#include <vector>

namespace cw {
namespace {

// References in the classic (time, begin, change, duration) shape with begin 0, change 1 and
// duration 1, in double precision, so they share no algebra with the implementation.
constexpr double kPi = std::numbers::pi;

// Four parabolas of one steepness, 7.5625 = 2.75 * 2.75, each later one centred on its own segment
// and lifted so that it reaches 1 at both edges, which keeps the curve continuous. For t = 0.5 the
// second applies: 0.5 - 0.54545 is -0.04545, and 7.5625 times its square plus 0.75 gives 0.765625.
double outBounceReference(double t) {
  if (t < 1 / 2.75) return 7.5625 * t * t;
  if (t < 2 / 2.75) {
    t -= 1.5 / 2.75;
    return 7.5625 * t * t + 0.75;
  }
  if (t < 2.5 / 2.75) {
    t -= 2.25 / 2.75;
    return 7.5625 * t * t + 0.9375;
  }
  t -= 2.625 / 2.75;
  return 7.5625 * t * t + 0.984375;
}

// asin(1) is a quarter turn, so the result is a quarter of the period: 0.075 for 0.3. Shifted by
// that, the sine is -1 at time 0, and OutElastic starts at -1 + 1 = 0.
double elasticPhase(double period) {
  return period / (2 * kPi) * std::asin(1.0);
}

struct ReferenceCurve {
  Ease ease;
  double (*value)(double t);
};

const ReferenceCurve kReferenceCurves[] = {
    {Ease::Linear, [](double t) { return t; }},
    {Ease::InSine, [](double t) { return -std::cos(t * kPi / 2) + 1; }},
    {Ease::OutSine, [](double t) { return std::sin(t * kPi / 2); }},
    {Ease::InOutSine, [](double t) { return -0.5 * (std::cos(kPi * t) - 1); }},
    {Ease::InQuad, [](double t) { return t * t; }},
    {Ease::OutQuad, [](double t) { return -t * (t - 2); }},
    {Ease::InOutQuad,
     [](double t) {
       // The doubled time picks the half: 0.25 becomes 0.5 and gives 0.125, while 0.75 becomes
       // 1.5, is shifted to 0.5 and gives 0.875.
       t *= 2;
       if (t < 1) return 0.5 * t * t;
       t -= 1;
       return -0.5 * (t * (t - 2) - 1);
     }},
    {Ease::InCubic, [](double t) { return t * t * t; }},
    {Ease::OutCubic,
     [](double t) {
       t -= 1;
       return t * t * t + 1;
     }},
    {Ease::InOutCubic,
     [](double t) {
       t *= 2;
       if (t < 1) return 0.5 * t * t * t;
       t -= 2;
       return 0.5 * (t * t * t + 2);
     }},
    {Ease::InQuart, [](double t) { return t * t * t * t; }},
    {Ease::OutQuart,
     [](double t) {
       t -= 1;
       return -(t * t * t * t - 1);
     }},
    {Ease::InOutQuart,
     [](double t) {
       t *= 2;
       if (t < 1) return 0.5 * t * t * t * t;
       t -= 2;
       return -0.5 * (t * t * t * t - 2);
     }},
    {Ease::InQuint, [](double t) { return t * t * t * t * t; }},
    {Ease::OutQuint,
     [](double t) {
       t -= 1;
       return t * t * t * t * t + 1;
     }},
    {Ease::InOutQuint,
     [](double t) {
       t *= 2;
       if (t < 1) return 0.5 * t * t * t * t * t;
       t -= 2;
       return 0.5 * (t * t * t * t * t + 2);
     }},
    {Ease::InExpo, [](double t) { return t == 0 ? 0 : std::pow(2, 10 * (t - 1)); }},
    {Ease::OutExpo, [](double t) { return t == 1 ? 1 : -std::pow(2, -10 * t) + 1; }},
    {Ease::InOutExpo,
     [](double t) {
       if (t == 0 || t == 1) return t;
       t *= 2;
       if (t < 1) return 0.5 * std::pow(2, 10 * (t - 1));
       t -= 1;
       return 0.5 * (-std::pow(2, -10 * t) + 2);
     }},
    {Ease::InCirc, [](double t) { return -(std::sqrt(1 - t * t) - 1); }},
    {Ease::OutCirc,
     [](double t) {
       t -= 1;
       return std::sqrt(1 - t * t);
     }},
    {Ease::InOutCirc,
     [](double t) {
       t *= 2;
       if (t < 1) return -0.5 * (std::sqrt(1 - t * t) - 1);
       t -= 2;
       return 0.5 * (std::sqrt(1 - t * t) + 1);
     }},
    {Ease::InBack,
     [](double t) {
       const double s = 1.70158;
       return t * t * ((s + 1) * t - s);
     }},
    {Ease::OutBack,
     [](double t) {
       const double s = 1.70158;
       t -= 1;
       return t * t * ((s + 1) * t + s) + 1;
     }},
    {Ease::InOutBack,
     [](double t) {
       // Each half is scaled by 0.5, which would halve the swing too; the larger s, about 2.595,
       // brings the dip back to roughly 0.1.
       const double s = 1.70158 * 1.525;
       t *= 2;
       if (t < 1) return 0.5 * (t * t * ((s + 1) * t - s));
       t -= 2;
       return 0.5 * (t * t * ((s + 1) * t + s) + 2);
     }},
    {Ease::InElastic,
     [](double t) {
       if (t == 0 || t == 1) return t;
       const double p = 0.3;
       // Time now runs from -1 to 0, so the power of two grows toward 1 as the curve nears its
       // end. At 0.5 it is 2^-5, the sine is 0.5 and the result -0.015625.
       t -= 1;
       return -(std::pow(2, 10 * t) * std::sin((t - elasticPhase(p)) * 2 * kPi / p));
     }},
    {Ease::OutElastic,
     [](double t) {
       if (t == 0 || t == 1) return t;
       const double p = 0.3;
       return std::pow(2, -10 * t) * std::sin((t - elasticPhase(p)) * 2 * kPi / p) + 1;
     }},
    {Ease::InOutElastic,
     [](double t) {
       if (t == 0 || t == 1) return t;
       const double p = 0.3 * 1.5;
       t *= 2;
       if (t < 1) {
         t -= 1;
         return -0.5 * std::pow(2, 10 * t) * std::sin((t - elasticPhase(p)) * 2 * kPi / p);
       }
       t -= 1;
       return std::pow(2, -10 * t) * std::sin((t - elasticPhase(p)) * 2 * kPi / p) * 0.5 + 1;
     }},
    {Ease::InBounce, [](double t) { return 1 - outBounceReference(1 - t); }},
    {Ease::OutBounce, outBounceReference},
    {Ease::InOutBounce,
     [](double t) {
       // The first half is the bounce mirrored and halved: 0.25 asks the reference for 0.5, gets
       // 0.765625 and returns 0.1171875.
       if (t < 0.5) return (1 - outBounceReference(1 - 2 * t)) * 0.5;
       return outBounceReference(2 * t - 1) * 0.5 + 0.5;
     }},
};

// The casts assume that the enumerators run without gaps from 0 to kEaseCount - 1; one outside
// that range would go unchecked.
std::vector<Ease> allEases() {
  std::vector<Ease> eases;
  for (int i = 0; i < kEaseCount; ++i)
    eases.push_back(static_cast<Ease>(i));
  return eases;
}

// Extremes over a fine grid of the open interval, where overshoot and recoil show.
struct Range {
  float lowest;
  float highest;
};
Range sampledRange(Ease e, float from = 0.0f) {
  // Both extremes start inverted so that the first sample replaces them; a from above 0.9995, the
  // last grid point, would return them as they are. lowest() is the most negative float, unlike
  // min(), which is a tiny positive one.
  Range range{std::numeric_limits<float>::max(), std::numeric_limits<float>::lowest()};
  constexpr int kSteps = 2000;
  for (int i = 1; i < kSteps; ++i) {
    const float t = static_cast<float>(i) / kSteps;
    if (t < from) continue;
    range.lowest = std::min(range.lowest, ease(e, t));
    range.highest = std::max(range.highest, ease(e, t));
  }
  return range;
}

TEST(Easing, StandardCurvesMatchTheirReferences) {
  // 0.05 and 0.95 reach the last bounce segment and the tails of expo and elastic.
  const float interior[] = {0.05f, 0.25f, 0.5f, 0.75f, 0.95f};
  std::set<Ease> covered;
  for (const ReferenceCurve& curve : kReferenceCurves) {
    SCOPED_TRACE(std::string(easeName(curve.ease)));
    covered.insert(curve.ease);
    EXPECT_EQ(ease(curve.ease, 0.0f), 0.0f);
    EXPECT_EQ(ease(curve.ease, 1.0f), 1.0f);
    for (float t : interior) {
      EXPECT_NEAR(ease(curve.ease, t), curve.value(t), 1e-5) << "t = " << t;
    }
  }
  // A set ignores duplicates, so an Ease added without a row, or a row entered twice in place of
  // another, makes the count fall short.
  EXPECT_EQ(covered.size(), static_cast<size_t>(kEaseCount - 2))
      << "only Spring and Punch lack a reference";
}

TEST(Easing, EveryCurveHasExactEndpointsAndClampsOutsideThem) {
  for (Ease e : allEases()) {
    SCOPED_TRACE(std::string(easeName(e)));
    const float end = e == Ease::Punch ? 0.0f : 1.0f;
    EXPECT_EQ(ease(e, 0.0f), 0.0f);
    EXPECT_EQ(ease(e, 1.0f), end);
    EXPECT_EQ(ease(e, -0.5f), 0.0f);
    EXPECT_EQ(ease(e, 1.5f), end);
    EXPECT_EQ(ease(e, std::numeric_limits<float>::quiet_NaN()), 0.0f);
  }
}

TEST(Easing, BackAndElasticLeaveTheUnitRange) {
  // 1.70158 is the overshoot constant chosen for a 10% swing past the target.
  EXPECT_NEAR(sampledRange(Ease::OutBack).highest, 1.0998f, 1e-3);
  EXPECT_NEAR(sampledRange(Ease::InBack).lowest, -0.0998f, 1e-3);
  const Range elastic = sampledRange(Ease::OutElastic);
  EXPECT_GT(elastic.highest, 1.3f);
  EXPECT_LT(elastic.lowest, 1.0f);
}

TEST(Easing, SpringOvershootsThenSettlesOnOne) {
  const Range whole = sampledRange(Ease::Spring);
  EXPECT_NEAR(whole.highest, 1.233f, 2e-3);
  EXPECT_GE(whole.lowest, 0.0f);
  const Range tail = sampledRange(Ease::Spring, 0.9f);
  EXPECT_NEAR(tail.lowest, 1.0f, 0.02f);
  EXPECT_NEAR(tail.highest, 1.0f, 0.02f);
}

TEST(Easing, PunchSwingsPastOneBothWaysAndDiesOut) {
  const Range whole = sampledRange(Ease::Punch);
  EXPECT_GT(whole.highest, 1.0f);
  EXPECT_LT(whole.lowest, -0.5f);
  const Range tail = sampledRange(Ease::Punch, 0.9f);
  EXPECT_LT(std::max(std::abs(tail.lowest), std::abs(tail.highest)), 0.05f);
}

TEST(Easing, EveryNameRoundTrips) {
  for (Ease e : allEases()) {
    // This also shows that the names are distinct: two curves sharing one would both look up the
    // same value, and one of them would fail.
    EXPECT_EQ(easeFromName(easeName(e)), e) << easeName(e);
  }
}

TEST(Easing, NamesMatchWithoutCase) {
  const struct {
    std::string_view name;
    Ease ease;
  } cases[] = {
      {"outexpo", Ease::OutExpo},     {"LINEAR", Ease::Linear}, {"INOUTBACK", Ease::InOutBack},
      {"inOutSine", Ease::InOutSine}, {"spring", Ease::Spring}, {"Punch", Ease::Punch},
  };
  for (const auto& c : cases)
    EXPECT_EQ(easeFromName(c.name), c.ease) << c.name;
}

TEST(Easing, UnknownNamesGiveNothing) {
  // Near misses on both sides: a letter short, a letter over, spaces, a prefix and a trailing
  // newline, so the look-up has to match the whole name without trimming.
  for (std::string_view name : {"", "ease", "OutExp", "OutExpoo", "Out Expo", " Linear",
                                "easeOutExpo", "InOut", "OutQuad\n"}) {
    EXPECT_EQ(easeFromName(name), std::nullopt) << '"' << name << '"';
  }
}

}  // namespace
}  // namespace cw
