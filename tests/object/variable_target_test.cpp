// variable_target_test.cpp -- reads and writes of variables on a target (all,
// an object with its descendants and pending entries, an instance id) over a
// small world of fake instances.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "engine/core/builtin_variables.h"
#include "engine/core/error.h"
#include "engine/core/ref_array.h"
#include "engine/core/script_object.h"
#include "tests/support/value_helpers.h"
#include "tests/support/script_errors.h"

using namespace test_values;

namespace {

// A fake instance: a script object standing first, as in a real instance.
struct Fake {
  QXObjectBase* object;
  int id;
  int objectIndex;
  int state;
};

struct World {
  std::vector<Fake> instances;
  std::vector<int> active;                          // positions in instances
  std::map<int, std::vector<int>> objectLists;      // object -> positions
  std::vector<std::pair<int, int>> pendingChanges;  // position, new object
  std::vector<std::pair<int, int>> pendingActivations;
  std::map<int, int> parent;  // object -> parent object
  std::map<int, std::string> names;
};
World* g_world = nullptr;

Fake* FakeOf(CInstance* instance) {
  for (Fake& f : g_world->instances)
    if (reinterpret_cast<CInstance*>(f.object) == instance) return &f;
  return nullptr;
}
CInstance* AsInstance(const Fake& f) { return reinterpret_cast<CInstance*>(f.object); }

void ForEach(InstanceList list, int object, InstanceVisitor visit, void* context) {
  World& w = *g_world;
  auto walk = [&](int position, int entryObject) {
    return visit(AsInstance(w.instances[position]), entryObject, context);
  };
  switch (list) {
    case INSTANCE_LIST_ACTIVE:
      for (int p : w.active)
        if (!walk(p, w.instances[p].objectIndex)) return;
      break;
    case INSTANCE_LIST_OBJECT:
      for (int p : w.objectLists[object])
        if (!walk(p, w.instances[p].objectIndex)) return;
      break;
    case INSTANCE_LIST_PENDING_CHANGES:
      for (auto [p, o] : w.pendingChanges)
        if (!walk(p, o)) return;
      break;
    case INSTANCE_LIST_PENDING_ACTIVATIONS:
      for (auto [p, o] : w.pendingActivations)
        if (!walk(p, o)) return;
      break;
  }
}

std::vector<std::pair<int, double>> g_setterCalls;  // instance id, value
bool SetX(CInstance* self, int, RValue* value) {
  g_setterCalls.emplace_back(FakeOf(self)->id, value->val);
  return true;
}
bool GetX(CInstance* self, int, RValue* result) {
  RValue_SetReal(result, FakeOf(self)->id);
  return true;
}

std::string g_errorText;
int g_gameEnds = 0;

class VariableTarget : public ::testing::Test {
 protected:
  void SetUp() override {
    test_errors::ClearErrorState();
    g_world = &world;
    g_InstanceTargetHooks.forEach = ForEach;
    g_InstanceTargetHooks.find = [](int id) -> CInstance* {
      for (Fake& f : g_world->instances)
        if (f.id == id) return AsInstance(f);
      return nullptr;
    };
    g_InstanceTargetHooks.state = [](CInstance* i) { return FakeOf(i)->state; };
    g_InstanceTargetHooks.objectIndex = [](CInstance* i) { return FakeOf(i)->objectIndex; };
    g_InstanceTargetHooks.isObjectOrChild = [](int object, int ancestor) {
      for (int o = object; g_world->parent.count(o); o = g_world->parent[o])
        if (g_world->parent[o] == ancestor) return true;
      return false;
    };
    g_InstanceTargetHooks.objectName = [](int object) -> const char* {
      auto it = g_world->names.find(object);
      return it == g_world->names.end() ? nullptr : it->second.c_str();
    };
    // Errors end the game, not the test process; their text is kept.
    g_ErrorSettings.launchedFromPlayer = true;
    g_ErrorHooks.showWindow = [](const char*, const char* text) { g_errorText = text; };
    g_ErrorHooks.gameEnd = [] { ++g_gameEnds; };
    g_errorText.clear();
    g_gameEnds = 0;
    g_setterCalls.clear();
    Variable_BuiltIn_Add("x", GetX, SetX, true);
    world.names = {{1, "obj_enemy"}, {2, "obj_boss"}};
    world.parent = {{2, 1}};  // obj_boss is a child of obj_enemy
  }
  void TearDown() override {
    for (Fake& f : world.instances) delete f.object;
    FINALIZE_Variable_Main();
    g_InstanceTargetHooks = InstanceTargetHooks{};
    g_ErrorHooks = ErrorHooks{};
    g_ErrorSettings = ErrorSettings{};
    aborterror = false;
  }
  // Adds an instance to the active list and its object's list.
  int Add(int id, int objectIndex, int state = 0) {
    world.instances.push_back({QXObjectBase::Alloc(0, static_cast<int>(VALUE_UNSET), false), id, objectIndex, state});
    int position = static_cast<int>(world.instances.size()) - 1;
    world.active.push_back(position);
    world.objectLists[objectIndex].push_back(position);
    if (world.parent.count(objectIndex)) world.objectLists[world.parent[objectIndex]].push_back(position);
    return position;
  }
  double Slot(int position, int slot) {
    RValue* cell = world.instances[position].object->PeekSlotRef(slot);
    return cell ? cell->val : -1;
  }
  World world;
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
  Add(100001, 1, INSTANCE_STATE_MARKED);
  Add(100002, 1, INSTANCE_STATE_DEACTIVATED);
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
  Add(100001, 2, INSTANCE_STATE_DEACTIVATED);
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
  world.active.clear();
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
  Add(100001, 1, INSTANCE_STATE_DEACTIVATED);
  Add(100002, 3, INSTANCE_STATE_MARKED);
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
  // of obj_enemy); instance 1 is about to be activated as obj_enemy.
  int changing = Add(100001, 7);
  int activating = Add(100002, 7);
  world.pendingChanges.push_back({changing, 2});
  world.pendingActivations.push_back({activating, 1});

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
    g_setterCalls.emplace_back(FakeOf(self)->id, 0);
    g_world->objectLists[1].clear();  // as an instance changing object would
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
  world.active.clear();
  g_fInstanceNotFound = false;
  EXPECT_STREQ(Variable_GetObjectName(-3, 0), "<unknown_object>");
  EXPECT_TRUE(g_fInstanceNotFound);
}

TEST(VariableTargetWithoutInstances, ReadsFindNothing) {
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
