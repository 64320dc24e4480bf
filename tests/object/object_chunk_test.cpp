// object_chunk_test.cpp -- objects written with the "OBJT" writer read back
// through the second pass: defaults, parents, masks, physics fields by file
// version, event tables with their code indices, and the refusal of parent
// loops, out-of-range subtypes and records that run outside the file.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "engine/core/code_entry.h"
#include "engine/datafile/chunk_dispatch.h"
#include "engine/datafile/data_file.h"
#include "engine/datafile/game_header.h"
#include "engine/object/event.h"
#include "engine/object/object.h"
#include "tools/datafile/object_writer.h"

using datafile::DataFileWriter;
using datafile::ObjectRecord;

namespace {

// Writes object records into an image in memory, loads that image as a game file and compares the
// object registry with the records. Load does the round trip with one version for writer and
// reader, and CodeIndex tells the loaded events apart by the code number each record gave them.
// The image stays in the fixture, so tests can damage its bytes and load it again.
class ObjectChunk : public ::testing::Test {
 protected:
  void SetUp() override {
    // The registry is set up afresh, so objects of an earlier test can't pass for loaded ones.
    Object_Register();
    Object_Init();
    g_fCompiledToVM = true;  // events get code entries
  }
  void TearDown() override {
    FINALIZE_Object_Main();
    ChunkDispatch_Clear();
    g_fCompiledToVM = false;
  }
  bool Load(const std::vector<ObjectRecord>& records, int version) {
    // The reader takes the version from this global, so it has to agree with the one handed to the
    // writer.
    g_wadVersion = version;
    DataFileWriter w;
    WriteObjects(w, records, version);
    image = w.Finish();
    return LoadGameData(image.data(), static_cast<int64_t>(image.size()));
  }
  static int CodeIndex(int object, int type, int subtype) {
    // Looks only at the object's own table, without inheritance, and gives -1 where there is no
    // event.
    CEvent* e = Object_Data(object)->GetEventDirect(type, subtype);
    return e ? e->m_pCode->m_CodeIndex : -1;
  }
  std::vector<uint8_t> image;
};

TEST_F(ObjectChunk, RecordsReadBackWithParentsMasksFlagsAndEvents) {
  std::vector<ObjectRecord> r(4);
  r[0].name = "oParent";
  r[0].sprite = 3;
  r[0].solid = true;
  r[0].depth = -10;
  r[0].events = {{EVENT_STEP, STEP_END, 7}, {EVENT_ALARM, 11, 8}, {EVENT_COLLISION, 3, 9}};
  // An empty record still takes up index 1, so oChild keeps index 2 and references by number stay
  // right.
  r[1].empty = true;
  r[2].name = "oChild";
  r[2].parent = 0;
  r[2].mask = 5;
  r[2].visible = false;
  r[2].persistent = true;
  r[2].sprite = 0x80000005u;  // bit 31 without bits 28-30: not part of the index
  r[2].events = {{EVENT_KEYPRESS, 255, 4}};
  r[3].name = "oWall";
  // With all bits set this reads as no sprite, -1, in contrast to the value above, where only bit
  // 31 is set and the index 5 remains.
  r[3].sprite = 0xFFFFFFFFu;
  ASSERT_TRUE(Load(r, 9));
  EXPECT_EQ(g_ObjectNumber, 4);
  EXPECT_FALSE(Object_Exists(1));
  EXPECT_STREQ(Object_Name(1), "<undefined>");
  EXPECT_EQ(Object_Find("oChild"), 2);
  EXPECT_EQ(Object_Find("ochild"), -1);
  CObjectZU* parent = Object_Data(0);
  CObjectZU* child = Object_Data(2);
  EXPECT_EQ(parent->m_spriteIndex, 3);
  EXPECT_EQ(parent->m_depth, -10);
  // Only solid was set on the record; visible and collisions are on by default.
  EXPECT_EQ(parent->m_flags, OBJECT_SOLID | OBJECT_VISIBLE | OBJECT_COLLISIONS);
  EXPECT_EQ(child->m_flags, OBJECT_PERSISTENT | OBJECT_COLLISIONS);
  EXPECT_EQ(child->m_spriteIndex, 5);
  EXPECT_EQ(Object_Data(3)->m_spriteIndex, -1);
  EXPECT_EQ(child->m_maskIndex, 5);
  EXPECT_EQ(child->m_pParent, parent);
  EXPECT_EQ(CodeIndex(0, EVENT_STEP, STEP_END), 7);
  EXPECT_EQ(CodeIndex(0, EVENT_ALARM, 11), 8);
  EXPECT_EQ(CodeIndex(0, EVENT_COLLISION, 3), 9);
  EXPECT_EQ(CodeIndex(2, EVENT_KEYPRESS, 255), 4);
  EXPECT_EQ(parent->m_events[EVENT_ALARM].count, 12);  // grown to subtype + 1, holes empty
  EXPECT_EQ(parent->m_events[EVENT_ALARM].events[3], nullptr);
  // Inherited along the loaded parent link.
  int found = -1;
  // The child has no step event of its own, so the search climbs to its parent and reports that
  // object's index in found.
  ASSERT_NE(Find_Event(2, EVENT_STEP, STEP_END, found), nullptr);
  EXPECT_EQ(found, 0);
}

TEST_F(ObjectChunk, PhysicsFieldsFollowTheFileVersion) {
  ObjectRecord o;
  o.name = "oBody";
  o.physics = true;
  o.sensor = true;
  o.shape = 2;
  o.density = 0.75f;
  o.restitution = 0.25f;
  o.group = -3;
  o.linearDamping = 0.5f;
  o.angularDamping = 0.125f;
  o.friction = 0.9f;
  o.awake = false;
  o.kinematic = true;
  o.points = {{0, 0}, {16, 0}, {16, 8}};
  o.events = {{EVENT_CREATE, 0, 2}};
  // Version 5 yields no physics at all. Version 8 yields it, but friction, awake and kinematic
  // take the defaults 0.2, true and false, whatever the record says. Version 9 takes the record's
  // own 0.9, false and true.
  struct Case {
    int version;
    bool physics;
    float friction;
    bool awake, kinematic;
  } cases[] = {{5, false, 0.0f, false, false}, {8, true, 0.2f, true, false}, {9, true, 0.9f, false, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.version);
    ASSERT_TRUE(Load({o}, c.version));
    CObjectZU* b = Object_Data(0);
    EXPECT_EQ(b->m_physicsEnabled, c.physics);
    EXPECT_FLOAT_EQ(b->m_physicsFriction, c.friction);
    EXPECT_EQ(b->m_physicsAwake, c.awake);
    EXPECT_EQ(b->m_physicsKinematic, c.kinematic);
    // Wrong field sizes for a version would put the reader in the wrong place here, so this also
    // checks the layout before it.
    EXPECT_EQ(CodeIndex(0, EVENT_CREATE, 0), 2);  // the event table follows the points
    if (!c.physics) {
      EXPECT_EQ(b->m_physicsPointCount, 0);
      continue;
    }
    EXPECT_TRUE(b->m_physicsSensor);
    EXPECT_EQ(b->m_physicsShape, 2);
    EXPECT_FLOAT_EQ(b->m_physicsDensity, 0.75f);
    EXPECT_FLOAT_EQ(b->m_physicsRestitution, 0.25f);
    EXPECT_EQ(b->m_physicsGroup, -3);
    EXPECT_FLOAT_EQ(b->m_physicsLinearDamping, 0.5f);
    EXPECT_FLOAT_EQ(b->m_physicsAngularDamping, 0.125f);
    ASSERT_EQ(b->m_physicsPointCount, 3);
    EXPECT_FLOAT_EQ(b->m_pPhysicsPoints[2].x, 16);
    EXPECT_FLOAT_EQ(b->m_pPhysicsPoints[2].y, 8);
  }
}

// The parents run 0 to 2 to 1 and back to 0, so a search for an inherited event would never end.
// One loop refuses the whole load, which leaves no object behind.
TEST_F(ObjectChunk, ParentLoopIsRefusedAtLoad) {
  std::vector<ObjectRecord> r(3);
  r[0].name = "a";
  r[0].parent = 2;
  r[1].name = "b";
  r[1].parent = 0;
  r[2].name = "c";
  r[2].parent = 1;
  EXPECT_FALSE(Load(r, 9));
  EXPECT_FALSE(Object_Exists(0));
  EXPECT_EQ(g_ObjectNumber, 0);
  // An object that is its own parent too.
  std::vector<ObjectRecord> self(1);
  self[0].name = "s";
  self[0].parent = 0;
  EXPECT_FALSE(Load(self, 9));
  // A parent index naming nothing is no loop: the walk just stops there.
  std::vector<ObjectRecord> dangling(1);
  dangling[0].parent = 40;
  ASSERT_TRUE(Load(dangling, 9));
  EXPECT_EQ(Object_Data(0)->m_pParent, nullptr);
}

TEST_F(ObjectChunk, SubtypeFarOutsideItsTableIsRefused) {
  struct Case {
    // Event tables grow to subtype + 1, which overflows a signed int for 0x7FFFFFFF, so the limit
    // has to be checked before the table grows. Keys end at 255, and collisions at the number of
    // object slots.
    uint32_t type, subtype;
    bool loads;
  } cases[] = {
      {EVENT_KEYBOARD, 255, true},
      {EVENT_KEYBOARD, 256, false},
      {EVENT_OTHER, 0x7FFFFFFF, false},
      {EVENT_COLLISION, 1, true},      // names an object slot of the chunk
      {EVENT_COLLISION, 2, false},     // beyond the chunk's objects
      {EVENT_COLLISION, 5000000, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.type << "/" << c.subtype);
    // Two records, which makes 1 the last valid collision subtype.
    std::vector<ObjectRecord> r(2);
    r[0].events = {{c.type, c.subtype, 1}};
    EXPECT_EQ(Load(r, 9), c.loads);
    EXPECT_EQ(Object_Exists(0), c.loads);
  }
}

TEST_F(ObjectChunk, TooManyEventTypesOrATruncatedRecordFailTheLoad) {
  std::vector<ObjectRecord> r(1);
  // 15 event types are the most a record may have: 16 fails, and 15 loads just below.
  r[0].typeCount = 16;
  EXPECT_FALSE(Load(r, 9));
  // A point count larger than the data behind it.
  r[0].typeCount = 15;
  ASSERT_TRUE(Load(r, 9));
  size_t countAt = 0;
  for (size_t i = 0; i + 4 <= image.size(); ++i) {
    // The record of object 0 follows its slot; the point count is at +64.
    if (memcmp(image.data() + i, "OBJT", 4) == 0) {
      uint32_t record;
      // The chunk starts with its name, its length and the object count, four bytes each, so the
      // first record's offset is at +12. It counts from the start of the image.
      memcpy(&record, image.data() + i + 12, 4);
      countAt = record + 64;
      break;
    }
  }
  // Without a match the next write would hit the first bytes of the image instead of the point
  // count.
  ASSERT_NE(countAt, 0u);
  uint32_t huge = 0x10000000;
  memcpy(image.data() + countAt, &huge, 4);
  EXPECT_FALSE(LoadGameData(image.data(), static_cast<int64_t>(image.size())));
  EXPECT_FALSE(Object_Exists(0));
}

TEST_F(ObjectChunk, CorruptedBytesAnywhereNeverReadOutsideTheFile) {
  std::vector<ObjectRecord> r(3);
  r[0].name = "a";
  r[0].points = {{1, 2}};
  r[0].events = {{EVENT_STEP, 0, 1}, {EVENT_COLLISION, 2, 2}};
  r[1].empty = true;
  r[2].parent = 0;
  r[2].events = {{EVENT_ALARM, 3, 4}};
  ASSERT_TRUE(Load(r, 9));
  const std::vector<uint8_t> good = image;
  ASSERT_EQ(memcmp(good.data() + 8, "OBJT", 4), 0);
  uint32_t length;
  memcpy(&length, good.data() + 12, 4);  // the OBJT chunk's length
  int loaded = 0;
  // The chunk starts at 8 and its contents at 16, after name and length, so each byte of the
  // contents is damaged once per value while the length stays intact.
  for (size_t at = 16; at < 16 + length; ++at) {
    // In the top byte of a field 0xFF gives a negative or huge number and 0x7F a large positive
    // one, which takes both signs through the range checks.
    for (uint8_t value : {uint8_t{0xFF}, uint8_t{0x7F}}) {
      // Restored from the intact image each time, so exactly one byte differs.
      image = good;
      image[at] = value;
      // Empties the registry, so an object found after a failed load could only come from that
      // load.
      Object_Init();
      // Either the whole chunk loads or the registry stays empty.
      if (LoadGameData(image.data(), static_cast<int64_t>(image.size()))) {
        ++loaded;
      } else {
        EXPECT_FALSE(Object_Exists(0)) << at;
      }
    }
  }
  // Keeps the test from passing merely because each damaged image is refused.
  EXPECT_GT(loaded, 0);
}

TEST_F(ObjectChunk, AddAndDeleteKeepIndicesGrowing) {
  std::vector<ObjectRecord> r(10);
  ASSERT_TRUE(Load(r, 9));
  EXPECT_EQ(Object_Add(), 10);
  EXPECT_STREQ(Object_Name(10), "__newobject10");
  Object_Delete(10);
  EXPECT_FALSE(Object_Exists(10));
  // A deleted index is not handed out again, so an old number can't end up naming a new object.
  EXPECT_EQ(Object_Add(), 11);
  // The number is one past the highest index and still counts the deleted slot 10.
  EXPECT_EQ(g_ObjectNumber, 12);
}

}  // namespace
