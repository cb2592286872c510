// The backend contract: everything a platform backend supplies to the engine, in one place.
// The headless backend (src/platform/headless) is the reference implementation; the desktop
// backend (src/platform/sdl) draws, plays and reads real devices. Each virtual with a body
// says what a backend without the feature does. Screen coordinates are pixels with the
// origin at the bottom left and y up. Main thread only.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/component.h"
#include "platform/math.h"

namespace cw {

class World;
class ParticleSystem;

enum class PointerPhase { Down, Move, Up, Cancel };

/// One pointer event. The mouse's primary button is finger -1, touches are 0 and up.
struct PointerEvent {
  int finger = -1;
  PointerPhase phase = PointerPhase::Down;
  Vec2 screen;
};

enum class Key { Back };

/// The screen, in pixels, a backend starts with unless told otherwise (the landscape phone the
/// game was made for).
constexpr Vec2 kDefaultScreen{1360, 768};

/// What one frame brings: its game-time and real-time length, and the input since the last.
struct FrameInput {
  double dt = 1.0 / 60.0;
  double realDt = 1.0 / 60.0;
  std::vector<PointerEvent> pointer;
  std::vector<Key> keys;
  /// Where the pointer is, for hover-free reads of the mouse position.
  Vec2 mousePosition;
};

class Backend {
 public:
  virtual ~Backend() = default;

  /// Pumps the platform's events and fills FRAME (clock and input); false once the run ends.
  virtual bool nextFrame(FrameInput& frame) = 0;
  /// Meets the world it serves, once it exists (a backend that needs nothing of it ignores it).
  virtual void attach(World&) {}
  /// Shows the world's current state (draws sprites, particles, overlays).
  virtual void present(World&) {}
  /// How long the last present() waited for the display (its vertical sync), which is not the
  /// frame's work; a backend that never waits answers 0.
  virtual double lastPresentWait() const { return 0; }
  /// The drawable area in pixels.
  virtual Vec2 screenSize() const = 0;

  // Audio. A voice is one audio source; playing a voice again restarts it.
  virtual void playVoice(std::uint32_t /*voice*/, const AudioClip&, bool /*loop*/,
                         float /*volume*/) {}
  virtual void stopVoice(std::uint32_t /*voice*/) {}
  /// An effect on top of whatever else plays.
  virtual void playOneShot(const AudioClip&, float /*volume*/) {}
  /// Length of a clip in seconds; a backend that cannot tell answers 1.
  virtual float clipLength(const AudioClip&) { return 1.0f; }

  // Particles: told when an effect starts and stops, so it can be drawn or recorded.
  virtual void particleStarted(const ParticleSystem&) {}
  virtual void particleStopped(const ParticleSystem&) {}

  // Device services.
  /// Opens URL outside the game; false when it could not be opened.
  virtual bool openUrl(std::string_view /*url*/) { return false; }
  /// Whether some network is reachable, from the machine's own state; never blocks.
  virtual bool networkReachable() { return false; }
  virtual void setFullScreen(bool /*on*/) {}
  virtual void setCursorVisible(bool /*visible*/) {}
  /// Ends the run after this frame.
  virtual void quit() = 0;
};

}  // namespace cw
