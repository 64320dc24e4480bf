// particle_types.cpp -- the particle-type table and its setters. The setters
// store what they are given unchecked: the particle update takes the
// minimum of a range whose minimum lies above its maximum.
#include "engine/particles/particle_types.h"

#include <new>

#include "engine/core/memory_manager.h"

// Table of particle types, indexed by the number scripts hold. An entry points to a separately
// allocated record, or is null once its type is destroyed. The setters find their record through
// ParticleType_Get and do nothing when it returns null. Since ParticleType_Create refills null
// entries, an index alone does not identify a type over time; the pair of index and serial does.
RParticleType** parttypes = nullptr;
// Number of slots, null ones included, so it is an upper bound for indices and not a count of live
// types.
int ptcount = 0;
bool types_created = false;

namespace {

// ParticleType_DestroyAll leaves this running, so a type created afterwards at index 0 does not
// match a serial remembered from before.
uint32_t s_nextSerial = 1;

// Resets a record to the defaults, keeping what a clear keeps: the last
// three colour parameters, the blending and the serial.
void ResetKeeping(RParticleType* t) {
  // Saved first because the assignment below overwrites the whole record. Losing the serial would
  // make ParticleType_GetLive reject particles made before the clear.
  int32_t c3 = t->colour[3], c4 = t->colour[4], c5 = t->colour[5];
  bool additive = t->additive;
  uint32_t serial = t->serial;
  *t = RParticleType{};
  t->colour[3] = c3;
  t->colour[4] = c4;
  t->colour[5] = c5;
  t->additive = additive;
  t->serial = serial;
}

}  // namespace

RParticleType* ParticleType_Get(int index) {
  if (index < 0 || index >= ptcount || !parttypes) return nullptr;
  return parttypes[index];
}

RParticleType* ParticleType_GetLive(int index, uint32_t serial) {
  // If the type at index 2 has serial 5, is destroyed, and a new type with serial 9 takes the
  // slot, a lookup of (2, 5) gives null and (2, 9) gives the new type.
  RParticleType* t = ParticleType_Get(index);
  return t && t->serial == serial ? t : nullptr;
}

int ParticleType_Create() {
  // Takes the lowest free slot: with slots {A, null, C} the result is 1, and the table grows only
  // when no slot is null.
  int index = 0;
  while (index < ptcount && parttypes[index]) ++index;
  if (index == ptcount) {
    // Growing may move the table but not the records, so an RParticleType pointer stays valid
    // while a pointer into the table does not.
    parttypes = static_cast<RParticleType**>(MEM_REALLOC(parttypes, sizeof(RParticleType*) * (ptcount + 1)));
    parttypes[ptcount++] = nullptr;
  }
  void* block = MEM_ALLOC_CLEAR(sizeof(RParticleType));
  // Constructed in place in the allocated block, which is why destruction calls the destructor
  // explicitly and then MEM_FREE.
  RParticleType* t = new (block) RParticleType{};
  t->serial = s_nextSerial++;
  if (s_nextSerial == 0) s_nextSerial = 1;  // 0 is never a live type's serial
  parttypes[index] = t;
  return index;
}

bool ParticleType_Exists(int index) { return ParticleType_Get(index) != nullptr; }

void ParticleType_Clear(int index) {
  if (RParticleType* t = ParticleType_Get(index)) ResetKeeping(t);
}

void ParticleType_Destroy(int index) {
  RParticleType* t = ParticleType_Get(index);
  if (!t) return;
  ResetKeeping(t);
  t->~RParticleType();
  MEM_FREE(t);
  // The slot stays as a hole and ptcount is unchanged, so the other types keep their indices.
  parttypes[index] = nullptr;
}

void ParticleType_DestroyAll() {
  for (int i = 0; i < ptcount; ++i) {
    if (!parttypes[i]) continue;
    parttypes[i]->~RParticleType();
    MEM_FREE(parttypes[i]);
  }
  MEM_FREE(parttypes);
  parttypes = nullptr;
  ptcount = 0;
  types_created = false;
}

void ParticleType_Shape(int index, int shape) {
  if (RParticleType* t = ParticleType_Get(index)) {
    t->shape = shape;
    // Choosing a shape drops the sprite set earlier, while ParticleType_Sprite leaves the stored
    // shape alone.
    t->sprite = -1;
  }
}

void ParticleType_Sprite(int index, int sprite, bool animate, bool stretch, bool randomFrame) {
  if (RParticleType* t = ParticleType_Get(index)) {
    t->sprite = sprite;
    t->animate = animate;
    t->stretch = stretch;
    t->randomFrame = randomFrame;
  }
}

void ParticleType_Size(int index, float min, float max, float increment, float wiggle) {
  if (RParticleType* t = ParticleType_Get(index)) {
    t->sizeMin = min;
    t->sizeMax = max;
    t->sizeIncrement = increment;
    t->sizeWiggle = wiggle;
  }
}

void ParticleType_Scale(int index, float xScale, float yScale) {
  if (RParticleType* t = ParticleType_Get(index)) {
    t->xScale = xScale;
    t->yScale = yScale;
  }
}

void ParticleType_Life(int index, int min, int max) {
  if (RParticleType* t = ParticleType_Get(index)) {
    t->lifeMin = min;
    t->lifeMax = max;
  }
}

void ParticleType_Step(int index, int number, int type) {
  if (RParticleType* t = ParticleType_Get(index)) {
    t->stepNumber = number;
    // Kept as a plain index with no serial or existence check, so the type may be created later,
    // and a refilled slot means its new occupant.
    t->stepType = type;
  }
}

void ParticleType_Death(int index, int number, int type) {
  if (RParticleType* t = ParticleType_Get(index)) {
    t->deathNumber = number;
    t->deathType = type;
  }
}

void ParticleType_Speed(int index, float min, float max, float increment, float wiggle) {
  if (RParticleType* t = ParticleType_Get(index)) {
    t->speedMin = min;
    t->speedMax = max;
    t->speedIncrement = increment;
    t->speedWiggle = wiggle;
  }
}

void ParticleType_Direction(int index, float min, float max, float increment, float wiggle) {
  if (RParticleType* t = ParticleType_Get(index)) {
    t->directionMin = min;
    t->directionMax = max;
    t->directionIncrement = increment;
    t->directionWiggle = wiggle;
  }
}

void ParticleType_Orientation(int index, float min, float max, float increment, float wiggle, bool relative) {
  if (RParticleType* t = ParticleType_Get(index)) {
    t->angleMin = min;
    t->angleMax = max;
    t->angleIncrement = increment;
    t->angleWiggle = wiggle;
    t->angleRelative = relative;
  }
}

void ParticleType_Gravity(int index, float amount, float direction) {
  if (RParticleType* t = ParticleType_Get(index)) {
    t->gravityAmount = amount;
    t->gravityDirection = direction;
  }
}

void ParticleType_Color1(int index, uint32_t colour) {
  if (RParticleType* t = ParticleType_Get(index)) {
    // The mode tells how the colour array is to be read. Elements a setter does not write keep
    // their old values: after Color3, Color1 replaces only the first.
    t->colourMode = kPartColourOne;
    t->colour[0] = static_cast<int32_t>(colour);
  }
}

void ParticleType_Color2(int index, uint32_t colour1, uint32_t colour2) {
  if (RParticleType* t = ParticleType_Get(index)) {
    t->colourMode = kPartColourTwo;
    t->colour[0] = static_cast<int32_t>(colour1);
    t->colour[1] = static_cast<int32_t>(colour2);
  }
}

void ParticleType_Color3(int index, uint32_t colour1, uint32_t colour2, uint32_t colour3) {
  if (RParticleType* t = ParticleType_Get(index)) {
    t->colourMode = kPartColourThree;
    t->colour[0] = static_cast<int32_t>(colour1);
    t->colour[1] = static_cast<int32_t>(colour2);
    t->colour[2] = static_cast<int32_t>(colour3);
  }
}

void ParticleType_Color_Mix(int index, uint32_t colour1, uint32_t colour2) {
  if (RParticleType* t = ParticleType_Get(index)) {
    // Fills the same two elements as ParticleType_Color2, so only the mode tells them apart.
    t->colourMode = kPartColourMix;
    t->colour[0] = static_cast<int32_t>(colour1);
    t->colour[1] = static_cast<int32_t>(colour2);
  }
}

namespace {
// Writes all six elements as min, max pairs. The last three outlive a clear: with gmax 200, bmin
// 10 and bmax 60, ParticleType_Clear leaves 200, 10, 60 in elements 3 to 5.
void SetRanges(int index, int mode, const int (&v)[6]) {
  if (RParticleType* t = ParticleType_Get(index)) {
    t->colourMode = mode;
    for (int i = 0; i < 6; ++i) t->colour[i] = v[i];
  }
}
}  // namespace

void ParticleType_Color_RGB(int index, int rmin, int rmax, int gmin, int gmax, int bmin, int bmax) {
  SetRanges(index, kPartColourRGB, {rmin, rmax, gmin, gmax, bmin, bmax});
}

void ParticleType_Color_HSV(int index, int hmin, int hmax, int smin, int smax, int vmin, int vmax) {
  SetRanges(index, kPartColourHSV, {hmin, hmax, smin, smax, vmin, vmax});
}

void ParticleType_Alpha1(int index, float alpha) { ParticleType_Alpha3(index, alpha, alpha, alpha); }

void ParticleType_Alpha2(int index, float start, float end) {
  // The middle is the average, so the two halves change by equal amounts: 1 to 0 stores 1, 0.5, 0.
  ParticleType_Alpha3(index, start, (start + end) / 2, end);
}

void ParticleType_Alpha3(int index, float start, float middle, float end) {
  if (RParticleType* t = ParticleType_Get(index)) {
    t->alphaStart = start;
    t->alphaMiddle = middle;
    t->alphaEnd = end;
  }
}

void ParticleType_Blend(int index, bool additive) {
  // ParticleType_Clear does not undo this; additive blending stays on until it is set to false
  // here.
  if (RParticleType* t = ParticleType_Get(index)) t->additive = additive;
}
