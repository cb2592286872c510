// Every stage played by the autoplay player with an eye on what the child is shown: at each press
// the player starts, the object under its finger must be hinted at that moment, as a child who
// cannot read needs it to be. Hinted is one of: a pulse, wiggle or blink running on it or on a
// parent (a looping tween, a looping animator clip, a blink effect); a visible hint arrow beside
// it; or it is a tap button that is switched on and lit at full opacity (or fading up to it). An
// object with a wiggle of its own (a grid item) must have that wiggle running. The few presses
// the game leaves plain on purpose are the table of exceptions below, each with its reason. A part
// picked up must show its place (the object of its name and "a") from the frame of the press, and
// a tap or press on a switched-on button must be heard or seen (a sound or particles) within a
// frame of the button taking the press.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <optional>
#include <regex>
#include <sstream>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "autoplay/autoplay.h"
#include "core/game_manager.h"
#include "platform/animator.h"
#include "platform/camera.h"
#include "platform/sprite.h"
#include "platform/ui_button.h"
#include "test_support.h"
#include "toolkit/looping_effects.h"
#include "toolkit/vorl_button.h"

namespace cw::test {
namespace {

// How far from what it points at an arrow may stand, in world units: the stages draw theirs
// beside the button or part, a button's width and a half away at most.
constexpr float kArrowReach = 2.0f;

// Presses the game leaves without a hint on purpose: the stage, the names of the objects pressed
// (a pattern) and why. Every row must be met in its stage's walk, so none outlives its press.
struct Unhinted {
  std::string_view stage;
  const char* targets;
  std::string_view reason;
};
const Unhinted kUnhinted[] = {
    {"interior", "part([1-9]|1[01])",
     "a part brought to the work spot lies still there; its place shows at half alpha once it "
     "is picked up"},
    {"doors", "part_?[1-6]",
     "parts 1 to 6 of each door lie still at the work spot (only parts 7 and 8 pulse); the place "
     "shows once picked up"},
    {"seats", "part([1-9]|1[01])",
     "a part brought to the work spot lies still there, as in the interior; its place shows once "
     "picked up"},
    {"decoration", "sticker|firesticker|light",
     "the sticker, fire sticker or light the child has just chosen drops in front of the car and "
     "waits there; the sticker's place shows once it is picked up"},
    {"testdrive", "controller",
     "the steering knob: steering is the whole drive, and the knob fades in with its ring as the "
     "road starts"},
};

std::vector<const Unhinted*> exceptionsOf(std::string_view stage) {
  std::vector<const Unhinted*> rows;
  for (const Unhinted& u : kUnhinted) {
    if (u.stage == stage) rows.push_back(&u);
  }
  return rows;
}

const Unhinted* exceptionFor(const std::vector<const Unhinted*>& rows, const SceneObject* target) {
  if (!target) return nullptr;
  for (const Unhinted* u : rows) {
    if (std::regex_match(target->name(), std::regex(u->targets))) return u;
  }
  return nullptr;
}

std::string pathOf(const SceneObject& o) {
  return o.parent() ? pathOf(*o.parent()) + "/" + o.name() : o.name();
}

float alphaOf(const SceneObject& o) {
  const auto* sprite = o.getComponent<SpriteRenderer>();
  return sprite && sprite->enabled() ? sprite->color.a : 0.0f;
}

bool isArrow(const SceneObject& o) {
  std::string name = o.name();
  std::transform(name.begin(), name.end(), name.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return name.find("arrow") != std::string::npos || name.find("arrw") != std::string::npos ||
         name.starts_with("arw_") || o.getComponent<ArrowEffect>() ||
         o.getComponent<LeftArrowEffect>() || o.getComponent<DownArrowEffect>();
}

// Whether something on O itself moves over and over, and what.
std::optional<std::string> liveOn(World& world, const SceneObject& o) {
  if (world.tweens().loopsOn(o)) return "a looping tween on '" + o.name() + "'";
  if (const auto* animator = o.getComponent<Animator>(); animator && animator->looping())
    return "a looping animator clip on '" + o.name() + "'";
  if (const auto* blink = o.getComponent<BlinkEffect>();
      blink && blink->started() && blink->isActiveAndEnabled())
    return "a blink on '" + o.name() + "'";
  return std::nullopt;
}

bool switchedOn(const SceneObject& o) {
  const auto* tap = o.getComponent<VorlButton>();
  const auto* ui = o.getComponent<UIButton>();
  return (tap && tap->enabled()) || (ui && ui->enabled() && ui->interactable);
}

// Whether O carries a wiggle or swell of its own (a grid item's wiggle): then that is its hint,
// and its light alone does not count.
bool hasOwnEffect(const SceneObject& o) {
  return o.getComponent<grid_btn>() || o.getComponent<ScaleBtnEffect>() ||
         o.getComponent<ButtonEffect>();
}

// How TARGET is hinted now; nullopt when it is not.
std::optional<std::string> hintOn(World& world, SceneObject& target) {
  if (hasOwnEffect(target)) return liveOn(world, target);
  // A parent's pulse throbs the target too; the camera's motion moves the whole view instead.
  for (const SceneObject* o = &target; o && !o->getComponent<Camera>(); o = o->parent()) {
    if (auto live = liveOn(world, *o)) return live;
  }
  if (switchedOn(target) && alphaOf(target) >= 0.999f) return "a lit button";
  const Vec3 aim = Autoplay::aimAt(target);
  std::optional<std::string> arrow;
  world.forEachObject([&](SceneObject& o) {
    if (arrow || !o.activeInHierarchy() || !isArrow(o) || alphaOf(o) <= 0) return;
    const Vec3 at = o.position();
    if (std::hypot(at.x - aim.x, at.y - aim.y) <= kArrowReach)
      arrow = "the arrow '" + pathOf(o) + "'";
  });
  return arrow;
}

// Why TARGET counts as unhinted, for the failure's line.
std::string whyUnhinted(const SceneObject* target) {
  if (!target) return "nothing is under the finger";
  std::ostringstream why;
  if (hasOwnEffect(*target)) {
    why << "its own wiggle or swell is not running";
    return why.str();
  }
  why << "no looping tween, animator clip or blink on it or a parent, no visible arrow within "
      << kArrowReach << ", and it is not a lit button";
  if (target->getComponent<VorlButton>() || target->getComponent<UIButton>()) {
    why << " (switched " << (switchedOn(*target) ? "on" : "off") << ", alpha " << alphaOf(*target)
        << ")";
  }
  return why.str();
}

// The frames in which a tap on BUTTON must be heard or seen: the frame the finger goes down, the
// button's swell (its press is taken once the swell is over) and one frame more.
int answerFrames(const VorlButton& button) {
  const int swell =
      button.targetScale != 1 ? static_cast<int>(std::ceil(button.scaleTime * 60)) : 0;
  return 1 + swell + 1;
}

struct StageCase {
  const char* name;
  int scene;
  // The scene it asks for when done; -1: it logs "scene end" instead (the seats stage).
  int next;
  // The car body the decoration stage chose before it (0: none needed).
  int car = 0;
};

void PrintTo(const StageCase& c, std::ostream* os) {
  *os << c.name;
}

// A stage and the seed of the player's choices (a bumper, the paint order, the stickers).
using Walk = std::tuple<StageCase, std::uint64_t>;

class HintWalkTest : public ::testing::TestWithParam<Walk> {
 protected:
  void SetUp() override { GameManager::Instance().resetForNewCar(); }
  void TearDown() override { GameManager::Instance().resetForNewCar(); }
};

// What the child has heard and seen so far: the sounds and particle effects the backend started.
std::size_t feedbackSoFar(const HeadlessBackend& backend) {
  const auto& sounds = backend.sounds();
  const auto& particles = backend.particles();
  return std::count_if(sounds.begin(), sounds.end(),
                       [](const SoundEvent& e) { return e.kind != SoundEvent::Stop; }) +
         std::count_if(particles.begin(), particles.end(),
                       [](const ParticleEvent& e) { return e.started; });
}

// A tap or press that must be answered: the feedback so far when the finger went down, and the
// frames left before the answer is late.
struct Awaited {
  std::string step;
  std::size_t feedback;
  int framesLeft;
};

// A part picked up: where it goes (the object named after it with an "a") must show, faintly at
// least, from the frame of the press on.
struct Carried {
  std::string step;
  ObjectId place;
};

// A switched-on button pressed below full opacity: hinted if it is on its way up (a fade to full
// started as it was lit), which the next frame shows.
struct Brightening {
  std::string step;
  ObjectId button;
  float alpha;
};

TEST_P(HintWalkTest, ThePlayersNextTargetIsHintedAtEveryPress) {
  const auto& [c, seed] = GetParam();
  HeadlessGameOptions options = gameOptions(contentDir());
  options.seed = seed;
  HeadlessGame game(options);
  World& world = game.world();
  std::vector<int> requested;
  world.setLoadRequestListener([&](int index) {
    requested.push_back(index);
    return false;
  });
  // Built after the menu, as in play: what the menu keeps across scenes (the ad service) is there.
  if (c.scene != SceneIndex::MainMenu) {
    ASSERT_TRUE(game.loadScene(SceneIndex::MainMenu));
  }
  if (c.car) GameManager::Instance().carSelect = c.car;
  ASSERT_TRUE(game.loadScene(c.scene));
  Autoplay player(world);
  const auto done = [&] {
    if (c.next >= 0) return !requested.empty();
    const auto& lines = game.log().captured();
    return std::any_of(lines.begin(), lines.end(),
                       [](const LogLine& l) { return l.text == "scene end"; });
  };
  const std::vector<const Unhinted*> exceptions = exceptionsOf(c.name);
  std::vector<const Unhinted*> met;
  int presses = 0;
  std::optional<Awaited> awaited;
  std::optional<Brightening> brightening;
  std::optional<Carried> carried;
  for (int frame = 0; !done() && frame < 900 * 60; ++frame) {
    FrameInput input;
    player.feed(input);
    if (const auto& press = player.pressing(); press && press->gesture != "close ad") {
      ++presses;
      SceneObject* target = world.get(press->target);
      const auto& lines = game.log().captured();
      std::ostringstream step;
      step << c.name << " (seed " << seed << "), press " << presses << " (a " << press->gesture
           << " at " << world.time().time << " s, after the log line '"
           << (lines.empty() ? "" : lines.back().text) << "') on '"
           << (target ? pathOf(*target) : "") << "'";
      const std::optional<std::string> hint = target ? hintOn(world, *target) : std::nullopt;
      if (const Unhinted* row = exceptionFor(exceptions, target); !hint && row) {
        met.push_back(row);
      } else if (!hint && target && !hasOwnEffect(*target) && switchedOn(*target) &&
                 alphaOf(*target) > 0) {
        brightening = Brightening{step.str(), target->id(), alphaOf(*target)};
      } else if (!hint) {
        ADD_FAILURE() << step.str() << " is unhinted: " << whyUnhinted(target);
      }
      if (SceneObject* place = target ? world.find(target->name() + "a") : nullptr;
          place && press->gesture == "drag") {
        carried = Carried{step.str(), place->id()};
      }
      const auto* button = target ? target->getComponent<VorlButton>() : nullptr;
      if (press->gesture != "drag" && button && button->enabled()) {
        awaited = Awaited{step.str(), feedbackSoFar(game.backend()), answerFrames(*button)};
      }
    }
    for (const PointerEvent& e : input.pointer)
      game.backend().pushPointer(e);
    game.frame();
    if (carried) {
      const SceneObject* place = world.get(carried->place);
      if (place && alphaOf(*place) <= 0) {
        ADD_FAILURE() << carried->step << ": its place '" << pathOf(*place)
                      << "' does not show while it is carried";
      }
      carried.reset();
    }
    if (brightening) {
      const SceneObject* button = world.get(brightening->button);
      if (!button || alphaOf(*button) <= brightening->alpha) {
        ADD_FAILURE() << brightening->step << " is unhinted: a switched-on button at alpha "
                      << brightening->alpha << ", not lit to full nor on its way there";
      }
      brightening.reset();
    }
    if (awaited) {
      if (feedbackSoFar(game.backend()) > awaited->feedback) {
        awaited.reset();
      } else if (--awaited->framesLeft == 0) {
        ADD_FAILURE() << awaited->step << ": the button made no sound or particles in time";
        awaited.reset();
      }
    }
  }
  EXPECT_TRUE(done()) << c.name << " did not finish";
  if (c.scene != SceneIndex::Loading) {
    EXPECT_GT(presses, 0) << "the player's presses went unseen";
  }
  if (c.next >= 0) {
    EXPECT_EQ(requested, std::vector<int>{c.next});
  }
  for (const Unhinted* row : exceptions) {
    EXPECT_NE(std::find(met.begin(), met.end(), row), met.end())
        << c.name << ": no press met the exception '" << row->targets << "' (" << row->reason
        << "): it is hinted now, or gone; take the row out";
  }
  for (const LogLine& l : game.log().captured())
    EXPECT_NE(l.level, LogLevel::Error) << l.text;
}

const StageCase kStages[] = {
    {"menu", SceneIndex::MainMenu, SceneIndex::Loading},
    {"loading", SceneIndex::Loading, SceneIndex::BodyShop},
    {"bodyshop", SceneIndex::BodyShop, SceneIndex::Interior},
    {"interior", SceneIndex::Interior, SceneIndex::Doors},
    {"doors", SceneIndex::Doors, SceneIndex::BackSide},
    {"backside", SceneIndex::BackSide, SceneIndex::FrontSide},
    {"frontside", SceneIndex::FrontSide, SceneIndex::Wheels},
    {"wheels", SceneIndex::Wheels, SceneIndex::Paint},
    {"paint", SceneIndex::Paint, SceneIndex::Decoration},
    {"decoration", SceneIndex::Decoration, SceneIndex::TestDrive},
    {"testdrive", SceneIndex::TestDrive, SceneIndex::Final, 4},
    {"final", SceneIndex::Final, SceneIndex::MainMenu, 4},
    {"seats", SceneIndex::Seats, -1},
};

INSTANTIATE_TEST_SUITE_P(EveryStage, HintWalkTest,
                         ::testing::Combine(::testing::ValuesIn(kStages),
                                            ::testing::Values(1, 2, 22)),
                         [](const ::testing::TestParamInfo<Walk>& info) {
                           return std::string(std::get<0>(info.param).name) + "_seed" +
                                  std::to_string(std::get<1>(info.param));
                         });

}  // namespace
}  // namespace cw::test
