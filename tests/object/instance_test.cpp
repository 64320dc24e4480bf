// instance_test.cpp -- instances: defaults and ids, object lists, variables,
// the image advance with and without a sprite, the coupled motion values,
// the bounding box, the saved form and its refusal of a foreign slot count,
// and the target walk.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "engine/core/builtin_variables.h"
#include "engine/core/collector.h"
#include "engine/core/console.h"
#include "engine/core/ref_array.h"
#include "engine/core/script_object.h"
#include "engine/data/buffer.h"
#include "engine/object/path.h"
#include "engine/object/variable_target.h"
#include "engine/object/with_iterator.h"
#include "engine/object/with_obj_iterator.h"
#include "engine/sprite/sprite.h"
#include "engine/sprite/sprite_table.h"
#include "tests/object/object_test_support.h"

using object_test::g_ran;

namespace {

// Runs each test against object 0 with known defaults and three variable slots per instance. A
// test makes its instances through Make, or with new where it needs a chosen id or an unlinked
// instance, then drives them and compares their fields with the lists of the object table. No
// sprite exists until UseSprite is called, so the two states can be tested one after the other.
class Instances : public object_test::Fixture {
 protected:
  void SetUp() override {
    // Has to be set before an instance is made, because instances size their flat slots from this
    // global: the variables test reads m_numVars as 3.
    g_nInstanceVariables = 3;
    Fixture::SetUp();
    object = AddObject(0);
    object->m_depth = 7;
    object->m_maskIndex = -1;
    // ORed in, so that flags AddObject has already set survive. The defaults test also expects
    // m_visible, which is not set here.
    object->m_flags |= OBJECT_SOLID | OBJECT_PERSISTENT;
  }
  void TearDown() override {
    Fixture::TearDown();
    // The global table points into this fixture's own array, which dies with the test. Left in
    // place, it would dangle into the next one.
    g_SpriteItems = nullptr;
    g_NumberOfSprites = 0;
  }
  // Sprite 0: frames, a 32 x 32 box at the origin (16, 16).
  CSprite* UseSprite(int frames) {
    sprite.m_numb = frames;
    // Right and bottom are inclusive, so 0 to 31 spans 32 pixels.
    sprite.m_bbox = tagQXRECT{0, 0, 31, 31};
    sprite.m_xOrigin = 16;
    sprite.m_yOrigin = 16;
    sprites[0] = &sprite;
    g_SpriteItems = sprites;
    g_NumberOfSprites = 1;
    return &sprite;
  }
  CObjectZU* object = nullptr;
  CSprite sprite;
  CSprite* sprites[1] = {};
};

// The expected values have two sources. Gravity direction, blend, alarms and the -1 indices are
// fixed defaults, while depth 7, solid and persistent come from object 0 as SetUp filled it.
TEST_F(Instances, NewInstanceTakesTheTableDefaultsAndItsObjects) {
  CInstance* i = Make(0, 12.5f, -3);
  EXPECT_EQ(i->m_id, INSTANCE_FIRST_ID);
  EXPECT_EQ(i->m_kind, OBJECT_KIND_INSTANCE);
  EXPECT_FLOAT_EQ(i->m_gravityDirection, 270);
  EXPECT_EQ(i->m_imageBlend, 0xFFFFFFu);
  for (int n = 0; n < INSTANCE_ALARM_COUNT; ++n) EXPECT_EQ(i->GetTimer(n), -1);
  EXPECT_EQ(i->m_pathIndex, -1);
  EXPECT_EQ(i->m_timelineIndex, -1);
  EXPECT_EQ(i->m_layerId, -1);
  EXPECT_FLOAT_EQ(i->m_xstart, 12.5f);
  EXPECT_FLOAT_EQ(i->m_yprevious, -3);
  EXPECT_FLOAT_EQ(i->m_depth, 7);
  EXPECT_TRUE(i->m_solid);
  EXPECT_TRUE(i->m_persistent);
  EXPECT_TRUE(i->m_visible);
  EXPECT_EQ(i->m_pObject, object);
  EXPECT_GE(i->m_slot, 0);
  EXPECT_EQ(Instance_Find(i->m_id), i);
  // Exactly 1, so an instance linked twice would fail here as well.
  EXPECT_EQ(object->m_Instances.Count(), 1);
  // Alarms outside 0-11 read -1 and write nothing.
  i->SetTimer(12, 5);
  EXPECT_EQ(i->GetTimer(12), -1);
  // 11 is the last alarm, so together with 12 above it pins the upper bound from both sides.
  i->SetTimer(11, 5);
  EXPECT_EQ(i->GetTimer(11), 5);
}

TEST_F(Instances, ObjectIndexWithoutObjectAndMinusOne) {
  // Object 42 was never added. The index is kept while the pointer stays null, and a later
  // SetObjectIndex can still link the instance to a real object.
  auto* none = new CInstance(0, 0, 100500, 42, true);
  EXPECT_EQ(none->m_pObject, nullptr);
  EXPECT_EQ(none->m_objectIndex, 42);
  none->SetObjectIndex(0, true);
  EXPECT_EQ(none->m_pObject, object);
  // -1 is kept as 0 but names no object.
  none->SetObjectIndex(-1, true);
  // An m_objectIndex of 0 therefore does not prove that the instance belongs to object 0;
  // m_pObject has to be looked at too.
  EXPECT_EQ(none->m_objectIndex, 0);
  EXPECT_EQ(none->m_pObject, nullptr);
  // Deleted here instead of being put in owned, so that the list can be checked after the
  // destructor has run.
  delete none;
  EXPECT_EQ(object->m_Instances.Count(), 0);  // left its lists when deleted
}

// The parents run 2 to 1 to 0. Instance a of object 2 is in the direct list of 2 only, but in the
// recursive lists of 1 and 0. With b added directly, the recursive list of object 0 holds two
// while object 1 has none of its own and one inherited.
TEST_F(Instances, InstancesJoinTheWithListsOfEveryAncestor) {
  AddObject(1, 0);
  AddObject(2, 1);
  CInstance* a = Make(2);
  CInstance* b = Make(0);
  EXPECT_EQ(Object_Data(2)->m_Instances.Count(), 1);
  EXPECT_EQ(Object_Data(1)->m_Instances.Count(), 0);
  EXPECT_EQ(Object_Data(1)->m_Instances_Recursive.Count(), 1);
  EXPECT_EQ(object->m_Instances_Recursive.Count(), 2);
  std::vector<CInstance*> seen;
  // The comparison is ordered: the grandchild's instance a comes first because it was made first.
  for (WithObjIterator it(0, nullptr, nullptr); *it; it.Next()) seen.push_back(*it);
  EXPECT_EQ(seen, (std::vector<CInstance*>{a, b}));
  seen.clear();
  for (WithObjIterator it(-3, nullptr, nullptr); *it; it.Next()) seen.push_back(*it);
  EXPECT_EQ(seen, (std::vector<CInstance*>{a, b}));
  int count = 0;
  // None of these targets may yield anything, even though a is passed as the current instance: 77
  // is no object, the raised id belongs to nobody, and for -2 the other instance is null.
  for (int target : {-4, 77, b->m_id + 1000, -2}) {
    for (WithObjIterator it(target, a, nullptr); *it; it.Next()) ++count;
  }
  EXPECT_EQ(count, 0);
  WithObjIterator byId(b->m_id, nullptr, nullptr);
  EXPECT_EQ(*byId, b);
  byId.Next();
  EXPECT_EQ(*byId, nullptr);
}

// A change has two phases. ChangeObjectIndex switches the object pointer and the defaults and
// queues the instance; RelinkObjectTypes later moves it between the lists. In between, m_pObject
// and the lists disagree, and code that walks lists has to allow for that.
TEST_F(Instances, ObjectChangeTakesDefaultsAtOnceAndMovesListsWhenApplied) {
  CObjectZU* other = AddObject(1);
  other->m_depth = -5;
  CInstance* i = Make(0);
  i->ChangeObjectIndex(1);
  // Asserted, since the next line reads the first item.
  ASSERT_EQ(g_InstanceChangeArray.count, 1);
  EXPECT_EQ(g_InstanceChangeArray.items[0], i);
  EXPECT_EQ(i->m_pObject, other);
  EXPECT_FLOAT_EQ(i->m_depth, -5);  // first-generation data
  EXPECT_EQ(object->m_Instances.Count(), 1);  // still in the old lists
  // The iterator finds it through the pending list of its new index.
  int n = 0;
  for (WithObjIterator it(1, nullptr, nullptr); *it; it.Next()) ++n;
  EXPECT_EQ(n, 1);
  // Until this call, code that reads the lists of object 1 directly, without the iterator, misses
  // the instance.
  i->RelinkObjectTypes();
  EXPECT_EQ(object->m_Instances.Count(), 0);
  EXPECT_EQ(other->m_Instances.Count(), 1);
}

TEST_F(Instances, SetIdRekeysTheTable) {
  CInstance* i = Make(0);
  // Kept aside because SetID overwrites m_id. Without the old key the test could not show that its
  // table entry is gone.
  int old = i->m_id;
  i->SetID(123456, true);
  EXPECT_EQ(Instance_Find(old), nullptr);
  EXPECT_EQ(Instance_Find(123456), i);
}

TEST_F(Instances, VariablesAreFlatSlotsOfTheGamesCount) {
  CInstance* i = Make(0);
  ASSERT_EQ(i->m_numVars, 3);
  // For an index below m_numVars the reference is the address of the flat cell itself, so a write
  // through it needs no further store.
  RValue* cell = i->GetSlotRef(2);
  EXPECT_EQ(cell, &i->m_yyvars[2]);
  EXPECT_EQ(RValue_Kind(cell), VALUE_UNSET);
  RValue_SetReal(cell, 4.5);
  EXPECT_EQ(i->PeekSlotRef(2)->val, 4.5);
  // Beyond the flat slots, the slot map.
  RValue_SetReal(i->GetSlotRef(9), 1);
  // Slot 9 is past the three flat ones, so the map has to exist now. The refusal test further down
  // relies on the same pointer being null to show that nothing spilled over.
  EXPECT_NE(i->m_yyvarsMap, nullptr);
}

TEST_F(Instances, ImageAdvancesAndWrapsWithAnimationEndOnEveryWrap) {
  // Each run of this event adds an entry to g_ran, so its size counts the animation ends.
  SetEvent(object, EVENT_OTHER, OTHER_ANIMATION_END);
  CInstance* i = Make(0);
  // Without a sprite the image count is 0: the index "wraps" unchanged and
  // the animation ends every step.
  for (int step = 0; step < 5; ++step) Instance_Animate(i);
  // Five steps at the default speed of 1 add up to 5, with nothing subtracted since there is no
  // frame count.
  EXPECT_FLOAT_EQ(i->m_imageIndex, 5);
  EXPECT_EQ(g_ran.size(), 5u);
  UseSprite(4);
  i->SetSpriteIndex(0);
  // With four frames, 3 + 1 reaches 4 and wraps to 0, 3.5 + 1 gives 4.5 and wraps to 0.5, and 0 -
  // 1 wraps to 3. A speed of 9 gives 9 - 4 = 5, still past the last frame, so a reader of
  // m_imageIndex can't assume it is below the count after one step.
  struct Case {
    float index, speed, after;
    bool ends;
  } cases[] = {
      {0, 1, 1, false}, {2.5f, 1, 3.5f, false}, {3, 1, 0, true},
      {3.5f, 1, 0.5f, true}, {0, -1, 3, true}, {0, 9, 5, true},  // wrapped by one count only
  };
  for (const Case& c : cases) {
    // Cleared per case, so the size checked below belongs to this one step.
    g_ran.clear();
    i->m_imageIndex = c.index;
    i->m_imageSpeed = c.speed;
    Instance_Animate(i);
    EXPECT_FLOAT_EQ(i->m_imageIndex, c.after) << c.index << " + " << c.speed;
    EXPECT_EQ(g_ran.size(), c.ends ? 1u : 0u) << c.index << " + " << c.speed;
  }
}

// The limit is the frame count of 4: 3.9 stays, fraction included, while 5.5 goes to 0 and is not
// wrapped to 1.5.
TEST_F(Instances, SetSpriteResetsAnIndexPastItsFrames) {
  UseSprite(4);
  CInstance* i = Make(0);
  i->m_imageIndex = 3.9f;
  i->SetSpriteIndex(0);
  EXPECT_FLOAT_EQ(i->m_imageIndex, 3.9f);
  i->m_imageIndex = 5.5f;
  i->SetSpriteIndex(0);
  EXPECT_FLOAT_EQ(i->m_imageIndex, 0);
}

// Directions run counterclockwise while y grows downwards, so a negative vspeed points up.
// Components 3 and -4 give speed 5 and direction atan2(4, 3), about 53.13, and a vspeed of 2 alone
// points down at 270.
TEST_F(Instances, DirectionSpeedAndComponentsStayCoupled) {
  CInstance* i = Make(0);
  i->SetHspeed(3);
  i->SetVspeed(-4);
  EXPECT_FLOAT_EQ(i->m_speed, 5);
  EXPECT_NEAR(i->m_direction, 53.13f, 0.01f);
  i->SetHspeed(0);
  i->SetVspeed(2);
  EXPECT_FLOAT_EQ(i->m_direction, 270);
  EXPECT_FLOAT_EQ(i->m_speed, 2);
  i->SetDirection(90);
  // Compared exactly on purpose. The cosine of 90 degrees in floating point is a tiny nonzero
  // number, and without the snap an instance moving straight up would creep sideways.
  EXPECT_EQ(i->m_hspeed, 0.0f);   // snapped
  EXPECT_EQ(i->m_vspeed, -2.0f);
  i->SetSpeed(4);
  EXPECT_EQ(i->m_vspeed, -4.0f);
  // The vector (4, 0) is added to the current (0, -4). The result (4, -4) has direction 45 and
  // length sqrt(32), about 5.66.
  i->AddTo_Speed(0, 4);            // motion_add to the right
  EXPECT_FLOAT_EQ(i->m_hspeed, 4);
  EXPECT_NEAR(i->m_direction, 45, 1e-4);
  EXPECT_NEAR(i->m_speed, std::sqrt(32.0f), 1e-4);
}

// The stored direction lies in the half-open range from 0 up to but not including 360: -90 becomes
// 270, 360 becomes 0 and 720.5 becomes 0.5. NaN and both infinities have no remainder to take and
// give 0.
TEST_F(Instances, DirectionIsReducedIntoRangeForEveryInput) {
  const float inf = std::numeric_limits<float>::infinity();
  struct Case {
    float in, out;
  } cases[] = {{-90, 270}, {360, 0}, {720.5f, 0.5f}, {-720, 0}, {359.5f, 359.5f},
               {1e30f, std::fmod(1e30f, 360.0f)}, {-1e30f, 360.0f - std::fmod(1e30f, 360.0f)},
               {std::nanf(""), 0}, {inf, 0}, {-inf, 0}};
  CInstance* i = Make(0);
  // With a speed of 1 the components carry the direction, so a NaN that got through would show up
  // in m_hspeed.
  i->m_speed = 1;
  for (const Case& c : cases) {
    i->SetDirection(c.in);
    EXPECT_NEAR(i->m_direction, c.out, 1e-3) << c.in;
    EXPECT_GE(i->m_direction, 0);
    EXPECT_LT(i->m_direction, 360);
    EXPECT_FALSE(std::isnan(i->m_hspeed));
  }
}

TEST_F(Instances, FrictionStopsWithoutReversingAndGravityAccelerates) {
  CInstance* i = Make(0);
  i->SetDirection(0);
  i->SetSpeed(0.3f);
  i->m_friction = 0.5f;
  // 0.3 - 0.5 would be -0.2, which is motion backwards; the speed stops at 0 instead.
  i->Adapt_Speed();
  EXPECT_EQ(i->m_speed, 0);
  EXPECT_EQ(i->m_hspeed, 0);
  i->Adapt_Speed();  // friction never starts motion
  EXPECT_EQ(i->m_speed, 0);
  // Friction is switched off so that it doesn't eat into the gravity. Each call then adds 1 along
  // the default gravity direction of 270, which gives a vspeed of 2 after two calls.
  i->m_friction = 0;
  i->m_gravity = 1;
  i->Adapt_Speed();
  i->Adapt_Speed();
  EXPECT_FLOAT_EQ(i->m_vspeed, 2);
  EXPECT_FLOAT_EQ(i->m_direction, 270);
}

TEST_F(Instances, BoundingBoxOfAnUnrotatedSpriteAndOfNone) {
  CInstance* i = Make(0, 100.7f, 50.2f);
  // Without a sprite the box shrinks to the position with its fraction dropped: 100.7 gives 100
  // and 50.2 gives 50.
  i->Compute_BoundingBox(false);
  EXPECT_EQ(i->m_bbox.left, 100);
  EXPECT_EQ(i->m_bbox.bottom, 50);
  UseSprite(1);
  i->SetSpriteIndex(0);
  i->SetPosition(100, 50);
  i->Compute_BoundingBox(false);
  // Left is 100 - 16 + 0 = 84 and right is 100 - 16 + 31 = 115. Vertically, 50 - 16 gives 34 and
  // 50 - 16 + 31 gives 65.
  EXPECT_EQ(i->m_bbox.left, 84);
  EXPECT_EQ(i->m_bbox.top, 34);
  EXPECT_EQ(i->m_bbox.right, 115);
  EXPECT_EQ(i->m_bbox.bottom, 65);
  EXPECT_FALSE(i->m_bboxDirty);
  i->SetImageScaleX(-1);
  // The setter only marks the box as stale. The edges are right again after the next
  // Compute_BoundingBox.
  EXPECT_TRUE(i->m_bboxDirty);
  i->Compute_BoundingBox(false);
  // Mirrored about origin 16, a 32 pixel wide box covers the same pixels. Simply negating the
  // inclusive edges -16 and 15 would give 85 to 116, one pixel off.
  EXPECT_EQ(i->m_bbox.left, 84);
  EXPECT_EQ(i->m_bbox.right, 115);
}

TEST_F(Instances, SavedFormReadsBackIntoAFreshInstance) {
  CInstance* i = Make(0, 10, 20);
  i->SetDirection(30);
  i->SetSpeed(2);
  i->SetTimer(4, 9);
  i->m_imageBlend = 0x123456;
  i->m_timelineLoop = true;
  i->m_layerId = 3;
  RValue_SetReal(i->GetSlotRef(1), 2.5);
  Buffer_Standard buffer(0, buffer_grow, 1);
  i->Serialise(&buffer);
  // Rows 1-64 of four bytes each, the count, and three values.
  EXPECT_GT(buffer.m_UsedSize, 64 * 4 + 4);
  // Writing left the position at the end of the data, so reading has to start over from 0.
  buffer.Seek(buffer_seek_start, 0);
  // Made with another id and position, so the matching values below can only come from the buffer.
  auto* copy = new CInstance(0, 0, 1, 0, false);
  owned.push_back(copy);
  ASSERT_TRUE(copy->DeSerialise(&buffer, true));
  EXPECT_EQ(copy->m_id, i->m_id);
  EXPECT_FLOAT_EQ(copy->m_x, 10);
  EXPECT_FLOAT_EQ(copy->m_direction, 30);
  EXPECT_FLOAT_EQ(copy->m_hspeed, i->m_hspeed);
  EXPECT_EQ(copy->GetTimer(4), 9);
  EXPECT_EQ(copy->m_imageBlend, 0x123456u);
  EXPECT_TRUE(copy->m_timelineLoop);
  EXPECT_EQ(copy->m_layerId, 3);
  EXPECT_EQ(copy->m_yyvars[1].val, 2.5);
  // A slot that was never written comes back unset and does not turn into a real 0.
  EXPECT_EQ(RValue_Kind(&copy->m_yyvars[0]), VALUE_UNSET);
  // A deactivated saved instance stays out of its object's lists.
  i->m_deactivated = true;
  Buffer_Standard second(0, buffer_grow, 1);
  i->Serialise(&second);
  second.Seek(buffer_seek_start, 0);
  // Counted after the first copy has been read, so only the sleeper could change it.
  int before = object->m_Instances.Count();
  auto* sleeper = new CInstance(0, 0, 2, 0, false);
  owned.push_back(sleeper);
  ASSERT_TRUE(sleeper->DeSerialise(&second, true));
  EXPECT_TRUE(sleeper->m_deactivated);
  EXPECT_EQ(object->m_Instances.Count(), before);
}

TEST_F(Instances, SavedFormWithAnotherSlotCountIsRefused) {
  // Raised for the writer and lowered again before the reader is made. That leaves five saved
  // values facing three flat slots, the mismatch which has to be refused.
  g_nInstanceVariables = 5;
  auto* wide = new CInstance(0, 0, 100900, 0, false);
  owned.push_back(wide);
  for (int s = 0; s < 5; ++s) RValue_SetReal(wide->GetSlotRef(s), s);
  Buffer_Standard buffer(0, buffer_grow, 1);
  wide->Serialise(&buffer);
  g_nInstanceVariables = 3;
  auto* narrow = new CInstance(0, 0, 100901, 0, false);
  owned.push_back(narrow);
  buffer.Seek(buffer_seek_start, 0);
  EXPECT_FALSE(narrow->DeSerialise(&buffer, false));
  // The refusal comes before any value is stored, so no slot holds part of the foreign data.
  for (int s = 0; s < 3; ++s) EXPECT_EQ(RValue_Kind(&narrow->m_yyvars[s]), VALUE_UNSET);
  EXPECT_EQ(narrow->m_yyvarsMap, nullptr);  // nothing written past the flat slots
  // A short buffer is refused too.
  Buffer_Standard empty(0, buffer_grow, 1);
  EXPECT_FALSE(narrow->DeSerialise(&empty, false));
}

TEST_F(Instances, CopyTakesStateAndVariablesButNotTheCreationCounter) {
  CInstance* source = Make(0, 5, 6);
  source->SetTimer(2, 3);
  RValue_SetReal(source->GetSlotRef(0), 8);
  // Moved between the two constructions, so the copy starts with 40 and Assign must leave that
  // number alone.
  CInstance::ms_CurrentCreateCounter = 40;
  auto* copy = new CInstance(0, 0, 1, 0, false);
  owned.push_back(copy);
  copy->Assign(source, true);
  // The id is copied too, so source and copy now carry the same one.
  EXPECT_EQ(copy->m_id, source->m_id);
  EXPECT_FLOAT_EQ(copy->m_x, 5);
  EXPECT_EQ(copy->GetTimer(2), 3);
  EXPECT_EQ(copy->m_yyvars[0].val, 8);
  EXPECT_EQ(copy->m_createCounter, 40);
  EXPECT_EQ(object->m_Instances.Count(), 2);
}

}  // namespace

namespace {

TEST_F(Instances, CollectorKeepsEveryInstanceAndWhatItsVariablesHold) {
  Object_Register();
  // This is a global switch, and the last line of the test turns it off again so that later tests
  // run without it.
  g_fJSGarbageCollection = true;
  // One instance in the id table, one held by no table at all (as in a kept
  // persistent room that is not running).
  CInstance* listed = Make(0);
  auto* unlisted = new CInstance(0, 0, 100777, 0, false);
  owned.push_back(unlisted);
  QXSetInstance(listed->GetSlotRef(0));
  QXSetInstance(unlisted->GetSlotRef(1));
  QXObjectBase* held = unlisted->m_yyvars[1].pObj;
  MarkAndSweep(nullptr);
  // A slot of 0 or more is what a live instance has, as the defaults test shows, so it serves as
  // the sign of having survived the sweep.
  EXPECT_GE(listed->m_slot, 0);
  EXPECT_GE(unlisted->m_slot, 0);
  // False means the object was already marked by the collection above, so this second call found
  // nothing new to do.
  EXPECT_FALSE(MarkAndSweep(held));  // reached through the instance
  EXPECT_FALSE(MarkAndSweep(unlisted));
  g_fJSGarbageCollection = false;
}

}  // namespace

namespace {

TEST_F(Instances, VariablesByTargetAndWithBlocksReachInstancesThroughTheObjectTable) {
  Object_Register();
  AddObject(1, 0);
  CInstance* a = Make(1);
  CInstance* b = Make(0);
  // Different values, so that each read shows which instance answered.
  RValue_SetReal(a->GetSlotRef(2), 11);
  RValue_SetReal(b->GetSlotRef(2), 22);
  RValue out;
  RValue_SetUndefined(&out);
  // By instance id, by object (its own and its children's instances).
  ASSERT_TRUE(Variable_GetValue(b->m_id, VARIABLE_ID_SLOT + 2, ARRAY_INDEX_NONE, &out));
  EXPECT_EQ(out.val, 22);
  ASSERT_TRUE(Variable_GetValue(1, VARIABLE_ID_SLOT + 2, ARRAY_INDEX_NONE, &out));
  EXPECT_EQ(out.val, 11);
  RValue v;
  RValue_SetReal(&v, 5);
  // One write to object 0 reaches b directly and a through the parent link of object 1.
  ASSERT_TRUE(Variable_SetValue(0, VARIABLE_ID_SLOT + 2, ARRAY_INDEX_NONE, &v));
  EXPECT_EQ(a->m_yyvars[2].val, 5);
  EXPECT_EQ(b->m_yyvars[2].val, 5);
  // A with block over object 0 visits both, a marked one not.
  b->m_marked = true;
  SWithIterator it;
  CInstance* self = nullptr;
  CInstance* other = nullptr;
  // The result counts the instances to visit. It is 1 since b is marked, and self already stands
  // on a.
  EXPECT_EQ(QXOSL_NewWithIterator(&it, &self, &other, 0), 1);
  EXPECT_EQ(self, a);
  QXOSL_DeleteWithIterator(&it, &self, &other);
}

}  // namespace

namespace {

// Path 0: a straight line from (10, 20) to (110, 20), 100 pixels long.
// Made in the path registry, as the game's paths are.
void StraightPath() {
  Path_Init();
  // The tests below name this path by the literal 0, so the registry has to hand out exactly that
  // index.
  ASSERT_EQ(Path_Add(), 0);
  CPath* p = Path_Data(0);
  // Closing the path would add the way back and double its length, and the positions expected
  // below count on 100 pixels.
  p->SetClosed(false);
  p->AddPoint(10, 20, 100);
  p->AddPoint(110, 20, 100);
}

TEST_F(Instances, PathStartsAbsoluteOrRelativeAndRefusesMissingPaths) {
  StraightPath();
  CInstance* i = Make(0, 500, 500);
  // Path 3 does not exist, and the second call fails on its negative scale. Both leave the index
  // at -1.
  i->Assign_Path(3, 1, 1, 0, false, 0);
  EXPECT_EQ(i->m_pathIndex, -1);
  i->Assign_Path(0, 1, -1, 0, false, 0);
  EXPECT_EQ(i->m_pathIndex, -1);
  // The fifth argument true makes the path relative: it is shifted to begin at the instance, which
  // therefore stays at 500.
  i->Assign_Path(0, 4, 1, 0, true, 0);
  EXPECT_EQ(i->m_pathIndex, 0);
  EXPECT_FLOAT_EQ(i->m_pathXStart, 500);
  EXPECT_FLOAT_EQ(i->m_x, 500);
  // A negative speed starts at the far end, so the position is 1 and x is 110, while m_pathXStart
  // still names the path's first point.
  i->Assign_Path(0, -4, 1, 0, false, 0);
  EXPECT_FLOAT_EQ(i->m_pathPosition, 1);
  EXPECT_FLOAT_EQ(i->m_x, 110);  // moved to the point at the start position
  EXPECT_FLOAT_EQ(i->m_pathXStart, 10);
}

// One step adds 30 / 100, so 0.9 becomes 1.2. Action 0 stops at 1 and drops the path. Action 1
// restarts with the remaining 0.2. Action 2 does the same but moves the start by the path's
// extent, from 10 to 110. Action 3 turns back to 2 - 1.2 = 0.8 with the speed negated.
TEST_F(Instances, PathEndActions) {
  StraightPath();
  struct Case {
    int action;
    float speed;
    float position;  // after one step from 0.9 at 30 px per step
    int index;
    float pathSpeed;
    float xStart;
    bool ended;
  } cases[] = {
      {0, 30, 1, -1, 30, 10, true},
      {1, 30, 0.2f, 0, 30, 10, true},
      {2, 30, 0.2f, 0, 30, 110, true},
      {3, 30, 0.8f, 0, -30, 10, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.action);
    CInstance* i = Make(0);
    i->Assign_Path(0, c.speed, 1, 0, false, c.action);
    // Set after Assign_Path, which puts the position at the start of the path.
    i->m_pathPosition = 0.9f;
    EXPECT_EQ(i->Adapt_Path(), c.ended);
    EXPECT_NEAR(i->m_pathPosition, c.position, 1e-5);
    EXPECT_EQ(i->m_pathIndex, c.index);
    EXPECT_FLOAT_EQ(i->m_pathSpeed, c.pathSpeed);
    EXPECT_FLOAT_EQ(i->m_pathXStart, c.xStart);
    EXPECT_EQ(i->m_speed, 0);  // the path moves it, not its speed
  }
  // A step that does not reach the end moves along and faces the motion.
  CInstance* i = Make(0);
  // 25 of 100 pixels is position 0.25, and an orientation of 90 turns the 25 pixels to the right
  // into 25 upwards.
  i->Assign_Path(0, 25, 1, 90, true, 0);
  EXPECT_FALSE(i->Adapt_Path());
  EXPECT_FLOAT_EQ(i->m_pathPosition, 0.25f);
  EXPECT_NEAR(i->m_x, 0, 1e-4);  // rotated a quarter turn: along -y
  EXPECT_NEAR(i->m_y, -25, 1e-4);
  EXPECT_NEAR(i->m_direction, 90, 1e-3);
}

}  // namespace

namespace {

// The destructor has to leave the lists the instance is really linked in, not those of m_pObject,
// which already names object 1. Otherwise object 0 would keep a pointer to freed memory.
TEST_F(Instances, InstanceDestroyedWhileItsObjectChangeIsPendingLeavesNoListEntry) {
  AddObject(1);
  auto* i = new CInstance(0, 0, 100321, 0, true);
  i->ChangeObjectIndex(1);  // still listed under object 0 until applied
  EXPECT_EQ(object->m_Instances.Count(), 1);
  delete i;
  EXPECT_EQ(object->m_Instances.Count(), 0);
  EXPECT_EQ(object->m_Instances_Recursive.Count(), 0);
}

}  // namespace
