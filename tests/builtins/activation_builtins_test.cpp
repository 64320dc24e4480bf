// activation_builtins_test.cpp -- deactivation and activation on a small live room:
// all with notme, by object with descendants, by region inside and outside,
// the special region with keep and deactivate sets, and the room's lists
// following at the apply point.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <ostream>

#include "engine/app/event_passes.h"
#include "engine/builtins/activation_builtins.h"
#include "engine/core/ref_array.h"
#include "room/instance_commands_fixture.h"

using commands_test::Room;

namespace {

using Activation = Room;

// A built-in call sets m_deactivated at once, and instance_number already follows it, while the
// room's active and deactive lists wait for UpdateActiveLists. The checks before that call
// therefore see one counted instance but three listed ones. Code that walks the lists within a
// stage must allow for this gap.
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
  // One queue entry for each instance reached: the parent's own and its child's, but not the
  // unrelated object's.
  EXPECT_EQ(g_InstanceActivateDeactive.count, 2);
  UpdateActiveLists();
  // Descendants are reached, ancestors are not: naming the child leaves the parent's instance
  // deactivated. The same argument also takes an instance id, as the next call shows.
  Call("instance_activate_object", {N(child)});
  EXPECT_FALSE(b->m_deactivated);
  EXPECT_TRUE(a->m_deactivated);
  Call("instance_activate_object", {N(a->m_id)});
  EXPECT_FALSE(a->m_deactivated);
  // Self on an active instance queues it again without harm.
  Call("instance_activate_object", {N(-1)}, c);
  Call("instance_activate_object", {N(-1)}, c);
  UpdateActiveLists();
  // Three entries, although c was queued twice while it was already listed: applying the queue
  // must not add an instance that is in the list.
  EXPECT_EQ(Active().size(), 3u);
  EXPECT_FALSE(c->m_deactivated);
}

TEST_F(Activation, RegionDeactivatesWhatMeetsItOrWhatLiesWhollyOutside) {
  int o = Object();
  CInstance* self = Add(o, 50, 50);
  CInstance* in = Add(o, 10, 10);
  CInstance* edge = Add(o, 100, 100);  // touching counts as inside
  CInstance* out = Add(o, 300, 10);
  // The arguments are left, top, width, height, inside and notme. Here self lies within the region
  // and only notme spares it.
  Call("instance_deactivate_region", {N(0), N(0), N(100), N(100), N(1), N(1)}, self);
  EXPECT_FALSE(self->m_deactivated);
  EXPECT_TRUE(in->m_deactivated);
  EXPECT_TRUE(edge->m_deactivated);
  EXPECT_FALSE(out->m_deactivated);
  Call("instance_activate_all", {});
  // With inside at 0 the test is reversed and only what lies wholly outside goes. Self is spared
  // by its position this time, as notme is 0. No apply point is needed after the activation above,
  // because the calls work on the flags.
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
  // A set may mix object indices with instance ids: byId is kept by its id, while p, of the same
  // object, is deactivated.
  CreateArray(&keepSet, 2, static_cast<double>(keep), static_cast<double>(byId->m_id));
  CreateArray(&goneSet, 1, static_cast<double>(gone));
  Call("instance_deactivate_region_special", {N(0), N(0), N(100), N(100), N(1), N(0), keepSet, goneSet});
  EXPECT_FALSE(k->m_deactivated);
  EXPECT_FALSE(kc->m_deactivated);  // descendant of a kept object
  EXPECT_FALSE(byId->m_deactivated);
  EXPECT_TRUE(p->m_deactivated);
  // The deactivate set works regardless of the region, so this instance goes although it lies far
  // outside.
  EXPECT_TRUE(g->m_deactivated);
  FREE_RValue(&keepSet);
  FREE_RValue(&goneSet);
  // A set that is not an array is absent.
  Call("instance_activate_all", {});
  // Plain numbers in place of arrays leave the region alone to decide: k is inside and goes, g is
  // outside and stays.
  Call("instance_deactivate_region_special", {N(0), N(0), N(100), N(100), N(1), N(0), N(keep), N(gone)});
  EXPECT_TRUE(k->m_deactivated);
  EXPECT_FALSE(g->m_deactivated);
}

}  // namespace

namespace {

// What the three queries say of a target at this point of a stage.
struct Seen {
  int number, found;
  bool exists;
  bool operator==(const Seen&) const = default;
  // Lets a failed EXPECT_EQ print the three answers in words.
  friend std::ostream& operator<<(std::ostream& out, const Seen& s) {
    return out << "number " << s.number << ", found " << s.found << ", exists " << s.exists;
  }
};

// instance_number and instance_exists, and how many distinct instances
// instance_find hands out before noone.
Seen Look(commands_test::Room& t, int target) {
  // The number and exists answers are taken here; found stays 0 until the loop below has counted.
  Seen s{static_cast<int>(t.Real(t.Call("instance_number", {t.N(target)}))), 0,
         t.Real(t.Call("instance_exists", {t.N(target)})) == 1};
  std::vector<double> ids;
  // Ten is more than any count in the tests' table, and it bounds the loop should noone (-4) never
  // be returned.
  for (int n = 0; n < 10; ++n) {
    double id = t.Real(t.Call("instance_find", {t.N(target), t.N(n)}));
    if (id == -4) break;
    // An instance can be both listed and queued for activation; handing it out for each would
    // inflate found.
    EXPECT_EQ(std::count(ids.begin(), ids.end(), id), 0) << "instance_find handed out " << id << " twice";
    ids.push_back(id);
  }
  s.found = static_cast<int>(ids.size());
  return s;
}

TEST_F(Activation, NumberExistsAndFindAgreeAtEveryPointOfAStage) {
  int parent = Object(), child = Object(parent), other = Object();
  CInstance* a = Add(parent);
  CInstance* b = Add(child);
  CInstance* c = Add(other);
  // The points run in order on the same room, each starting from the state the previous one left,
  // so they cannot be reordered or run alone. A count for the parent includes the child's
  // instances: once c has become a child both counts are 2, and activating a raises only the
  // parent's to 3.
  struct Point {
    const char* what;
    std::function<void()> act;
    Seen parentSeen, childSeen;
  } points[] = {
      {"start", [] {}, {2, 2, true}, {1, 1, true}},
      {"deactivate the parent and its child", [&] { Call("instance_deactivate_object", {N(parent)}); },
       {0, 0, false}, {0, 0, false}},
      {"applied", [] { UpdateActiveLists(); }, {0, 0, false}, {0, 0, false}},
      {"activate the child: not in the lists yet", [&] { Call("instance_activate_object", {N(child)}); },
       {1, 1, true}, {1, 1, true}},
      {"applied", [] { UpdateActiveLists(); }, {1, 1, true}, {1, 1, true}},
      {"deactivated and activated again in one stage: still listed",
       [&] {
         // Before this point b is active and listed. The pair of calls leaves it listed and also
         // queued, and it must still count once.
         Call("instance_deactivate_object", {N(b->m_id)});
         Call("instance_activate_object", {N(b->m_id)});
       },
       {1, 1, true}, {1, 1, true}},
      {"applied", [] { UpdateActiveLists(); }, {1, 1, true}, {1, 1, true}},
      {"another object changed into the child", [&] { Call("instance_change", {N(child), N(0)}, c); },
       {2, 2, true}, {2, 2, true}},
      {"applied", [] { UpdateActiveLists(); }, {2, 2, true}, {2, 2, true}},
      {"the parent's instance activated", [&] { Call("instance_activate_object", {N(a->m_id)}); },
       {3, 3, true}, {2, 2, true}},
      {"applied", [] { UpdateActiveLists(); }, {3, 3, true}, {2, 2, true}},
  };
  for (const Point& p : points) {
    p.act();
    EXPECT_EQ(Look(*this, parent), p.parentSeen) << p.what;
    EXPECT_EQ(Look(*this, child), p.childSeen) << p.what;
  }
}

// The Step and Draw events an instance got; each event counted by id.
int Ran(const CInstance* i, int type) {
  // Matches on both instance id and event type, so a result of 2 would mean that the same instance
  // ran the event twice.
  return static_cast<int>(std::count_if(object_test::g_ran.begin(), object_test::g_ran.end(), [&](const auto& r) {
    return r.self == i->m_id && r.type == type;
  }));
}

TEST_F(Activation, ChangedAndDeactivatedInOneStageIsListedOnceByItsNewObject) {
  int from = Object(), to = Object();
  // Only the new object records a step, so a recorded run also proves that the event was
  // dispatched by the object changed to.
  Record(to, EVENT_STEP, STEP_NORMAL);
  CInstance* i = Add(from);
  // The change and the deactivation both wait for the same apply point. The deactivation must win
  // there, leaving the instance in neither object's list.
  Call("instance_change", {N(to), N(0)}, i);
  Call("instance_deactivate_object", {N(i->m_id)});
  UpdateActiveLists();
  CObjectZU* target = Object_Data(to);
  EXPECT_EQ(target->m_Instances.m_Count, 0) << "deactivated: in no object list";
  EXPECT_EQ(Object_Data(from)->m_Instances.m_Count, 0);

  Call("instance_activate_object", {N(i->m_id)});
  UpdateActiveLists();
  EXPECT_EQ(target->m_Instances.m_Count, 1);
  // The recursive list is checked as well as the object's own, since a duplicate in either could
  // go unnoticed in the other.
  EXPECT_EQ(target->m_Instances_Recursive.m_Count, 1);
  object_test::g_ran.clear();
  HandleStep(STEP_NORMAL);
  EXPECT_EQ(Ran(i, EVENT_STEP), 1);

  // Changed while deactivated and activated again before the apply point:
  // one entry still.
  Call("instance_deactivate_object", {N(i->m_id)});
  UpdateActiveLists();
  // The instance is in no object list at this moment. Both the change and the activation give a
  // reason to list it, and the apply point must do so once, under the object it now has.
  Call("instance_change", {N(from), N(0)}, i);
  Call("instance_activate_object", {N(i->m_id)});
  UpdateActiveLists();
  EXPECT_EQ(Object_Data(from)->m_Instances.m_Count, 1);
  EXPECT_EQ(target->m_Instances.m_Count, 0);

  // Destroyed, it leaves no entry behind.
  Call("instance_destroy", {}, i);
  // The list is checked after the marked instances have been removed, not straight after the
  // destroy call.
  room->RemoveMarked();
  EXPECT_EQ(Object_Data(from)->m_Instances.m_Count, 0);
}

}  // namespace
