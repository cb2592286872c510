// Easing curves for tweens: a pure function from normalised time to eased progress, and the
// names content uses for each curve. The set is the usual Penner family plus two shaped
// effects, Spring and Punch. No state, no allocation; safe to call from any thread.
#pragma once

#include <optional>
#include <string_view>

namespace cw {

enum class Ease {
  Linear,
  InSine,
  OutSine,
  InOutSine,
  InQuad,
  OutQuad,
  InOutQuad,
  InCubic,
  OutCubic,
  InOutCubic,
  InQuart,
  OutQuart,
  InOutQuart,
  InQuint,
  OutQuint,
  InOutQuint,
  InExpo,
  OutExpo,
  InOutExpo,
  InCirc,
  OutCirc,
  InOutCirc,
  InBack,
  OutBack,
  InOutBack,
  InElastic,
  OutElastic,
  InOutElastic,
  InBounce,
  OutBounce,
  InOutBounce,
  Spring,
  Punch,
};

inline constexpr int kEaseCount = static_cast<int>(Ease::Punch) + 1;

/// Eased progress for normalised time T in [0, 1]; T outside is clamped and NaN counts as 0.
/// Every curve gives exactly 0 at 0 and exactly 1 at 1, except Punch, which ends at 0.
float ease(Ease e, float t);

/// The ease with this name, matched without regard to case ("OutExpo", "outexpo"); nullopt
/// when no curve has that name.
std::optional<Ease> easeFromName(std::string_view name);

/// The canonical name of E ("OutQuad"), which easeFromName maps back to E.
std::string_view easeName(Ease e);

}  // namespace cw
