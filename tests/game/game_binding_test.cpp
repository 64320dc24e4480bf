// game_binding_test.cpp -- the link record's binding of compiled functions:
// a function the game defines takes its code entry's row, every other row
// runs the placeholder (and none is left on it), and the record names what
// the data file names.
#include <gtest/gtest.h>

#include <filesystem>

#include "game/link/game_link.h"
#include "generated/game_ids.h"
#include "tools/gamegen/game_tables.h"

// A script the game code defines (the climbing step): the generated link
// record refers to it weakly and must take this definition.
QXRValue& osl_Script_man_klim_state(CInstance* self, CInstance* other, QXRValue& result, int argc, QXRValue** args);

namespace {

SLLVMVars Record() {
  SLLVMVars record{};
  Game_InitLLVM(&record);
  return record;
}

TEST(GameBinding, ADefinedFunctionTakesItsRowAndTheOthersThePlaceholder) {
  SLLVMVars record = Record();
  int row = gamegen::ScriptIndex("man_klim_state");
  ASSERT_GE(row, 0);
  ASSERT_EQ(record.nCompiledFunctions, gamegen::CodeEntries().size());
  const CompiledFunctionEntry& defined = record.pOSLFuncs[row];
  EXPECT_STREQ(defined.pName, "osl_Script_man_klim_state");
  EXPECT_FALSE(Game_IsPlaceholder(defined));
  EXPECT_EQ(defined.pFunc, CompiledFunction(&osl_Script_man_klim_state));

  // Placeholders run and do nothing: a script leaves its result alone. The
  // first script row still on the placeholder, while there is one.
  const std::vector<gamegen::CodeEntry>& entries = gamegen::CodeEntries();
  for (uint32_t i = 0; i < record.nCompiledFunctions; ++i) {
    if (!entries[i].script || !Game_IsPlaceholder(record.pOSLFuncs[i])) continue;
    QXRValue result(7.0);
    record.pOSLFuncs[i].Script()(nullptr, nullptr, result, 0, nullptr);
    EXPECT_EQ(REAL_RValue_Ex(&result), 7.0) << entries[i].name;
    break;
  }
  // An object event still on the placeholder (the last one in the record),
  // while there is one: it runs and does nothing.
  int last = -1;
  for (uint32_t i = 0; i < record.nCompiledFunctions; ++i)
    if (!entries[i].script && Game_IsPlaceholder(record.pOSLFuncs[i])) last = static_cast<int>(i);
  if (last >= 0) record.pOSLFuncs[last].Event()(nullptr, nullptr);
}

// The game is complete: every script and object event has its compiled
// function. A code entry added to the tables without one, or a function
// whose name or signature no longer matches its entry, falls back to the
// placeholder and fails here.
TEST(GameBinding, NoCodeEntryIsLeftOnThePlaceholder) {
  SLLVMVars record = Record();
  const std::vector<gamegen::CodeEntry>& entries = gamegen::CodeEntries();
  ASSERT_EQ(record.nCompiledFunctions, entries.size());
  for (uint32_t i = 0; i < record.nCompiledFunctions; ++i)
    EXPECT_FALSE(Game_IsPlaceholder(record.pOSLFuncs[i])) << entries[i].name;
}

TEST(GameBinding, RecordListsEveryRowAndNameOnce) {
  SLLVMVars record = Record();
  const std::vector<gamegen::CodeEntry>& entries = gamegen::CodeEntries();
  for (uint32_t i = 0; i < record.nCompiledFunctions; ++i) {
    EXPECT_EQ(entries[i].name, record.pOSLFuncs[i].pName);
    EXPECT_NE(record.pOSLFuncs[i].pFunc, nullptr);
  }
  size_t vars = 0;
  for (LinkVariableRecord** v = record.pVars; *v; ++v) ++vars;
  EXPECT_EQ(vars, gamegen::SlotVariables().size() + gamegen::UnslottedVariables().size());
  size_t funcs = 0;
  for (LinkFunctionRecord** f = record.pFuncs; *f; ++f) EXPECT_EQ((*f)->pName, gamegen::CalledFunctions()[funcs++]);
  EXPECT_EQ(funcs, gamegen::CalledFunctions().size());
  // No copy of the data file rides in the record, but its length does: that
  // of the file built with the code.
  EXPECT_EQ(record.pWAD, nullptr);
  EXPECT_EQ(record.nWADFileLength, std::filesystem::file_size(TUFFET_GAME_FILE));
  EXPECT_EQ(record.ppStackTrace, &SQXStackTrace::s_pStart);
  // The program's start-up finds the game through its registration.
  g_pInitLLVM = nullptr;
  Game_RegisterCompiledCode();
  EXPECT_EQ(g_pInitLLVM, &Game_InitLLVM);
}

TEST(GameBinding, IndexConstantsAndRecordsTheGameCodeNamesAgreeWithTheTables) {
  using namespace game_ids;
  EXPECT_EQ(kObject_world, gamegen::ObjectIndex("world"));
  EXPECT_EQ(kObject_talkie, 26);
  EXPECT_EQ(kObject_obj_scarecrow, gamegen::ObjectIndex("obj_scarecrow"));
  EXPECT_EQ(kScript_create_obj, 88);
  EXPECT_EQ(kScript_world_create, gamegen::ScriptIndex("world_create"));
  EXPECT_EQ(kSlot_appels, 0);
  EXPECT_EQ(gamegen::SlotVariables()[kSlot_radius], "radius");
  EXPECT_EQ(kSprite_spr_circle_256, 10);
  EXPECT_EQ(kSound_snd_music_normal_89, 89);
  EXPECT_STREQ(g_VAR_radius.pName, "radius");
  // The record holds the slot as generated; once a case has loaded the game
  // the binding has made it the engine's id of that instance variable.
  EXPECT_TRUE(g_VAR_radius.id == kSlot_radius || g_VAR_radius.id == 100000 + kSlot_radius) << g_VAR_radius.id;
  EXPECT_STREQ(g_VAR_x.pName, "x");
  EXPECT_STREQ(g_FUNC_instance_create.pName, "instance_create");
}

}  // namespace
