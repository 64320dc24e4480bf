// global_variables_test.cpp -- globals by slot in the global object, unset
// globals read as built-in methods, one slot per name across the modules,
// the scope chain, and the globals block of saved games.
#include "engine/core/global_variables.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/core/builtin_variables.h"
#include "engine/core/collector.h"
#include "engine/core/error.h"
#include "engine/core/function_table.h"
#include "engine/core/ref_array.h"
#include "engine/core/script_object.h"
#include "engine/core/variable_names.h"
#include "engine/data/buffer.h"
#include "engine/data/value_serialise.h"
#include "tests/support/line_console.h"
#include "tests/support/script_errors.h"
#include "tests/support/value_helpers.h"

using namespace test_values;

namespace {

constexpr int kNone = ARRAY_INDEX_NONE;

std::string g_errorText;
int g_calls = 0;
void CountCall(RValue& result, CInstance*, CInstance*, int, RValue*) {
  ++g_calls;
  RValue_SetReal(&result, 11);
}

class GlobalVariables : public ::testing::Test {
 protected:
  void SetUp() override {
    test_errors::ClearErrorState();
    g_nGlobalVariables = 4;
    g_nInstanceVariables = 6;
    Code_Variable_Init(4, 6, 0);  // no names another suite left behind
    Variable_Global_Init();
    Variable_Global_Create();
    g_ErrorSettings.launchedFromPlayer = true;
    g_ErrorHooks.showWindow = [](const char*, const char* text) { g_errorText = text; };
    g_errorText.clear();
    g_calls = 0;
  }
  void TearDown() override {
    FreeAllObjects();
    QXObjectBase::FreeAll();
    FINALIZE_Variable_Main();
    FINALIZE_Code_Function();
    g_ErrorHooks = ErrorHooks{};
    g_ErrorSettings = ErrorSettings{};
    aborterror = false;
    g_nGlobalVariables = 0;
    g_nInstanceVariables = 0;
    g_subFunctionsOption = false;
    g_fJSGarbageCollection = false;
  }
  static double Global(int slot) {
    RValue out = Unset();
    Variable_Global_GetVar(100000 + slot, kNone, &out);
    double d = RValue_Kind(&out) == VALUE_REAL ? out.val : -999;
    FREE_RValue(&out);
    return d;
  }
  static void SetGlobal(int slot, double d) {
    RValue v = Real(d);
    Variable_Global_SetVar(100000 + slot, kNone, &v);
  }
};

TEST_F(GlobalVariables, GlobalsLiveInTheGlobalObjectBySlot) {
  ASSERT_NE(g_pGlobal, nullptr);
  EXPECT_EQ(g_pScopeHead, g_pGlobal);
  EXPECT_EQ(g_pGlobal->m_numVars, 6);  // the larger of the two counts
  EXPECT_EQ(g_pGlobal->m_yyvars, nullptr);
  EXPECT_EQ(g_pGlobal->m_generation, 3);

  RValue out = Real(-1);
  EXPECT_FALSE(Variable_Global_GetVar(100002, kNone, &out));  // unset: read, not found
  EXPECT_EQ(RValue_Kind(&out), VALUE_UNSET);
  SetGlobal(2, 8);
  EXPECT_EQ(Global(2), 8);
  RValue* cell = g_pGlobal->PeekSlotRef(2);
  ASSERT_NE(cell, nullptr);
  EXPECT_EQ(cell->flags, MEMBER_ENUMERABLE | MEMBER_CONFIGURABLE | MEMBER_WRITABLE);
  cell->flags = MEMBER_WRITABLE;  // a set slot keeps its flags
  SetGlobal(2, 9);
  EXPECT_EQ(g_pGlobal->PeekSlotRef(2)->flags, MEMBER_WRITABLE);
  EXPECT_EQ(Global(2), 9);

  // Element writes and reads.
  RValue v = Real(4);
  Variable_Global_SetVar(100003, 2 * ARRAY_INDEX_ROW + 1, &v);
  EXPECT_TRUE(Variable_Global_GetVar(100003, 2 * ARRAY_INDEX_ROW + 1, &out));
  EXPECT_EQ(out.val, 4);
  // Built-in ids are not globals.
  EXPECT_FALSE(Variable_Global_GetVar(5, kNone, &out));
}

TEST_F(GlobalVariables, AUnsetGlobalNamedLikeABuiltinReadsAsAMethod) {
  g_subFunctionsOption = true;
  Function_Add("game_restart_now", CountCall, 0, false);
  Code_Variable_Init(4, 6, 0);
  Code_Variable_Find_Set("game_restart_now", VARIABLE_SCOPE_GLOBAL, 1);
  Code_Variable_Find_Set("lives", VARIABLE_SCOPE_GLOBAL, 0);

  RValue method = Unset();
  ASSERT_TRUE(Variable_Global_GetVar(100001, kNone, &method));
  ASSERT_TRUE(ScriptObject_IsCallableValue(&method));
  RValue result = Unset();
  EXPECT_EQ(g_pfnCallRValue(g_pGlobal, &result, &method, 0, nullptr), 0);
  EXPECT_EQ(g_calls, 1);
  EXPECT_EQ(result.val, 11);

  // A name that is no built-in stays unset; a set value hides the method.
  RValue out = Unset();
  EXPECT_FALSE(Variable_Global_GetVar(100000, kNone, &out));
  SetGlobal(1, 3);
  EXPECT_EQ(Global(1), 3);
}

TEST_F(GlobalVariables, ANameHasOneSlotForCodeObjectsAndNameLookups) {
  // Compiled games give a name the same slot as a global and as an instance
  // variable; with collection on the global object uses instance slots.
  Code_Variable_Init(6, 6, 0);
  Code_Variable_Find_Set("score", VARIABLE_SCOPE_GLOBAL, 3);
  Code_Variable_Find_Set("score", VARIABLE_SCOPE_INSTANCE, 3);
  for (bool collected : {false, true}) {
    g_fJSGarbageCollection = collected;
    SetGlobal(3, collected ? 20 : 10);
    RValue* byName = g_pGlobal->FindValue("score");
    ASSERT_NE(byName, nullptr) << collected;
    EXPECT_EQ(byName, g_pGlobal->PeekSlotRef(3)) << collected;
    EXPECT_EQ(byName->val, collected ? 20 : 10);
    EXPECT_TRUE(g_pGlobal->HasValue("score"));
  }
  // A new name made on an object gets a slot the table knows by name.
  QXObjectBase* object = QXObjectBase::Alloc(0, static_cast<int>(VALUE_UNSET), false);
  object->Add("speed", 2.5, 7);
  int slot = Code_Variable_Find_Slot_From_Name(object, "speed");
  ASSERT_GE(slot, 0);
  EXPECT_EQ(object->PeekSlotRef(slot)->val, 2.5);
  RValue out = Unset();
  EXPECT_TRUE(Variable_GetValue_Direct(object, 100000 + slot, kNone, &out));
  EXPECT_EQ(out.val, 2.5);
}

class ScopeChain : public GlobalVariables {
 protected:
  void SetUp() override {
    GlobalVariables::SetUp();
    inner = QXObjectBase::Alloc(0, static_cast<int>(VALUE_UNSET), false);
    outer = QXObjectBase::Alloc(0, static_cast<int>(VALUE_UNSET), false);
    inner->m_pScope = outer;
    outer->m_pScope = g_pGlobal;
    g_pScopeHead = inner;
  }
  static void Put(QXObjectBase* o, int slot, double d, uint32_t flags) {
    RValue* c = o->GetSlotRef(slot);
    RValue_SetReal(c, d);
    c->flags = flags;
  }
  QXObjectBase* inner = nullptr;
  QXObjectBase* outer = nullptr;
};

TEST_F(ScopeChain, TheInnermostScopeHoldingASlotDecides) {
  Put(outer, 5, 50, 7);
  Put(g_pGlobal, 5, 500, 7);
  RValue out = Real(0);
  EXPECT_TRUE(Variable_Scope_GetVar(100005, kNone, &out));
  EXPECT_EQ(out.val, 50);
  RValue v = Real(51);
  Variable_Scope_SetVar(100005, kNone, &v);  // to the holder
  EXPECT_EQ(outer->PeekSlotRef(5)->val, 51);
  EXPECT_EQ(inner->PeekSlotRef(5), nullptr);
  v = Real(6);
  Variable_Scope_SetVar(100006, kNone, &v);  // held by none: the innermost
  ASSERT_NE(inner->PeekSlotRef(6), nullptr);
  EXPECT_EQ(inner->PeekSlotRef(6)->val, 6);
  EXPECT_EQ(inner->PeekSlotRef(6)->flags, 7u);
  EXPECT_FALSE(Variable_Scope_GetVar(100009, kNone, &out));
  EXPECT_EQ(RValue_Kind(&out), VALUE_UNSET);
}

TEST_F(ScopeChain, DeleteNeedsTheConfigurableFlag) {
  Put(outer, 5, 50, MEMBER_ENUMERABLE | MEMBER_WRITABLE);
  Put(inner, 6, 60, 7);
  EXPECT_FALSE(Variable_Scope_DeleteVar(100005, kNone));
  EXPECT_EQ(outer->PeekSlotRef(5)->val, 50);
  EXPECT_TRUE(Variable_Scope_DeleteVar(100006, kNone));
  EXPECT_EQ(RValue_Kind(inner->PeekSlotRef(6)), VALUE_UNSET);
  EXPECT_TRUE(Variable_Scope_DeleteVar(100008, kNone));  // held by none
}

TEST_F(ScopeChain, AccessorSlotsGoThroughTheirGetterAndSetter) {
  static QXObjectBase* s_accessor;
  static double s_written;
  s_accessor = QXObjectBase::Alloc(0, static_cast<int>(VALUE_UNSET), false);
  s_accessor->m_kind = OBJECT_KIND_ACCESSOR;
  RValue* c = outer->GetSlotRef(4);
  c->pObj = s_accessor;
  c->kind = VALUE_OBJECT;
  c->flags = 7;
  g_AccessorHooks.get = [](QXObjectBase*, RValue* accessor, RValue* result) {
    EXPECT_EQ(accessor->pObj, s_accessor);
    RValue_SetReal(result, 77);
  };
  g_AccessorHooks.set = [](QXObjectBase*, RValue* value, RValue*) { s_written = value->val; };
  RValue out = Unset();
  EXPECT_TRUE(Variable_Scope_GetVar(100004, kNone, &out));
  EXPECT_EQ(out.val, 77);
  RValue v = Real(12);
  Variable_Scope_SetVar(100004, kNone, &v);
  EXPECT_EQ(s_written, 12);
  EXPECT_EQ(outer->PeekSlotRef(4)->pObj, s_accessor);  // the accessor stays
  g_AccessorHooks = AccessorHooks{};
}

TEST_F(ScopeChain, ALoopingChainEnds) {
  outer->m_pScope = inner;
  RValue out = Unset();
  EXPECT_FALSE(Variable_Scope_GetVar(100009, kNone, &out));
  EXPECT_TRUE(Variable_Scope_DeleteVar(100009, kNone));
}

// ---- saved games ----

class SavedGlobals : public GlobalVariables {
 protected:
  void SetUp() override {
    GlobalVariables::SetUp();
    SetGlobal(0, 1.5);
    RValue text = Unset();
    QXCreateString(&text, "hello");
    Variable_Global_SetVar(100001, kNone, &text);
    FREE_RValue(&text);
    RValue v = Real(7);
    Variable_Global_SetVar(100002, ARRAY_INDEX_ROW + 2, &v);  // an array in slot 2
    Variable_Global_Declare(100001);
    Variable_Global_Declare(100003);
    previousConsole = dbg_csol;
    dbg_csol = &console;
  }
  void TearDown() override {
    dbg_csol = previousConsole;
    GlobalVariables::TearDown();
  }
  std::vector<uint8_t> Save() {
    IBuffer buffer;
    Variable_Global_Serialise(&buffer);
    return std::vector<uint8_t>(buffer.m_pData, buffer.m_pData + buffer.m_UsedSize);
  }
  static bool Load(std::vector<uint8_t> bytes) {
    IBuffer buffer(bytes.data(), static_cast<int>(bytes.size()), buffer_fixed, 1, false);
    return Variable_Global_DeSerialise(&buffer);
  }
  static void Scramble() {
    SetGlobal(0, -1);
    SetGlobal(1, -2);
    SetGlobal(3, -4);
    Variable_Global_Init();
    Variable_Global_Declare(100002);
  }
  static void ExpectScrambled() {
    EXPECT_EQ(Global(0), -1);
    EXPECT_EQ(Global(1), -2);
    EXPECT_EQ(Global(3), -4);
    EXPECT_EQ(g_GlobalDeclaredSize, 10000);
    EXPECT_TRUE(Variable_Global_Declared(100002));
    EXPECT_FALSE(Variable_Global_Declared(100001));
  }
  LineConsole console;
  tagIConsole* previousConsole = nullptr;
};

TEST_F(SavedGlobals, RoundTripRestoresValuesAndDeclaredFlags) {
  std::vector<uint8_t> bytes = Save();
  Scramble();
  ASSERT_TRUE(Load(bytes));
  EXPECT_EQ(Global(0), 1.5);
  RValue out = Unset();
  ASSERT_TRUE(Variable_Global_GetVar(100001, kNone, &out));
  ASSERT_EQ(RValue_Kind(&out), VALUE_STRING);
  EXPECT_STREQ(out.pRefString->m_thing, "hello");
  FREE_RValue(&out);
  ASSERT_TRUE(Variable_Global_GetVar(100002, ARRAY_INDEX_ROW + 2, &out));
  EXPECT_EQ(out.val, 7);
  EXPECT_EQ(RValue_Kind(g_pGlobal->PeekSlotRef(3)), VALUE_UNSET);  // unset is saved as unset
  EXPECT_EQ(g_GlobalDeclaredSize, 10000);
  EXPECT_TRUE(Variable_Global_Declared(100001));
  EXPECT_TRUE(Variable_Global_Declared(100003));
  EXPECT_FALSE(Variable_Global_Declared(100002));
}

// Another global count is a fatal script error (which ends a game launched
// from the player, as here, and returns); the slots are never misread.
TEST_F(SavedGlobals, AnotherGlobalCountRaisesTheFatalErrorAndChangesNothing) {
  std::vector<uint8_t> bytes = Save();
  Scramble();
  g_nGlobalVariables = 5;
  EXPECT_FALSE(Load(bytes));
  EXPECT_NE(g_errorText.find("FATAL ERROR in"), std::string::npos) << g_errorText;
  EXPECT_NE(g_errorText.find("Save game format has changed"), std::string::npos) << g_errorText;
  EXPECT_TRUE(aborterror);
  EXPECT_TRUE(Code_Error_Occured);
  g_nGlobalVariables = 4;
  ExpectScrambled();
}

// A struct (or method, or accessor) is written as its kind alone: it comes
// back undefined, never as an object without its record, and the save says
// which global it did not keep.
TEST_F(SavedGlobals, ValuesTheFormCannotHoldLoadAsUndefinedAndAreNamed) {
  QXObjectBase* plain = QXObjectBase::Alloc(2, static_cast<int>(VALUE_UNSET), false);
  RValue object = Unset();
  object.kind = VALUE_OBJECT;
  object.pObj = plain;
  Variable_Global_SetVar(100003, kNone, &object);
  Variable_Global_SetVar(100002, ARRAY_INDEX_ROW + 1, &object);  // a cell of the array in slot 2
  console.lines.clear();
  std::vector<uint8_t> bytes = Save();
  EXPECT_EQ(console.Count("game_save: global."), 2);
  EXPECT_EQ(console.Count("game_save: global.<unknown variable> is not kept whole: it holds a struct, "
                          "which loads as undefined"),
            2);
  ASSERT_TRUE(Load(bytes));
  EXPECT_EQ(RValue_Kind(g_pGlobal->PeekSlotRef(3)), VALUE_UNDEFINED);
  RValue out = Unset();
  ASSERT_TRUE(Variable_Global_GetVar(100002, ARRAY_INDEX_ROW + 1, &out));
  EXPECT_EQ(RValue_Kind(&out), VALUE_UNDEFINED);
  FREE_RValue(&out);
  ASSERT_TRUE(Variable_Global_GetVar(100002, ARRAY_INDEX_ROW + 2, &out));
  EXPECT_EQ(out.val, 7);  // the rest of the array is kept
}

// A fixed buffer that counts the items written into it, refused ones too.
class CountingBuffer : public IBuffer {
 public:
  CountingBuffer(int size) : IBuffer(size, buffer_fixed, 1) {}
  using IBuffer::Write;
  int Write(eBuffer_Type type, RValue* value) override {
    ++writes;
    return IBuffer::Write(type, value);
  }
  long writes = 0;
};

// Twenty-four levels of an array whose two cells are the level below stand
// for 2^24 cells in a few dozen blocks. A buffer without room for them stops
// taking the walk at its end, and the save says which global is cut.
TEST_F(SavedGlobals, SharedArraysPastTheBuffersRoomStopBeingWritten) {
  RValue below = Real(1);
  for (int level = 0; level < 24; ++level) {
    RValue above = Unset();
    RValue* cells = CreateArrayRow(&above, 2);
    ASSERT_NE(cells, nullptr);
    COPY_RValue(&cells[0], &below);
    COPY_RValue(&cells[1], &below);
    FREE_RValue(&below);
    below = above;
  }
  Variable_Global_SetVar(100003, kNone, &below);
  FREE_RValue(&below);
  console.lines.clear();
  CountingBuffer buffer(4096);
  Variable_Global_Serialise(&buffer);
  EXPECT_LT(buffer.writes, 20000);  // walked whole: about 2^26
  EXPECT_EQ(console.Count("game_save: global.<unknown variable> is not kept whole: it holds more than the buffer has "
                          "room for, which is cut there"),
            1);
}

TEST_F(SavedGlobals, DamagedBlocksAreRefusedWithNothingHalfLoaded) {
  std::vector<uint8_t> saved = Save();
  // The flag count is the s32 right before the 10,000 flags of 4 bytes each.
  size_t flagCountAt = saved.size() - 4 * 10000 - 4;
  auto withFlagCount = [&](int32_t n) {
    std::vector<uint8_t> b = saved;
    memcpy(&b[flagCountAt], &n, 4);
    return b;
  };
  struct Case {
    const char* what;
    std::vector<uint8_t> bytes;
  } cases[] = {
      {"flag count far past the stream", withFlagCount(0x7FFFFFFF)},
      {"flag count one past the stream", withFlagCount(10001)},
      {"negative flag count", withFlagCount(-5)},
      {"cut inside the values", std::vector<uint8_t>(saved.begin(), saved.begin() + 30)},
      {"cut before the flag count", std::vector<uint8_t>(saved.begin(), saved.begin() + flagCountAt)},
      {"cut inside the flags", std::vector<uint8_t>(saved.begin(), saved.end() - 8)},
      {"empty", {}},
  };
  for (const Case& c : cases) {
    Scramble();
    aborterror = false;
    EXPECT_FALSE(Load(c.bytes)) << c.what;
    ExpectScrambled();
  }
  // The same cuts in a buffer whose allocation still holds the whole block:
  // the read ends at the used size, not at the bytes behind it.
  std::vector<uint8_t> whole = saved;
  for (size_t cut : {size_t{30}, flagCountAt, flagCountAt + 2, saved.size() - 8, saved.size() - 1}) {
    Scramble();
    aborterror = false;
    IBuffer buffer(whole.data(), static_cast<int>(whole.size()), buffer_fixed, 1, false);
    buffer.m_UsedSize = static_cast<int32_t>(cut);
    EXPECT_FALSE(Variable_Global_DeSerialise(&buffer)) << cut;
    EXPECT_EQ(buffer.m_Cursor, 0) << cut;
    ExpectScrambled();
  }
  // A smaller honest flag count is taken as it stands.
  std::vector<uint8_t> shorter = withFlagCount(2);
  shorter.resize(flagCountAt + 4 + 8);
  Scramble();
  ASSERT_TRUE(Load(shorter));
  EXPECT_EQ(g_GlobalDeclaredSize, 2);
  EXPECT_TRUE(Variable_Global_Declared(100001));
  EXPECT_FALSE(Variable_Global_Declared(100003));
  Variable_Global_Declare(100003);  // grows again from the smaller array
  EXPECT_TRUE(Variable_Global_Declared(100003));
}

}  // namespace
