// variable_target_test.cpp -- reads and writes of variables on a target (all,
// an object with its descendants and pending entries, an instance id) over
// instances of a small object table.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/error.h"
#include "engine/core/ref_array.h"
#include "engine/object/variable_target.h"
#include "tests/object/object_test_support.h"
#include "tests/support/value_helpers.h"

using namespace test_values;

namespace {

std::vector<std::pair<int, double>> g_setterCalls;  // instance id, value
bool SetX(CInstance* self, int, RValue* value) {
  g_setterCalls.emplace_back(self->m_id, value->val);
  return true;
}
bool GetX(CInstance* self, int, RValue* result) {
  RValue_SetReal(result, self->m_id);
  return true;
}

std::string g_errorText;
int g_gameEnds = 0;

constexpr int kState_Marked = 1;
constexpr int kState_Deactivated = 2;

class VariableTarget : public object_test::Fixture {
 protected:
  void SetUp() override {
    savedVariables_ = g_nInstanceVariables;
    g_nInstanceVariables = 16;
    Fixture::SetUp();
    nextId = 100001;
    // Errors end the game, not the test process; their text is kept.
    g_ErrorSettings.noErrorWindow = false;
    g_ErrorHooks.showWindow = [](const char*, const char* text) { g_errorText = text; };
    g_ErrorHooks.gameEnd = [] { ++g_gameEnds; };
    g_errorText.clear();
    g_gameEnds = 0;
    g_setterCalls.clear();
    Variable_BuiltIn_Add("x", GetX, SetX, true);
    AddObject(1, -1, "obj_enemy");
    AddObject(2, 1, "obj_boss");  // a child of obj_enemy
    AddObject(3);
    AddObject(7);
  }
  void TearDown() override {
    Fixture::TearDown();
    FINALIZE_Variable_Main();
    g_nInstanceVariables = savedVariables_;
  }
  // An instance in the room's active list and its object's lists.
  int Add(int id, int objectIndex, int state = 0) {
    nextId = id;
    CInstance* i = Make(objectIndex);
    i->m_marked = (state & kState_Marked) != 0;
    i->m_deactivated = (state & kState_Deactivated) != 0;
    return static_cast<int>(owned.size()) - 1;
  }
  // An instance in the id table only, as one about to be activated is.
  int AddUnlisted(int id, int objectIndex) {
    auto* i = new CInstance(0, 0, id, objectIndex, false);
    Instance_AddToIDTable(i);
    owned.push_back(i);
    return static_cast<int>(owned.size()) - 1;
  }
  double Slot(int position, int slot) {
    RValue* cell = owned[position]->PeekSlotRef(slot);
    return cell && RValue_Kind(cell) != VALUE_UNSET ? cell->val : -1;
  }
  int savedVariables_ = 0;
};

TEST_F(VariableTarget, SettingXOnAnObjectSetsEveryInstanceOfItAndItsChildren) {
  Add(100001, 1);
  Add(100002, 1);
  Add(100003, 2);  // child object
  Add(100004, 7);  // another object
  RValue v = Real(64);
  EXPECT_TRUE(Variable_SetValue(1, 0, ARRAY_INDEX_NONE, &v));
  std::vector<std::pair<int, double>> expected = {{100001, 64}, {100002, 64}, {100003, 64}};
  EXPECT_EQ(g_setterCalls, expected);
  // A slot id writes the slot of each one.
  v = Real(5);
  EXPECT_TRUE(Variable_SetValue(1, 100010, ARRAY_INDEX_NONE, &v));
  EXPECT_EQ(Slot(0, 10), 5);
  EXPECT_EQ(Slot(2, 10), 5);
  EXPECT_EQ(Slot(3, 10), -1);
  EXPECT_TRUE(g_errorText.empty());
}

TEST_F(VariableTarget, WritesSkipMarkedAndDeactivatedInstances) {
  Add(100001, 1, kState_Marked);
  Add(100002, 1, kState_Deactivated);
  Add(100003, 1);
  RValue v = Real(1);
  EXPECT_TRUE(Variable_SetValue(-3, 0, ARRAY_INDEX_NONE, &v));
  std::vector<std::pair<int, double>> expected = {{100003, 1}};
  EXPECT_EQ(g_setterCalls, expected);
  // By id a deactivated instance is written, a marked one is not found.
  g_setterCalls.clear();
  EXPECT_TRUE(Variable_SetValue(100002, 0, ARRAY_INDEX_NONE, &v));
  EXPECT_EQ(g_setterCalls.size(), 1u);
  EXPECT_FALSE(Variable_SetValue(100001, 0, ARRAY_INDEX_NONE, &v));
  EXPECT_NE(g_errorText.find("Unable to find any instance for object index '100001'"), std::string::npos);
}

TEST_F(VariableTarget, WritesThatFindNoInstanceReportTheTarget) {
  Add(100001, 2, kState_Deactivated);
  struct Case {
    int target;
    std::string message;
  } cases[] = {
      {1, "Unable to find any instance for object index '1' name 'obj_enemy'"},
      {40, "Unable to find any instance for object index '40' name '(null)'"},
      {100009, "Unable to find any instance for object index '100009'"},
  };
  for (const Case& c : cases) {
    g_errorText.clear();
    aborterror = false;  // each error is the first of its game
    RValue v = Real(1);
    EXPECT_FALSE(Variable_SetValue(c.target, 0, ARRAY_INDEX_NONE, &v)) << c.target;
    EXPECT_NE(g_errorText.find(c.message), std::string::npos) << g_errorText;
  }
  object_test::EmptyRoom();
  g_errorText.clear();
  aborterror = false;
  RValue v = Real(1);
  EXPECT_FALSE(Variable_SetValue(-3, 0, ARRAY_INDEX_NONE, &v));
  EXPECT_NE(g_errorText.find("Unable to find any instance for object index '-3'"), std::string::npos);
  // Another negative target names nothing: no message.
  g_errorText.clear();
  EXPECT_FALSE(Variable_SetValue(-7, 0, ARRAY_INDEX_NONE, &v));
  EXPECT_TRUE(g_errorText.empty());
  EXPECT_EQ(g_gameEnds, 4);
}

TEST_F(VariableTarget, ReadsPickOneInstanceAndFlagWhenNoneMatches) {
  Add(100001, 1, kState_Deactivated);
  Add(100002, 3, kState_Marked);
  Add(100003, 1);
  RValue out = Real(-1);
  EXPECT_TRUE(Variable_GetValue(100001, 0, ARRAY_INDEX_NONE, &out));  // deactivated, by id
  EXPECT_EQ(out.val, 100001);
  EXPECT_FALSE(g_fInstanceNotFound);
  EXPECT_TRUE(Variable_GetValue(1, 0, ARRAY_INDEX_NONE, &out));  // first usable of the object
  EXPECT_EQ(out.val, 100003);
  EXPECT_TRUE(Variable_GetValue(-3, 0, ARRAY_INDEX_NONE, &out));
  EXPECT_EQ(out.val, 100003);
  for (int target : {3, 100002, 100050, -1, -2, -4}) {
    out = Real(-1);
    EXPECT_FALSE(Variable_GetValue(target, 0, ARRAY_INDEX_NONE, &out)) << target;
    EXPECT_TRUE(g_fInstanceNotFound) << target;
    EXPECT_EQ(out.val, -1) << target;  // left as it was
  }
  EXPECT_TRUE(g_errorText.empty());
}

TEST_F(VariableTarget, PendingEntriesCountByAncestryForIdsAndExactlyForSlots) {
  // Instance 0 belongs to object 7 and is about to become obj_boss (a child
  // of obj_enemy); instance 1, an obj_enemy, is about to be activated.
  int changing = Add(100001, 7);
  owned[changing]->ChangeObjectIndex(2);
  ASSERT_EQ(g_InstanceChangeArray.count, 1);
  int activating = AddUnlisted(100002, 1);
  g_InstanceActivateDeactive.AddUnique(owned[activating]);

  RValue out = Real(0);
  EXPECT_TRUE(Variable_GetValue(1, 0, ARRAY_INDEX_NONE, &out));
  EXPECT_EQ(out.val, 100001);  // the change to a child counts by ancestry
  RValue v = Real(3);
  EXPECT_TRUE(Variable_SetValue(1, 0, ARRAY_INDEX_NONE, &v));
  std::vector<std::pair<int, double>> expected = {{100001, 3}, {100002, 3}};
  EXPECT_EQ(g_setterCalls, expected);

  // The compiled-code forms: exactly the object index, and writes leave the
  // pending activations alone.
  v = Real(9);
  EXPECT_TRUE(QXOSL_Variable_SetValue(1, 4, ARRAY_INDEX_NONE, &v));
  EXPECT_EQ(Slot(changing, 4), -1);
  EXPECT_EQ(Slot(activating, 4), -1);
  EXPECT_TRUE(QXOSL_Variable_SetValue(2, 4, ARRAY_INDEX_NONE, &v));
  EXPECT_EQ(Slot(changing, 4), 9);
  EXPECT_TRUE(QXOSL_Variable_GetValue(2, 4, ARRAY_INDEX_NONE, &out));
  EXPECT_EQ(out.val, 9);
  EXPECT_TRUE(QXOSL_Variable_GetValue(1, 4, ARRAY_INDEX_NONE, &out));  // the activation, exactly object 1
  EXPECT_EQ(RValue_Kind(&out), VALUE_UNSET);
  // No instance: no message, true; another negative target: false.
  EXPECT_TRUE(QXOSL_Variable_SetValue(30, 4, ARRAY_INDEX_NONE, &v));
  EXPECT_FALSE(QXOSL_Variable_SetValue(-8, 4, ARRAY_INDEX_NONE, &v));
  EXPECT_FALSE(QXOSL_Variable_GetValue(30, 4, ARRAY_INDEX_NONE, &out));
  EXPECT_TRUE(g_errorText.empty());
}

TEST_F(VariableTarget, ASetterThatChangesTheListsDoesNotDisturbTheWrite) {
  for (int i = 0; i < 40; ++i) Add(100001 + i, 1);  // more than the inline selection holds
  Variable_BuiltIn_Add("grow", nullptr, [](CInstance* self, int, RValue*) {
    g_setterCalls.emplace_back(self->m_id, 0);
    self->ChangeObjectIndex(7);  // it leaves obj_enemy's lists
    self->RelinkObjectTypes();
    return true;
  }, true);
  RValue v = Real(0);
  EXPECT_TRUE(Variable_SetValue(1, 1, ARRAY_INDEX_NONE, &v));
  EXPECT_EQ(g_setterCalls.size(), 40u);
}

TEST_F(VariableTarget, ObjectNamesForMessages) {
  Add(100001, 2);
  EXPECT_STREQ(Variable_GetObjectName(-3, 0), "obj_boss");
  EXPECT_STREQ(Variable_GetObjectName(1, 0), "obj_enemy");
  EXPECT_STREQ(Variable_GetObjectName(100001, 0), "obj_boss");
  EXPECT_STREQ(Variable_GetObjectName(55, 0), "<unknown_object>");
  EXPECT_STREQ(Variable_GetObjectName(-9, 0), "<unknown_object>");
  object_test::EmptyRoom();
  g_fInstanceNotFound = false;
  EXPECT_STREQ(Variable_GetObjectName(-3, 0), "<unknown_object>");
  EXPECT_TRUE(g_fInstanceNotFound);
}

TEST_F(VariableTarget, ReadsWithoutInstancesFindNothing) {
  RValue out;
  RValue_SetReal(&out, 2);
  EXPECT_FALSE(Variable_GetValue(-3, 100001, ARRAY_INDEX_NONE, &out));
  EXPECT_FALSE(Variable_GetValue(100001, 100001, ARRAY_INDEX_NONE, &out));
  EXPECT_TRUE(g_fInstanceNotFound);
  EXPECT_FALSE(QXOSL_Variable_GetValue(0, 1, ARRAY_INDEX_NONE, &out));
  EXPECT_TRUE(QXOSL_Variable_SetValue(0, 1, ARRAY_INDEX_NONE, &out));
  EXPECT_EQ(out.val, 2);
}

}  // namespace
