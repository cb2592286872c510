// Network reachability read from the kernel's routing tables, never from the network itself.
#include <gtest/gtest.h>

#include <string>

#include "platform/sdl/network_state.h"

namespace cw {
namespace {

// Feeds hand-written IPv4 and IPv6 routing tables, in the kernel's text layout, to
// routeTablesHaveDefault and checks its yes or no. Both tables go in as plain strings, so the
// result does not depend on the routes of the machine running the test.
const std::string kIpv4Header =
    "Iface\tDestination\tGateway \tFlags\tRefCnt\tUse\tMetric\tMask\t\tMTU\tWindow\tIRTT\n";

std::string ipv4(const std::string& rows) {
  return kIpv4Header + rows;
}

TEST(SdlNetworkTest, ReachableOnlyWithAUsableDefaultRoute) {
  // An IPv6 address is written as 32 hex digits without colons; all zeros with prefix length 00 is
  // the default destination.
  const std::string zeros(32, '0');
  struct Case {
    const char* what;
    std::string ipv4, ipv6;
    bool reachable;
  };
  // The fourth IPv4 column holds the flags, whose lowest bit means the route is up: 0003 and 0001
  // have it, 0002 does not. The truncated line ends before that column, so it must not count as a
  // route.
  const Case cases[] = {
      {"nothing at all", "", "", false},
      {"a default route through a gateway",
       ipv4("eth0\t00000000\t010200C0\t0003\t0\t0\t0\t00000000\t0\t0\t0\n"), "", true},
      {"a default route without a gateway (a tunnel)",
       ipv4("wg0\t00000000\t00000000\t0001\t0\t0\t0\t00000000\t0\t0\t0\n"), "", true},
      {"only the local network",
       ipv4("eth0\t000200C0\t00000000\t0001\t0\t0\t0\t00FFFFFF\t0\t0\t0\n"), "", false},
      {"a default route that is down",
       ipv4("eth0\t00000000\t010200C0\t0002\t0\t0\t0\t00000000\t0\t0\t0\n"), "", false},
      {"a default route on loopback",
       ipv4("lo\t00000000\t00000000\t0001\t0\t0\t0\t00000000\t0\t0\t0\n"), "", false},
      {"an IPv6 default route", "",
       zeros + " 00 " + zeros +
           " 00 fd000000000000000000000000000001 00000400 00000002 "
           "00000000 00000003 eth0\n",
       true},
      {"the kernel's IPv6 reject route on loopback", "",
       zeros + " 00 " + zeros + " 00 " + zeros + " ffffffff 00000001 00000000 00200200 lo\n",
       false},
      {"an IPv6 route to one network", "",
       "fd000000000000000000000000000000 40 " + zeros + " 00 " + zeros +
           " 00000100 00000001 00000000 00000001 eth0\n",
       false},
      {"a truncated line", ipv4("eth0\t00000000\t010200C0\n"), "", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(routeTablesHaveDefault(c.ipv4, c.ipv6), c.reachable) << c.what;
  }
}

}  // namespace
}  // namespace cw
