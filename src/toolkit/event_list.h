// The callback lists of the toolkit's components: a drag handle's ActionDownEvent, a tap
// button's ButtonPressedEvent. Code adds and removes callbacks at any time; raising calls every
// callback in the order of adding, a callback added twice twice. A raise goes over the list as
// it was when the raise began, so a callback may add or remove callbacks (its own included)
// without upsetting it. Adding and removing copy the list; raising allocates nothing, since the
// drag step raises every frame. Main thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace cw {

template <class... Args>
class EventList {
 public:
  using Callback = std::function<void(Args...)>;
  /// Names one added callback, to remove it by.
  using Ticket = std::uint32_t;

  /// Adds CALLBACK at the end of the list.
  Ticket add(Callback callback) {
    auto next = entries_ ? std::make_shared<std::vector<Entry>>(*entries_)
                         : std::make_shared<std::vector<Entry>>();
    const Ticket ticket = nextTicket_++;
    next->push_back({ticket, std::move(callback)});
    entries_ = std::move(next);
    return ticket;
  }

  /// Removes the callback TICKET names; an unknown ticket does nothing.
  void remove(Ticket ticket) {
    if (!entries_) return;
    auto next = std::make_shared<std::vector<Entry>>();
    for (const Entry& e : *entries_) {
      if (e.ticket != ticket) next->push_back(e);
    }
    entries_ = next->empty() ? nullptr : std::move(next);
  }

  /// Calls every callback with ARGS; an empty list does nothing.
  void raise(Args... args) const {
    // Holding the list keeps it alive and unchanged while callbacks replace entries_.
    const std::shared_ptr<const std::vector<Entry>> snapshot = entries_;
    if (!snapshot) return;
    for (const Entry& e : *snapshot)
      e.callback(args...);
  }

  bool empty() const { return !entries_; }

 private:
  struct Entry {
    Ticket ticket;
    Callback callback;
  };
  std::shared_ptr<const std::vector<Entry>> entries_;
  Ticket nextTicket_ = 1;
};

}  // namespace cw
