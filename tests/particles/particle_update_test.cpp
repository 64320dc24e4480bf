// particle_update_test.cpp -- systems, emitters and the seeded update: burst
// chances, region distributions, spawns within one pass, gravity, alpha
// over life, the cap on every creation, and the emitter bookkeeping.
#include <cmath>
#include <climits>

#include "particles/particle_fixture.h"
#include "tests/support/address_cap.h"

namespace {

using parttest::ParticleTest;

// A negative burst number -n means one particle with chance 1/n, so -4 should yield about 2,500
// particles over the 10,000 calls. The standard deviation of the share is about 0.004, which
// leaves the 0.02 tolerance ample room.
TEST_F(ParticleTest, NegativeBurstMakesOneParticleInAQuarterOfCalls) {
  int s = ParticleSystem_Create(-1, true);
  int t = ParticleType_Create();
  int e = ParticleSystem_Emitter_Create(s);
  ParticleSystem_Emitter_Region(s, e, 0, 10, 0, 10, kPsShapeRectangle, kPsDistrLinear);
  int made = 0;
  for (int i = 0; i < 10000; ++i) {
    // No update runs in this loop, so nothing ages or dies and the difference in count is exactly
    // what the burst added.
    int before = ParticleSystem_Particles_Count(s);
    ParticleSystem_Emitter_Burst(s, e, t, -4);
    int added = ParticleSystem_Particles_Count(s) - before;
    ASSERT_LE(added, 1);
    made += added;
  }
  EXPECT_NEAR(made / 10000.0, 0.25, 0.02);
}

// Share of 4,000 burst particles in the middle half of the x range.
double MiddleShare(int distribution) {
  // A new system for each call keeps the counts of different distributions apart.
  int s = ParticleSystem_Create(-1, true);
  int t = ParticleType_Create();
  int e = ParticleSystem_Emitter_Create(s);
  ParticleSystem_Emitter_Region(s, e, 0, 100, 0, 100, kPsShapeLine, distribution);
  ParticleSystem_Emitter_Burst(s, e, t, 4000);
  const int count = ParticleSystem_Particles_Count(s);
  int middle = 0;
  for (int i = 0; i < count; ++i) {
    float x = ParticleSystem_Particle(s, i).x;
    EXPECT_GE(x, 0);
    EXPECT_LE(x, 100);
    // The interval is half open and spans 50 of the 100 units, so an even spread gives a share of
    // 0.5.
    if (x >= 25 && x < 75) ++middle;
  }
  return middle / static_cast<double>(count);
}

TEST_F(ParticleTest, GaussianCrowdsTheMiddleAndInverseGaussianTheEnds) {
  // With 4,000 samples the share has a standard deviation near 0.008, so 0.04 is about five of
  // them. The two checks below need only a bound on one side, since they test which way the
  // distribution leans.
  EXPECT_NEAR(MiddleShare(kPsDistrLinear), 0.5, 0.04);
  EXPECT_GT(MiddleShare(kPsDistrGaussian), 0.75);
  EXPECT_LT(MiddleShare(kPsDistrInvGaussian), 0.25);
}

TEST_F(ParticleTest, RegionShapesKeepTheirParticlesInside) {
  struct Row {
    int shape;
    int distribution;
  } rows[] = {{kPsShapeLine, kPsDistrLinear}, {kPsShapeLine, kPsDistrInvGaussian}, {kPsShapeEllipse, kPsDistrGaussian},
              {kPsShapeDiamond, kPsDistrLinear}, {kPsShapeEllipse, kPsDistrInvGaussian}};
  for (const Row& row : rows) {
    int s = ParticleSystem_Create(-1, true);
    int t = ParticleType_Create();
    int e = ParticleSystem_Emitter_Create(s);
    // The region is 20 wide and 40 high and starts away from the origin, so mixing up the axes or
    // dropping an offset would put particles outside the shape.
    ParticleSystem_Emitter_Region(s, e, 10, 30, 100, 140, row.shape, row.distribution);
    ParticleSystem_Emitter_Burst(s, e, t, 500);
    ASSERT_EQ(ParticleSystem_Particles_Count(s), 500);
    for (int i = 0; i < 500; ++i) {
      // Maps the region onto the unit square, so each shape can be tested without its real size:
      // the centre (20, 120) becomes (0.5, 0.5).
      float ux = (P(s, i).x - 10) / 20, uy = (P(s, i).y - 100) / 40;
      if (row.shape == kPsShapeLine) {
        // A line region runs from corner to corner, so both coordinates must be the same fraction
        // of their range.
        ASSERT_NEAR(ux, uy, 1e-5) << "on the diagonal";
      } else if (row.shape == kPsShapeEllipse) {
        // In unit coordinates the ellipse is a circle of radius 0.5, whose squared radius is 0.25;
        // the extra 0.0001 absorbs float rounding.
        ASSERT_LE((ux - 0.5f) * (ux - 0.5f) + (uy - 0.5f) * (uy - 0.5f), 0.2501f);
      } else {
        // The diamond touches the middle of each side, which makes the sum of the two distances
        // from the centre at most 0.5.
        ASSERT_LE(std::fabs(ux - 0.5f) + std::fabs(uy - 0.5f), 0.5001f);
      }
    }
  }
}

TEST_F(ParticleTest, LifeOneDiesInTheFirstUpdateWithItsDeathSpawn) {
  int s = ParticleSystem_Create(-1, true);
  int child = ParticleType_Create();
  ParticleType_Life(child, 10, 10);
  int t = ParticleType_Create();
  ParticleType_Life(t, 1, 1);
  ParticleType_Death(t, 3, child);
  ParticleSystem_Particles_Create(s, 5, 6, t, 1);
  ParticleSystem_Update(s);
  // The parent is already gone, so the three particles left are all children.
  ASSERT_EQ(ParticleSystem_Particles_Count(s), 3);
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(P(s, i).type, child);
    EXPECT_EQ(P(s, i).age, 1) << "aged in the pass that made it";
    // Children start where the parent died, and the child type has the default speed of 0, so
    // ageing does not move them.
    EXPECT_EQ(P(s, i).x, 5);
    EXPECT_EQ(P(s, i).y, 6);
  }
}

TEST_F(ParticleTest, SpawnedParticlesAgeMoveAndShadeInTheSamePass) {
  int s = ParticleSystem_Create(-1, true);
  int child = ParticleType_Create();
  ParticleType_Life(child, 4, 4);
  ParticleType_Speed(child, 2, 2, 0, 0);
  ParticleType_Alpha2(child, 1, 0);
  ParticleType_Size(child, 1, 1, 0.5f, 0);
  int t = ParticleType_Create();
  ParticleType_Life(t, 10, 10);
  ParticleType_Step(t, 2, child);
  ParticleSystem_Particles_Create(s, 0, 0, t, 1);
  ParticleSystem_Update(s);
  // The parent plus the two children from its first step; new particles are appended, so the
  // children sit at 1 and 2.
  ASSERT_EQ(ParticleSystem_Particles_Count(s), 3);
  const RParticle& c = P(s, 1);
  EXPECT_EQ(c.age, 1);
  EXPECT_FLOAT_EQ(c.x, 2);
  EXPECT_FLOAT_EQ(c.size, 1.5f);
  // Alpha2(1, 0) sets the middle to 0.5 at half life. At age 1 of 4 the particle is halfway to
  // that point, so alpha is 0.75.
  EXPECT_FLOAT_EQ(c.alpha, 0.75f);
  // Alpha 1 -> 0: 0.5 at half life.
  ParticleSystem_Update(s);
  EXPECT_FLOAT_EQ(P(s, 1).alpha, 0.5f);
}

TEST_F(ParticleTest, GravityTurnsAParticleAtRestDownward) {
  int s = ParticleSystem_Create(-1, true);
  int t = ParticleType_Create();
  ParticleType_Gravity(t, 0.5f, 270);
  ParticleSystem_Particles_Create(s, 100, 100, t, 1);
  ParticleSystem_Update(s);
  // The resting particle has direction 0, but adding a downward pull of 0.5 to a zero velocity
  // leaves only the pull, so direction and speed become those of gravity. The position moves in
  // the same update, so gravity is applied before the move.
  EXPECT_NEAR(P(s, 0).direction, 270, 1e-3);
  EXPECT_NEAR(P(s, 0).speed, 0.5, 1e-6);
  EXPECT_NEAR(P(s, 0).y, 100.5, 1e-4);
  EXPECT_NEAR(P(s, 0).x, 100, 1e-4);
}

TEST_F(ParticleTest, VectorToDirectionTable) {
  struct Row {
    double vx, vy;
    float direction, speed;
  } rows[] = {{1, 0, 0, 1}, {0, -2, 90, 2}, {0, 2, 270, 2}, {-1, 0, 180, 1}, {0, 0, 90, 0}, {1, 1, 315, 1.4142135f}};
  for (const Row& r : rows) {
    // No row expects -1, so an output left unwritten fails the comparison.
    float d = -1, sp = -1;
    Vector_To_Direction(r.vx, r.vy, &d, &sp);
    EXPECT_NEAR(d, r.direction, 1e-3) << r.vx << "," << r.vy;
    EXPECT_NEAR(sp, r.speed, 1e-5);
  }
}

TEST_F(ParticleTest, MinimumAboveMaximumGivesTheMinimum) {
  int s = ParticleSystem_Create(-1, true);
  int t = ParticleType_Create();
  ParticleType_Size(t, 3, 1, 0, 0);
  ParticleType_Speed(t, 5, 2, 0, 0);
  ParticleType_Direction(t, 40, 10, 0, 0);
  ParticleType_Orientation(t, 9, 1, 0, 0, false);
  ParticleType_Life(t, 20, 5);
  // Twenty particles make a random pick between the two bounds show up. No update runs, so these
  // are the values at birth.
  ParticleSystem_Particles_Create(s, 0, 0, t, 20);
  for (int i = 0; i < 20; ++i) {
    EXPECT_EQ(P(s, i).size, 3);
    EXPECT_EQ(P(s, i).speed, 5);
    EXPECT_EQ(P(s, i).direction, 40);
    EXPECT_EQ(P(s, i).angle, 9);
    EXPECT_EQ(P(s, i).life, 20);
  }
}

TEST_F(ParticleTest, ColourModesAtBirthAndOverLife) {
  int s = ParticleSystem_Create(-1, true);
  int t = ParticleType_Create();
  ParticleType_Life(t, 10, 10);
  ParticleType_Color2(t, 0x000000, 0x0000FF);
  ParticleSystem_Particles_Create(s, 0, 0, t, 1);
  EXPECT_EQ(P(s, 0).colour, 0u);
  for (int i = 0; i < 5; ++i) ParticleSystem_Update(s);
  // The low byte is red. After 5 of 10 updates it is halfway from 0 to 255, or 127.5, and the
  // tolerance of 1 allows rounding either way.
  EXPECT_NEAR(static_cast<int>(P(s, 0).colour & 0xFF), 128, 1);
  int r = ParticleType_Create();
  ParticleType_Color_RGB(r, 10, 20, 30, 40, 50, 60);
  ParticleSystem_Particles_Create(s, 0, 0, r, 50);
  // Index 0 is still the first particle, at age 5 of 10, so the fifty new ones are at 1 to 50.
  for (int i = 1; i <= 50; ++i) {
    uint32_t c = P(s, i).colour;
    EXPECT_GE(c & 0xFF, 10u);
    // The arguments are minimum and maximum pairs for red, green and blue, from the low byte up.
    // The maximum is exclusive: red lies in 10 to 19.
    EXPECT_LT(c & 0xFF, 20u);
    EXPECT_GE((c >> 8) & 0xFF, 30u);
    EXPECT_LT((c >> 8) & 0xFF, 40u);
    EXPECT_GE((c >> 16) & 0xFF, 50u);
    EXPECT_LT((c >> 16) & 0xFF, 60u);
  }
  // Hue 0, full saturation and value: pure red.
  int h = ParticleType_Create();
  // Equal minimum and maximum in each pair take the randomness out, so the result can be compared
  // exactly.
  ParticleType_Color_HSV(h, 0, 0, 255, 255, 255, 255);
  ParticleSystem_Particles_Create(s, 0, 0, h, 1);
  EXPECT_EQ(P(s, 51).colour, 0x0000FFu);
}

TEST_F(ParticleTest, SelfStepTypeIsAnErrorAndSpawnsNothing) {
  int s = ParticleSystem_Create(-1, true);
  int t = ParticleType_Create();
  ParticleType_Step(t, 1, t);
  ParticleSystem_Particles_Create(s, 0, 0, t, 2);
  ParticleSystem_Update(s);
  ParticleSystem_Update(s);
  EXPECT_EQ(ParticleSystem_Particles_Count(s), 2);
  // Each refused attempt is reported: two particles over two updates give four messages. The
  // default life of 100 keeps both alive, so the count stays at 2.
  EXPECT_EQ(Count("Error: a particle cannot spawn another of the same type"), 4);
}

TEST_F(ParticleTest, NegativeStepAndDeathNumbersSpawnWithChanceOneInN) {
  int s = ParticleSystem_Create(-1, true);
  int child = ParticleType_Create();
  // The life is far longer than the 4,000 updates, so no child dies and the count is a running
  // total of spawns.
  ParticleType_Life(child, 100000, 100000);
  int stepper = ParticleType_Create();
  ParticleType_Life(stepper, 100000, 100000);
  ParticleType_Step(stepper, -5, child);
  ParticleSystem_Particles_Create(s, 0, 0, stepper, 1);
  for (int i = 0; i < 4000; ++i) ParticleSystem_Update(s);
  // The stepper itself is subtracted; about 800 children are expected from a chance of 1 in 5.
  EXPECT_NEAR((ParticleSystem_Particles_Count(s) - 1) / 4000.0, 0.2, 0.025);

  int d = ParticleSystem_Create(-1, true);
  int dier = ParticleType_Create();
  ParticleType_Life(dier, 1, 1);
  ParticleType_Death(dier, -4, child);
  ParticleSystem_Particles_Create(d, 0, 0, dier, 4000);
  ParticleSystem_Update(d);
  // Nothing is subtracted here, because all 4,000 parents die in this one update and only their
  // children remain, about 1,000.
  EXPECT_NEAR(ParticleSystem_Particles_Count(d) / 4000.0, 0.25, 0.025);
}

TEST_F(ParticleTest, SpawnChainsEndAtTheCapWithOneReport) {
  g_ParticleSystemCap = 5000;
  // A type that dies into itself with life 1.
  int s = ParticleSystem_Create(-1, true);
  int self = ParticleType_Create();
  ParticleType_Life(self, 1, 1);
  // Dying into its own type is allowed, unlike stepping into it. Children age in the pass that
  // makes them, so with life 1 they die at once and the chain doubles, 1, 2, 4, 8, inside a single
  // update. Only the cap ends it.
  ParticleType_Death(self, 2, self);
  ParticleSystem_Particles_Create(s, 0, 0, self, 1);
  ParticleSystem_Update(s);
  ParticleSystem_Update(s);
  // An upper bound rather than an exact count, because particles are dying as well as being
  // created.
  EXPECT_LE(ParticleSystem_Particles_Count(s), 5000);
  EXPECT_EQ(Count("particle system 0 reached its cap"), 1);

  // Two types that step-spawn each other.
  int u = ParticleSystem_Create(-1, true);
  int a = ParticleType_Create();
  int b = ParticleType_Create();
  // Each new particle steps in the same pass, so one a makes three b, each of those makes three a,
  // and so on until the cap.
  ParticleType_Step(a, 3, b);
  ParticleType_Step(b, 3, a);
  ParticleSystem_Particles_Create(u, 0, 0, a, 1);
  ParticleSystem_Update(u);
  // With the default life nothing dies yet, so the system fills to exactly the cap.
  EXPECT_EQ(ParticleSystem_Particles_Count(u), 5000);
  ParticleSystem_Update(u);
  EXPECT_EQ(ParticleSystem_Particles_Count(u), 5000);
  // System 0 has already made its report, so the limit of one message applies per system.
  EXPECT_EQ(Count("particle system 1 reached its cap"), 1);
}

// At the default cap, a burst whose arrays memory cannot hold makes the
// particles the arrays it has hold, and the console says so once.
TEST_F(ParticleTest, ABurstMemoryCannotHoldMakesWhatTheSlotsHold) {
  if (!kAddressCapApplies) GTEST_SKIP() << "the sanitizer's shadow memory leaves no address-space cap";
  // The shift gives 24 MiB.
  EXPECT_EQ(RunUnderAddressCap(size_t{24} << 20,
                               [&] {
                                 int s = ParticleSystem_Create(-1, true);
                                 int t = ParticleType_Create();
                                 // This small request must succeed first, so that the failing one
                                 // has existing particles to preserve.
                                 ParticleSystem_Particles_Create(s, 0, 0, t, 100);
                                 ParticleSystem_Particles_Create(s, 0, 0, t, kParticleSystemCapDefault);
                                 const int count = ParticleSystem_Particles_Count(s);
                                 // The failed request may still add some particles, so the count
                                 // lies between 100 and the cap. It must also equal the reserved
                                 // slots, which shows that none were left empty.
                                 return count >= 100 && count < kParticleSystemCapDefault &&
                                        count == ParticleSystem_Get(s)->particleSlots &&
                                        Count("Particle system: out of memory for") == 1;
                               }),
            0);
}

TEST_F(ParticleTest, HugeScriptCountsMeetTheCapBeforeAnythingIsReserved) {
  g_ParticleSystemCap = 1000;
  int s = ParticleSystem_Create(-1, true);
  int t = ParticleType_Create();
  ParticleSystem_Particles_Create(s, 0, 0, t, 900);
  // Adding INT_MAX to the 900 already there would overflow an int. Only the 100 free places are
  // filled, and the slot check below shows that the request was cut down before reserving.
  ParticleSystem_Particles_Create(s, 0, 0, t, INT_MAX);
  EXPECT_EQ(ParticleSystem_Particles_Count(s), 1000);
  EXPECT_LE(ParticleSystem_Get(s)->particleSlots, 1000);
  int e = ParticleSystem_Emitter_Create(s);
  ParticleSystem_Emitter_Burst(s, e, t, INT_MAX);
  // INT_MIN has no positive counterpart in an int, so it is the extreme case for the one-in-n
  // reading of negative numbers.
  ParticleSystem_Emitter_Burst(s, e, t, INT_MIN);
  ParticleSystem_Emitter_Stream(s, e, t, INT_MAX);
  ParticleSystem_Update(s);
  EXPECT_EQ(ParticleSystem_Particles_Count(s), 1000);
  // The full system turns down the later bursts and the stream without another message.
  EXPECT_EQ(Count("reached its cap"), 1);
}

TEST_F(ParticleTest, StreamBurstsEveryUpdate) {
  int s = ParticleSystem_Create(-1, true);
  int t = ParticleType_Create();
  int e = ParticleSystem_Emitter_Create(s);
  ParticleSystem_Emitter_Region(s, e, 0, 1, 0, 1, kPsShapeRectangle, kPsDistrLinear);
  ParticleSystem_Emitter_Stream(s, e, t, 3);
  ParticleSystem_Update(s);
  ParticleSystem_Update(s);
  // Two updates of three particles each; the default life of 100 means none have died.
  EXPECT_EQ(ParticleSystem_Particles_Count(s), 6);
  ParticleSystem_AutomaticUpdate(s, false);
  // Switching off automatic updating takes the system out of UpdateAll, so its stream adds nothing
  // here.
  ParticleSystem_UpdateAll();
  EXPECT_EQ(ParticleSystem_Particles_Count(s), 6);
  ParticleSystem_AutomaticUpdate(s, true);
  ParticleSystem_UpdateAll();
  EXPECT_EQ(ParticleSystem_Particles_Count(s), 9);
}

TEST_F(ParticleTest, EmitterAndSystemBookkeeping) {
  EXPECT_EQ(ParticleSystem_Particles_Count(3), 0);
  EXPECT_EQ(ParticleSystem_Emitter_Create(3), -1);
  // Type 0 does not exist either, but the system is checked first. The type message is counted
  // once further down, for the next call alone.
  ParticleSystem_Particles_Create(3, 0, 0, 0, 1);
  EXPECT_EQ(Count("part_particles_create :: particle system does not exist!"), 1);
  int s = ParticleSystem_Create(-1, true);
  ParticleSystem_Particles_Create(s, 0, 0, 7, 1);
  EXPECT_EQ(Count("part_particles_create :: particle type does not exist!"), 1);
  ParticleSystem_Emitter_Stream(3, 0, 0, 1);
  ParticleSystem_Emitter_Stream(s, 4, 0, 1);
  EXPECT_EQ(Count("part_emitter_stream :: particle system does not exist!"), 1);
  EXPECT_EQ(Count("part_emitter_stream :: specified emitter does not exist"), 1);

  int a = ParticleSystem_Emitter_Create(s);
  int b = ParticleSystem_Emitter_Create(s);
  EXPECT_EQ(b, a + 1);
  ParticleSystem_Emitter_Destroy(s, a);
  EXPECT_FALSE(ParticleSystem_Emitter_Exists(s, a));
  // A freed emitter id is handed out again before a new one is added.
  EXPECT_EQ(ParticleSystem_Emitter_Create(s), a);
  ParticleSystem_Emitter_DestroyAll(s);
  EXPECT_FALSE(ParticleSystem_Emitter_Exists(s, b));

  // A second live system keeps the table occupied while s is destroyed, so the test can show that
  // the slot is reused and that s2 survives.
  int s2 = ParticleSystem_Create(-1, true);
  ParticleSystem_Destroy(s);
  EXPECT_FALSE(ParticleSystem_Exists(s));
  EXPECT_EQ(ParticleSystem_Create(-1, true), s);
  EXPECT_TRUE(ParticleSystem_Exists(s2));
  // The defaults are read from a reused slot, so they must have been set afresh by the create
  // call.
  const RParticleSystem* sys = ParticleSystem_Get(s);
  EXPECT_TRUE(sys->oldToNew && sys->automaticUpdate && sys->automaticDraw);
  EXPECT_EQ(sys->elementId, -1);
  EXPECT_EQ(sys->layerId, -1);
}

}  // namespace
