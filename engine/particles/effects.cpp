// effects.cpp -- the recipes of the built-in effects. Every call sets the
// type of its kind and size up again, scaled by the speed factor so that
// an effect takes the same time at any game speed.
#include "engine/particles/effects.h"

#include <cmath>

#include "engine/core/game_format.h"
#include "engine/core/random.h"
#include "engine/core/timing.h"
#include "engine/particles/particle_layers.h"
#include "engine/particles/particle_system.h"
#include "engine/particles/particle_types.h"
#include "engine/room/room.h"
#include "engine/room/room_registry.h"
#include "engine/room/run_state.h"

// Turns one effect request into a burst of particles in one of two shared systems, drawn below or
// above the instances. Effect_Create makes the systems and types if needed, reduces the size to an
// index 0-2 and hands over to the recipe of the kind. A recipe first sets its type up and then
// creates the particles through Make. Growth, shrink and speed are multiplied by the speed factor,
// while lifetimes are divided by it in L.
int ps_below = -1;
int ps_above = -1;
// These hold 0 until MakeTypes runs; since 0 can also be a real index, types_created is the guard,
// not these values.
int pt_explosion = 0, pt_ring = 0, pt_ellipse = 0, pt_firework = 0, pt_smoke = 0, pt_smokeup = 0, pt_star = 0,
    pt_spark = 0, pt_flare = 0, pt_cloud = 0, pt_rain = 0, pt_snow = 0;

namespace {

// Rounds to the nearest whole step: 15 steps at factor 0.5 become 30. The factor must not be 0.
int L(double steps, float f) { return static_cast<int>(std::lrint(steps / f)); }

// The recipes reach a size by adding 0-2 to the first index of a group, so the types of a group
// must get consecutive indices and nothing may create types in between.
void MakeTypes() {
  types_created = true;
  pt_explosion = ParticleType_Create();
  // Explosions need six types: offsets 0-2 for the coloured burst and 3-5 for its smoke.
  for (int i = 1; i < 6; ++i) ParticleType_Create();
  int* groups[] = {&pt_ring, &pt_ellipse, &pt_firework, &pt_smoke, &pt_smokeup, &pt_star, &pt_spark, &pt_flare, &pt_cloud};
  for (int* g : groups) {
    *g = ParticleType_Create();
    ParticleType_Create();
    ParticleType_Create();
  }
  pt_rain = ParticleType_Create();
  pt_snow = ParticleType_Create();
}

void Make(int system, int type, float x, float y, uint32_t colour, int n) {
  ParticleSystem_Particles_Create_Color(system, x, y, type, colour, n);
}

void Explosion(int sys, int sz, float x, float y, uint32_t colour, float f) {
  static const float kSize[3] = {0.1f, 0.3f, 0.4f}, kGrow[3] = {0.05f, 0.1f, 0.2f}, kSpeed[3] = {2, 4, 7},
                     kSlow[3] = {-0.1f, -0.18f, -0.2f}, kSmokeGrow[3] = {0.1f, 0.2f, 0.4f};
  static const int kLife[3][2] = {{10, 15}, {12, 17}, {15, 20}};
  int t = pt_explosion + sz;
  ParticleType_Shape(t, 10);
  ParticleType_Size(t, kSize[sz], kSize[sz], kGrow[sz] * f, 0);
  ParticleType_Orientation(t, 0, 360, 0, 0, false);
  ParticleType_Direction(t, 0, 360, 0, 0);
  ParticleType_Speed(t, kSpeed[sz] * f, kSpeed[sz] * f, kSlow[sz] * f, 0);
  ParticleType_Alpha2(t, 0.6f, 0);
  ParticleType_Life(t, L(kLife[sz][0], f), L(kLife[sz][1], f));
  Make(sys, t, x, y, colour, 20);
  // The smoke is a single particle in colour 0 (black), whatever colour was asked for. Both its
  // life limits are the burst's upper one, so it lasts as long as the longest-lived burst particle
  // can.
  int smoke = pt_explosion + 3 + sz;
  ParticleType_Shape(smoke, 10);
  ParticleType_Size(smoke, kSize[sz], kSize[sz], kSmokeGrow[sz] * f, 0);
  ParticleType_Orientation(smoke, 0, 360, 0, 0, false);
  ParticleType_Alpha2(smoke, 0.8f, 0);
  ParticleType_Life(smoke, L(kLife[sz][1], f), L(kLife[sz][1], f));
  Make(sys, smoke, x, y, 0, 1);
}

void Ring(int sys, int type, int sz, float x, float y, uint32_t colour, float f, bool ellipse) {
  static const float kRingGrow[3] = {0.15f, 0.25f, 0.4f}, kEllipseGrow[3] = {0.2f, 0.35f, 0.6f};
  static const int kLife[3][2] = {{10, 12}, {13, 15}, {18, 20}};
  ParticleType_Shape(type, 6);
  ParticleType_Alpha2(type, 1, 0);
  // Starts at size 0 and only grows: a medium ring at factor 1 gains 0.25 a step and ends near
  // 3.25 to 3.75 after 13 to 15 steps.
  ParticleType_Size(type, 0, 0, (ellipse ? kEllipseGrow : kRingGrow)[sz] * f, 0);
  if (ellipse) ParticleType_Scale(type, 1, 0.5f);
  ParticleType_Life(type, L(kLife[sz][0], f), L(kLife[sz][1], f));
  Make(sys, type, x, y, colour, 1);
}

void Firework(int sys, int sz, float x, float y, uint32_t colour, float f) {
  static const float kTop[3] = {3, 6, 8}, kGravity[3] = {0.1f, 0.15f, 0.17f};
  static const int kLife[3][2] = {{15, 25}, {20, 30}, {30, 40}}, kCount[3] = {75, 150, 250};
  // All sizes set up the second type of the group; the size only picks the numbers.
  int t = pt_firework + 1;
  ParticleType_Shape(t, 8);
  ParticleType_Size(t, 0.1f, 0.2f, 0, 0);
  ParticleType_Speed(t, 0.5f * f, kTop[sz] * f, 0, 0);
  ParticleType_Direction(t, 0, 360, 0, 0);
  ParticleType_Alpha2(t, 1, 0.4f);
  ParticleType_Life(t, L(kLife[sz][0], f), L(kLife[sz][1], f));
  ParticleType_Gravity(t, kGravity[sz] * f, 270);
  Make(sys, t, x, y, colour, kCount[sz]);
}

void Smoke(int sys, int sz, float x, float y, uint32_t colour, float f, bool rising) {
  static const float kMin[3] = {0.2f, 0.4f, 0.4f}, kMax[3] = {0.4f, 0.7f, 1.0f};
  static const float kSpeedMin[3] = {3, 5, 6}, kSpeedMax[3] = {4, 6, 7};
  static const int kLife[3] = {25, 30, 50}, kCount[3] = {6, 11, 16}, kSpread[3] = {5, 15, 30};
  int t = (rising ? pt_smokeup : pt_smoke) + sz;
  ParticleType_Shape(t, 10);
  ParticleType_Size(t, kMin[sz], kMax[sz], -0.01f * f, 0);
  ParticleType_Alpha2(t, 0.4f, 0);
  ParticleType_Life(t, L(kLife[sz], f), L(kLife[sz], f));
  // Only rising smoke is given a speed and a direction, 90 being straight up.
  if (rising) {
    ParticleType_Speed(t, kSpeedMin[sz] * f, kSpeedMax[sz] * f, 0, 0);
    ParticleType_Direction(t, 90, 90, 0, 0);
  }
  // Each puff is created singly, so that each gets its own place in a square reaching about d
  // pixels to each side of (x, y).
  int d = kSpread[sz];
  for (int i = 0; i < kCount[sz]; ++i) {
    float px = x - d + static_cast<float>(QXRandom(2 * d));
    float py = y - d + static_cast<float>(QXRandom(2 * d));
    Make(sys, t, px, py, colour, 1);
  }
}

void Star(int sys, int type, int shape, int sz, float x, float y, uint32_t colour, float f) {
  static const float kSize[3] = {0.4f, 0.75f, 1.2f}, kShrink[3] = {-0.02f, -0.03f, -0.04f};
  static const int kLife[3] = {20, 25, 30};
  ParticleType_Shape(type, shape);
  // Shrink and life are matched so that the size reaches 0 just as the life ends: 0.4 / 0.02 = 20
  // steps, 0.75 / 0.03 = 25, 1.2 / 0.04 = 30. Change one and the other must follow.
  ParticleType_Size(type, kSize[sz], kSize[sz], kShrink[sz] * f, 0);
  ParticleType_Orientation(type, 0, 360, 0, 0, false);
  ParticleType_Life(type, L(kLife[sz], f), L(kLife[sz], f));
  Make(sys, type, x, y, colour, 1);
}

void Cloud(int sys, int sz, float x, float y, uint32_t colour, float f) {
  static const float kSize[3] = {2, 4, 8};
  int t = pt_cloud + sz;
  ParticleType_Shape(t, 10);
  ParticleType_Size(t, kSize[sz], kSize[sz], 0, 0);
  ParticleType_Scale(t, 1, 0.5f);
  // Fades in from nothing to 0.3 and out again, so that a cloud neither pops up nor vanishes
  // suddenly.
  ParticleType_Alpha3(t, 0, 0.3f, 0);
  ParticleType_Life(t, L(100, f), L(100, f));
  Make(sys, t, x, y, colour, 1);
}

void Weather(int sys, int sz, uint32_t colour, float f, bool snow) {
  static const int kRain[3] = {2, 5, 9}, kSnow[3] = {1, 3, 7};
  // Rain and snow cover the room and take no position. Without a room, width, height and thus the
  // lifetimes are 0.
  CRoom* room = Run_Room;
  float width = room ? static_cast<float>(room->m_width) : 0;
  float height = room ? static_cast<float>(room->m_height) : 0;
  int t = snow ? pt_snow : pt_rain;
  if (snow) {
    ParticleType_Shape(t, 13);
    ParticleType_Size(t, 0.1f, 0.25f, 0, 0);
    ParticleType_Alpha1(t, 0.6f);
    ParticleType_Orientation(t, 0, 360, 0, 0, false);
    ParticleType_Speed(t, 2.5f * f, 3 * f, 0, 0);
    ParticleType_Direction(t, 240, 300, 0, 20);
    ParticleType_Life(t, L(height * 0.5, f), L(height * 0.5, f));
  } else {
    ParticleType_Shape(t, 3);
    ParticleType_Size(t, 0.2f, 0.3f, 0, 0);
    ParticleType_Orientation(t, 0, 0, 0, 0, true);
    ParticleType_Speed(t, 7 * f, 7 * f, 0, 0);
    ParticleType_Direction(t, 260, 260, 0, 0);
    ParticleType_Alpha1(t, 0.4f);
    // Life follows the room height so that drops can cross it: at height 480 and factor 1 they
    // live 96 steps at 7 pixels, a path of 672.
    ParticleType_Life(t, L(height * 0.2, f), L(height * 0.2, f));
  }
  int n = (snow ? kSnow : kRain)[sz];
  for (int i = 0; i < n; ++i) {
    // The extra fifth of the width feeds drops in from the right, as rain at 260 degrees drifts
    // left: a room 640 wide gets starts from 0 to 768, and snow from -60 to 708.
    float px = static_cast<float>(width * fQXRandom(1) * 1.2) - (snow ? 60 : 0);
    // Starts 10 to 30 pixels above the top edge, out of sight.
    float py = static_cast<float>(fQXRandom(20)) - 30;
    Make(sys, t, px, py, colour, 1);
  }
}

}  // namespace

float Effect_SpeedFactor(double gameSpeed, double fps) {
  // At 30 or less on either side the recipes run as written; the negated test also sends a NaN
  // here.
  if (!(gameSpeed > 30 && fps > 30)) return 1;
  // When the game falls well behind its set speed, the measured rate counts: speed 60 at 40 fps
  // gives 0.75, but at 55 fps the ratio is 1.09 and the factor stays 30 / 60 = 0.5.
  if (gameSpeed / fps >= 1.2) return static_cast<float>(30 / fps);
  return static_cast<float>(30 / gameSpeed);
}

float Speed_Factor() {
  // Without a room the speed is taken as 30, which gives factor 1.
  double speed = g_isVireo ? g_GameTimer.GetFPS() : (Run_Room ? Run_Room->m_speed : 30);
  return Effect_SpeedFactor(speed, Fps);
}

void Eff_Check_Systems() {
  // Tested on every effect, because scripts can destroy these systems by index. Larger depths are
  // drawn first, hence the positive depth for below.
  if (!ParticleSystem_Exists(ps_below)) {
    ps_below = ParticleSystem_Create(-1, true);
    ParticleSystem_Depth(ps_below, g_isVireo ? 50.0f : 100000.0f);
  }
  if (!ParticleSystem_Exists(ps_above)) {
    ps_above = ParticleSystem_Create(-1, true);
    ParticleSystem_Depth(ps_above, g_isVireo ? -15000.0f : -100000.0f);
  }
}

void Effect_Create(bool below, int kind, float x, float y, int size, uint32_t colour) {
  Eff_Check_Systems();
  // Runs before the kind is checked, so even an unknown kind leaves the systems and types created.
  if (!types_created) MakeTypes();
  int sys = below ? ps_below : ps_above;
  if (kind < 0 || kind >= kEffectKinds) return;
  int sz = size == 0 ? 0 : (size == 2 ? 2 : 1);
  float f = Speed_Factor();
  switch (kind) {
    case 0: Explosion(sys, sz, x, y, colour, f); break;
    case 1: Ring(sys, pt_ring + sz, sz, x, y, colour, f, false); break;
    case 2: Ring(sys, pt_ellipse + sz, sz, x, y, colour, f, true); break;
    case 3: Firework(sys, sz, x, y, colour, f); break;
    case 4: Smoke(sys, sz, x, y, colour, f, false); break;
    case 5: Smoke(sys, sz, x, y, colour, f, true); break;
    case 6: Star(sys, pt_star + sz, 4, sz, x, y, colour, f); break;
    case 7: Star(sys, pt_spark + sz, 9, sz, x, y, colour, f); break;
    case 8: Star(sys, pt_flare + sz, 8, sz, x, y, colour, f); break;
    case 9: Cloud(sys, sz, x, y, colour, f); break;
    case 10: Weather(sys, sz, colour, f, false); break;
    case 11: Weather(sys, sz, colour, f, true); break;
    default: break;
  }
}

// Only the particles go; the systems and the types stay for the next effect.
void Effect_Clear() {
  ParticleSystem_Particles_Clear(ps_below);
  ParticleSystem_Particles_Clear(ps_above);
}
