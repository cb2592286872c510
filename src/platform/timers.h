// Timed calls and timed sequences. A timed call runs an operation of a component, by name,
// after a delay of game time. A timed sequence is a coroutine (return type Sequence) that
// runs at once up to its first wait and then resumes from the frame loop. Every wait yields
// at least one frame. Both end silently when their component goes; disabling the component or
// deactivating its object does not stop them. Main thread only.
#pragma once

#include <coroutine>
#include <cstdint>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/component.h"

namespace cw {

/// The return type of a timed-sequence coroutine: `Sequence blink() { co_await wait(0.5f); }`.
class Sequence {
 public:
  struct promise_type {
    double wakeTime = 0;
    bool realTime = false;
    std::uint64_t wakeFrame = 0;

    Sequence get_return_object() {
      return Sequence(std::coroutine_handle<promise_type>::from_promise(*this));
    }
    std::suspend_always initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception();
  };
  using Handle = std::coroutine_handle<promise_type>;

  Sequence(Sequence&& other) noexcept : handle_(other.handle_) { other.handle_ = {}; }
  Sequence& operator=(Sequence&&) = delete;
  ~Sequence() {
    if (handle_) handle_.destroy();
  }
  /// Hands the coroutine over to whoever runs it.
  Handle release() { return std::exchange(handle_, {}); }

 private:
  explicit Sequence(Handle handle) : handle_(handle) {}
  Handle handle_;
};

/// Awaited inside a sequence: resume after SECONDS (game time, or real time).
struct Wait {
  float seconds = 0;
  bool realTime = false;

  bool await_ready() const noexcept { return false; }
  void await_suspend(Sequence::Handle handle) const noexcept;
  void await_resume() const noexcept {}
};

inline Wait wait(float seconds) {
  return {seconds, false};
}
inline Wait waitRealtime(float seconds) {
  return {seconds, true};
}
inline Wait nextFrame() {
  return {0, false};
}

class Scheduler {
 public:
  Scheduler();
  /// Calls OPERATION of TARGET after SECONDS of game time. An unknown name is logged.
  void invoke(Component& target, std::string_view operation, float seconds);
  /// Runs SEQUENCE for OWNER up to its first wait; it ends when OWNER goes.
  void start(Component& owner, Sequence sequence);
  /// Whether OWNER has pending timed calls (of OPERATION, when given) or running sequences.
  bool isInvoking(const Component& owner, std::string_view operation = {}) const;
  void cancelInvoke(Component& owner, std::string_view operation = {});
  /// Drops everything of OWNER: its timed calls and its sequences.
  void cancelAll(const Component& owner);
  /// The clocks of the frame that begins: delays count from the time a call is made in it.
  void beginFrame(double gameTime, double realTime, std::uint64_t frame);
  /// Fires the due timed calls and resumes the due sequences (what was added this frame
  /// waits for the next).
  void run();
  std::size_t pending() const { return calls_.size() + sequences_.size(); }

 private:
  struct Call {
    Component* target;
    const OperationInfo* operation;
    double due;
    std::uint64_t order;
    std::uint64_t frame;
  };
  struct Running {
    Component* owner;
    Sequence::Handle handle;
  };
  void resume(Running running);

  std::vector<Call> calls_;
  std::vector<Call> dueCalls_;
  std::vector<Running> sequences_;
  std::vector<Running> dueSequences_;
  std::uint64_t nextOrder_ = 0;
  std::uint64_t frame_ = 0;
  double gameTime_ = 0;
  double realTime_ = 0;
};

}  // namespace cw
