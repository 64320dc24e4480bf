// test_game_file.cpp -- the test game's data file, chunk by chunk.
#include "tools/datafile/test_game_file.h"

#include "tools/datafile/code_writer.h"
#include "tools/datafile/data_file_writer.h"
#include "tools/datafile/function_writer.h"
#include "tools/datafile/global_scripts_writer.h"
#include "tools/datafile/header_writer.h"
#include "tools/datafile/lang_writer.h"
#include "tools/datafile/optn_writer.h"
#include "tools/datafile/tmln_writer.h"
#include "tools/datafile/script_writer.h"
#include "tools/datafile/variable_writer.h"

namespace datafile {

namespace {
// An instruction with a 4-byte operand (data type 2), the operand holding
// the distance to the next occurrence.
constexpr uint32_t kInstructionWithOperand = 0x40000000u | (2u << 16);
}  // namespace

TestGameFile BuildTestGameFile(TestGameFault fault) {
  DataFileWriter w;
  HeaderSpec header;
  header.version = 15;
  header.gameId = 4242;
  header.width = 640;
  header.height = 360;
  header.roomOrder = {0};
  WriteHeaderChunk(w, header);

  OptionsRecord options;
  options.flags = kOptInterpolate | kOptShowCursor;
  options.scale = 150;
  options.constants = {{"MAX_SHEEP", "3"}, {"VersionMajor", "2"}};
  WriteOptions(w, options);

  LanguageTables languages;
  languages.ids = {"greeting", "farewell"};
  languages.languages = {{"en", "", {"Hello", "Bye"}}, {"fr", "", {"Bonjour", "Salut"}}};
  WriteLanguages(w, languages);

  std::vector<CodeEntrySpec> code(kTestGameCodeCount);
  code[kCodeAdd] = {"osl_Script_add", {kInstructionWithOperand, 8, kInstructionWithOperand, 0}, 0, 2, 0, 0, true};
  code[kCodeFail] = {"osl_Script_fail", {kInstructionWithOperand, 0}, 0, 0, 0, 0, true};
  code[kCodeOuter] = {"osl_Script_outer", {kInstructionWithOperand, 0}, 0, 0, 0, 0, true};
  code[kCodeWorldCreate] = {"osl_Object_world_Create_0", {0}, 0, 0, 0, 0, true};
  TestGameFile file;
  file.bytecodeAt = WriteCodeChunk(w, code);

  VariableChunkSpec vars;
  vars.globals = 1;
  vars.instances = 1;
  // A first occurrence far past the end of the file leaves it at once.
  uint32_t first = fault == TestGameFault::VariableChainLeavesFile ? 0x7FFFFFF0u : file.bytecodeAt[kCodeAdd];
  vars.variables.push_back({"score", -1, 0, 2, first});
  WriteVariableChunk(w, vars);

  WriteScriptChunk(w, {{"add", kCodeAdd, true}, {"fail", kCodeFail, true}, {"", 0, false}, {"outer", kCodeOuter, true}});
  WriteGlobalScriptsChunk(w, {kCodeWorldCreate});
  WriteTimelines(w, {{false, "tl_intro", {{10, kCodeOuter}, {30, kCodeAdd}}}});
  // The call of "fail" inside "outer"; a chain of two over one position loops.
  uint32_t calls = fault == TestGameFault::FunctionChainLoops ? 2 : 1;
  WriteFunctionChunk(w, {{"fail", calls, file.bytecodeAt[kCodeOuter]}}, {{"osl_Script_add", {"a", "b"}}});
  file.bytes = w.Finish();
  return file;
}

}  // namespace datafile
