// carworks_soundgen: makes the game's sound clips from their recipes. The build runs it for
// each content/sounds/recipes/NAME.json to write content/sounds/NAME.wav; it can also be run by
// hand while tuning a recipe. Every bad recipe gets one line on standard error.
#include <iostream>
#include <string>
#include <vector>

#include "soundgen/synth.h"

int main(int argc, char** argv) {
  std::string outDir;
  std::vector<std::string> recipes;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--out" && i + 1 < argc) {
      outDir = argv[++i];
    } else if (!arg.empty() && arg[0] != '-') {
      recipes.push_back(arg);
    } else {
      outDir.clear();
      recipes.clear();
      break;
    }
  }
  if (outDir.empty() || recipes.empty()) {
    std::cerr << "usage: carworks_soundgen --out DIR RECIPE.json...\n"
                 "  writes DIR/NAME.wav for each recipe NAME.json\n";
    return 2;
  }
  bool failed = false;
  for (const std::string& recipe : recipes) {
    const std::string error = cw::soundgen::makeSound(recipe, outDir);
    if (!error.empty()) {
      std::cerr << error << '\n';
      failed = true;
    }
  }
  return failed ? 1 : 0;
}
