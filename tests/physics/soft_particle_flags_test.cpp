// soft_particle_flags_test.cpp -- what each particle flag and group flag
// does, each in a small scene of its own beside the same scene without the
// flag: pairs closing or opening, velocity and colour shared, shapes kept,
// deep liquid holding up, lines no particle crosses, groups pushed apart or
// out, and groups kept, destroyed or measured again. Stepped by the frame
// loop, set up and read back through the built-ins.
#include "physics/soft_particle_scene.h"

using particle_scene::Distance;
using particle_scene::Particle;

namespace {

using ParticleFlags = particle_scene::Scene;

TEST_F(ParticleFlags, TwoTouchingParticlesCloseOrOpenByTheirFlags) {
  // Radius 2: a stride (the spacing groups are filled at) is 3 pixels, and
  // two plain particles less squeezed than a full neighbourhood feel no
  // pressure, so they stay where they are.
  struct Case {
    uint32_t flags;
    float gap, lowest, highest;
  } cases[] = {
      {0, 2, 1.95f, 2.05f},        // water: no pressure between two
      {64, 2, 2.95f, 1e9f},        // powder: grains a stride apart at least
      {0, 3.8f, 3.75f, 3.85f},     // water
      {128, 3.8f, 0, 3.0f},        // tensile: pulled together
      {512, 2, 1.95f, 2.05f},      // destruction listener: kept, nothing listens
      {16384, 2, 1.95f, 2.05f},    // fixture contact listener: kept
      {32768, 2, 1.95f, 2.05f},    // particle contact listener: kept
      {65536, 2, 1.95f, 2.05f},    // fixture contact filter: kept
      {131072, 2, 1.95f, 2.05f},   // particle contact filter: kept
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.flags);
    Clear();
    One(c.flags, 100, 100);
    One(c.flags, 100 + c.gap, 100);
    Steps(60);
    const std::vector<Particle> d = Data();
    ASSERT_EQ(d.size(), 2u);
    EXPECT_EQ(d[0].flags, c.flags);
    EXPECT_GE(Distance(d[0], d[1]), c.lowest);
    EXPECT_LE(Distance(d[0], d[1]), c.highest);
  }
}

TEST_F(ParticleFlags, ViscousParticlesDragTheirNeighboursAlong) {
  // One passes another side by side: only shared viscosity moves the other.
  for (uint32_t flags : {0u, 32u}) {
    SCOPED_TRACE(flags);
    Clear();
    One(flags, 100, 100, 60, 0);
    One(flags, 100, 103);
    Steps(10);
    const std::vector<Particle> d = Data();
    if (flags) {
      EXPECT_GT(d[1].vx, 3);
      EXPECT_NEAR(d[0].vx + d[1].vx, 60, 1e-3);  // what one gains the other loses
    } else {
      EXPECT_NEAR(d[1].vx, 0, 1e-4);
      EXPECT_NEAR(d[0].vx, 60, 1e-4);
    }
  }
}

TEST_F(ParticleFlags, ColourMixingParticlesBlendWhereTheyTouch) {
  // Both must mix; alpha mixes too, and what one gains the other gives.
  struct Case {
    uint32_t a, b;
    bool mixes;
  } cases[] = {{0, 0, false}, {256, 0, false}, {256, 256, true}, {256 | 32, 256, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.a);
    Clear();
    R("physics_particle_create", {double(c.a), 100, 100, 0, 0, 0x0000FF, 1, 0});    // red
    R("physics_particle_create", {double(c.b), 102, 100, 0, 0, 0xFF0000, 0.5, 0});  // blue, half seen
    Steps(20);
    const std::vector<Particle> d = Data();
    ASSERT_EQ(d.size(), 2u);
    if (!c.mixes) {
      EXPECT_EQ(d[0].colour, 0xFFFF0000u);
      EXPECT_EQ(d[1].colour, 0x7F0000FFu);
      continue;
    }
    for (const Particle& p : d) {
      EXPECT_NEAR(int(p.colour >> 16 & 0xFF), 0x80, 2);  // red
      EXPECT_NEAR(int(p.colour & 0xFF), 0x80, 2);        // blue
      EXPECT_NEAR(int(p.colour >> 24), 0xBF, 2);         // alpha
    }
    EXPECT_EQ((d[0].colour >> 16 & 0xFF) + (d[1].colour >> 16 & 0xFF), 0xFFu);
  }
}

TEST_F(ParticleFlags, WallParticlesStayPutAndHoldOthersUp) {
  world->SetGravity(0, 10);
  One(4, 100, 100);
  One(0, 200, 100);
  for (int x = 0; x < 20; ++x) One(4, 290 + x * 3, 200);  // a floor of wall particles
  One(0, 318, 150);
  Steps(120);
  const std::vector<Particle> d = Data();
  EXPECT_EQ(d[0].x, 100);
  EXPECT_EQ(d[0].y, 100);
  EXPECT_EQ(d[0].vy, 0);
  EXPECT_GT(d[1].y, 250);  // fell freely
  EXPECT_LT(d.back().y, 200);
  EXPECT_GT(d.back().y, 196);  // rests on the wall particles, between two
  EXPECT_NEAR(d.back().vy, 0, 1);
}

TEST_F(ParticleFlags, AZombieLeavesAtTheNextStep) {
  for (int x = 0; x < 4; ++x) One(0, 100 + x * 10, 100);
  R("physics_particle_set_flags", {1, 2});
  EXPECT_EQ(R("physics_particle_count", {}), 4);  // still there until the step
  Steps(1);
  const std::vector<Particle> d = Data();
  ASSERT_EQ(d.size(), 3u);
  EXPECT_EQ(d[1].x, 120);
}

TEST_F(ParticleFlags, SpringAndElasticGroupsKeepTheirShapeWhereWaterSpreads) {
  world->SetGravity(0, 10);
  Box(200, 410, 200, 10, 0);
  struct Case {
    uint32_t flags;
    bool keeps;
  } cases[] = {{0, false}, {8, true}, {16, true}, {8 | 16, true}, {8 | 32, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.flags);
    Clear();
    Group(c.flags, 0, 200, 370, 15, 15);  // a 30 x 30 block just above the floor
    Steps(240);
    float left = 1e9f, right = -1e9f, top = 1e9f;
    for (const Particle& p : Data()) {
      left = std::min(left, p.x);
      right = std::max(right, p.x);
      top = std::min(top, p.y);
    }
    if (c.keeps) {
      EXPECT_LT(right - left, 33);
      EXPECT_LT(top, 375) << "still a block, not a puddle";
    } else {
      EXPECT_GT(right - left, 150);
    }
  }
}

TEST_F(ParticleFlags, StaticPressureHoldsADeepColumnUp) {
  // A column 180 pixels deep in a tube 20 wide: water squeezes under its
  // own weight by a third; static pressure stands nearly as tall as it was
  // filled.
  world->SetGravity(0, 10);
  Box(200, 410, 200, 10, 0);
  Box(140, 300, 10, 110, 0);
  Box(180, 300, 10, 110, 0);
  float tops[2] = {0, 0};
  for (uint32_t flags : {0u, 2048u}) {
    SCOPED_TRACE(flags);
    Clear();
    Group(flags, 0, 160, 300, 9, 89);
    Steps(540);
    float top = 0;
    for (int s = 0; s < 60; ++s) {
      Steps(1);
      top += Level() / 60;  // it bounces a little
    }
    tops[flags ? 1 : 0] = top;
  }
  EXPECT_LT(tops[1], 235) << "filled to 211";
  EXPECT_GT(tops[0] - tops[1], 30);
}

TEST_F(ParticleFlags, ReactiveSpringParticlesJoinWhereTheyTouch) {
  // Two loose particles start touching and moving apart: only reactive
  // spring particles make a spring on touching, which holds them.
  struct Case {
    uint32_t flags;
    bool held;
  } cases[] = {{8, false}, {8 | 4096, true}, {4096, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.flags);
    Clear();
    One(c.flags, 100, 100, -30, 0);
    One(c.flags, 103.5, 100, 30, 0);
    Steps(30);
    const float d = Distance(Data()[0], Data()[1]);
    if (c.held) EXPECT_NEAR(d, 3.5, 0.3);
    else EXPECT_GT(d, 30);
  }
}

TEST_F(ParticleFlags, NoParticleCrossesAMovingBarrier) {
  // A rigid line of particles sweeps down at 200 pixels a second over a
  // loose particle: it slips through the plain line, the barrier line
  // carries it ahead.
  for (uint32_t flags : {0u, 1024u}) {
    SCOPED_TRACE(flags);
    Clear();
    Group(flags, 2, 100, 100, 20, 1, 0, 200);
    One(0, 101, 130);
    Steps(30);
    const std::vector<Particle> d = Data();
    const float line = d[0].y, loose = d.back().y;
    EXPECT_GT(line, 190);
    if (flags) EXPECT_GT(loose, line);
    else EXPECT_LT(loose, line);
  }
}

TEST_F(ParticleFlags, RepulsiveParticlesPushOtherGroupsAway) {
  // Two one-particle groups a stride apart: plain ones stay, repulsive ones
  // part; within one group repulsion does nothing.
  for (uint32_t flags : {0u, 8192u}) {
    SCOPED_TRACE(flags);
    Clear();
    R("physics_particle_group_begin", {double(flags), 0, 30, 30, 0, 0, 0, 0, 0xFFFFFF, 1, 1, 0});
    R("physics_particle_group_circle", {1.5});
    const int a = int(R("physics_particle_group_end", {}));
    R("physics_particle_group_begin", {double(flags), 0, 33, 30, 0, 0, 0, 0, 0xFFFFFF, 1, 1, 0});
    const int b = int(R("physics_particle_group_end", {}));
    ASSERT_EQ(R("physics_particle_group_count", {double(a)}) + R("physics_particle_group_count", {double(b)}), 2);
    Group(flags, 0, 100, 100, 3, 3);  // one group of several
    Steps(60);
    const std::vector<Particle> d = Data();
    if (flags) EXPECT_GT(Distance(d[0], d[1]), 10);
    else EXPECT_NEAR(Distance(d[0], d[1]), 3, 0.01);
    for (size_t i = 3; i < d.size(); ++i) EXPECT_LT(std::fabs(d[i].x - 100), 5);
  }
}

TEST_F(ParticleFlags, SolidGroupsPushOutParticlesOfOthers) {
  // A loose particle starts inside a 30 x 30 group that keeps its shape
  // (elastic or rigid): a solid group pushes it out past its edge, a plain
  // one keeps it inside. Solid set afterwards works the same, and the depth
  // it needs measured is no flag a script sees.
  struct Case {
    uint32_t flags, groupFlags;
    bool late, pushedOut;
  } cases[] = {{16, 0, false, false}, {16, 1, false, true}, {0, 2, false, false},
               {0, 3, false, true},   {16, 1, true, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.flags << " " << c.groupFlags << " " << c.late);
    Clear();
    const int g = Group(c.flags, c.late ? 0 : c.groupFlags, 100, 100, 15, 15);
    if (c.late) {
      Steps(1);
      R("physics_particle_set_group_flags", {double(g), double(c.groupFlags)});
    }
    EXPECT_EQ(R("physics_particle_get_group_flags", {double(g)}), c.groupFlags);
    One(0, 104, 102);
    Steps(60);
    const Particle loose = Data().back();
    const bool out = std::fabs(loose.x - 100) > 16 || std::fabs(loose.y - 100) > 16;
    EXPECT_EQ(out, c.pushedOut) << loose.x << ", " << loose.y;
  }
}

TEST_F(ParticleFlags, RigidGroupsFallAsOneBody) {
  world->SetGravity(0, 10);
  Box(200, 410, 200, 10, 0);
  const int g = Group(0, 2, 200, 300, 15, 6);
  const std::vector<Particle> start = Data();
  Steps(120);
  const std::vector<Particle> end = Data();
  ASSERT_EQ(start.size(), end.size());
  for (size_t i = 1; i < end.size(); ++i) EXPECT_NEAR(Distance(end[0], end[i]), Distance(start[0], start[i]), 0.01);
  EXPECT_GT(R("physics_particle_group_get_y", {double(g)}), 390 - 6 - 3);  // down on the floor
  EXPECT_LT(R("physics_particle_group_get_y", {double(g)}), 400 - 6);
}

TEST_F(ParticleFlags, GroupsThatMayBeEmptyKeepTheirSlotAndDoomedOnesGo) {
  // Emptied groups free their slot at the next step unless they may be
  // empty; a group flagged for destruction goes then, with its particles.
  const int plain = Group(0, 0, 100, 100, 5, 5);
  const int keeper = Group(0, 4, 200, 100, 5, 5);
  const int doomed = Group(0, 0, 300, 100, 5, 5);
  R("physics_particle_delete_region_box", {150, 100, 100, 20});  // empties the first two
  R("physics_particle_set_group_flags", {double(doomed), 8});
  Steps(1);
  EXPECT_EQ(R("physics_particle_count", {}), 0);
  EXPECT_EQ(R("physics_particle_get_group_flags", {double(keeper)}), 4);
  EXPECT_EQ(R("physics_particle_group_count", {double(keeper)}), 0);
  EXPECT_EQ(Group(0, 0, 100, 100, 5, 5), plain);  // free again, first
  EXPECT_EQ(Group(0, 0, 100, 100, 5, 5), doomed);
  EXPECT_NE(Group(0, 0, 100, 100, 5, 5), keeper);
}

}  // namespace
