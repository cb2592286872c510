/*
 * Turns the text of the two kernel route tables into one cached yes or no. reachable() loads both
 * files and passes them to routeTablesHaveDefault(), which works on text alone and scans the IPv6
 * rows only if no IPv4 row qualifies. Both scans split rows on whitespace and share one test of
 * flags and interface.
 */
#include "platform/sdl/network_state.h"

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>

namespace cw {

namespace {

constexpr unsigned long kRouteUp = 0x0001;
constexpr unsigned long kRouteReject = 0x0200;
constexpr double kRecheckSeconds = 1.0;

// A file that cannot be opened gives an empty string, which the parsers read as a table without
// routes.
std::string readFile(const char* path) {
  std::ifstream in(path);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Flags 0x0003 on eth0 pass; 0x0201 is up but has the reject bit, so it fails.
bool usable(unsigned long flags, const std::string& iface) {
  return (flags & kRouteUp) && !(flags & kRouteReject) && iface != "lo";
}

// Columns: Iface Destination Gateway Flags RefCnt Use Metric Mask MTU Window IRTT (hex).
bool ipv4HasDefault(std::string_view table) {
  std::istringstream lines{std::string(table)};
  std::string line;
  std::getline(lines, line);  // the header
  while (std::getline(lines, line)) {
    std::istringstream cols(line);
    std::string iface, destination, gateway, flags, refCount, use, metric, mask;
    if (!(cols >> iface >> destination >> gateway >> flags >> refCount >> use >> metric >> mask)) {
      continue;
    }
    if (destination == "00000000" && mask == "00000000" &&
        usable(std::strtoul(flags.c_str(), nullptr, 16), iface)) {
      return true;
    }
  }
  return false;
}

// Columns: destination, prefix length, source, source prefix length, next hop, metric,
// reference count, use, flags, interface; no header.
bool ipv6HasDefault(std::string_view table) {
  std::istringstream lines{std::string(table)};
  std::string line;
  while (std::getline(lines, line)) {
    std::istringstream cols(line);
    std::string destination, prefix, source, sourcePrefix, nextHop, metric, refCount, use, flags,
        iface;
    if (!(cols >> destination >> prefix >> source >> sourcePrefix >> nextHop >> metric >>
          refCount >> use >> flags >> iface)) {
      continue;
    }
    // The prefix length is two hex digits, so ::/0 reads "00" and ::/1 reads "01".
    if (destination == std::string(32, '0') && prefix == "00" &&
        usable(std::strtoul(flags.c_str(), nullptr, 16), iface)) {
      return true;
    }
  }
  return false;
}

}  // namespace

bool routeTablesHaveDefault(std::string_view ipv4Table, std::string_view ipv6Table) {
  return ipv4HasDefault(ipv4Table) || ipv6HasDefault(ipv6Table);
}

bool NetworkState::reachable(double nowSeconds) {
  // Without checked_, a first call at 0.4 s would return the initial false unread, since
  // checkedAt_ starts at 0.
  if (!checked_ || nowSeconds - checkedAt_ >= kRecheckSeconds) {
    reachable_ =
        routeTablesHaveDefault(readFile("/proc/net/route"), readFile("/proc/net/ipv6_route"));
    checkedAt_ = nowSeconds;
    checked_ = true;
  }
  return reachable_;
}

}  // namespace cw
