// query_builtins_test.cpp -- the instance built-ins on a small live room:
// finding, existence and counts with self and other, creation results,
// copying into the depth order, destroying with and without events, and
// the instance of a list position.
#include <gtest/gtest.h>

#include "engine/builtins/query_builtins.h"
#include "engine/datafile/game_header.h"
#include "room/instance_commands_fixture.h"

using commands_test::Room;
using object_test::g_ran;
using object_test::Ran;

namespace {

using Queries = Room;

TEST_F(Queries, FindSkipsMarkedAndDeactivatedInstances) {
  int o = Object();
  CInstance* a = Add(o);
  CInstance* b = Add(o);
  CInstance* c = Add(o);
  EXPECT_EQ(Real(Call("instance_find", {N(o), N(1)})), b->m_id);
  a->m_marked = true;
  b->SetDeactivated(true);
  EXPECT_EQ(Real(Call("instance_find", {N(o), N(0)})), c->m_id);
  EXPECT_EQ(Real(Call("instance_find", {N(o), N(Real(Call("instance_number", {N(o)})))})), -4);
  EXPECT_EQ(Real(Call("instance_find", {N(o), N(-1)})), -4);
  EXPECT_EQ(Real(Call("instance_find", {N(-1), N(0)}, c)), c->m_id);
}

TEST_F(Queries, ExistsAndNumberResolveSelfAndOther) {
  int o = Object();
  CInstance* self = Add(o);
  CInstance* other = Add(o);
  other->m_marked = true;
  struct Case {
    int target;
    double exists, number;
  } cases[] = {{-1, 1, 1}, {-2, 0, 0}, {-3, 1, 1}, {o, 1, 1}, {-4, 0, 0}, {o + 1, 0, 0}};
  for (const Case& c : cases) {
    EXPECT_EQ(Real(Call("instance_exists", {N(c.target)}, self, other)), c.exists) << c.target;
    EXPECT_EQ(Real(Call("instance_number", {N(c.target)}, self, other)), c.number) << c.target;
  }
  EXPECT_EQ(Real(Call("instance_nearest", {N(0), N(0), N(o)})), self->m_id);
  EXPECT_EQ(Real(Call("instance_furthest", {N(0), N(0), N(self->m_id)})), -4);
}

TEST_F(Queries, CreationAnswersTheIdOrItsFailureValue) {
  int o = Object();
  double id = Real(Call("instance_create_depth", {N(1), N(2), N(-7), N(o)}));
  CInstance* made = Instance_Find(static_cast<int>(id));
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(made->m_depth, -7);
  EXPECT_EQ(Real(Call("instance_create", {N(0), N(0), N(999)})), -1);
  EXPECT_EQ(LastError(), "Creating instance for non-existing object: 999");
  RValue name{};
  name.kind = VALUE_STRING;
  name.pRefString = RefString::Create("Ground");
  EXPECT_EQ(Real(Call("instance_create_layer", {N(0), N(0), name, N(o)})), -4);
  name.pRefString->dec();
  LastError();
  EXPECT_EQ(Real(Call("instance_create_layer", {N(0), N(0), N(3), N(o)})), -4);
}

TEST_F(Queries, CreateIsLeftOutForSecondGenerationData) {
  FINALIZE_Code_Function();
  g_isVireo = true;
  QueryBuiltins_Register();
  int id = -1;
  EXPECT_FALSE(Code_Function_Find("instance_create", &id));
  EXPECT_TRUE(Code_Function_Find("instance_create_depth", &id));
  g_isVireo = false;
}

TEST_F(Queries, CopyWithoutEventsTakesItsDepthPlaceAtTheApplyPoint) {
  int o = Object();
  Record(o, EVENT_CREATE);
  CInstance* self = room->AddInstance(4, 5, 20, o);
  room->AddInstance(0, 0, 10, o);
  self->SetHspeed(3);
  int id = static_cast<int>(Real(Call("instance_copy", {N(0)}, self)));
  CInstance* copy = Instance_Find(id);
  ASSERT_NE(copy, nullptr);
  EXPECT_NE(copy, self);
  EXPECT_EQ(copy->m_id, id);
  EXPECT_EQ(copy->m_x, 4);
  EXPECT_EQ(copy->m_hspeed, 3);
  EXPECT_TRUE(g_ran.empty());
  EXPECT_FALSE(copy->m_created);
  EXPECT_EQ(room->m_Active.first, copy);  // placed by its object's depth 0
  UpdateActiveLists();
  EXPECT_EQ(room->m_Active.last, copy);  // depth 20, after self
  EXPECT_EQ(copy->m_pPrev, self);
  Call("instance_copy", {N(1)}, self);
  ASSERT_EQ(g_ran.size(), 1u);
  EXPECT_EQ(g_ran[0].type, EVENT_CREATE);
}

TEST_F(Queries, DestroyWithoutEventsRunsOnlyCleanUpForDescendants) {
  int parent = Object(), child = Object(parent), other = Object();
  for (int o : {parent, child})
    for (int type : {EVENT_DESTROY, EVENT_CLEANUP}) Record(o, type);
  CInstance* a = Add(parent);
  CInstance* b = Add(child);
  CInstance* c = Add(other);
  Call("instance_destroy", {N(parent), N(0)});
  EXPECT_EQ(g_ran, (std::vector<Ran>{{parent, EVENT_CLEANUP, 0, a->m_id}, {child, EVENT_CLEANUP, 0, b->m_id}}));
  EXPECT_TRUE(a->m_marked && b->m_marked);
  EXPECT_FALSE(c->m_marked);
  g_ran.clear();
  Call("instance_destroy", {}, c);
  EXPECT_TRUE(c->m_marked);
  Call("instance_destroy", {N(parent)});  // marked already: nothing runs
  EXPECT_TRUE(g_ran.empty());
}

TEST_F(Queries, ChangeAndSpriteActOnSelf) {
  int from = Object(), to = Object();
  CInstance* self = Add(from);
  Call("instance_change", {N(to), N(0)}, self);
  EXPECT_EQ(self->m_objectIndex, to);
  Call("instance_sprite", {N(5)}, self);
  EXPECT_EQ(LastError(), "Setting instance to non-existing sprite: 5");
}

TEST_F(Queries, IdGetWalksTheActiveList) {
  int o = Object();
  CInstance* a = Add(o);
  CInstance* b = Add(o);
  struct Case {
    int n, want;
  } cases[] = {{0, a->m_id}, {1, b->m_id}, {2, -4}, {-1, -4}};
  for (const Case& c : cases) EXPECT_EQ(Real(Call("instance_id_get", {N(c.n)})), c.want) << c.n;
}

}  // namespace
