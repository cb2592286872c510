#include "platform/tweens.h"

namespace cw {

void Tweens::advance(World&, double) {}

}  // namespace cw
