// activation_test.cpp -- deactivation and activation on a small live room:
// all with notme, by object with descendants, by region inside and outside,
// the special region with keep and deactivate sets, and the room's lists
// following at the apply point.
#include <gtest/gtest.h>

#include "engine/core/ref_array.h"
#include "engine/object/activation.h"
#include "object/instance_commands_fixture.h"

using commands_test::Room;

namespace {

using Activation = Room;

TEST_F(Activation, DeactivateAllKeepsSelfAndListsFollowAtTheApplyPoint) {
  int o = Object();
  CInstance* self = Add(o);
  CInstance* a = Add(o);
  CInstance* b = Add(o);
  Call("instance_deactivate_all", {N(1)}, self);
  EXPECT_FALSE(self->m_deactivated);
  EXPECT_TRUE(a->m_deactivated && b->m_deactivated);
  EXPECT_EQ(Active().size(), 3u);  // not moved yet
  EXPECT_EQ(Real(Call("instance_number", {N(o)})), 1);
  EXPECT_TRUE(QXOSL_instance_waiting_for_activation(o));  // self, queued active
  EXPECT_FALSE(QXOSL_instance_waiting_for_activation(o + 1));
  UpdateActiveLists();
  EXPECT_EQ(Active(), (std::vector<int>{self->m_id}));
  EXPECT_EQ(room->m_Deactive.count, 2);
  Call("instance_activate_all", {});
  UpdateActiveLists();
  EXPECT_EQ(Active().size(), 3u);
  EXPECT_EQ(room->m_Deactive.count, 0);
}

TEST_F(Activation, ObjectFormsReachDescendantsAndIds) {
  int parent = Object(), child = Object(parent), other = Object();
  CInstance* a = Add(parent);
  CInstance* b = Add(child);
  CInstance* c = Add(other);
  Call("instance_deactivate_object", {N(parent)});
  EXPECT_TRUE(a->m_deactivated && b->m_deactivated);
  EXPECT_FALSE(c->m_deactivated);
  EXPECT_EQ(g_InstanceActivateDeactive.count, 2);
  UpdateActiveLists();
  Call("instance_activate_object", {N(child)});
  EXPECT_FALSE(b->m_deactivated);
  EXPECT_TRUE(a->m_deactivated);
  Call("instance_activate_object", {N(a->m_id)});
  EXPECT_FALSE(a->m_deactivated);
  // Self on an active instance queues it again without harm.
  Call("instance_activate_object", {N(-1)}, c);
  Call("instance_activate_object", {N(-1)}, c);
  UpdateActiveLists();
  EXPECT_EQ(Active().size(), 3u);
  EXPECT_FALSE(c->m_deactivated);
}

TEST_F(Activation, RegionDeactivatesWhatMeetsItOrWhatLiesWhollyOutside) {
  int o = Object();
  CInstance* self = Add(o, 50, 50);
  CInstance* in = Add(o, 10, 10);
  CInstance* edge = Add(o, 100, 100);  // touching counts as inside
  CInstance* out = Add(o, 300, 10);
  Call("instance_deactivate_region", {N(0), N(0), N(100), N(100), N(1), N(1)}, self);
  EXPECT_FALSE(self->m_deactivated);
  EXPECT_TRUE(in->m_deactivated);
  EXPECT_TRUE(edge->m_deactivated);
  EXPECT_FALSE(out->m_deactivated);
  Call("instance_activate_all", {});
  Call("instance_deactivate_region", {N(0), N(0), N(100), N(100), N(0), N(0)}, self);
  EXPECT_FALSE(in->m_deactivated || edge->m_deactivated || self->m_deactivated);
  EXPECT_TRUE(out->m_deactivated);
  // Without sprite or mask the position decides.
  Call("instance_activate_region", {N(250), N(0), N(100), N(20), N(1)});
  EXPECT_FALSE(out->m_deactivated);
}

TEST_F(Activation, SpecialRegionHonoursKeepAndDeactivateSets) {
  int keep = Object(), keepChild = Object(keep), plain = Object(), gone = Object();
  CInstance* k = Add(keep, 10, 10);
  CInstance* kc = Add(keepChild, 10, 10);
  CInstance* p = Add(plain, 10, 10);
  CInstance* g = Add(gone, 500, 400);  // far outside the region
  CInstance* byId = Add(plain, 20, 20);
  RValue keepSet{}, goneSet{};
  CreateArray(&keepSet, 2, static_cast<double>(keep), static_cast<double>(byId->m_id));
  CreateArray(&goneSet, 1, static_cast<double>(gone));
  Call("instance_deactivate_region_special", {N(0), N(0), N(100), N(100), N(1), N(0), keepSet, goneSet});
  EXPECT_FALSE(k->m_deactivated);
  EXPECT_FALSE(kc->m_deactivated);  // descendant of a kept object
  EXPECT_FALSE(byId->m_deactivated);
  EXPECT_TRUE(p->m_deactivated);
  EXPECT_TRUE(g->m_deactivated);
  FREE_RValue(&keepSet);
  FREE_RValue(&goneSet);
  // A set that is not an array is absent.
  Call("instance_activate_all", {});
  Call("instance_deactivate_region_special", {N(0), N(0), N(100), N(100), N(1), N(0), N(keep), N(gone)});
  EXPECT_TRUE(k->m_deactivated);
  EXPECT_FALSE(g->m_deactivated);
}

}  // namespace
