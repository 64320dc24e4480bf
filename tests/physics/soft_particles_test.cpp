// soft_particles_test.cpp -- the soft particles of a physics world through
// their built-ins: liquid resting on a static box, buffer export with the
// cursor kept, colours, group slots, flags, angles, and the bounds on counts
// and shapes.
#include <cmath>

#include "engine/builtins/physics_builtins.h"
#include "engine/core/compiled_calls.h"
#include "engine/core/function_table.h"
#include "engine/core/ref_array.h"
#include "engine/data/buffer.h"
#include "engine/data/buffer_table.h"
#include "engine/physics/soft_particles.h"
#include "physics/physics_fixture.h"

using physics_test::PhysicsRoom;

namespace {

// Setup goes through the built-ins by name, while results are also read straight from the particle
// store. Time moves by calling world->Update directly, not through the frame loop.
struct SoftParticles : PhysicsRoom {
  void SetUp() override {
    PhysicsRoom::SetUp();
    InitPhysicsFunctions();
  }
  void TearDown() override {
    // Freed here rather than in each test, so a buffer is released even when a failed ASSERT ends
    // the test early.
    for (int id : buffers) FreeIBuffer(id);
    PhysicsRoom::TearDown();
  }
  // A group of flags at (x, y) pixels with the given angle, not yet shaped.
  void Begin(double x, double y, double angle = 0, double flags = 0, double category = 0) {
    // Makes no particles yet: a shape call and physics_particle_group_end must follow. Group flags
    // and velocity stay 0.
    R("physics_particle_group_begin", {flags, 0, x, y, angle, 0, 0, 0, 0x00FF00, 1, 1, category});
  }
  int Buffer() {
    // Starts at 16 bytes and may grow, which the export test relies on when it fills 28.
    int id = CreateBuffer(16, buffer_grow, 1);
    buffers.push_back(id);
    return id;
  }
  CSoftParticles* P() { return world->m_pParticles; }
  std::vector<int> buffers;
};

TEST_F(SoftParticles, LiquidDroppedOnAStaticBoxRestsOnIt) {
  CInstance* ground = Add(PhysicsObject(), 100, 200);
  BindBox(ground, 0, 600, 8);  // wide enough that the liquid spreads on it
  world->SetGravity(0, 10);
  R("physics_particle_set_radius", {2});
  Begin(100, 150);
  R("physics_particle_group_box", {20, 10});
  ASSERT_EQ(R("physics_particle_group_end", {}), 0);
  const int count = P()->Count();
  // Keeps the loop over particles below from passing on an empty or nearly empty group.
  ASSERT_GT(count, 50);
  for (int step = 0; step < 300; ++step) world->Update(60, false);
  EXPECT_EQ(R("physics_particle_count", {}), count);
  b2Fixture* box = Body(ground)->GetFixtureList();
  // y grows downward, so the lowest particle has the largest y and the search starts far above the
  // scene.
  float lowest = -1e9f;
  for (const b2Vec2& p : P()->m_pos) {
    EXPECT_FALSE(box->TestPoint(p)) << p.x << "," << p.y;
    // m_pos is in metres, which TestPoint takes as it is; dividing by m_scale gives pixels for the
    // bounds below.
    lowest = std::max(lowest, p.y / world->m_scale);
  }
  // The box centre is at 200 and its half height is 8, so its top face is at 192, with half a
  // pixel of tolerance. The liquid began no lower than 150 + 10 = 160, so passing 185 shows that
  // it fell.
  EXPECT_LT(lowest, 192.5f);   // on the top face, not through it
  EXPECT_GT(lowest, 185.0f);   // and down on it
}

TEST_F(SoftParticles, ExportWritesTheChosenFieldsAndKeepsTheCursor) {
  const int buffer = Buffer();
  IBuffer* b = GetIBuffer(buffer);
  RValue v = N(7);
  b->Write(buffer_u32, &v);  // the cursor stands at 4
  EXPECT_EQ(R("physics_particle_create", {0, 10, 20, 0, 0, 0x0000FF, 1, 3}), 0);
  EXPECT_EQ(R("physics_particle_create", {0, 30, 40, 0, 0, 0x00FF00, 0.5, 4}), 1);
  // Mask 2 picks the position (8 bytes) and 8 the colour (4 bytes), so two particles take 24
  // bytes. They go in at the cursor, after the 4 bytes already written. The result is -1 even
  // though the export succeeds.
  EXPECT_EQ(R("physics_particle_get_data", {double(buffer), 2 | 8}), -1);
  EXPECT_EQ(b->m_Cursor, 4);
  EXPECT_EQ(b->m_UsedSize, 4 + 24);
  RValue out{};
  struct Case {
    int offset;
    eBuffer_Type type;
    double want;
  } cases[] = {{4, buffer_f32, 10},          {8, buffer_f32, 20},  {12, buffer_u32, 0xFFFF0000u},
               {16, buffer_f32, 30},         {20, buffer_f32, 40}, {24, buffer_u32, double(0x7F00FF00u)}};
  // Colours go in with red in the low byte and come out as alpha, red, green, blue from the top:
  // 0x0000FF at alpha 1 reads 0xFFFF0000. Alpha 0.5 is 127.5 of 255, cut down to 0x7F.
  for (const Case& c : cases) {
    b->Peek(c.offset, c.type, &out);
    EXPECT_NEAR(QXGetReal(&out, 0), c.want, 1e-3) << c.offset;
  }
  // Mask 16 picks the category, which is 4 for particle 1. The cursor still stands at 4, so this
  // overwrites the first exported x.
  EXPECT_EQ(R("physics_particle_get_data_particle", {1, double(buffer), 16}), -1);
  b->Peek(4, buffer_s32, &out);
  EXPECT_EQ(QXGetReal(&out, 0), 4);
  R("physics_particle_get_data", {999, 2});
  EXPECT_TRUE(Reported("Illegal Buffer Index"));
  R("physics_particle_get_data_particle", {7, double(buffer), 2});  // no such particle: nothing written
  EXPECT_EQ(b->m_UsedSize, 4 + 24);
}

TEST_F(SoftParticles, GroupsFillTheirShapeAndJoinedSlotsAreReused) {
  R("physics_particle_set_radius", {0.5});
  Begin(0, 0);
  R("physics_particle_group_circle", {20});
  // Replaces the group begun above, which was never ended and so took no slot; the end below
  // therefore returns 0.
  Begin(100, 0);
  EXPECT_EQ(R("physics_particle_group_end", {}), 0);  // the circle stays for the next group
  Begin(100, 0);
  R("physics_particle_group_box", {0, 10});  // half width 0 is 1 pixel
  EXPECT_EQ(R("physics_particle_group_end", {}), 1);
  const double a = R("physics_particle_group_count", {0}), b = R("physics_particle_group_count", {1});
  EXPECT_GT(a, 0);
  EXPECT_GT(b, 0);
  // A group's particles lie in one run starting at first. The centre at 100 pixels is 10 metres,
  // and the 1 pixel half width is 0.1.
  for (int i = P()->m_slots[1]->first; i < P()->m_slots[1]->first + int(b); ++i)
    EXPECT_LE(std::fabs(P()->m_pos[size_t(i)].x - 10), 0.1f + 1e-4f);
  // Group 1 is merged into group 0, which frees slot 1 for the circle made next.
  R("physics_particle_group_join", {0, 1});
  EXPECT_EQ(R("physics_particle_group_count", {0}), a + b);
  EXPECT_EQ(R("physics_particle_group_count", {1}), 0);
  Begin(0, 0, 30);
  R("physics_particle_group_circle", {5});
  EXPECT_EQ(R("physics_particle_group_end", {}), 1);
  // The angle reads back with its sign turned: 30 given, -30 returned.
  EXPECT_NEAR(R("physics_particle_group_get_angle", {1}), -30, 1e-3);
  EXPECT_NEAR(R("physics_particle_group_get_x", {1}), 0, 1e-4);
  EXPECT_GT(R("physics_particle_group_get_mass", {1}), 0);
  // The group's count drops to 0 at once, but its particles stay in the world until the next
  // update.
  R("physics_particle_group_delete", {0});
  EXPECT_EQ(R("physics_particle_group_count", {0}), 0);
  world->Update(60, false);  // the deleted group's particles leave
  EXPECT_EQ(R("physics_particle_count", {}), R("physics_particle_group_count", {1}));
}

TEST_F(SoftParticles, FlagsByParticleCategoryAndGroup) {
  R("physics_particle_create", {0, 0, 0, 0, 0, 0, 1, 1});
  R("physics_particle_create", {0, 10, 0, 0, 0, 0, 1, 2});
  // Only the particle whose category is 2 changes. Category 0, used next, reaches both, and the
  // new flags replace the old ones: 4 becomes 32, not 36.
  R("physics_particle_set_category_flags", {2, 4});
  EXPECT_EQ(P()->m_flags, (std::vector<uint32_t>{0, 4}));
  R("physics_particle_set_category_flags", {0, 32});
  EXPECT_EQ(P()->m_flags, (std::vector<uint32_t>{32, 32}));
  R("physics_particle_set_flags", {0, 1});
  R("physics_particle_set_flags", {5, 1});  // ignored
  EXPECT_EQ(P()->m_flags, (std::vector<uint32_t>{1, 32}));
  R("physics_particle_delete", {0});
  world->Update(60, false);
  EXPECT_EQ(R("physics_particle_count", {}), 1);
  // Removal shifts later particles down, so an index held across an update may name another
  // particle. 10 pixels is 1 metre.
  EXPECT_NEAR(P()->m_pos[0].x, 1, 0.5);  // the second one moved down to index 0
  EXPECT_EQ(R("physics_particle_get_group_flags", {9}), 0);
}

TEST_F(SoftParticles, CountsAndShapesAreBounded) {
  R("physics_particle_set_max_count", {5});
  Begin(0, 0);
  R("physics_particle_group_circle", {100});
  // A group that hits the limit is cut short, not refused: it still gets slot 0, with 5 particles.
  // A single particle past the limit gets -1.
  EXPECT_EQ(R("physics_particle_group_end", {}), 0);
  EXPECT_EQ(R("physics_particle_count", {}), 5);
  EXPECT_EQ(R("physics_particle_create", {0, 0, 0, 0, 0, 0, 1, 0}), -1);
  R("physics_particle_set_max_count", {0});
  R("physics_particle_set_radius", {0.01});
  Begin(0, 0);
  // At radius 0.01 the spacing is 0.015 pixels, so a side of 2,000,000 pixels asks for about 133
  // million particles, and the whole box for far more than a 32-bit count can hold.
  R("physics_particle_group_box", {1e6, 1e6});  // far more cells than any world may hold
  R("physics_particle_group_end", {});
  EXPECT_LE(R("physics_particle_count", {}), kParticleHardCap);
  R("physics_particle_set_radius", {0});
  EXPECT_TRUE(Reported("physics_particle_set_radius"));
  R("physics_particle_set_radius", {-3});
  EXPECT_TRUE(Reported("physics_particle_set_radius"));
  // Both refused values left the earlier radius in place.
  EXPECT_NEAR(R("physics_particle_get_radius", {}), 0.01, 1e-6);
  R("physics_particle_group_polygon", {});
  R("physics_particle_group_add_point", {0, 0});
  R("physics_particle_group_add_point", {10, 0});
  EXPECT_EQ(R("physics_particle_group_end", {}), -1);
  EXPECT_TRUE(Reported("physics_particle_group_end"));
}

TEST_F(SoftParticles, RegionsDeleteWhatTheyCover) {
  for (int x = 0; x < 10; ++x) R("physics_particle_create", {0, double(x * 10), 0, 0, 0, 0, 1, 0});
  R("physics_particle_delete_region_circle", {0, 0, 15});  // 0 and 10
  // The half extents of 6 cover 44 to 56, short of the neighbours at 40 and 60.
  R("physics_particle_delete_region_box", {50, 0, 6, 6});  // 50
  world->Update(60, false);
  EXPECT_EQ(R("physics_particle_count", {}), 7);
}

TEST_F(SoftParticles, WithoutAWorldEachNamesItself) {
  room->m_pPhysicsWorldObject = nullptr;
  EXPECT_EQ(R("physics_particle_count", {}), -1);
  EXPECT_TRUE(Reported("physics_particle_count() The current room does not have a physics world representation"));
  EXPECT_EQ(R("physics_particle_group_get_mass", {0}), -1);
  EXPECT_TRUE(Reported("physics_particle_group_get_mass() The current room"));
  // Put back before TearDown runs. The checks above are EXPECTs, so a failing one still reaches
  // this line.
  room->m_pPhysicsWorldObject = world;
}

// Colours are read as signed whole numbers, as the other colour arguments
// are: a value of the wrong kind is refused by that reader, by name.
TEST_F(SoftParticles, ColourArgumentsAreReadAsWholeNumbers) {
  int id = -1;
  ASSERT_TRUE(Code_Function_Find("physics_particle_create", &id));
  QXRValue array;
  CreateArray(&array, 1, 1.0);
  std::vector<QXRValue> args = {QXRValue(0.0), QXRValue(10.0), QXRValue(20.0), QXRValue(0.0), QXRValue(0.0), array,
                                QXRValue(1.0), QXRValue(0.0)};
  std::vector<QXRValue*> pointers;
  // Pointers are taken only once args is complete, since growing the vector could move its
  // elements. The array sits at index 5, which the message counts as argument 6.
  for (QXRValue& a : args) pointers.push_back(&a);
  QXRValue result;
  QXOSL_CallLegacyFunction(nullptr, nullptr, result, static_cast<int>(args.size()), id, pointers.data());
  EXPECT_TRUE(Reported("physics_particle_create argument 6 incorrect type (array) expecting a Number (QXGI32)"));
  // A colour above the signed range keeps its bits.
  const double made = R("physics_particle_create", {0, 10, 20, 0, 0, double(0xFFFFFFFFu), 1, 0});
  // A failed create returns -1, which must not be used as an index below.
  ASSERT_GE(made, 0);
  EXPECT_EQ(P()->m_colour[size_t(made)][2], 0xFF);
}

}  // namespace
