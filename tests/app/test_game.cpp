// test_game.cpp -- the test game's link record and compiled functions.
#include "tests/app/test_game.h"

#include "engine/app/game_chunks.h"
#include "engine/core/compiled_calls.h"
#include "engine/core/error.h"
#include "engine/core/function_table.h"
#include "engine/core/script.h"
#include "engine/datafile/data_file.h"
#include "engine/datafile/link_binding.h"
#include "engine/object/object.h"
#include "engine/room/instance_commands_place.h"
#include "engine/room/layer_manager.h"

namespace test_game {

// Plays the part of a game's generated code: records that name its variables and built-ins, plus a
// table of compiled functions. Install resets this shared state, registers the built-ins and hands
// over InitLLVM; Load then fills the link record, runs both chunk passes and prepares the scripts.
// Install has to come first, because InitLLVM reads the options it stores.
LinkVariableRecord g_VAR_score = {"score", 0};
LinkVariableRecord g_VAR_plain = {"plain", -1};
LinkFunctionRecord g_FUNC_test_sum = {"test_sum", 0};
LinkFunctionRecord g_FUNC_test_raise = {"test_raise", 0};
LinkFunctionRecord g_FUNC_extra = {nullptr, 0};
int g_worldCreateRuns = 0;
const char* g_sumRunningName = nullptr;
uint32_t g_sumResultKindOnEntry = 0;

namespace {

Options g_options;

LinkVariableRecord* g_Vars[] = {&g_VAR_score, &g_VAR_plain, nullptr};
// Install points the third entry at g_FUNC_extra when a test asks for an extra name; the fourth
// stays null, so the list ends in null either way.
LinkFunctionRecord* g_Funcs[] = {&g_FUNC_test_sum, &g_FUNC_test_raise, nullptr, nullptr};

// Built-ins of the test game.
void F_TestSum(RValue& result, CInstance*, CInstance*, int argc, RValue* args) {
  g_sumRunningName = Function_RunningName();
  // Read before RValue_SetReal below overwrites the kind the caller passed in.
  g_sumResultKindOnEntry = RValue_Kind(&result);
  double sum = 0;
  for (int i = 0; i < argc; ++i) sum += QXGetReal(args, i);
  RValue_SetReal(&result, sum);
}
void F_TestRaise(RValue&, CInstance*, CInstance*, int, RValue*) { QXError("test_raise was called"); }

// Compiled functions, as the generated code writes them.
QXRValue& osl_Script_add(CInstance* self, CInstance* other, QXRValue& result, int argc, QXRValue** args) {
  QXStackTraceNode trace("osl_Script_add");
  trace.Line(3);
  QXRValue sum;
  // The index is read from the record at call time, since a load changes the records. Arguments 2
  // and 3 give 5, and none give 0.
  QXOSL_CallLegacyFunction(self, other, sum, argc, g_FUNC_test_sum.index, args);
  trace.Line(4);
  result = sum;
  return result;
}
QXRValue& osl_Script_fail(CInstance* self, CInstance* other, QXRValue& result, int, QXRValue**) {
  QXStackTraceNode trace("osl_Script_fail");
  trace.Line(7);
  QXRValue ignored;
  QXOSL_CallLegacyFunction(self, other, ignored, 0, g_FUNC_test_raise.index, nullptr);
  return result;
}
QXRValue& osl_Script_outer(CInstance* self, CInstance* other, QXRValue& result, int, QXRValue**) {
  QXStackTraceNode trace("osl_Script_outer");
  trace.Line(2);
  // script index 1 is "fail"
  return QXOSL_CallScriptFunction(self, other, result, 0, 1, nullptr);
}
void osl_Object_world_Create_0(CInstance*, CInstance*) {
  QXStackTraceNode trace("osl_Object_world_Create_0");
  ++g_worldCreateRuns;
}

// Order matters: options.rows cuts the table from its end, so 3 rows drop the world Create event,
// and script index 1 has to stay fail.
CompiledFunctionEntry g_OSLFuncs[] = {
    {"osl_Script_add", CompiledFunction(&osl_Script_add)},
    {"osl_Script_fail", CompiledFunction(&osl_Script_fail)},
    {"osl_Script_outer", CompiledFunction(&osl_Script_outer)},
    {"osl_Object_world_Create_0", CompiledFunction(&osl_Object_world_Create_0)},
};

void InitLLVM(SLLVMVars* record) {
  record->pWAD = nullptr;
  record->nWADFileLength = 0;
  record->nGlobalVariables = 1;
  record->nInstanceVariables = 1;
  record->nCompiledFunctions = g_options.rows;
  record->pVars = g_Vars;
  record->pFuncs = g_Funcs;
  record->pOSLFuncs = g_OSLFuncs;
  record->ppStackTrace = &SQXStackTrace::s_pStart;
}

}  // namespace

void Install(const Options& options) {
  // A load before this one, in the same process, changed the records and
  // the counters: each test starts from the game's own values.
  g_VAR_score = {"score", 0};
  g_VAR_plain = {"plain", -1};
  g_FUNC_test_sum = {"test_sum", 0};
  g_FUNC_test_raise = {"test_raise", 0};
  g_FUNC_extra = {nullptr, 0};
  g_worldCreateRuns = 0;
  g_sumRunningName = nullptr;
  g_sumResultKindOnEntry = 0;
  g_options = options;
  // The table holds four entries, so a larger count would let a reader run past its end: 9 becomes
  // 4, while 0 to 4 stay as given.
  if (g_options.rows > 4) g_options.rows = 4;
  g_FUNC_extra.pName = options.extraFunction;
  // Written on both paths, so an extra name from an earlier Install does not linger.
  g_Funcs[2] = options.extraFunction ? &g_FUNC_extra : nullptr;
  Function_Add("test_sum", F_TestSum, -1, false);
  Function_Add("test_raise", F_TestRaise, 0, false);
  // The loader's readers and hooks, the objects' reader and the room's
  // layer hooks, as start-up installs them.
  GameChunks_Install();
  Object_Register();
  CLayerManager::InstallRoomHooks();
  LinkRecord_Register(InitLLVM, options.identity);
  g_ErrorSettings.noErrorWindow = false;
}

bool Load(std::vector<uint8_t>& image) {
  uint8_t* linked = nullptr;
  int64_t linkedLength = 0;
  LinkRecord_Fill(&linked, &linkedLength);
  int64_t length = static_cast<int64_t>(image.size());
  bool ok = GetResolution(image.data(), length);
  // The call stands before && ok so that it runs even after GetResolution failed; PrepareGame
  // below does too, and one failure still makes the answer false.
  ok = LoadGameData(image.data(), length) && ok;
  return PrepareGame() && ok;
}

}  // namespace test_game
