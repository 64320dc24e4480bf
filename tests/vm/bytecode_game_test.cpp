// bytecode_game_test.cpp -- a game whose code entries carry bytecode,
// written by the data-file writer with the assembler and started by the real
// program start-up: its Create and Step events run in the interpreter
// through the event path, and a Step calls a script.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include <unistd.h>

#include "engine/app/app_delegate.h"
#include "engine/app/command_line.h"
#include "engine/app/startup.h"
#include "engine/app/startup_states.h"
#include "engine/core/code_entry.h"
#include "engine/core/error.h"
#include "engine/core/function_table.h"
#include "engine/core/global_variables.h"
#include "engine/core/memory_manager.h"
#include "engine/core/ref_array.h"
#include "engine/core/rvalue.h"
#include "engine/data/save_paths.h"
#include "engine/datafile/data_file.h"
#include "engine/object/event.h"
#include "engine/room/run_state.h"
#include "engine/script/js_exception.h"
#include "engine/script/js_function.h"
#include "engine/vm/vm.h"
#include "tests/app/fresh_shell.h"
#include "tests/app/shell_fakes.h"
#include "tests/support/shell_game.h"
#include "tools/datafile/assembler.h"
#include "tools/datafile/code_writer.h"
#include "tools/datafile/data_file_writer.h"
#include "tools/datafile/extn_writer.h"
#include "tools/datafile/header_writer.h"
#include "tools/datafile/object_writer.h"
#include "tools/datafile/room_writer.h"
#include "tools/datafile/script_writer.h"

namespace {

// The room's single instance carries this id, and the header gives the same number as the last
// instance id in use, so the two must change together.
constexpr int kId = 100001;

// Builds the data file in memory as bytes. The parts refer to each other by index: events name
// code entries 0 and 1, the script names entry 2, the room's instance names object 0 and the room
// order names room 0. Reordering one list means renumbering its users.
std::vector<uint8_t> BuildGame() {
  using namespace datafile;
  DataFileWriter w;
  HeaderSpec header;
  header.majorVersion = 1;
  header.width = header.height = 100;
  header.lastInstanceId = kId;
  header.roomOrder = {0};
  WriteHeaderChunk(w, header);
  // Positions matter here: entry 0 is Create, entry 1 is Step and entry 2 is the script body. In
  // bytecode, `call 100000` means script 0 and `call 500000` means extension function 0.
  std::vector<CodeEntrySpec> code(3);
  // Create: global 0 = 1; self 0 = 10; global 1 = ext_sub(10, 4), extension function 0.
  code[0] = {"osl_Object_obj_counter_Create_0",
             Assemble("push.d 1\npop.i.d global.100000\npush.d 10\npop.i.d self.100000\n"
                      "push.d 4\nconv.d.v\npush.d 10\nconv.d.v\ncall 500000 2\npop.i.v global.100001\n"),
             0, 0, 0, 0, true};
  // Step: global 0 = global 0 + scr_double(self 0) inside a with over all.
  code[1] = {"osl_Object_obj_counter_Step_0",
             Assemble("pushi -3\n"
                      "pushenv end\n"
                      "body: push.v self.100000\n"
                      "call 100000 1\n"
                      "push.v global.100000\n"
                      "add.v.v\n"
                      "pop.i.v global.100000\n"
                      "end: popenv body\n"),
             0, 0, 0, 0, true};
  // Returns its argument times two, so a Step with self 0 at 10 adds 20 to global 0.
  code[2] = {"osl_Script_scr_double", Assemble("push.v argument.0\npush.d 2\nmul.d.v\nret.v\n"), 0, 1, 0, 0, true};
  WriteCodeChunk(w, code);
  ExtnFile file;
  // Just the file name is stored, without its directory, because SetUp copies the library into the
  // game folder under this same name.
  file.fileName = std::filesystem::path(TUFFET_TEST_EXT_LIB).filename().string();
  file.functions = {{"ext_sub", 0, 12, 2, "ext_sub", {2, 2}}};
  ExtnPackage package;
  package.folder = "extensions";
  package.name = package.className = "tiny";
  package.files = {file};
  WriteExtensions(w, {package});
  WriteScriptChunk(w, {{"scr_double", 2}});
  ObjectRecord counter;
  counter.name = "obj_counter";
  // The last number of each event is its index in the code list above.
  counter.events = {{EVENT_CREATE, 0, 0}, {EVENT_STEP, STEP_NORMAL, 1}};
  WriteObjects(w, {counter}, header.version);
  RoomRecord room;
  room.name = "rm_count";
  room.width = room.height = 100;
  room.instances = {{10, 10, 0, kId}};
  WriteRoomChunk(w, {room});
  return w.Finish();
}

class BytecodeGame : public ::testing::Test {
 protected:
  testsupport::ShellGame shell_;
  void SetUp() override {
    shell_.Prepare("tuffet_bytecode_game_", "bytecode_game.ios", BuildGame());
    // A fatal failure inside Prepare returns from Prepare alone, so it has to be checked here
    // before files are copied into a folder that may not exist.
    if (HasFatalFailure()) return;
    std::filesystem::copy_file(TUFFET_TEST_EXT_LIB,
                               shell_.folder / std::filesystem::path(TUFFET_TEST_EXT_LIB).filename());
    // The launch comes after the copy so that the extension library is already beside the game
    // when start-up looks for it.
    shell_.Launch();
  }
  void TearDown() override { shell_.Quit(); }
  static void Tick() { testsupport::ShellGame::Tick(); }
  // Reads a global by variable id, by default the step counter. A value that is not a real gives
  // -1, which neither the counter (1 or more) nor the extension result (6) can be mistaken for.
  // The number is taken out before the value is freed.
  static double Global(int id = 100000) {
    RValue v;
    RValue_SetUndefined(&v);
    Variable_Global_GetVar(id, ARRAY_INDEX_NONE, &v);
    double d = RValue_Kind(&v) == VALUE_REAL ? v.val : -1;
    FREE_RValue(&v);
    return d;
  }
};

TEST_F(BytecodeGame, EventsRunTheirBytecodeThroughTheRealStartUp) {
  // The test installs none of these hooks itself, so finding them set shows that the launch wired
  // the interpreter in.
  EXPECT_EQ(g_CodeHooks.runBytecode, VM_RunCode);
  EXPECT_EQ(g_ErrorHooks.stopExec, VM_StopExec);
  // The script layer runs bytecode and finds exception handlers through the
  // interpreter; extension calls reach the extension packages.
  EXPECT_EQ(g_pfnJSRunBytecode, VM_RunScriptRef);
  EXPECT_NE(g_JSInterpreterHooks.frameTries, nullptr);
  EXPECT_NE(g_JSInterpreterHooks.resumeAt, nullptr);
  ASSERT_NE(VM_Extensions(), nullptr);
  EXPECT_TRUE(VM_Extensions()->Exists(0));
  // Bytecode pushed 4 first and 10 last. Getting 6 and not -6 shows that the value pushed last
  // arrives as the first argument.
  EXPECT_DOUBLE_EQ(Global(100001), 6.0);  // the library's ext_sub(10, 4)
  double start = Global();
  // Create leaves 1, and steps that already ran during the launch may have raised it, so the check
  // is a lower bound.
  EXPECT_GE(start, 1.0);
  // Every step adds twice the instance's 10 through the script.
  double before = Global();
  Tick();
  Tick();
  double after = Global();
  EXPECT_GT(after, before);
  // The number of steps is not fixed, but each adds 20 to the initial 1: after three steps the
  // counter is 61, and (61 - 1) % 20 is 0.
  EXPECT_EQ(static_cast<long long>(after - 1) % 20, 0) << after;
  EXPECT_EQ(std::string(VM_LastError()), "");
}

// Gives the function table index that a `call` instruction needs. A name start-up has already
// registered keeps its row; otherwise the routine is appended, which makes the last row the new
// one.
int Row(const char* name, TRoutine routine, int argc) {
  for (int i = 0; i < the_numb; ++i)
    if (strcmp(the_functions[i].Name(), name) == 0) return i;
  Function_Add(name, routine, argc, false);
  return the_numb - 1;
}

TEST_F(BytecodeGame, TryBlocksCatchThroughTheStartUpsHooks) {
  const std::string tryHook = std::to_string(Row("@@try_hook@@", F_JSTryHook, 2));
  const std::string unhook = std::to_string(Row("@@try_unhook@@", F_JSTryUnHook, 0));
  const std::string finishCatch = std::to_string(Row("@@finish_catch@@", F_JSFinishCatch, 0));
  const std::string throwIt = std::to_string(Row("@@throw@@", F_JSThrow, 1));
  // try { throw 5 } catch (e) { return e + 100 }: the catch follows the head.
  auto head = [&](int catchAt) {
    return "push.i -1\nconv.i.v\npush.i " + std::to_string(catchAt) + "\nconv.i.v\ncall " + tryHook +
           " 2\npopz.v\npush.d 5\nconv.d.v\ncall " + throwIt + " 1\npopz.v\ncall " + unhook +
           " 0\npopz.v\npush.d 0\nconv.d.v\nret.v\n";
  };
  // The catch offset is part of the code whose length it depends on. Assembling once with 0 gives
  // the length, since the operand takes the same space whatever its value; the assembler returns
  // 32-bit words, hence the 4 for a byte offset.
  int catchAt = static_cast<int>(datafile::Assemble(head(0)).size() * 4);
  std::vector<uint32_t> words =
      datafile::Assemble(head(catchAt) + "call " + finishCatch + " 0\npopz.v\npush.d 100\nadd.d.v\nret.v\n");
  // The entry is put together by hand, not loaded from a data file. The words are copied into an
  // engine allocation because the buffer is marked as owning its memory, while the vector frees
  // its own.
  CCode code(-1, false);
  code.m_pVM = new VMBuffer;
  code.m_pVM->m_size = static_cast<int32_t>(words.size() * 4);
  code.m_pVM->m_pBuffer = static_cast<uint8_t*>(MEM_ALLOC(words.size() * 4));
  memcpy(code.m_pVM->m_pBuffer, words.data(), words.size() * 4);
  code.m_pVM->m_ownsBuffer = true;
  code.m_pName = "osl_try_catch";
  RValue result;
  RValue_SetUndefined(&result);
  // Self and other may be null because this bytecode touches neither.
  VM::Exec(&code, nullptr, nullptr, &result, nullptr, 0, nullptr, 0, nullptr);
  EXPECT_EQ(std::string(VM_LastError()), "");
  ASSERT_EQ(RValue_Kind(&result), VALUE_REAL);
  // The thrown 5 lies on the stack when the catch starts, and adding 100 gives 105. Had the throw
  // been passed over, the head would have returned 0.
  EXPECT_DOUBLE_EQ(result.val, 105.0);
  EXPECT_FALSE(g_fThrownExceptionUnwinding);
}

}  // namespace
