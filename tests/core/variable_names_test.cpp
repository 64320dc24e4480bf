// variable_names_test.cpp -- slot registration by scope, slot allocation for
// new names, names of ids for messages, the older name list and the local
// names read from the data image.
#include "engine/core/variable_names.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "engine/core/builtin_variables.h"
#include "engine/core/code_entry.h"
#include "engine/core/collector.h"
#include "engine/core/script.h"
#include "engine/core/script_object.h"

namespace {

// Drives the variable name tables through registration, allocation and lookup, and checks that a
// name leads to its slot and an id back to its name. Registered variables have ids of 100000 plus
// the slot, while built-ins use their plain index. The tables are process-wide globals, so each
// test begins with the fixture's settings and usually calls Code_Variable_Init before registering
// names. The last tests build a small data image by hand and read the names of local variables
// from it.
bool GetNothing(CInstance*, int, RValue*) { return false; }

// Made-up addresses with no object behind them. They serve to tell the global object from any
// other one and must not be read through.
QXObjectBase* const kGlobal = reinterpret_cast<QXObjectBase*>(0x1000);
QXObjectBase* const kInstance = reinterpret_cast<QXObjectBase*>(0x2000);

class VariableNames : public ::testing::Test {
 protected:
  // With g_nGlobalVariables at 0 no global slot counts as fixed, so new global names start at slot
  // 0. A test that wants fixed slots sets the number itself.
  void SetUp() override {
    g_pGlobal = kGlobal;
    g_subFunctionsOption = true;
    g_nGlobalVariables = 0;
  }
  // Runs even when an ASSERT has left the test early, so built-ins, hooks, scripts and the older
  // name list do not leak into the next test.
  void TearDown() override {
    g_nGlobalVariables = 0;
    FINALIZE_Variable_Main();
    Variable_ForgetNameList();
    g_pGlobal = nullptr;
    g_VariableNameHooks = VariableNameHooks{};
    Script_Free();
  }
};

// Many new names (an object read from text with a member per name): each
// fills the first empty item, holes left by names set at later slots first,
// and the array grows by half again, not a fixed step, so the additions cost
// time linear in their number.
TEST_F(VariableNames, ARunOfNewNamesFillsHolesFirstAndGrowsGeometrically) {
  // The first argument sizes the global names and the second the instance names: here no globals
  // and four instance slots.
  Code_Variable_Init(0, 4, 0);
  Code_Variable_Find_Set("a", VARIABLE_SCOPE_INSTANCE, 0);
  Code_Variable_Find_Set("d", VARIABLE_SCOPE_INSTANCE, 3);  // slots 1 and 2 stay empty
  EXPECT_EQ(Code_Variable_FindAlloc_Slot_From_Name(kInstance, "b"), 1);
  EXPECT_EQ(Code_Variable_FindAlloc_Slot_From_Name(kInstance, "c"), 2);
  // Slots 0 to 3 are taken by now, so the next name goes past "d".
  EXPECT_EQ(Code_Variable_FindAlloc_Slot_From_Name(kInstance, "e"), 4);
  int growths = 0;
  int capacity = g_VariableInstanceNames.capacity;
  for (int i = 0; i < 200000; ++i) {
    // Slots 0 to 4 hold a, b, c, d and e, so name i lands at 5 + i and the last one, k199999, at
    // 200004. ASSERT stops at the first wrong slot instead of reporting thousands.
    ASSERT_EQ(Code_Variable_FindAlloc_Slot_From_Name(kInstance, ("k" + std::to_string(i)).c_str()), 5 + i);
    if (g_VariableInstanceNames.capacity != capacity) ++growths;
    capacity = g_VariableInstanceNames.capacity;
  }
  // Growing by half from a handful of items to 200005 takes fewer than 30 steps, so 40 leaves some
  // room. A fixed step of 1000 would need about 200.
  EXPECT_LE(growths, 40);
  EXPECT_EQ(Code_Variable_Find_Slot_From_Name(kInstance, "k199999"), 200004);
}

TEST_F(VariableNames, NewInstanceNameGetsTheNextSlotOnce) {
  Code_Variable_Init(4, 836, 0);
  for (int i = 0; i < 836; ++i)
    EXPECT_EQ(Code_Variable_Find_Set(("v" + std::to_string(i)).c_str(), VARIABLE_SCOPE_INSTANCE, i), 100000 + i);
  // Slots 0 to 835 are full, so this name must extend the array. The capacity is read after that
  // growth, and asking again must find the name without growing or counting it twice.
  EXPECT_EQ(Code_Variable_FindAlloc_Slot_From_Name(kInstance, "fresh"), 836);
  int capacity = g_VariableInstanceNames.capacity;
  EXPECT_EQ(Code_Variable_FindAlloc_Slot_From_Name(kInstance, "fresh"), 836);
  EXPECT_EQ(g_VariableInstanceNames.capacity, capacity);
  EXPECT_EQ(g_VariableInstanceNames.count, 837);
  EXPECT_EQ(Code_Variable_Find_Slot_From_Name(kInstance, "v17"), 17);
  EXPECT_EQ(Code_Variable_Find_Slot_From_Local_Name("fresh"), 836);

  // On the global object (collection off) the same name gets a global slot of its own.
  EXPECT_EQ(Code_Variable_FindAlloc_Slot_From_Name(kGlobal, "fresh"), 0);
  EXPECT_EQ(Code_Variable_FindAlloc_Slot_From_Name(kGlobal, "other"), 1);
  EXPECT_EQ(Code_Variable_Find_Slot_From_Global_Name("fresh"), 0);
  // "other" was added on the global object alone, and the instance lookup does not fall back to
  // global names.
  EXPECT_EQ(Code_Variable_Find_Slot_From_Name(kInstance, "other"), -1);

  // With collection on the global object uses instance slots.
  g_fJSGarbageCollection = true;
  // The same name now answers its instance slot 836 instead of its global slot 0. "other" has no
  // instance slot yet, so the next call gives it 837.
  EXPECT_EQ(Code_Variable_Find_Slot_From_Name(kGlobal, "fresh"), 836);
  EXPECT_EQ(Code_Variable_FindAlloc_Slot_From_Name(kGlobal, "other"), 837);
  // The fixture does not reset this flag, so the test turns it off itself. The checks above use
  // EXPECT, which does not leave the function on failure.
  g_fJSGarbageCollection = false;
}

TEST_F(VariableNames, AllocationFillsEmptyItemsFirst) {
  Code_Variable_Init(0, 10, 0);
  Code_Variable_Find_Set("late", VARIABLE_SCOPE_INSTANCE, 3);  // items 0-2 stay empty
  EXPECT_EQ(Code_Variable_FindAlloc_Slot_From_Name(kInstance, "a"), 0);
  EXPECT_EQ(Code_Variable_FindAlloc_Slot_From_Name(kInstance, "b"), 1);
  EXPECT_EQ(Code_Variable_FindAlloc_Slot_From_Name(kInstance, "c"), 2);
  // Slot 3 already belongs to "late", so the fourth new name skips to 4.
  EXPECT_EQ(Code_Variable_FindAlloc_Slot_From_Name(kInstance, "d"), 4);
  EXPECT_STREQ(Variable_GetName_Scope("", VARIABLE_SCOPE_INSTANCE, 100004), "d");
}

TEST_F(VariableNames, SlotsPastTheInstanceCapacityLiveOnlyInTheMap) {
  Code_Variable_Init(0, 2, 0);
  // The id is still 100000 plus the slot, 10100000, but the array must not grow to ten million
  // items to hold one name. Its count stays 0, and both directions of lookup are still expected to
  // work.
  EXPECT_EQ(Code_Variable_Find_Set("arguments", VARIABLE_SCOPE_INSTANCE, 10000000), 100000 + 10000000);
  EXPECT_EQ(g_VariableInstanceNames.count, 0);
  EXPECT_EQ(Code_Variable_Find_Slot_From_Local_Name("arguments"), 10000000);
  EXPECT_STREQ(Variable_GetName_Scope("", VARIABLE_SCOPE_INSTANCE, 100000 + 10000000), "arguments");
}

TEST_F(VariableNames, NoSlotScopePrefersGlobalThenInstanceThenBuiltIn) {
  Variable_BuiltIn_Add("x", GetNothing, nullptr, false);
  Variable_BuiltIn_Add("score", GetNothing, nullptr, false);
  Code_Variable_Init(4, 4, 0);
  Code_Variable_Find_Set("score", VARIABLE_SCOPE_INSTANCE, 2);
  Code_Variable_Find_Set("score", VARIABLE_SCOPE_GLOBAL, 3);
  Code_Variable_Find_Set("speed", VARIABLE_SCOPE_INSTANCE, 1);
  // "score" exists in three places, and the global slot 3 wins over instance slot 2 and the
  // built-in. The slot argument 99 plays no part in this scope.
  EXPECT_EQ(Code_Variable_Find_Set("score", VARIABLE_SCOPE_NO_SLOT, 99), 100003);
  EXPECT_EQ(Code_Variable_Find_Set("speed", VARIABLE_SCOPE_NO_SLOT, 99), 100001);
  // A built-in answers its bare index, 0 for the first one added, without the 100000 base.
  EXPECT_EQ(Code_Variable_Find_Set("x", VARIABLE_SCOPE_NO_SLOT, 99), 0);
  EXPECT_EQ(Code_Variable_Find_Set("nothing", VARIABLE_SCOPE_NO_SLOT, 99), -1);
  EXPECT_EQ(Code_Variable_Find_Slot_From_Local_Name("nothing"), -1);  // nothing was registered
  // The id is worked out from the slot, 100000 + 5, yet the name is not stored, as the next lookup
  // shows.
  EXPECT_EQ(Code_Variable_Find_Set("other", -2, 5), 100005);          // other scopes register nothing
  EXPECT_EQ(Code_Variable_Find_Slot_From_Local_Name("other"), -1);
}

TEST_F(VariableNames, OverwrittenGlobalSlotGivesUpItsName) {
  Code_Variable_Init(4, 0, 0);
  Code_Variable_Find_Set("a", VARIABLE_SCOPE_GLOBAL, 1);
  Code_Variable_Find_Set("a", VARIABLE_SCOPE_GLOBAL, 3);
  // One name may hold two global slots; the lookup answers the lower one.
  EXPECT_EQ(Code_Variable_Find_Slot_From_Global_Name("a"), 1);
  // Taking slot 1 for "b" must not lose "a" altogether: its other slot, 3, becomes the answer.
  Code_Variable_Find_Set("b", VARIABLE_SCOPE_GLOBAL, 1);
  EXPECT_EQ(Code_Variable_Find_Slot_From_Global_Name("a"), 3);
  EXPECT_EQ(Code_Variable_Find_Slot_From_Global_Name("b"), 1);
  Code_Variable_Find_Set("c", VARIABLE_SCOPE_GLOBAL, 0);
  // Filling the empty slot 0 takes a name from no one, so "b" keeps slot 1.
  EXPECT_EQ(Code_Variable_Find_Slot_From_Global_Name("b"), 1);
}

TEST_F(VariableNames, GlobalSlotPastTheCapacityIsKept) {
  Code_Variable_Init(2, 0, 0);
  // Slot 40 lies far beyond the two slots made by Init, and the name must still be found both by
  // name and by id.
  EXPECT_EQ(Code_Variable_Find_Set("far", VARIABLE_SCOPE_GLOBAL, 40), 100040);
  EXPECT_EQ(Code_Variable_Find_Slot_From_Global_Name("far"), 40);
  EXPECT_STREQ(Variable_GetName_Scope("", VARIABLE_SCOPE_GLOBAL, 100040), "far");
  // The far slot does not move the starting point: with no fixed globals, the first empty slot is
  // 0.
  EXPECT_EQ(Code_Variable_FindAlloc_Slot_From_Name(kGlobal, "next"), 0);
}

// A name made at run time on the global object takes a slot past the data
// file's fixed global slots, never a fixed one the file left without a name
// (compiled code and a save address those by position).
TEST_F(VariableNames, NewGlobalNamesTakeSlotsPastTheFixedOnes) {
  struct Case {
    const char* what;
    std::vector<int> named;  // fixed slots the file names, of five
  } cases[] = {
      {"holes among the named slots and after them", {0, 3}},
      {"no slot named", {}},
      {"every slot named", {0, 1, 2, 3, 4}},
  };
  for (const Case& c : cases) {
    // Tells the allocator how many global slots are fixed. With 5 here the first run-time name
    // takes slot 5 however many of slots 0 to 4 have names.
    g_nGlobalVariables = 5;
    Code_Variable_Init(5, 2, 0);
    for (int slot : c.named) Code_Variable_Find_Set(("g" + std::to_string(slot)).c_str(), VARIABLE_SCOPE_GLOBAL, slot);
    EXPECT_EQ(Code_Variable_FindAlloc_Slot_From_Name(kGlobal, "fresh"), 5) << c.what;
    EXPECT_EQ(Code_Variable_FindAlloc_Slot_From_Name(kGlobal, "other"), 6) << c.what;
    // Asking a second time finds slot 5 again, even though "other" was added in between.
    EXPECT_EQ(Code_Variable_FindAlloc_Slot_From_Name(kGlobal, "fresh"), 5) << c.what;
    EXPECT_EQ(Code_Variable_Find_Slot_From_Global_Name("other"), 6) << c.what;
    for (int slot = 0; slot < 5; ++slot) {
      const bool named = std::find(c.named.begin(), c.named.end(), slot) != c.named.end();
      const char* name = Code_Variable_Slot_Name(kGlobal, slot);
      // An unnamed fixed slot must still answer null after the allocations; a name there would
      // mean a run-time variable had taken a position that belongs to the file.
      EXPECT_EQ(name != nullptr, named) << c.what << ", slot " << slot;
      if (named) {
        // Comparing with a std::string compares the characters, not the pointers.
        EXPECT_EQ(name, "g" + std::to_string(slot)) << c.what;
      }
    }
  }
  // Instance names still fill the first empty slot.
  Code_Variable_Find_Set("late", VARIABLE_SCOPE_INSTANCE, 1);
  // The fixed count of 5 does not hold back instance names: slot 0 is empty and is used.
  EXPECT_EQ(Code_Variable_FindAlloc_Slot_From_Name(kInstance, "early"), 0);
}

// A second Init must clear the lookup by name as well as the arrays. Otherwise "g" and "i" would
// still lead to slots that no longer carry them.
TEST_F(VariableNames, InitStartsTheNamesAfresh) {
  Code_Variable_Init(2, 2, 0);
  Code_Variable_Find_Set("g", VARIABLE_SCOPE_GLOBAL, 0);
  Code_Variable_Find_Set("i", VARIABLE_SCOPE_INSTANCE, 0);
  Code_Variable_Init(3, 3, 0);
  EXPECT_EQ(Code_Variable_Find_Slot_From_Global_Name("g"), -1);
  EXPECT_EQ(Code_Variable_Find_Slot_From_Local_Name("i"), -1);
  EXPECT_EQ(g_VariableGlobalNames.capacity, 3);
  EXPECT_EQ(g_VariableInstanceNames.count, 0);
}

TEST_F(VariableNames, NamesOfIdsByScope) {
  Variable_BuiltIn_Add("x", GetNothing, nullptr, false);
  Code_Variable_Init(2, 3, 0);
  Code_Variable_Find_Set("hp", VARIABLE_SCOPE_GLOBAL, 1);
  Code_Variable_Find_Set("dir", VARIABLE_SCOPE_INSTANCE, 2);
  struct Case {
    int scope;
    int id;
    const char* expected;
  };
  const char* unknown = "<unknown variable>";
  // Scopes -9, -11 and 100123 read the instance names just as the instance scope does, while -3
  // answers unknown even for id 100002. Global id 100000 is an empty slot and 100002 is past the
  // end of the array; both give the same text.
  for (Case c : {Case{VARIABLE_SCOPE_GLOBAL, 100001, "hp"}, {VARIABLE_SCOPE_GLOBAL, 100000, unknown},
                 {VARIABLE_SCOPE_GLOBAL, 100002, unknown}, {VARIABLE_SCOPE_INSTANCE, 100002, "dir"},
                 {-9, 100002, "dir"}, {-11, 100002, "dir"}, {100123, 100002, "dir"},
                 {VARIABLE_SCOPE_INSTANCE, 100000, unknown}, {-3, 100001, unknown}, {-3, 100002, unknown},
                 {VARIABLE_SCOPE_GLOBAL, 5, unknown}, {VARIABLE_SCOPE_LOCAL, 100000, unknown}})
    EXPECT_STREQ(Variable_GetName_Scope("f", c.scope, c.id), c.expected) << c.scope << " " << c.id;
  // This lookup takes ids below 100000 as built-in indexes before it looks at the scope. Index 7
  // is past the single built-in and gets its own message, so the two kinds of miss can be told
  // apart.
  EXPECT_STREQ(Code_Variable_Find_Name("f", VARIABLE_SCOPE_GLOBAL, 0), "x");
  EXPECT_STREQ(Code_Variable_Find_Name("f", VARIABLE_SCOPE_GLOBAL, 7), "<unknown built-in variable>");
  EXPECT_STREQ(Code_Variable_Find_Name("f", VARIABLE_SCOPE_GLOBAL, 100001), "hp");
}

TEST_F(VariableNames, OlderListAppendsNewNamesButNotBuiltIns) {
  Variable_BuiltIn_Add("x", GetNothing, nullptr, false);
  // The built-in is found first and answers its index, so VarNumb stays 0 and the list gains
  // nothing.
  EXPECT_EQ(Code_Variable_Find("x"), 0);
  EXPECT_EQ(VarNumb, 0);
  EXPECT_EQ(Code_Variable_Find("speed"), 100000);
  EXPECT_EQ(Code_Variable_Find("hp"), 100001);
  EXPECT_EQ(Code_Variable_Find("speed"), 100000);
  // Variable_FindName looks in the list alone, so "x" becomes its third entry although a built-in
  // has that name.
  EXPECT_EQ(Variable_FindName("x"), 100002);  // no built-in step
  // This variant must not add a missing name, which the unchanged count of 3 on the next line
  // confirms.
  EXPECT_EQ(Variable_FindNameNoAlloc("absent"), -1);
  EXPECT_EQ(VarNumb, 3);
  EXPECT_STREQ(Variable_GetName(100001), "hp");
  // One past the last id and one below the base both answer the unknown text instead of reading
  // outside the list.
  EXPECT_STREQ(Variable_GetName(100003), "<unknown variable>");
  EXPECT_STREQ(Variable_GetName(99999), "<unknown variable>");
  g_subFunctionsOption = false;  // the older format names every scope from this list
  // With the option on, scope -3 has no names at all; here it answers from the list.
  EXPECT_STREQ(Variable_GetName_Scope("f", -3, 100001), "hp");
}

TEST_F(VariableNames, ForgottenOlderListGivesTheFirstIdAgain) {
  EXPECT_EQ(Variable_FindName("speed"), 100000);
  EXPECT_EQ(Variable_FindName("hp"), 100001);
  // Ids follow the order of first request, so after this "hp" and "speed" trade places. An id kept
  // from before the call would now name the wrong variable.
  Variable_ForgetNameList();
  EXPECT_EQ(VarNumb, 0);
  EXPECT_EQ(Variable_FindNameNoAlloc("speed"), -1);
  EXPECT_STREQ(Variable_GetName(100000), "<unknown variable>");
  EXPECT_EQ(Variable_FindName("hp"), 100000);
  EXPECT_EQ(Variable_FindName("speed"), 100001);
  EXPECT_STREQ(Variable_GetName(100001), "speed");
}

TEST_F(VariableNames, DebuggerLookupOrder) {
  Variable_BuiltIn_Add("x", GetNothing, nullptr, false);
  Code_Variable_Init(4, 4, 0);
  Code_Variable_Find_Set("both", VARIABLE_SCOPE_INSTANCE, 1);
  Code_Variable_Find_Set("both", VARIABLE_SCOPE_GLOBAL, 2);
  Code_Variable_Find_Set("x", VARIABLE_SCOPE_GLOBAL, 3);
  // "x" is also registered at global slot 3, yet the answer is 0 and not 100003.
  EXPECT_EQ(New_Code_Variable_Find("x", eVT_Global), 0);  // built-ins first
  EXPECT_EQ(New_Code_Variable_Find("both", eVT_Instance), 100001);
  EXPECT_EQ(New_Code_Variable_Find("both", eVT_Global), 100002);
  // With any scope allowed, the instance slot 1 comes before the global slot 2. This is the
  // reverse of VARIABLE_SCOPE_NO_SLOT, which prefers the global one.
  EXPECT_EQ(New_Code_Variable_Find("both", eVT_Any), 100001);
  EXPECT_EQ(New_Code_Variable_Find("both", eVT_Local), -1);
  EXPECT_EQ(New_Code_Variable_Find("none", eVT_Any), -1);
}

// Builds a data image whose function-name tail starts at the returned offset.
struct ImageBuilder {
  std::vector<uint8_t> bytes = std::vector<uint8_t>(4, 0);  // offset 0 means no name
  // Appends the text with its terminator and returns the offset where it starts, which is what a
  // record stores.
  uint32_t Text(const char* s) {
    uint32_t at = static_cast<uint32_t>(bytes.size());
    bytes.insert(bytes.end(), s, s + strlen(s) + 1);
    return at;
  }
  // Writes the low byte first, so 0x01020304 becomes 04 03 02 01.
  void U32(uint32_t v) {
    for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<uint8_t>(v >> (8 * i)));
  }
};

class LocalNames : public VariableNames {
 protected:
  // Writes the texts first, because the records refer to them by offset, and returns where the
  // records start. The tail is a function count, then for each function its number of names, the
  // offset of its own name and pairs of slot and name offset. The second pair of the helper has
  // offset 0, so that slot has no name.
  size_t BuildTwoFunctions(ImageBuilder& b) {
    uint32_t f1 = b.Text("osl_Script_move"), a = b.Text("dx"), c = b.Text("dy");
    uint32_t f2 = b.Text("osl_Script_helper"), h = b.Text("tmp");
    size_t at = b.bytes.size();
    b.U32(2);
    b.U32(2), b.U32(f1), b.U32(0), b.U32(a), b.U32(1), b.U32(c);
    b.U32(2), b.U32(f2), b.U32(0), b.U32(h), b.U32(1), b.U32(0);
    return at;
  }
};

TEST_F(LocalNames, RecordsNameLocalSlots) {
  ImageBuilder b;
  size_t at = BuildTwoFunctions(b);
  ASSERT_TRUE(Code_Variable_Read_Local_Names(b.bytes.data(), b.bytes.size(), at));
  ASSERT_EQ(g_LocalNameRecordCount, 2);
  EXPECT_STREQ(Variable_GetName_Scope("osl_Script_move", VARIABLE_SCOPE_LOCAL, 100001), "dy");
  // Scope -12 is answered from the local names too.
  EXPECT_STREQ(Variable_GetName_Scope("osl_Script_move", -12, 100000), "dx");
  // The record has slots 0 and 1, so slot 2 is past its end; the next check asks for a slot that
  // exists but was given no name.
  EXPECT_STREQ(Variable_GetName_Scope("osl_Script_move", VARIABLE_SCOPE_LOCAL, 100002), "<unknown variable>");
  EXPECT_STREQ(Variable_GetName_Scope("osl_Script_helper", VARIABLE_SCOPE_LOCAL, 100001), "<unknown variable>");
  EXPECT_STREQ(Variable_GetName_Scope("nobody", VARIABLE_SCOPE_LOCAL, 100000), "<unknown variable>");

  // A function without its own record borrows its script's, with collection
  // on: inner_fn is a sub-function whose code lies in helper's bytecode.
  uint8_t bytecode[8] = {};
  // Makes a script whose code begins at the given offset of one shared bytecode array. Equal
  // buffers with different offsets are what mark inner_fn as lying inside helper.
  auto over = [&](const char* name, int offset) {
    auto* script = new CScript(name);
    script->m_pCode = new CCode(-1, false);
    script->m_pCode->m_pVM = new VMBuffer();
    script->m_pCode->m_pVM->m_pBuffer = bytecode;
    script->m_pCode->m_offset = offset;
    return script;
  };
  Script_Table_Begin(2);
  Script_Table_Set(0, over("helper", 0));
  Script_Table_Set(1, over("inner_fn", 4));
  // The same question is asked with collection off and on: off, the missing record means unknown;
  // on, slot 0 is named "tmp" from the record of osl_Script_helper.
  EXPECT_STREQ(Variable_GetName_Scope("inner_fn", VARIABLE_SCOPE_LOCAL, 100000), "<unknown variable>");
  g_fJSGarbageCollection = true;
  EXPECT_STREQ(Variable_GetName_Scope("inner_fn", VARIABLE_SCOPE_LOCAL, 100000), "tmp");
  g_fJSGarbageCollection = false;

  // The debugger lookup needs to know whose locals to search, and the hook supplies that name.
  // "dy" is slot 1 of the named function, while "tmp" belongs to the other function and is not
  // found.
  g_VariableNameHooks.runningFunctionName = [] { return "osl_Script_move"; };
  EXPECT_EQ(New_Code_Variable_Find("dy", eVT_Local), 100001);
  EXPECT_EQ(New_Code_Variable_Find("dy", eVT_Any), 100001);
  EXPECT_EQ(New_Code_Variable_Find("tmp", eVT_Local), -1);
}

TEST_F(LocalNames, DamagedTailNeverReadsPastTheImage) {
  ImageBuilder b;
  size_t at = BuildTwoFunctions(b);
  std::vector<uint8_t> whole = b.bytes;
  // Cut inside the second record: the first stays.
  std::vector<uint8_t> cut(whole.begin(), whole.end() - 12);
  // Each record takes 24 bytes, so dropping 12 leaves the second with its count, name and first
  // slot but no name offset. The read reports failure yet keeps the record it had finished.
  EXPECT_FALSE(Code_Variable_Read_Local_Names(cut.data(), cut.size(), at));
  EXPECT_EQ(g_LocalNameRecordCount, 1);
  EXPECT_STREQ(Variable_GetName_Scope("osl_Script_move", VARIABLE_SCOPE_LOCAL, 100000), "dx");

  // Name offsets outside the image, and a text that runs to the end, give no name.
  ImageBuilder d;
  size_t pos = d.bytes.size();
  d.U32(1);
  d.U32(2), d.U32(0xFFFFFF00u), d.U32(0), d.U32(0x7FFFFFFFu), d.U32(1);
  // The offset word itself is still to be written, so the text will start four bytes past the
  // present end.
  uint32_t last = static_cast<uint32_t>(d.bytes.size() + 4);
  d.U32(last);
  d.bytes.push_back('q');  // text at `last` has no terminator
  // Bad name offsets do not make the read fail, since the records themselves are whole. Each such
  // name is left null.
  EXPECT_TRUE(Code_Variable_Read_Local_Names(d.bytes.data(), d.bytes.size(), pos));
  // ASSERT, because the lines below index the first record and must not run without one.
  ASSERT_EQ(g_LocalNameRecordCount, 1);
  EXPECT_EQ(g_pLocalNameRecords[0].functionName, nullptr);
  EXPECT_EQ(g_pLocalNameRecords[0].names[0], nullptr);
  EXPECT_EQ(g_pLocalNameRecords[0].names[1], nullptr);

  // A count far beyond the data is refused before anything is made.
  ImageBuilder e;
  size_t p2 = e.bytes.size();
  // The image ends right after this count, so none of the claimed records is there.
  e.U32(0x40000000u);
  EXPECT_FALSE(Code_Variable_Read_Local_Names(e.bytes.data(), e.bytes.size(), p2));
  // The one record from the image before must be gone too: a refused read does not leave old names
  // in place.
  EXPECT_EQ(g_LocalNameRecordCount, 0);
  // A start position 100 bytes past the end is refused before even the count is read.
  EXPECT_FALSE(Code_Variable_Read_Local_Names(e.bytes.data(), e.bytes.size(), e.bytes.size() + 100));
}

}  // namespace
