// particle_types_test.cpp -- the type table: defaults, every setter, slot
// reuse, shape and sprite switching, clear and the serial that keeps a
// destroyed type's particles from taking the next type's look.
#include <functional>

#include "particles/particle_fixture.h"

namespace {

using parttest::ParticleTest;

// Checks a type straight from ParticleType_Create, before any setter runs. Other tests lean on
// these values: a life of 100 keeps particles alive through short runs, and zero speed keeps them
// where they were made.
TEST_F(ParticleTest, NewTypeHasTheDefaults) {
  int t = ParticleType_Create();
  const RParticleType* p = ParticleType_Get(t);
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(p->sprite, -1);
  EXPECT_TRUE(p->animate);
  EXPECT_FALSE(p->stretch);
  EXPECT_FALSE(p->randomFrame);
  EXPECT_EQ(p->shape, 0);
  EXPECT_EQ(p->sizeMin, 1);
  EXPECT_EQ(p->sizeMax, 1);
  EXPECT_EQ(p->xScale, 1);
  EXPECT_EQ(p->yScale, 1);
  EXPECT_EQ(p->lifeMin, 100);
  EXPECT_EQ(p->lifeMax, 100);
  // Direction 270 points down the screen, where y grows, so a type that is given only a gravity
  // amount falls.
  EXPECT_EQ(p->gravityDirection, 270);
  EXPECT_EQ(p->colourMode, 0);
  // Only the first three entries start white. The last three start at 0 and come into use with the
  // RGB and HSV setters, which fill all six.
  const int32_t colours[6] = {0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 0, 0, 0};
  for (int i = 0; i < 6; ++i) EXPECT_EQ(p->colour[i], colours[i]) << i;
  EXPECT_EQ(p->alphaStart, 1);
  EXPECT_EQ(p->alphaMiddle, 1);
  EXPECT_EQ(p->alphaEnd, 1);
  EXPECT_FALSE(p->additive);
  // These fields start at zero, so one comparison covers the group; a failure prints the total,
  // not the field that moved.
  EXPECT_EQ(p->speedMin + p->speedMax + p->directionMin + p->angleMin + p->gravityAmount, 0);
}

// One table row: a setter call and a predicate that must hold after it. The type id is a
// parameter, not fixed inside the lambda, so the same call can be aimed at a live type and at ids
// that do not exist.
struct SetterRow {
  const char* name;
  std::function<void(int)> set;
  std::function<bool(const RParticleType&)> holds;
};

// Each row gets its own new type, which lets a predicate also check values the setter must leave
// at their default: the color2 row expects colour[2] to be still 0xFFFFFF. The row name is printed
// because all rows fail on the same line.
TEST_F(ParticleTest, EverySetterStoresItsFields) {
  const SetterRow rows[] = {
      {"shape", [](int t) { ParticleType_Shape(t, 7); }, [](const RParticleType& p) { return p.shape == 7 && p.sprite == -1; }},
      {"sprite", [](int t) { ParticleType_Sprite(t, 3, false, true, true); },
       [](const RParticleType& p) { return p.sprite == 3 && !p.animate && p.stretch && p.randomFrame; }},
      {"size", [](int t) { ParticleType_Size(t, 0.5f, 2, 0.1f, 0.2f); },
       [](const RParticleType& p) { return p.sizeMin == 0.5f && p.sizeMax == 2 && p.sizeIncrement == 0.1f && p.sizeWiggle == 0.2f; }},
      {"scale", [](int t) { ParticleType_Scale(t, 2, 3); }, [](const RParticleType& p) { return p.xScale == 2 && p.yScale == 3; }},
      {"life", [](int t) { ParticleType_Life(t, 5, 9); }, [](const RParticleType& p) { return p.lifeMin == 5 && p.lifeMax == 9; }},
      {"step", [](int t) { ParticleType_Step(t, 2, 4); }, [](const RParticleType& p) { return p.stepNumber == 2 && p.stepType == 4; }},
      {"death", [](int t) { ParticleType_Death(t, -3, 5); }, [](const RParticleType& p) { return p.deathNumber == -3 && p.deathType == 5; }},
      {"speed", [](int t) { ParticleType_Speed(t, 1, 2, 3, 4); },
       [](const RParticleType& p) { return p.speedMin == 1 && p.speedMax == 2 && p.speedIncrement == 3 && p.speedWiggle == 4; }},
      {"direction", [](int t) { ParticleType_Direction(t, 10, 20, 1, 2); },
       [](const RParticleType& p) { return p.directionMin == 10 && p.directionMax == 20 && p.directionIncrement == 1 && p.directionWiggle == 2; }},
      {"orientation", [](int t) { ParticleType_Orientation(t, 1, 2, 3, 4, true); },
       [](const RParticleType& p) { return p.angleMin == 1 && p.angleMax == 2 && p.angleIncrement == 3 && p.angleWiggle == 4 && p.angleRelative; }},
      {"gravity", [](int t) { ParticleType_Gravity(t, 0.5f, 90); },
       [](const RParticleType& p) { return p.gravityAmount == 0.5f && p.gravityDirection == 90; }},
      {"color1", [](int t) { ParticleType_Color1(t, 0x123456); }, [](const RParticleType& p) { return p.colourMode == 0 && p.colour[0] == 0x123456; }},
      {"color2", [](int t) { ParticleType_Color2(t, 1, 2); },
       [](const RParticleType& p) { return p.colourMode == 1 && p.colour[0] == 1 && p.colour[1] == 2 && p.colour[2] == 0xFFFFFF; }},
      {"color3", [](int t) { ParticleType_Color3(t, 1, 2, 3); },
       [](const RParticleType& p) { return p.colourMode == 2 && p.colour[0] == 1 && p.colour[1] == 2 && p.colour[2] == 3; }},
      {"mix", [](int t) { ParticleType_Color_Mix(t, 4, 5); }, [](const RParticleType& p) { return p.colourMode == 5 && p.colour[0] == 4 && p.colour[1] == 5; }},
      {"rgb", [](int t) { ParticleType_Color_RGB(t, 1, 2, 3, 4, 5, 6); },
       [](const RParticleType& p) { return p.colourMode == 3 && p.colour[0] == 1 && p.colour[5] == 6; }},
      {"hsv", [](int t) { ParticleType_Color_HSV(t, 6, 5, 4, 3, 2, 1); },
       [](const RParticleType& p) { return p.colourMode == 4 && p.colour[0] == 6 && p.colour[5] == 1; }},
      {"alpha1", [](int t) { ParticleType_Alpha1(t, 0.25f); },
       [](const RParticleType& p) { return p.alphaStart == 0.25f && p.alphaMiddle == 0.25f && p.alphaEnd == 0.25f; }},
      {"alpha2", [](int t) { ParticleType_Alpha2(t, 1, 0); },
       [](const RParticleType& p) { return p.alphaStart == 1 && p.alphaMiddle == 0.5f && p.alphaEnd == 0; }},
      {"alpha3", [](int t) { ParticleType_Alpha3(t, 0.1f, 0.2f, 0.3f); },
       [](const RParticleType& p) { return p.alphaStart == 0.1f && p.alphaMiddle == 0.2f && p.alphaEnd == 0.3f; }},
      {"blend", [](int t) { ParticleType_Blend(t, true); }, [](const RParticleType& p) { return p.additive; }},
  };
  for (const SetterRow& row : rows) {
    // Nothing is destroyed in this loop, so ids climb from 0 by one per row and stay far below
    // 999, which has to remain unused for the check that ends the body.
    int t = ParticleType_Create();
    row.set(t);
    // Exact float comparison works because the predicates test the same literals the setters were
    // given. The alpha2 middle is computed, but (1 + 0) / 2 = 0.5 is exact in a float.
    EXPECT_TRUE(row.holds(*ParticleType_Get(t))) << row.name;
    // A missing type is ignored, never created.
    row.set(999);
    // The negative id tries the lower end of the table lookup; getting past the call is the check.
    row.set(-1);
    EXPECT_FALSE(ParticleType_Exists(999)) << row.name;
  }
}

TEST_F(ParticleTest, DestroyedSlotIsReusedAndTheTableDoesNotShrink) {
  int a = ParticleType_Create();
  int b = ParticleType_Create();
  EXPECT_EQ(a, 0);
  EXPECT_EQ(b, 1);
  ParticleType_Destroy(a);
  EXPECT_FALSE(ParticleType_Exists(a));
  EXPECT_TRUE(ParticleType_Exists(b));
  // ptcount counts slots, not live types, so the hole left at 0 is included and b keeps its id.
  EXPECT_EQ(ptcount, 2);
  // The hole is filled before the table grows: the new id is 0, not 2.
  EXPECT_EQ(ParticleType_Create(), a);
  // Unlike a single destroy, this gives up the slots too, so the count returns to 0.
  ParticleType_DestroyAll();
  EXPECT_EQ(ptcount, 0);
  EXPECT_FALSE(types_created);
}

TEST_F(ParticleTest, ShapeAndSpriteReplaceEachOther) {
  int t = ParticleType_Create();
  ParticleType_Sprite(t, 2, true, false, false);
  ParticleType_Shape(t, 4);
  // Shape removes the sprite by setting it to -1. The reverse is not symmetrical, as the second
  // Sprite call below leaves the shape number alone.
  EXPECT_EQ(ParticleType_Get(t)->sprite, -1);
  EXPECT_EQ(ParticleType_Get(t)->shape, 4);
  ParticleType_Sprite(t, 2, true, false, false);
  EXPECT_EQ(ParticleType_Get(t)->sprite, 2);
  EXPECT_EQ(ParticleType_Get(t)->shape, 4);  // kept for when the sprite goes
}

TEST_F(ParticleTest, ClearKeepsBlendingAndTheLastColourParameters) {
  int t = ParticleType_Create();
  ParticleType_Color_RGB(t, 1, 2, 3, 4, 5, 6);
  ParticleType_Blend(t, true);
  ParticleType_Life(t, 3, 4);
  ParticleType_Clear(t);
  const RParticleType* p = ParticleType_Get(t);
  EXPECT_TRUE(p->additive);
  // Clear resets only the first three colour entries: colour[0] goes from 1 back to white, while
  // colour[3] and colour[5] keep the 4 and 6 given to Color_RGB. A cleared type can therefore
  // differ from a new one.
  EXPECT_EQ(p->colour[0], 0xFFFFFF);
  EXPECT_EQ(p->colour[3], 4);
  EXPECT_EQ(p->colour[5], 6);
  EXPECT_EQ(p->colourMode, 0);
  EXPECT_EQ(p->lifeMin, 100);
}

TEST_F(ParticleTest, ParticlesOfADestroyedTypeNeverFollowTheNextTypeInItsSlot) {
  int s = ParticleSystem_Create(-1, true);
  int t = ParticleType_Create();
  ParticleType_Speed(t, 2, 2, 0, 0);
  ParticleType_Life(t, 3, 3);
  // The particle is born with speed 2, life 3 and the default white while its type still exists.
  ParticleSystem_Particles_Create(s, 10, 10, t, 1);
  ParticleType_Destroy(t);
  int u = ParticleType_Create();
  // The test means something only if the new type really takes the old slot, hence the hard stop
  // here.
  ASSERT_EQ(u, t);
  ParticleType_Speed(u, 50, 50, 0, 0);
  ParticleType_Color1(u, 0x0000FF);
  // The step type has to differ from u, because a type that steps into itself is reported as an
  // error and spawns nothing.
  ParticleType_Step(u, 5, u == 0 ? 1 : 0);
  ParticleSystem_Update(s);
  // Neither moved, nor recoloured, nor spawning; it still ages and dies.
  ASSERT_EQ(ParticleSystem_Particles_Count(s), 1);
  // Following the old type would give x = 12 and following the new one x = 60; staying at 10 shows
  // that neither is applied.
  EXPECT_EQ(P(s, 0).x, 10);
  EXPECT_EQ(P(s, 0).colour, 0xFFFFFFu);
  EXPECT_EQ(P(s, 0).age, 1);
  ParticleSystem_Update(s);
  ParticleSystem_Update(s);
  // Life is held by the particle, so it still dies when its age reaches 3, in the third update.
  EXPECT_EQ(ParticleSystem_Particles_Count(s), 0);
}

}  // namespace
