// builtin_variables_test.cpp -- the built-in variable rows, their lookup,
// access by id on one object and the declared-global flags.
#include "engine/core/builtin_variables.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/core/error.h"
#include "engine/core/ref_array.h"
#include "engine/core/script_object.h"
#include "tests/support/script_errors.h"

namespace {

// The accessors below are plain functions with no object of their own, so they record what they
// were called with in these globals. Only g_shown is reset between tests; the others keep their
// last values, so a test must write them before relying on them.
std::string g_shown;
CInstance* g_lastSelf = nullptr;
int g_lastIndex = 0;
double g_stored = 0;

bool GetStored(CInstance* self, int index, RValue* result) {
  g_lastSelf = self;
  g_lastIndex = index;
  RValue_SetReal(result, g_stored);
  return true;
}
// Takes the number straight from val without checking the kind, so tests must pass a real.
bool SetStored(CInstance* self, int index, RValue* value) {
  g_lastSelf = self;
  g_lastIndex = index;
  g_stored = value->val;
  return true;
}
bool GetSeven(CInstance*, int, RValue* result) {
  RValue_SetReal(result, 7);
  return true;
}

// Redirects the error window into g_shown and gives each test an empty variable table, which is
// what lets the tests expect their first row at id 0.
class BuiltinVariables : public ::testing::Test {
 protected:
  void SetUp() override {
    test_errors::ClearErrorState();
    g_shown.clear();
    g_ErrorHooks.showWindow = [](const char*, const char* text) { g_shown = text; };
  }
  void TearDown() override {
    // SetUp does not clear the table, so the next test depends on this call; leftover rows would
    // shift its ids.
    FINALIZE_Variable_Main();
    g_ErrorHooks = ErrorHooks{};
  }
};

// Ids follow the order of adding, and a name must match in full and in case: neither "X" nor "xx"
// finds "x".
TEST_F(BuiltinVariables, RowsAreFoundByNameAndIndex) {
  Variable_BuiltIn_Add("x", GetStored, SetStored, true);
  Variable_BuiltIn_Add("fps", GetSeven, nullptr, false);
  EXPECT_EQ(Variable_BuiltIn_Find("x"), 0);
  EXPECT_EQ(Variable_BuiltIn_Find("fps"), 1);
  EXPECT_EQ(Variable_BuiltIn_Find("X"), -1);
  EXPECT_EQ(Variable_BuiltIn_Find("xx"), -1);
  EXPECT_EQ(Variable_BuiltIn_Find(nullptr), -1);
  EXPECT_TRUE(builtin_variables[0].settable);
  EXPECT_FALSE(builtin_variables[1].settable);
  EXPECT_STREQ(Variable_BuiltIn_Find_Name(1), "fps");
  // With two rows in use, 2 is the first free id, 499 the last place in the table and 500 just
  // past it. Each gives the placeholder text and not null, so the result can be printed directly.
  for (int bad : {-1, 2, 499, 500}) EXPECT_STREQ(Variable_BuiltIn_Find_Name(bad), "<unknown built-in variable>");
}

// The table must keep its own copy of the name. Had it stored the caller's pointer, changing the
// string afterwards would change or invalidate the row's name.
TEST_F(BuiltinVariables, NameNeedNotOutliveTheCall) {
  std::string name = "room_speed";
  Variable_BuiltIn_Add(name.c_str(), GetSeven, nullptr, false);
  name.assign("overwritten");
  EXPECT_EQ(Variable_BuiltIn_Find("room_speed"), 0);
  EXPECT_STREQ(Variable_BuiltIn_Find_Name(0), "room_speed");
}

TEST_F(BuiltinVariables, TableHoldsFiveHundredRows) {
  // Fills ids 0 to 499 exactly, without an error. The names are temporaries that die after each
  // call, which again relies on the table copying them.
  for (int i = 0; i < 500; ++i) Variable_BuiltIn_Add(("v" + std::to_string(i)).c_str(), GetSeven, nullptr, false);
  EXPECT_TRUE(g_shown.empty());
  // Row 501 is reported through the error window and dropped: the count stays at 500 and the last
  // valid row, "v499", is still found.
  Variable_BuiltIn_Add("one_too_many", GetSeven, nullptr, false);
  EXPECT_EQ(g_shown, "INTERNAL ERROR: Adding too many variables");
  EXPECT_EQ(builtin_numb, 500);
  EXPECT_EQ(Variable_BuiltIn_Find("one_too_many"), -1);
  EXPECT_EQ(Variable_BuiltIn_Find("v499"), 499);
}

TEST_F(BuiltinVariables, DirectAccessCallsTheRowAccessors) {
  Variable_BuiltIn_Add("x", GetStored, SetStored, true);
  Variable_BuiltIn_Add("fps", GetSeven, nullptr, false);
  // A made-up address is enough here, because ids 0 and 1 go to the accessors above, which record
  // or ignore the pointer but never follow it.
  auto* object = reinterpret_cast<QXObjectBase*>(0x1000);
  RValue v;
  RValue_SetReal(&v, 12.5);
  // The index reaches the accessor unchanged, even one as large as 32001: range rules belong to
  // each variable's own accessor, not to the table.
  EXPECT_TRUE(Variable_SetValue_Direct(object, 0, 32001, &v));
  EXPECT_EQ(g_stored, 12.5);
  EXPECT_EQ(g_lastIndex, 32001);
  EXPECT_EQ(g_lastSelf, reinterpret_cast<CInstance*>(object));
  RValue out;
  RValue_SetUndefined(&out);
  EXPECT_TRUE(Variable_GetValue_Direct(object, 0, ARRAY_INDEX_NONE, &out));
  EXPECT_EQ(out.val, 12.5);
  EXPECT_EQ(g_lastIndex, ARRAY_INDEX_NONE);
  EXPECT_FALSE(Variable_SetValue_Direct(object, 1, ARRAY_INDEX_NONE, &v));  // read-only
  EXPECT_TRUE(Variable_GetValue_Direct(object, 1, ARRAY_INDEX_NONE, &out));
  EXPECT_EQ(out.val, 7);
}

TEST_F(BuiltinVariables, IdsWithoutARowNeitherReadNorWrite) {
  Variable_BuiltIn_Add("x", GetStored, SetStored, true);
  // Covers both sides of each border: below zero, the first id after the single row, the table's
  // last place, and 99999, the last id before slot ids begin at 100000.
  for (int id : {-1, 1, 499, 9999, 10000, 99999}) {
    RValue out;
    // The 3 is a marker: a failed read must leave the caller's result as it was.
    RValue_SetReal(&out, 3);
    EXPECT_FALSE(Variable_GetValue_Direct(nullptr, id, ARRAY_INDEX_NONE, &out)) << id;
    EXPECT_EQ(out.val, 3) << id;
    EXPECT_FALSE(Variable_SetValue_Direct(nullptr, id, ARRAY_INDEX_NONE, &out)) << id;
  }
}

// Ids from 100000 up bypass the table and name a slot in the object, the slot being the id minus
// 100000: 100004 is slot 4. Here both kinds of object storage must behave alike.
TEST_F(BuiltinVariables, SlotIdsGoToTheObjectStorage) {
  RValue out;
  RValue_SetReal(&out, 3);
  // No storage: reads nothing, writes nothing but answers true.
  EXPECT_FALSE(Variable_GetValue_Direct(nullptr, 100004, ARRAY_INDEX_NONE, &out));
  EXPECT_EQ(out.val, 3);
  EXPECT_TRUE(Variable_SetValue_Direct(nullptr, 100004, ARRAY_INDEX_NONE, &out));

  // A flat object and a slot-map object keep slot values apart per slot.
  QXObjectBase* flat = QXObjectBase::Alloc(8, static_cast<int>(VALUE_UNSET), true);
  QXObjectBase* mapped = QXObjectBase::Alloc(0, static_cast<int>(VALUE_UNSET), false);
  for (QXObjectBase* object : {flat, mapped}) {
    RValue v;
    RValue_SetReal(&v, 41);
    EXPECT_TRUE(Variable_SetValue_Direct(object, 100004, ARRAY_INDEX_NONE, &v));
    // Reusing v also shows that slot 4 kept its own 41 and does not follow later changes to the
    // caller's value.
    RValue_SetReal(&v, 9);
    EXPECT_TRUE(Variable_SetValue_Direct(object, 100002, ARRAY_INDEX_ROW + 1, &v));  // row 1, column 1
    EXPECT_TRUE(Variable_GetValue_Direct(object, 100004, ARRAY_INDEX_NONE, &out));
    EXPECT_EQ(out.val, 41);
    EXPECT_TRUE(Variable_GetValue_Direct(object, 100002, ARRAY_INDEX_ROW + 1, &out));
    EXPECT_EQ(out.val, 9);
    // Reading a slot never written gives unset and makes no cell.
    EXPECT_TRUE(Variable_GetValue_Direct(object, 100007, ARRAY_INDEX_NONE, &out));
    EXPECT_EQ(RValue_Kind(&out), VALUE_UNSET);
    // The flat object was allocated with 8 slots, so slot 7 is its last and has a cell from the
    // start. The slot-map object has none until a write, and the read above must not have created
    // one.
    EXPECT_EQ(object->PeekSlotRef(7), object == flat ? &flat->m_yyvars[7] : nullptr);
  }
  delete flat;
  delete mapped;
}

TEST_F(BuiltinVariables, DeclaredGlobalFlags) {
  Variable_Global_Init();
  EXPECT_EQ(g_GlobalDeclaredSize, 10000);
  Variable_Global_Declare(100003);
  Variable_Global_Declare(99999);  // not a slot id: ignored
  EXPECT_TRUE(Variable_Global_Declared(100003));
  EXPECT_FALSE(Variable_Global_Declared(100004));
  EXPECT_FALSE(Variable_Global_Declared(99999));
  EXPECT_FALSE(Variable_Global_Declared(3));
  // Asking about an id past the flags answers false and does not enlarge them; the growth to 11000
  // below still starts from 10000.
  EXPECT_FALSE(Variable_Global_Declared(100000 + 20000));  // past the flags

  Variable_Global_Declare(100000 + 10000);  // just past the end: one step
  EXPECT_EQ(g_GlobalDeclaredSize, 11000);
  // Growth goes in steps of 1000: offset 25500 needs more than 25000 flags, so 11000 grows by 15
  // steps to 26000.
  Variable_Global_Declare(100000 + 25500);  // far past the end: as many steps as it takes
  EXPECT_EQ(g_GlobalDeclaredSize, 26000);
  EXPECT_TRUE(Variable_Global_Declared(100000 + 25500));
  EXPECT_TRUE(Variable_Global_Declared(100003));  // kept over growth
  // This offset lies inside the newly added flags but was never declared, so growth must add them
  // cleared.
  EXPECT_FALSE(Variable_Global_Declared(100000 + 25499));
}

TEST_F(BuiltinVariables, FinalizeEmptiesTheTable) {
  Variable_BuiltIn_Add("x", GetStored, SetStored, true);
  Variable_Global_Init();
  Variable_Global_Declare(100001);
  // TearDown finalizes again after this, so a second call on an already emptied table has to be
  // harmless.
  FINALIZE_Variable_Main();
  EXPECT_EQ(builtin_numb, 0);
  EXPECT_EQ(Variable_BuiltIn_Find("x"), -1);
  EXPECT_FALSE(Variable_Global_Declared(100001));
  // The table is usable again straight away, and ids restart at 0.
  Variable_BuiltIn_Add("y", GetSeven, nullptr, false);
  EXPECT_EQ(Variable_BuiltIn_Find("y"), 0);
}

}  // namespace
