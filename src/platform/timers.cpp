#include "platform/timers.h"

#include <algorithm>
#include <exception>

#include "platform/log.h"
#include "platform/scene_object.h"
#include "platform/world.h"

namespace cw {

namespace {

// The scheduler whose sequence is running, so a wait knows the clock it counts on.
Scheduler* activeScheduler = nullptr;
double activeGameTime = 0;
double activeRealTime = 0;
std::uint64_t activeFrame = 0;

bool inert(const Component& c) {
  return c.removalRequested() || c.object().destroyed();
}

// Frame times are sums of 1/60: a wait of 0.5 s must end in the 30th frame, not the 31st.
constexpr double kClockSlack = 1e-9;

}  // namespace

void Sequence::promise_type::unhandled_exception() {
  std::terminate();
}

void Wait::await_suspend(Sequence::Handle handle) const noexcept {
  Sequence::promise_type& p = handle.promise();
  p.realTime = realTime;
  p.wakeTime = (realTime ? activeRealTime : activeGameTime) + seconds;
  p.wakeFrame = activeFrame + 1;  // a wait always yields at least one frame
}

Scheduler::Scheduler() {
  calls_.reserve(64);
  dueCalls_.reserve(64);
  sequences_.reserve(64);
  dueSequences_.reserve(64);
}

void Scheduler::invoke(Component& target, std::string_view operation, float seconds) {
  const OperationInfo* op = target.type().operation(operation);
  if (!op) {
    target.log().error("timed call '" + std::string(operation) + "' on '" + target.object().name() +
                       "': " + target.type().name + " has no such operation");
    return;
  }
  calls_.push_back({&target, op, gameTime_ + std::max(0.0f, seconds), nextOrder_++, frame_});
}

void Scheduler::start(Component& owner, Sequence sequence) {
  Sequence::Handle handle = sequence.release();
  if (!handle) return;
  resume({&owner, handle});
}

void Scheduler::resume(Running running) {
  Scheduler* outer = activeScheduler;
  activeScheduler = this;
  activeGameTime = gameTime_;
  activeRealTime = realTime_;
  activeFrame = frame_;
  running.handle.resume();
  activeScheduler = outer;
  if (running.handle.done()) {
    running.handle.destroy();
  } else {
    sequences_.push_back(running);
  }
}

bool Scheduler::isInvoking(const Component& owner, std::string_view operation) const {
  for (const Call& c : calls_) {
    if (c.target == &owner && (operation.empty() || c.operation->name == operation)) return true;
  }
  return false;
}

void Scheduler::cancelInvoke(Component& owner, std::string_view operation) {
  std::erase_if(calls_, [&](const Call& c) {
    return c.target == &owner && (operation.empty() || c.operation->name == operation);
  });
}

void Scheduler::cancelAll(const Component& owner) {
  std::erase_if(calls_, [&](const Call& c) { return c.target == &owner; });
  std::erase_if(sequences_, [&](Running& r) {
    if (r.owner != &owner) return false;
    r.handle.destroy();
    return true;
  });
}

void Scheduler::beginFrame(double gameTime, double realTime, std::uint64_t frame) {
  gameTime_ = gameTime;
  realTime_ = realTime;
  frame_ = frame;
}

void Scheduler::run() {
  const double gameTime = gameTime_, realTime = realTime_;
  const std::uint64_t frame = frame_;

  // Timed calls due now and scheduled in an earlier frame, in due-time then scheduling order.
  dueCalls_.clear();
  std::erase_if(calls_, [&](const Call& c) {
    if (c.frame >= frame || c.due > gameTime + kClockSlack) return false;
    dueCalls_.push_back(c);
    return true;
  });
  std::sort(dueCalls_.begin(), dueCalls_.end(), [](const Call& a, const Call& b) {
    return a.due != b.due ? a.due < b.due : a.order < b.order;
  });
  for (const Call& c : dueCalls_) {
    // An earlier call may have asked for this target's removal: check just before the call.
    if (!inert(*c.target)) c.operation->call(*c.target, 0);
  }

  dueSequences_.clear();
  std::erase_if(sequences_, [&](const Running& r) {
    const Sequence::promise_type& p = r.handle.promise();
    if (p.wakeFrame > frame || (p.realTime ? realTime : gameTime) + kClockSlack < p.wakeTime) {
      return false;
    }
    dueSequences_.push_back(r);
    return true;
  });
  for (const Running& r : dueSequences_) {
    // An inert owner's sequence waits, without running, for the end of the frame to end it.
    if (inert(*r.owner)) {
      sequences_.push_back(r);
    } else {
      resume(r);
    }
  }
}

}  // namespace cw
