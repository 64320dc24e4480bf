// soft_particle_coupling_test.cpp -- particles and bodies push each other:
// a liquid thrown at a free body carries it along with the momentum of both
// kept, a collapsing column pushes a light crate along the floor, and a
// crate dropped into a pool pushes the liquid up and floats or sinks as its
// density says. Stepped by the frame loop, set up through the built-ins.
#include "physics/soft_particle_scene.h"

using particle_scene::Particle;

namespace {

struct Coupling : particle_scene::Scene {
  // A tank: a floor whose top is at y 400 between walls at x 100 and 300.
  void Tank() {
    Box(200, 410, 120, 10, 0);
    Box(90, 250, 10, 160, 0);
    Box(310, 250, 10, 160, 0);
  }
  // The level, and the y of a body, averaged over a second of steps (the
  // surface ripples and the body bobs).
  float SettledLevel(CInstance* body = nullptr, float* y = nullptr) {
    float sum = 0, at = 0;
    for (int s = 0; s < 60; ++s) {
      Steps(1);
      sum += Level();
      if (body) at += body->m_y;
    }
    if (y) *y = at / 60;
    return sum / 60;
  }
};

TEST_F(Coupling, LiquidThrownAtAFreeCrateCarriesItAlongAndKeepsTheMomentum) {
  // No gravity and no ground: what the crate gets, the liquid loses. A
  // 40 x 40 pixel crate under a block of 400 particles falling at 200
  // pixels a second; at the end both move nearly as one.
  const double m = R("physics_particle_get_density", {}) * std::pow(0.75 * 2 * 2 * 0.1, 2);  // kg a particle
  for (double density : {0.5, 5.0}) {
    SCOPED_TRACE(density);
    Clear();
    CInstance* crate = Box(100, 200, 20, 20, density);
    Group(0, 0, 100, 100, 30, 30, 0, 200);
    const int n = int(R("physics_particle_count", {}));
    ASSERT_EQ(n, 400);
    const float mass = Body(crate)->GetMass();
    auto momentum = [&] {
      b2Vec2 sum = mass * Body(crate)->GetLinearVelocity();
      for (const Particle& p : Data()) sum += float(m * 0.1) * b2Vec2(p.vx, p.vy);  // pixels to metres
      return sum;
    };
    const b2Vec2 before = momentum();
    EXPECT_NEAR(before.y, n * m * 20, 1e-5 * before.y);
    Steps(120);
    const b2Vec2 after = momentum();
    EXPECT_NEAR(after.x, 0, 1e-3 * before.y);
    EXPECT_NEAR(after.y, before.y, 1e-3 * before.y);
    const float together = before.y / (mass + float(n * m));  // both as one, m/s
    EXPECT_GT(crate->m_y, 200 + 0.5f * together * 10) << "pixels the crate went down";
    EXPECT_GT(Body(crate)->GetLinearVelocity().y, 0.8f * together);
    EXPECT_LT(Body(crate)->GetLinearVelocity().y, 1.05f * together);
    Physics_DestroyBody(crate);
  }
}

TEST_F(Coupling, ACollapsingColumnPushesALightCrateAlongTheFloor) {
  world->SetGravity(0, 10);
  Tank();
  CInstance* crate = Box(230, 380, 20, 20, 0.2);
  Steps(40);  // the crate settles on the floor and sleeps
  EXPECT_FALSE(Body(crate)->IsAwake());
  Group(0, 0, 130, 300, 28, 90);
  Steps(90);
  EXPECT_GT(crate->m_x, 250) << "pushed right by the flow";
  EXPECT_TRUE(Body(crate)->IsAwake());
}

TEST_F(Coupling, ACrateDroppedIntoAPoolRaisesItAndFloatsOrSinksByItsDensity) {
  world->SetGravity(0, 10);
  Tank();
  Group(0, 0, 200, 370, 98, 30);  // 60 pixels deep, at 1 kg a square metre
  Steps(240);
  const float level = SettledLevel();
  struct Case {
    double density;
    bool floats;
    float submerged;  // pixels of the crate below the surface, found below
  } cases[] = {{0.3, true, 0}, {0.6, true, 0}, {3, false, 0}};
  for (Case& c : cases) {
    SCOPED_TRACE(c.density);
    CInstance* crate = Box(200, level - 40, 20, 20, c.density);
    Steps(360);
    float y = 0;
    const float after = SettledLevel(crate, &y);
    const float top = y - 20, bottom = y + 20;
    if (c.floats) {
      EXPECT_LT(top, after) << "part of it above the surface";
      EXPECT_GT(bottom, after) << "and part below";
    } else {
      EXPECT_GT(bottom, 398) << "on the floor";
    }
    // Displaced: no particle inside it, and the surface rose by about the
    // area under water over the tank's width.
    for (const Particle& p : Data()) EXPECT_FALSE(Body(crate)->GetFixtureList()->TestPoint(0.1f * b2Vec2(p.x, p.y)));
    c.submerged = std::clamp(bottom - after, 0.0f, 40.0f);
    const float rise = level - after;
    EXPECT_GT(rise, 0.5f * c.submerged * 40 / 200);
    EXPECT_LT(rise, 1.5f * c.submerged * 40 / 200);
    Physics_DestroyBody(crate);
    Steps(120);
  }
  // Floating, the denser goes deeper.
  EXPECT_GT(cases[1].submerged, cases[0].submerged + 4);
}

TEST_F(Coupling, HostileSettingsLeaveEveryBodyAndParticleFinite) {
  // Extreme values a script may give the particles never reach a body as
  // anything but a finite push, never stall the step, and never leave a
  // particle without a number.
  world->SetGravity(0, 10);
  struct Case {
    const char* name;
    double value;
  } cases[] = {{"physics_particle_set_density", 3e38}, {"physics_particle_set_density", 1e-38},
               {"physics_particle_set_radius", 1e6},    {"physics_particle_set_radius", 1e-6},
               {"physics_particle_set_gravity_scale", 1e30}, {"physics_particle_set_damping", 1e30},
               {"physics_particle_set_max_count", 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.name << " " << c.value);
    Clear();
    R("physics_particle_set_radius", {2});
    R("physics_particle_set_density", {1});
    R("physics_particle_set_gravity_scale", {1});
    R("physics_particle_set_damping", {1});
    R("physics_particle_set_max_count", {0});
    CInstance* floor = Box(200, 410, 120, 10, 0);
    CInstance* crate = Box(200, 380, 20, 20, 1);
    R("physics_particle_group_begin", {8 | 16 | 64, 0, 200, 330, 0, 0, 0, 0, 0xFFFFFF, 1, NAN, 0});
    R("physics_particle_group_box", {60, 30});
    R("physics_particle_group_end", {});
    One(0, 1e30, -1e30, 1e30, 1e30);
    One(0, 200, 300, 3e38, -3e38);
    R(c.name, {c.value});
    Steps(30);
    EXPECT_TRUE(std::isfinite(crate->m_x) && std::isfinite(crate->m_y) && std::isfinite(crate->m_imageAngle));
    for (const Particle& p : Data())
      ASSERT_TRUE(std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.vx) && std::isfinite(p.vy));
    Physics_DestroyBody(crate);
    Physics_DestroyBody(floor);
  }
}

}  // namespace
