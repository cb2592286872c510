// Network reachability from the machine's own state: some interface other than loopback has a
// usable default route in the kernel's routing tables (/proc/net/route, /proc/net/ipv6_route).
// No host is ever contacted and nothing blocks; the tables are read at most once a second, so
// asking every frame costs nothing. Linux only; elsewhere the tables are absent and the answer
// is "unreachable".
#pragma once

#include <string_view>

namespace cw {

/// True when either table (the text of /proc/net/route and /proc/net/ipv6_route) holds a
/// default route that is up, not a reject route, and not on the loopback interface.
bool routeTablesHaveDefault(std::string_view ipv4Table, std::string_view ipv6Table);

class NetworkState {
 public:
  /// The answer for NOW_SECONDS (any steady clock); the tables are read again after a second.
  bool reachable(double nowSeconds);

 private:
  double checkedAt_ = 0;
  bool checked_ = false;
  bool reachable_ = false;
};

}  // namespace cw
