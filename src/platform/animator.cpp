#include "platform/animator.h"

namespace cw {

void Animator::describe(TypeBuilder<Animator>&) {}

void Animator::setBool(std::string_view name, bool value) {
  for (auto& [key, v] : bools_) {
    if (key == name) {
      v = value;
      return;
    }
  }
  bools_.emplace_back(std::string(name), value);
}

bool Animator::getBool(std::string_view name) const {
  for (const auto& [key, v] : bools_) {
    if (key == name) return v;
  }
  return false;
}

}  // namespace cw
