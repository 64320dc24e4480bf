// particle_types.h -- particle types: the recipe every particle is made from
// (look, size, life, motion, colour, alpha, blending, step and death
// spawns), kept in one table whose freed slots the next type reuses.
#pragma once

#include <cstdint>

// Built-in shapes (pt_shape_pixel .. pt_shape_snow).
constexpr int kParticleShapeCount = 14;

// Colour modes of a type.
enum ParticleColourMode : int32_t {
  kPartColourOne = 0,       // one colour
  kPartColourTwo = 1,       // two-colour gradient over life
  kPartColourThree = 2,     // three-colour gradient over life
  kPartColourRGB = 3,       // random red, green and blue ranges
  kPartColourHSV = 4,       // random hue, saturation and value ranges
  kPartColourMix = 5,       // random mix of two colours
};

struct RParticleType {
  int32_t sprite = -1;
  bool animate = true;
  bool stretch = false;
  bool randomFrame = false;
  int32_t shape = 0;
  float sizeMin = 1, sizeMax = 1, sizeIncrement = 0, sizeWiggle = 0;
  float xScale = 1, yScale = 1;
  int32_t lifeMin = 100, lifeMax = 100;
  int32_t deathType = 0, deathNumber = 0;
  int32_t stepType = 0, stepNumber = 0;
  float speedMin = 0, speedMax = 0, speedIncrement = 0, speedWiggle = 0;
  float directionMin = 0, directionMax = 0, directionIncrement = 0, directionWiggle = 0;
  float gravityAmount = 0, gravityDirection = 270;
  float angleMin = 0, angleMax = 0, angleIncrement = 0, angleWiggle = 0;
  bool angleRelative = false;
  int32_t colourMode = kPartColourOne;
  int32_t colour[6] = {0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 0, 0, 0};
  float alphaStart = 1, alphaMiddle = 1, alphaEnd = 1;
  bool additive = false;
  // Unique over the process: a particle remembers the serial of the type it
  // was made from, so a new type in the same slot is not taken for it.
  uint32_t serial = 0;
};

// The table: slots (null for an empty one) and the number of slots in use.
extern RParticleType** parttypes;
extern int ptcount;
// The built-in effects' types exist (they are made on first use).
extern bool types_created;

// The type in slot index, null when the index is out of range or empty.
RParticleType* ParticleType_Get(int index);
// The type in slot index only while it is the type of that serial.
RParticleType* ParticleType_GetLive(int index, uint32_t serial);

int ParticleType_Create();
bool ParticleType_Exists(int index);
void ParticleType_Clear(int index);
void ParticleType_Destroy(int index);
void ParticleType_DestroyAll();
void ParticleType_Shape(int index, int shape);
void ParticleType_Sprite(int index, int sprite, bool animate, bool stretch, bool randomFrame);
void ParticleType_Size(int index, float min, float max, float increment, float wiggle);
void ParticleType_Scale(int index, float xScale, float yScale);
void ParticleType_Life(int index, int min, int max);
void ParticleType_Step(int index, int number, int type);
void ParticleType_Death(int index, int number, int type);
void ParticleType_Speed(int index, float min, float max, float increment, float wiggle);
void ParticleType_Direction(int index, float min, float max, float increment, float wiggle);
void ParticleType_Orientation(int index, float min, float max, float increment, float wiggle, bool relative);
void ParticleType_Gravity(int index, float amount, float direction);
void ParticleType_Color1(int index, uint32_t colour);
void ParticleType_Color2(int index, uint32_t colour1, uint32_t colour2);
void ParticleType_Color3(int index, uint32_t colour1, uint32_t colour2, uint32_t colour3);
void ParticleType_Color_Mix(int index, uint32_t colour1, uint32_t colour2);
void ParticleType_Color_RGB(int index, int rmin, int rmax, int gmin, int gmax, int bmin, int bmax);
void ParticleType_Color_HSV(int index, int hmin, int hmax, int smin, int smax, int vmin, int vmax);
void ParticleType_Alpha1(int index, float alpha);
void ParticleType_Alpha2(int index, float start, float end);
void ParticleType_Alpha3(int index, float start, float middle, float end);
void ParticleType_Blend(int index, bool additive);
