// bytecode_game.cpp -- the bytecode game: its code in interpreter mnemonics
// with named variables (@name), calls (&name) and texts ("text"), turned
// into words and linked through the occurrence chains of the variable and
// function chunks.
#include "tools/datafile/bytecode_game.h"

#include <map>
#include <regex>
#include <stdexcept>
#include <string>
#include <utility>

#include "engine/object/event.h"
#include "tools/datafile/assembler.h"
#include "tools/datafile/code_writer.h"
#include "tools/datafile/data_file_writer.h"
#include "tools/datafile/function_writer.h"
#include "tools/datafile/global_scripts_writer.h"
#include "tools/datafile/header_writer.h"
#include "tools/datafile/object_writer.h"
#include "tools/datafile/room_writer.h"
#include "tools/datafile/script_writer.h"
#include "tools/datafile/variable_writer.h"

namespace datafile {

namespace {

constexpr int32_t kInstance = kBytecodeInstance, kGlobal = kBytecodeGlobal, kBuiltIn = kBytecodeBuiltIn;
// A named variable or call stands in the words as this plus its number
// until its occurrence chain is written.
constexpr uint32_t kNamed = 0x0E000000;

// The bytecode game's own slots: globals, then instance variables, then
// built-ins.
const BytecodeVariable kVariables[] = {
    {"score", kGlobal, 0},     {"steps", kGlobal, 1},      {"appels", kGlobal, 2}, {"rooms", kGlobal, 3},
    {"drawn", kGlobal, 4},     {"radius", kInstance, 0},   {"count", kInstance, 1}, {"x", kBuiltIn, kBuiltIn},
    {"room", kBuiltIn, kBuiltIn}, {"id", kBuiltIn, kBuiltIn},
};
constexpr uint32_t kGlobals = 5, kInstances = 2;

const char* const kFunctions[] = {
    "show_debug_message", "string",       "room_get_name", "variable_global_get", "variable_instance_get",
    "room_goto_next",     "instance_number", "game_end",   "scr_grow",            "scr_say",
    "scr_tally",
};

// Scripts take their arguments as argument.0, argument.1; a call pushes its
// last argument first. scr_say(text, value) prints "game: " + text +
// string(value), so the game's lines stand out among the engine's.
const BytecodeEntry kEntries[] = {
    {"osl_Script_scr_grow", 1, R"(
      push.v argument.0
      push.d 2
      mul.d.v
      push.d 1
      add.d.v
      ret.v
    )"},
    {"osl_Script_scr_say", 2, R"(
      push.s "game: "
      conv.s.v
      push.v argument.0
      add.v.v
      push.v argument.1
      call &string 1
      add.v.v
      call &show_debug_message 1
      popz.v
      push.d 0
      conv.d.v
      ret.v
    )"},
    // global.score += scr_grow(global.steps); return global.score
    {"osl_Script_scr_tally", 0, R"(
      push.v global.@score
      push.v global.@steps
      call &scr_grow 1
      add.v.v
      pop.i.v global.@score
      push.v global.@score
      ret.v
    )"},
    {"osl_Object_obj_controller_Create_0", 0, R"(
      push.d 0
      pop.i.d global.@score
      push.d 0
      pop.i.d global.@steps
      push.d 7
      pop.i.d global.@appels
      push.d 1
      pop.i.d global.@rooms
      push.d 0
      pop.i.d global.@drawn
      push.d 3
      pop.i.d self.@radius
      push.v self.@room
      call &room_get_name 1
      push.s "create in "
      conv.s.v
      call &scr_say 2
      popz.v
      push.s "appels"
      conv.s.v
      call &variable_global_get 1
      push.s "appels by name "
      conv.s.v
      call &scr_say 2
      popz.v
      push.s "radius"
      conv.s.v
      push.v self.@id
      call &variable_instance_get 2
      push.s "radius by name "
      conv.s.v
      call &scr_say 2
      popz.v
      push.v self.@x
      push.s "x "
      conv.s.v
      call &scr_say 2
      popz.v
    )"},
    // Three steps, then the tally and the next room.
    {"osl_Object_obj_controller_Step_0", 0, R"(
      push.v global.@steps
      push.d 1
      add.d.v
      pop.i.v global.@steps
      push.v self.@radius
      call &scr_grow 1
      pop.i.v self.@radius
      push.v global.@steps
      push.s "step "
      conv.s.v
      call &scr_say 2
      popz.v
      push.v self.@radius
      push.s "radius "
      conv.s.v
      call &scr_say 2
      popz.v
      push.v global.@steps
      push.d 3
      set.d.v eq
      bf done
      call &scr_tally 0
      push.s "tally "
      conv.s.v
      call &scr_say 2
      popz.v
      call &room_goto_next 0
      popz.v
      done:
    )"},
    {"osl_Object_obj_controller_Draw_0", 0, R"(
      push.v global.@drawn
      push.d 1
      add.d.v
      pop.i.v global.@drawn
      push.v global.@drawn
      push.s "draw "
      conv.s.v
      call &scr_say 2
      popz.v
    )"},
    {"osl_Object_obj_finisher_Create_0", 0, R"(
      push.v global.@rooms
      push.d 1
      add.d.v
      pop.i.v global.@rooms
      push.v self.@room
      call &room_get_name 1
      push.s "arrived in "
      conv.s.v
      call &scr_say 2
      popz.v
      push.v global.@rooms
      push.s "rooms "
      conv.s.v
      call &scr_say 2
      popz.v
      push.d 0
      conv.d.v
      call &instance_number 1
      pop.i.v self.@count
      push.v self.@count
      push.s "controllers left "
      conv.s.v
      call &scr_say 2
      popz.v
    )"},
    {"osl_Object_obj_finisher_Step_0", 0, R"(
      push.v global.@score
      push.s "score "
      conv.s.v
      call &scr_say 2
      popz.v
      push.v global.@drawn
      push.s "drawn "
      conv.s.v
      call &scr_say 2
      popz.v
      call &game_end 0
      popz.v
    )"},
};
enum : uint32_t { kScrGrow, kScrSay, kScrTally, kControllerCreate, kControllerStep, kControllerDraw, kFinisherCreate,
                  kFinisherStep };

uint32_t VariableIndex(const BytecodeGameSpec& spec, const std::string& name) {
  for (size_t i = 0; i < spec.variables.size(); ++i)
    if (name == spec.variables[i].name) return static_cast<uint32_t>(i);
  throw std::invalid_argument("bytecode game: no " + name);
}
uint32_t FunctionIndex(const BytecodeGameSpec& spec, const std::string& name) {
  for (size_t i = 0; i < spec.functions.size(); ++i)
    if (name == spec.functions[i]) return static_cast<uint32_t>(i);
  throw std::invalid_argument("bytecode game: no function " + name);
}

// Texts become string table entries, names their stand-in numbers.
std::string Resolve(DataFileWriter& w, const BytecodeGameSpec& spec, const std::string& source) {
  std::string out;
  // A call names a function, a script or an engine form ("&@@NewArray@@").
  std::regex token(R"re("([^"]*)"|@(\w+)|&(@@\w+@@|\w+))re");
  auto last = source.cbegin();
  for (std::sregex_iterator it(source.begin(), source.end(), token), end; it != end; ++it) {
    const std::smatch& m = *it;
    out.append(last, m[0].first);
    if (m[1].matched) out += std::to_string(w.StringIndex(m[1].str()));
    else if (m[2].matched) out += std::to_string(kNamed + VariableIndex(spec, m[2].str()));
    else out += std::to_string(kNamed + FunctionIndex(spec, m[3].str()));
    last = m[0].second;
  }
  out.append(last, source.cend());
  return out;
}

struct Occurrence {
  uint32_t entry, offset;  // the instruction, in bytes from its entry's start
};

// Walks the instructions, noting where each stand-in stands.
void FindNamed(const std::vector<uint32_t>& words, uint32_t entry, std::map<uint32_t, std::vector<Occurrence>>& vars,
               std::map<uint32_t, std::vector<Occurrence>>& calls) {
  for (size_t i = 0; i < words.size();) {
    uint32_t w = words[i];
    uint32_t op = (w >> 24) & 0x1F, type = (w >> 16) & 0xF;
    bool operand = (w & 0x40000000u) != 0;
    size_t size = 1 + (operand ? (type == 0 || type == 3 ? 2 : (type <= 7 ? 1 : 0)) : 0);
    if (operand && size == 2 && i + 1 < words.size()) {
      uint32_t v = words[i + 1];
      bool variable = (op <= 3 && type == 5) || (op == 5 && type != 15);
      if (variable && (v & 0x0FFFFFFF) >= kNamed) vars[(v & 0x0FFFFFFF) - kNamed].push_back({entry, uint32_t(i * 4)});
      if (op == 25 && type == 2 && v >= kNamed) calls[v - kNamed].push_back({entry, uint32_t(i * 4)});
    }
    i += size;
  }
}

// Chains one name's occurrences: each operand holds the distance to the
// next (the variable form keeps its top four bits); answers the first.
uint32_t Chain(DataFileWriter& w, const std::vector<std::vector<uint32_t>>& words, const std::vector<uint32_t>& at,
               const std::vector<Occurrence>& list, bool variable) {
  for (size_t n = 0; n < list.size(); ++n) {
    uint32_t here = at[list[n].entry] + list[n].offset;
    uint32_t next = n + 1 < list.size() ? at[list[n + 1].entry] + list[n + 1].offset : here;
    uint32_t distance = next - here;
    uint32_t old = words[list[n].entry][list[n].offset / 4 + 1];
    w.Patch32(here + 4, variable ? (old & 0xF0000000u) | (distance & 0x0FFFFFFFu) : distance);
  }
  return at[list.front().entry] + list.front().offset;
}

}  // namespace

std::vector<uint8_t> BuildBytecodeGame(const BytecodeGameSpec& spec) {
  DataFileWriter w;
  WriteHeaderChunk(w, spec.header);
  if (spec.options) WriteOptions(w, *spec.options);

  std::vector<CodeEntrySpec> code;
  std::vector<std::vector<uint32_t>> words;
  std::map<uint32_t, std::vector<Occurrence>> vars, calls;
  for (const BytecodeEntry& e : spec.entries) {
    std::string error;
    words.push_back(Assemble(Resolve(w, spec, e.source), &error));
    if (!error.empty()) throw std::invalid_argument(std::string("bytecode game: ") + e.name + ": " + error);
    FindNamed(words.back(), static_cast<uint32_t>(code.size()), vars, calls);
    code.push_back({e.name, words.back(), 0, e.arguments, 0, 0, true});
  }
  std::vector<uint32_t> at = WriteCodeChunk(w, code);

  VariableChunkSpec variables;
  variables.globals = spec.globals;
  variables.instances = spec.instances;
  for (uint32_t i = 0; i < spec.variables.size(); ++i) {
    const BytecodeVariable& v = spec.variables[i];
    const std::vector<Occurrence>& list = vars[i];
    uint32_t first = list.empty() ? 0 : Chain(w, words, at, list, true);
    variables.variables.push_back({v.name, v.kind, v.slot, static_cast<uint32_t>(list.size()), first});
  }
  WriteVariableChunk(w, variables);
  // The function chunk finds the scripts it names in the script table.
  WriteScriptChunk(w, spec.scripts);
  if (!spec.globalScripts.empty()) WriteGlobalScriptsChunk(w, spec.globalScripts);
  std::vector<FunctionRefSpec> functions;
  for (uint32_t i = 0; i < spec.functions.size(); ++i) {
    const std::vector<Occurrence>& list = calls[i];
    if (list.empty()) throw std::invalid_argument(std::string("bytecode game: nothing calls ") + spec.functions[i]);
    functions.push_back({spec.functions[i], static_cast<uint32_t>(list.size()), Chain(w, words, at, list, false)});
  }
  WriteFunctionChunk(w, functions);
  WriteObjects(w, spec.objects, spec.header.version);
  WriteRoomChunk(w, spec.rooms);
  if (!spec.extensions.empty()) WriteExtensions(w, spec.extensions);
  return w.Finish();
}

HeaderSpec SmallGameHeader(uint32_t gameId, const char* projectName, uint32_t lastInstanceId,
                           std::vector<uint32_t> roomOrder) {
  HeaderSpec header;
  header.majorVersion = 1;  // rooms without layers
  header.gameId = gameId;
  header.projectName = projectName;
  header.width = header.height = 64;
  header.lastInstanceId = lastInstanceId;
  header.roomOrder = std::move(roomOrder);
  return header;
}

RoomRecord SmallGameRoom(const char* name) {
  RoomRecord room;
  room.name = name;
  room.width = room.height = 64;
  room.instances = {{16, 24, 0, 100001}};
  return room;
}

std::vector<uint8_t> BuildBytecodeGame() {
  BytecodeGameSpec spec;
  spec.header = SmallGameHeader(7, "bytecode_game", 100002, {0, 1});
  spec.variables.assign(std::begin(kVariables), std::end(kVariables));
  spec.globals = kGlobals;
  spec.instances = kInstances;
  spec.functions.assign(std::begin(kFunctions), std::end(kFunctions));
  spec.entries.assign(std::begin(kEntries), std::end(kEntries));
  spec.scripts = {{"scr_grow", kScrGrow}, {"scr_say", kScrSay}, {"scr_tally", kScrTally}};

  ObjectRecord controller;
  controller.name = "obj_controller";
  controller.events = {{EVENT_CREATE, 0, kControllerCreate},
                       {EVENT_STEP, STEP_NORMAL, kControllerStep},
                       {EVENT_DRAW, 0, kControllerDraw}};
  ObjectRecord finisher;
  finisher.name = "obj_finisher";
  finisher.events = {{EVENT_CREATE, 0, kFinisherCreate}, {EVENT_STEP, STEP_NORMAL, kFinisherStep}};
  spec.objects = {controller, finisher};

  RoomRecord first, second;
  first.name = "rm_first";
  second.name = "rm_second";
  for (RoomRecord* r : {&first, &second}) r->width = r->height = 64;
  first.instances = {{16, 24, 0, 100001}};
  second.instances = {{8, 8, 1, 100002}};
  spec.rooms = {first, second};
  return BuildBytecodeGame(spec);
}

}  // namespace datafile
