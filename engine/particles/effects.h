// effects.h -- the twelve built-in effects (explosion, ring, ellipse,
// firework, smoke, smoke rising, star, spark, flare, cloud, rain, snow),
// made of 35 particle types and two particle systems of their own, below
// and above the instances.
#pragma once

#include <cstdint>

// The effect systems (-1 before the first effect).
extern int ps_below;
extern int ps_above;
// The first type of each effect's group (small, medium, large follow).
extern int pt_explosion, pt_ring, pt_ellipse, pt_firework, pt_smoke, pt_smokeup, pt_star, pt_spark, pt_flare,
    pt_cloud, pt_rain, pt_snow;

constexpr int kEffectKinds = 12;

// The time factor of the recipes for a game speed and a measured frame rate.
float Effect_SpeedFactor(double gameSpeed, double fps);
// The same for the running game (game timer or room speed, and Fps).
float Speed_Factor();

// Makes the effect systems again when they no longer exist.
void Eff_Check_Systems();
// One effect of kind (0-11, others do nothing) and size (0 small, 2 large,
// else medium) at (x, y) in colour, below or above the instances.
void Effect_Create(bool below, int kind, float x, float y, int size, uint32_t colour);
// Removes every particle of both effect systems (room start).
void Effect_Clear();
