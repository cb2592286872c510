/*
 * Turns a command line into a ProgramOptions through a table whose rows pair an option's name and
 * help text with a function that checks and stores its value. parseProgramOptions walks argv from
 * left to right, finds the row for each option and calls that function, stopping at the first
 * argument it cannot take. programUsage lays out the same rows as text without calling their
 * functions, so it needs no scene files. The table is built anew for each call, and nothing is
 * kept between calls.
 */
#include "platform/program_options.h"

#include <charconv>
#include <cstdio>
#include <functional>
#include <sstream>
#include <string_view>
#include <vector>

namespace cw {

namespace {

struct Option {
  // Compared with the whole argument, dashes included, so a joined form such as "--seed=5" matches
  // no row.
  const char* name;
  /// What the value looks like in the usage ("DIR"); nullptr for a flag.
  const char* value;
  /// One line per line of the usage.
  const char* help;
  /// Stores the value (or the flag); false when the value is not one this option takes.
  std::function<bool(std::string_view value, ProgramOptions&)> set;
};

// Reads the whole of TEXT as one number: the stream must succeed and have nothing left over. For
// an int, "12" passes, while "12px" stops at the 'p' and "1.5" at the point, so both fail; empty
// text fails in the stream itself.
template <class T>
bool parseNumber(std::string_view text, T& out) {
  std::istringstream in{std::string(text)};
  in >> out;
  return in && in.peek() == std::char_traits<char>::eof();
}

// Splits at the first 'x' and writes OUT only once both sides are whole positive numbers:
// "1360x768" splits at index 4 into 1360 and 768. In "1x2x3" the height part is "2x3", which
// parseNumber refuses, as it does the empty side of "1360x".
bool parseSize(std::string_view text, Vec2& out) {
  const std::size_t x = text.find('x');
  if (x == std::string_view::npos) return false;
  int width = 0, height = 0;
  if (!parseNumber(text.substr(0, x), width) || !parseNumber(text.substr(x + 1), height) ||
      width <= 0 || height <= 0) {
    return false;
  }
  out = {static_cast<float>(width), static_cast<float>(height)};
  return true;
}

// Makes the setter of a flag; it ignores the value, which is empty for a flag, and cannot fail.
template <class T>
auto flag(T ProgramOptions::*member) {
  return [member](std::string_view, ProgramOptions& o) {
    o.*member = true;
    return true;
  };
}

// Makes the setter of an option stored as given. T(v) copies the characters, so the member does
// not point into argv, and whether a named file exists is not looked at here.
template <class T>
auto text(T ProgramOptions::*member) {
  return [member](std::string_view v, ProgramOptions& o) {
    o.*member = T(v);
    return true;
  };
}

// The scene setters keep SCENES as a pointer, so it must outlive the returned rows. It may be null
// as long as none of those setters is called.
std::vector<Option> optionTable(const SceneFiles* scenes) {
  auto scene = [scenes](std::optional<int> ProgramOptions::*member) {
    return [scenes, member](std::string_view v, ProgramOptions& o) {
      // A scene the parser does not know leaves the member at nullopt, which the next line turns
      // into a bad value.
      o.*member = scenes->parse(v);
      return (o.*member).has_value();
    };
  };
  return {
      {"--headless", nullptr, "no window: a simulated 60 Hz clock, as fast as it goes",
       flag(&ProgramOptions::headless)},
      {"--content", "DIR", "the content directory (default: found beside the program)",
       text(&ProgramOptions::contentDir)},
      {"--scene", "N|seats", "the first scene (default 0, the main menu)",
       scene(&ProgramOptions::scene)},
      {"--seconds", "S", "stop after S seconds of game time (exit 0)",
       [](std::string_view v, ProgramOptions& o) {
         // emplace makes a zero to parse into, so the optional is set even when the text is bad;
         // the parser then ends with status 2 instead of letting the run start.
         return parseNumber(v, o.seconds.emplace()) && *o.seconds >= 0;
       }},
      {"--until-scene", "N",
       "exit 0 as soon as scene N is asked for, before it loads;\n"
       "exit 1 if --seconds runs out or the game quits first",
       scene(&ProgramOptions::untilScene)},
      {"--until-count", "K", "... at the K-th request of that scene (default 1)",
       [](std::string_view v, ProgramOptions& o) {
         return parseNumber(v, o.untilCount) && o.untilCount >= 1;
       }},
      {"--log", "FILE", "write the log to FILE (otherwise it goes to standard error)",
       text(&ProgramOptions::logFile)},
      {"--settings", "FILE", "the stored settings file (default: in the user's data directory)",
       text(&ProgramOptions::settingsFile)},
      {"--seed", "N", "seed of the random numbers (default 1)",
       [](std::string_view v, ProgramOptions& o) { return parseNumber(v, o.seed); }},
      {"--input", "FILE", "a script of pointer and back-key events (headless; see README)",
       text(&ProgramOptions::inputFile)},
      {"--screen", "WxH", "headless: the screen size in pixels (default 1360x768)",
       [](std::string_view v, ProgramOptions& o) { return parseSize(v, o.screen); }},
      {"--dump-state", "FILE", "at exit, write the current scene and state as JSON",
       text(&ProgramOptions::dumpFile)},
      {"--offline", nullptr, "the network counts as unreachable", flag(&ProgramOptions::offline)},
      {"--url-fails", nullptr, "opening a URL fails (headless)", flag(&ProgramOptions::urlFails)},
      {"--fullscreen", nullptr, "start in full screen (F11 toggles)",
       flag(&ProgramOptions::fullscreen)},
      {"--mute", nullptr, "never open the audio device", flag(&ProgramOptions::mute)},
      {"--screenshot", "DIR", "headless: save PNG screenshots into DIR ...",
       text(&ProgramOptions::screenshotDir)},
      {"--every", "S", "... every S seconds of game time (default 1)",
       [](std::string_view v, ProgramOptions& o) {
         // Zero is refused here, though --seconds takes it, because this is the step between two
         // pictures.
         return parseNumber(v, o.every) && o.every > 0;
       }},
      {"--autoplay", nullptr, "the autoplay player plays the game through the pointer",
       flag(&ProgramOptions::autoplay)},
      {"--monkey", "SECONDS",
       "random taps, drags, presses and back keys all over the screen for\n"
       "SECONDS, then the autoplay player must finish the scene (exit 1 if not)",
       [](std::string_view v, ProgramOptions& o) {
         return parseNumber(v, o.monkey.emplace()) && *o.monkey >= 0;
       }},
      {"--via-menu", nullptr,
       "build the menu before --scene's scene, so what it keeps across scenes\n"
       "(the ad service) is there, as in play; --monkey does so always",
       flag(&ProgramOptions::viaMenu)},
      {"--record", "FILE", "write the run's input to FILE as an input script that replays it",
       text(&ProgramOptions::recordFile)},
      {"--stats", nullptr,
       "at exit, print frames, simulated and wall time, frame-time median,\n"
       "p99 and max (the window's work per frame, or the headless step),\n"
       "and the peak memory",
       flag(&ProgramOptions::stats)},
      {"--check-content", nullptr, "read and check every scene file, then exit (2 on an error)",
       flag(&ProgramOptions::checkContent)},
      {"--version", nullptr, "the game's version", {}},
      {"--help", nullptr, "this text", {}},
  };
}

}  // namespace

std::string programUsage() {
  constexpr std::size_t kHelpColumn = 22;
  std::string usage = "usage: carworks [options]\n";
  for (const Option& option : optionTable(nullptr)) {
    std::string head = std::string("  ") + option.name;
    if (option.value) head += std::string(" ") + option.value;
    // Pads the head to the help column but keeps at least one space: the 19 characters of "
    // --dump-state FILE" grow to 22, and a head of 25 would grow to 26.
    head.resize(std::max(kHelpColumn, head.size() + 1), ' ');
    std::string_view help = option.help;
    for (std::size_t line = 0; !help.empty(); ++line) {
      const std::size_t end = std::min(help.find('\n'), help.size());
      usage += (line == 0 ? head : std::string(kHelpColumn, ' '));
      usage += help.substr(0, end);
      usage += '\n';
      // Drops the line just written with its newline; the last line has none, so the cut is held
      // to what is left.
      help.remove_prefix(std::min(end + 1, help.size()));
    }
  }
  return usage;
}

// Later options overwrite earlier ones, and whatever was stored before a bad argument stays in
// OPTIONS, so the caller should use them only after nullopt.
std::optional<int> parseProgramOptions(int argc, const char* const* argv, const SceneFiles& scenes,
                                       ProgramOptions& options) {
  const std::vector<Option> table = optionTable(&scenes);
  if (argc > 0) options.programPath = argv[0];
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    // Handled ahead of the table, whose rows for --help and --version hold empty functions that
    // would throw if called. Arguments before this one have already been read, so an earlier
    // mistake wins over the help.
    if (arg == "--help" || arg == "-h") {
      std::fputs(programUsage().c_str(), stdout);
      return 0;
    }
    if (arg == "--version") {
      std::printf("carworks %s\n", CARWORKS_VERSION);
      return 0;
    }
    const Option* option = nullptr;
    for (const Option& row : table) {
      if (arg == row.name) option = &row;
    }
    if (!option) {
      std::fprintf(stderr, "carworks: unknown option '%s' (see --help)\n", argv[i]);
      return 2;
    }
    std::string_view value;
    if (option->value) {
      if (i + 1 >= argc) {
        std::fprintf(stderr, "carworks: %s needs a value (%s)\n", option->name, option->value);
        return 2;
      }
      // Steps past the value so that the loop does not read it as an option; it is taken as it
      // stands, even when it begins with dashes.
      value = argv[++i];
    }
    // A flag's setter always returns true, so on failure argv[i] is the value just taken and
    // option->value is not null.
    if (!option->set(value, options)) {
      std::fprintf(stderr, "carworks: bad value '%s' for %s (%s)\n", argv[i], option->name,
                   option->value);
      return 2;
    }
  }
  return std::nullopt;
}

}  // namespace cw
