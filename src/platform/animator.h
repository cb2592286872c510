// An animator: an enable flag (the component's) and named boolean parameters that choose what
// the object's clips do.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/component.h"

namespace cw {

class Animator : public Component {
 public:
  static constexpr const char* kTypeName = "Animator";
  static void describe(TypeBuilder<Animator>& t);

  void setBool(std::string_view name, bool value);
  bool getBool(std::string_view name) const;

 private:
  std::vector<std::pair<std::string, bool>> bools_;
};

}  // namespace cw
