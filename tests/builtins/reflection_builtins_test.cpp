// reflection_builtins_test.cpp -- variables by name: built-in names win over
// slots, readers create no names while setters do, instance access by id
// only, existence over a target's live instances, and the listing of an
// instance's set variables in both of its storage layouts.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "engine/builtins/reflection_builtins.h"
#include "engine/core/builtin_variables.h"
#include "engine/core/collector.h"
#include "engine/core/global_variables.h"
#include "engine/core/qx_rvalue.h"
#include "engine/core/script_object.h"
#include "engine/core/variable_names.h"
#include "tests/builtins/builtin_call.h"
#include "tests/object/object_test_support.h"

using builtin_test::Num;
using builtin_test::Str;
using builtin_test::TextOf;

namespace {

// Built-in rows of the test: score (read and write), fps (read-only) and x
// (the instance's x).
double g_score = 0;
bool GetScore(CInstance*, int, RValue* v) {
  RValue_SetReal(v, g_score);
  return true;
}
bool SetScore(CInstance*, int, RValue* v) {
  g_score = v->val;
  return true;
}
bool GetFps(CInstance*, int, RValue* v) {
  RValue_SetReal(v, 60);
  return true;
}
bool GetX(CInstance* self, int, RValue* v) {
  if (!self) return false;
  RValue_SetReal(v, self->m_x);
  return true;
}
int g_setXWithoutInstance = 0;
bool SetX(CInstance* self, int, RValue* v) {
  if (!self) return ++g_setXWithoutInstance, false;
  self->m_x = static_cast<float>(v->val);
  return true;
}
void F_Answer(RValue& result, CInstance*, CInstance*, int, RValue*) { RValue_SetReal(&result, 42); }

QXRValue Call(TRoutine f, std::vector<QXRValue> args, CInstance* self = nullptr) {
  QXRValue result;
  const size_t mark = QXGetString_ScratchMark();
  f(result, self, self, static_cast<int>(args.size()), args.data());
  QXGetString_ScratchRelease(mark);
  return result;
}

bool IsTrue(const QXRValue& v) {
  EXPECT_EQ(RValue_Kind(&v), VALUE_BOOL);
  return v.val != 0;
}
bool IsUndefined(const QXRValue& v) { return RValue_Kind(&v) == VALUE_UNDEFINED; }

// Names listed by variable_instance_get_names, as a set (the order follows
// the storage).
std::vector<std::string> Names(const QXRValue& v) {
  std::vector<std::string> out;
  EXPECT_EQ(RValue_Kind(&v), VALUE_ARRAY);
  if (RValue_Kind(&v) != VALUE_ARRAY || !v.pRefArray) return out;
  if (v.pRefArray->length == 0) return out;
  const DynamicArrayOfRValue& row = v.pRefArray->pArray[0];
  for (int i = 0; i < row.length; ++i) out.push_back(TextOf(row.arr[i]));
  return out;
}

struct Reflection : object_test::Fixture {
  void SetUp() override {
    Fixture::SetUp();
    // Only this fixture's built-in variables: an earlier case may have left
    // the engine's whole table (its "lives" and "x" would be found first).
    FINALIZE_Variable_Main();
    g_subFunctionsOption = true;
    g_nGlobalVariables = 2;
    g_nInstanceVariables = 2;  // two flat cells per instance, the rest in the map
    Code_Variable_Init(2, 2, 0);
    Code_Variable_Find_Set("lives", VARIABLE_SCOPE_GLOBAL, 0);
    Code_Variable_Find_Set("answer", VARIABLE_SCOPE_GLOBAL, 1);
    Code_Variable_Find_Set("a", VARIABLE_SCOPE_INSTANCE, 0);
    Code_Variable_Find_Set("b", VARIABLE_SCOPE_INSTANCE, 1);
    Variable_BuiltIn_Add("score", GetScore, SetScore, false);
    Variable_BuiltIn_Add("fps", GetFps, nullptr, false);
    Variable_BuiltIn_Add("x", GetX, SetX, false);
    Function_Add("answer", F_Answer, 0, false);
    Variable_Global_Init();
    Variable_Global_Create();
    g_score = 0;
    AddObject(0);
    AddObject(1, 0);
    AddObject(2);
  }
  void TearDown() override {
    Fixture::TearDown();
    FreeAllObjects();
    QXObjectBase::FreeAll();
    FINALIZE_Variable_Main();
    FINALIZE_Code_Function();
    g_nGlobalVariables = 0;
    g_nInstanceVariables = 0;
    g_subFunctionsOption = false;
  }
  static void Set(CInstance* i, const char* name, QXRValue value) {
    Call(F_VariableInstanceSet, {Num(i->m_id), Str(name), value});
  }
};

TEST_F(Reflection, GlobalNamesResolveBuiltInsFirstThenGlobalSlots) {
  g_score = 12;
  EXPECT_TRUE(IsTrue(Call(F_VariableGlobalExists, {Str("score")})));
  EXPECT_EQ(Call(F_VariableGlobalGet, {Str("score")}).val, 12);
  Call(F_VariableGlobalSet, {Str("score"), Num(30)});
  EXPECT_EQ(g_score, 30);
  // A read-only built-in ignores the write and no global of its name appears.
  Call(F_VariableGlobalSet, {Str("fps"), Num(5)});
  EXPECT_EQ(Call(F_VariableGlobalGet, {Str("fps")}).val, 60);
  EXPECT_EQ(Code_Variable_Find_Slot_From_Global_Name("fps"), -1);

  // Unknown name: false and undefined, and the readers made no name.
  EXPECT_FALSE(IsTrue(Call(F_VariableGlobalExists, {Str("hp")})));
  EXPECT_TRUE(IsUndefined(Call(F_VariableGlobalGet, {Str("hp")})));
  EXPECT_EQ(Code_Variable_Find_Slot_From_Global_Name("hp"), -1);
  // The setter makes the name and its slot.
  Call(F_VariableGlobalSet, {Str("hp"), Num(3)});
  EXPECT_GE(Code_Variable_Find_Slot_From_Global_Name("hp"), 0);
  EXPECT_TRUE(IsTrue(Call(F_VariableGlobalExists, {Str("hp")})));
  EXPECT_EQ(Call(F_VariableGlobalGet, {Str("hp")}).val, 3);

  // A known global never set: absent, and read as undefined, not unset.
  EXPECT_FALSE(IsTrue(Call(F_VariableGlobalExists, {Str("lives")})));
  EXPECT_TRUE(IsUndefined(Call(F_VariableGlobalGet, {Str("lives")})));
  Call(F_VariableGlobalSet, {Str("lives"), Str("three")});
  EXPECT_EQ(TextOf(Call(F_VariableGlobalGet, {Str("lives")})), "three");
  // An unset global named like a built-in function reads as its method.
  QXRValue method = Call(F_VariableGlobalGet, {Str("answer")});
  ASSERT_EQ(RValue_Kind(&method), VALUE_OBJECT);
  EXPECT_EQ(static_cast<CScriptRef*>(method.pObj)->m_callCpp, F_Answer);
}

TEST_F(Reflection, InstanceRowThroughTheGlobalObjectReachesNoInstance) {
  // The global object is no instance: its accessor gets none, never the
  // global object taken for an instance.
  g_setXWithoutInstance = 0;
  EXPECT_TRUE(IsUndefined(Call(F_VariableGlobalGet, {Str("x")})));
  Call(F_VariableGlobalSet, {Str("x"), Num(5)});
  EXPECT_EQ(g_setXWithoutInstance, 1);
}

TEST_F(Reflection, InstanceAccessTakesOnlyInstanceIds) {
  CInstance* one = Make(0, 7, 0);
  CInstance* two = Make(2, 9, 0);
  EXPECT_EQ(Call(F_VariableInstanceGet, {Num(one->m_id), Str("x")}).val, 7);
  // Self, other, an object index and ids naming nothing are not accepted.
  for (double target : {-1.0, -2.0, 0.0, 2.0, 100500.0, -100001.0})
    EXPECT_TRUE(IsUndefined(Call(F_VariableInstanceGet, {Num(target), Str("x")}, one))) << target;
  for (double target : {-1.0, 0.0, 100500.0}) Call(F_VariableInstanceSet, {Num(target), Str("x"), Num(1)}, one);
  EXPECT_EQ(one->m_x, 7);

  Set(one, "x", Num(20));
  EXPECT_EQ(one->m_x, 20);
  Set(one, "fps", Num(5));  // read-only: nothing happens
  EXPECT_EQ(Call(F_VariableInstanceGet, {Num(one->m_id), Str("fps")}).val, 60);

  // A name never used before: its slot now exists for every instance, unset
  // on the others.
  EXPECT_EQ(Code_Variable_Find_Slot_From_Local_Name("hp"), -1);
  EXPECT_TRUE(IsUndefined(Call(F_VariableInstanceGet, {Num(one->m_id), Str("hp")})));
  EXPECT_EQ(Code_Variable_Find_Slot_From_Local_Name("hp"), -1);
  Set(one, "hp", Num(3));
  EXPECT_GE(Code_Variable_Find_Slot_From_Local_Name("hp"), 0);
  EXPECT_EQ(Call(F_VariableInstanceGet, {Num(one->m_id), Str("hp")}).val, 3);
  EXPECT_TRUE(IsUndefined(Call(F_VariableInstanceGet, {Num(two->m_id), Str("hp")})));
  EXPECT_TRUE(DoVariableInstanceExists(one, "hp"));
  EXPECT_FALSE(DoVariableInstanceExists(two, "hp"));
  EXPECT_TRUE(DoVariableInstanceExists(two, "x"));
  EXPECT_FALSE(DoVariableInstanceExists(nullptr, "x"));
  // Flat cells and map cells alike.
  Set(two, "a", Str("flat"));
  EXPECT_EQ(TextOf(Call(F_VariableInstanceGet, {Num(two->m_id), Str("a")})), "flat");
}

TEST_F(Reflection, ExistsSearchesTheTargetsLiveInstancesAndTheirDescendants) {
  CInstance* parentKind = Make(0);
  CInstance* childKind = Make(1);
  CInstance* asleep = Make(1);
  CInstance* unrelated = Make(2);
  Set(asleep, "hp", Num(1));
  asleep->m_deactivated = true;
  struct Case {
    double target;
    const char* name;
    CInstance* self;
    bool expected;
  };
  auto check = [&](const Case& c) {
    EXPECT_EQ(IsTrue(Call(F_VariableInstanceExists, {Num(c.target), Str(c.name)}, c.self)), c.expected)
        << c.target << " " << c.name;
  };
  for (const Case& c : {Case{0, "hp", nullptr, false}, Case{1, "hp", nullptr, false},
                        Case{-3, "hp", nullptr, false}, Case{0, "x", nullptr, true},
                        Case{-1, "x", nullptr, false}, Case{0, "nothing", nullptr, false},
                        Case{5, "x", nullptr, false}})
    check(c);
  Set(childKind, "hp", Num(2));
  for (const Case& c : {Case{0, "hp", nullptr, true}, Case{1, "hp", nullptr, true},
                        Case{2, "hp", nullptr, false}, Case{-3, "hp", nullptr, true},
                        Case{-1, "hp", childKind, true}, Case{-1, "hp", parentKind, false},
                        Case{-2, "hp", unrelated, false}, Case{double(childKind->m_id), "hp", nullptr, true}})
    check(c);
  childKind->m_marked = true;  // being destroyed
  check(Case{0, "hp", nullptr, false});
}

TEST_F(Reflection, GetNamesListsSetVariablesOfBothStorageLayouts) {
  CInstance* i = Make(0);
  // a and b live in the flat cells, c and d in the slot map.
  Set(i, "a", Num(1));
  Set(i, "c", Str("s"));
  Code_Variable_FindAlloc_Slot_From_Name(i, "d");
  i->GetSlotRef(Code_Variable_Find_Slot_From_Local_Name("d"));  // a map cell left unset
  Set(i, "x", Num(4));  // built-ins are never listed
  ASSERT_EQ(i->m_numVars, 2);
  ASSERT_NE(i->m_yyvarsMap, nullptr);
  std::vector<std::string> names = Names(Call(F_VariableInstanceGetNames, {Num(i->m_id)}));
  EXPECT_EQ(std::set<std::string>(names.begin(), names.end()), (std::set<std::string>{"a", "c"}));
  EXPECT_EQ(names.size(), 2u);
  EXPECT_EQ(names[0], "a");  // flat cells first

  // Nothing set, or no such instance: a new empty array.
  CInstance* empty = Make(0);
  for (double id : {double(empty->m_id), 100900.0, -1.0, 0.0}) {
    QXRValue r = Call(F_VariableInstanceGetNames, {Num(id)});
    ASSERT_EQ(RValue_Kind(&r), VALUE_ARRAY) << id;
    EXPECT_TRUE(Names(r).empty()) << id;
  }
}

TEST_F(Reflection, CallsWithTooFewArgumentsAreRefusedWithoutReadingPastThem) {
  struct Case {
    TRoutine f;
    int argc;
    const char* message;
  };
  for (const Case& k : {Case{F_VariableGlobalExists, 0, "variable_global_exists :: takes 1 arguments"},
                        Case{F_VariableGlobalGet, 0, "variable_global_get :: takes 1 arguments"},
                        Case{F_VariableGlobalSet, 1, "variable_global_set :: takes 2 arguments"},
                        Case{F_VariableInstanceExists, 1, "variable_instance_exists :: takes 2 arguments"},
                        Case{F_VariableInstanceGet, 1, "variable_instance_get :: takes 2 arguments"},
                        Case{F_VariableInstanceSet, 2, "variable_instance_set :: takes 3 arguments"},
                        Case{F_VariableInstanceGetNames, 0, "variable_instance_get_names :: takes 1 arguments"}}) {
    std::vector<QXRValue> args;
    if (k.argc > 0) args.push_back(Str("hp"));
    if (k.argc > 1) args.push_back(Str("hp"));
    QXRValue result;
    k.f(result, nullptr, nullptr, k.argc, args.empty() ? nullptr : args.data());
    EXPECT_EQ(LastError(), k.message);
  }
  EXPECT_EQ(Code_Variable_Find_Slot_From_Global_Name("hp"), -1);
  EXPECT_EQ(Code_Variable_Find_Slot_From_Local_Name("hp"), -1);
}

}  // namespace
