// sprite_rect.h -- the inclusive pixel rectangle that sprites, instances and
// the collision tests pass around: {left, top, right, bottom}.
#pragma once

#include <cstdint>

struct tagQXRECT {
  int32_t left;
  int32_t top;
  int32_t right;
  int32_t bottom;
};
