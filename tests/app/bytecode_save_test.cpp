// bytecode_save_test.cpp -- saved games of a bytecode game started by the
// real program start-up: its Create event fills globals and instance
// variables (numbers, an array, a struct, a method, an accessor), the game
// saves and loads through the built-ins, and the frame loop restores the save
// at its next step. What the save form cannot hold comes back undefined and
// is named when saving; a damaged save (cut at any item, or one bit of its
// header, a count or an id flipped) is either restored or refused whole with
// the warning, and the game goes on either way.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "engine/app/app_delegate.h"
#include "engine/app/startup.h"
#include "engine/app/startup_states.h"
#include "engine/core/builtin_variables.h"
#include "engine/core/console.h"
#include "engine/core/function_table.h"
#include "engine/core/global_variables.h"
#include "engine/core/memory_manager.h"
#include "engine/core/qx_rvalue.h"
#include "engine/core/ref_array.h"
#include "engine/core/rvalue.h"
#include "engine/core/script_object.h"
#include "engine/core/variable_names.h"
#include "engine/data/buffer.h"
#include "engine/data/buffer_table.h"
#include "engine/data/load_save.h"
#include "engine/data/save_paths.h"
#include "engine/datafile/data_file.h"
#include "engine/object/event.h"
#include "engine/object/instance.h"
#include "engine/room/room.h"
#include "engine/room/room_registry.h"
#include "engine/room/run_state.h"
#include "tests/app/running_program.h"
#include "tests/app/shell_fakes.h"
#include "tests/support/line_console.h"
#include "tools/datafile/assembler.h"
#include "tools/datafile/code_writer.h"
#include "tools/datafile/data_file_writer.h"
#include "tools/datafile/function_writer.h"
#include "tools/datafile/header_writer.h"
#include "tools/datafile/object_writer.h"
#include "tools/datafile/room_layer_writer.h"
#include "tools/datafile/room_writer.h"
#include "tools/datafile/variable_writer.h"

namespace {

constexpr int kKeeper = 100001;  // the instance whose Create fills the variables
const char* const kRefused = "WARNING: Game load failed, the saved game is damaged or from another version; nothing "
                             "was changed\n";

// Globals and instance variables, by slot.
enum Global { kSeen, kScore, kList, kPet, kGreet, kAbs, kGlobalCount };
enum InstanceVariable { kHp, kToy, kGuard, kInstanceCount };

// One code entry whose "call @name N" lines call built-ins by name: each
// becomes a call whose operand the function chunk's occurrence chain fills.
struct Entry {
  std::string name;
  std::string source;
};

struct Call {
  std::string function;
  size_t entry;
  uint32_t word;  // of the call instruction within its entry
};

// unnamedGlobals: fixed global slots counted past the named ones, which no
// name of the file is on.
std::vector<uint8_t> BuildGame(uint32_t unnamedGlobals = 0) {
  using namespace datafile;
  const std::vector<Entry> entries = {
      {"osl_Object_obj_keeper_Create_0",
       "push.d 1\npop.i.d global.100000\n"
       "push.d 250\npop.i.d global.100001\n"
       "pushi 0\npush.d 1.5\npop.i.d global.100002[]\n"
       "pushi 1\npush.d 2.5\npop.i.d global.100002[]\n"
       "call @@@NewObject@@ 0\npop.i.v global.100003\n"
       // An unset global named like a built-in reads as a method of it.
       "push.v global.100005\npop.i.v global.100004\n"
       "push.d 10\npop.i.d self.100000\n"
       "call @@@NewObject@@ 0\npop.i.v self.100001\n"
       "call @@@NewProperty@@ 0\npop.i.v self.100002\n"},
      {"osl_Object_obj_keeper_Step_0", "push.d 1\npop.i.d global.100000\n"},
  };
  // Placeholders stand for the functions' ids until the chain fills them.
  constexpr uint32_t kPlaceholder = 0x7F000000;
  std::vector<CodeEntrySpec> code;
  std::vector<Call> calls;
  for (size_t e = 0; e < entries.size(); ++e) {
    std::string source;
    std::vector<std::string> names;
    size_t from = 0;
    for (size_t at; (at = entries[e].source.find("call @", from)) != std::string::npos;) {
      size_t end = entries[e].source.find(' ', at + 6);
      source += entries[e].source.substr(from, at - from) + "call " + std::to_string(kPlaceholder + names.size());
      names.push_back(entries[e].source.substr(at + 6, end - at - 6));
      from = end;
    }
    source += entries[e].source.substr(from);
    std::string error;
    std::vector<uint32_t> words = Assemble(source, &error);
    EXPECT_FALSE(words.empty()) << entries[e].name << ": " << error;
    for (uint32_t w = 0; w + 1 < words.size(); ++w)
      if ((words[w] >> 24 & 0x3F) == 25 && words[w + 1] >= kPlaceholder && words[w + 1] < kPlaceholder + names.size())
        calls.push_back({names[words[w + 1] - kPlaceholder], e, w});
    code.push_back({entries[e].name, words, 0, 0, 0, 0, true});
  }
  // Each function's occurrences form one chain inside one entry: a call's
  // operand holds the byte distance to the next call of the same function.
  for (size_t i = 0; i < calls.size(); ++i) {
    for (size_t j = i + 1; j < calls.size(); ++j) {
      if (calls[j].function != calls[i].function) continue;
      EXPECT_EQ(calls[j].entry, calls[i].entry) << "chains stay within one entry here";
      code[calls[i].entry].words[calls[i].word + 1] = (calls[j].word - calls[i].word) * 4;
      break;
    }
  }

  DataFileWriter w;
  HeaderSpec header;
  header.width = header.height = 64;
  header.lastInstanceId = kKeeper + 2;
  header.roomOrder = {0};
  WriteHeaderChunk(w, header);
  std::vector<uint32_t> at = WriteCodeChunk(w, code);
  std::vector<FunctionRefSpec> functions;
  for (const Call& c : calls) {
    bool seen = false;
    for (FunctionRefSpec& f : functions)
      if (f.name == c.function) {
        ++f.occurrences;
        seen = true;
      }
    if (!seen) functions.push_back({c.function, 1, at[c.entry] + c.word * 4});
  }
  VariableChunkSpec vars;
  vars.globals = kGlobalCount + unnamedGlobals;
  vars.instances = kInstanceCount;
  const char* globals[] = {"seen", "score", "list", "pet", "greet", "abs"};
  for (int i = 0; i < kGlobalCount; ++i) vars.variables.push_back({globals[i], -5, i, 0, 0});
  const char* instance[] = {"hp", "toy", "guard"};
  for (int i = 0; i < kInstanceCount; ++i) vars.variables.push_back({instance[i], -1, i, 0, 0});
  WriteVariableChunk(w, vars);
  WriteFunctionChunk(w, functions);
  ObjectRecord keeper;
  keeper.name = "obj_keeper";
  keeper.events = {{EVENT_CREATE, 0, 0}, {EVENT_STEP, STEP_NORMAL, 1}};
  ObjectRecord plain;
  plain.name = "obj_plain";
  WriteObjects(w, {keeper, plain}, header.version);
  RoomRecord room;
  room.name = "rm_keep";
  room.width = room.height = 64;
  room.speed = 60;
  room.flags = 0x20000;  // layers
  room.instances = {{10, 10, 0, kKeeper}, {20, 30, 1, kKeeper + 1}, {40, 50, 1, kKeeper + 2}};
  RoomLayerRecord things;
  things.name = "things";
  things.id = 7;
  things.type = 2;
  things.instances = {kKeeper, kKeeper + 1, kKeeper + 2};
  RoomLayerRecord backdrop;
  backdrop.name = "backdrop";
  backdrop.id = 8;
  backdrop.type = 1;
  backdrop.depth = 100;
  backdrop.bgColour = 0xFF336699;
  RoomLayerRecord ground;
  ground.name = "ground";
  ground.id = 9;
  ground.type = 4;
  ground.depth = 50;
  ground.mapWidth = 2;
  ground.mapHeight = 2;
  ground.tileData = {1, 2, 3, 4};
  room.layers = RoomLayers({things, backdrop, ground});
  WriteRoomChunk(w, {room});
  return w.Finish();
}

// A buffer that notes where every item it reads begins and ends: a load of
// a whole save through it lays out the save's items.
struct Item {
  int32_t begin, end;
  int type;
};

class ItemLog : public Buffer_Standard {
 public:
  ItemLog(const std::vector<uint8_t>& bytes, std::vector<Item>* items)
      : Buffer_Standard(static_cast<int>(bytes.size()), buffer_grow, 1), items_(items) {
    Write(bytes.data(), 1, static_cast<int>(bytes.size()));
    m_Cursor = 0;
  }
  int Read(eBuffer_Type type, RValue* result) override {
    int32_t begin = m_Cursor;
    int answer = IBuffer::Read(type, result);
    if (answer == 0) items_->push_back({begin, m_Cursor, type});
    return answer;
  }

 private:
  std::vector<Item>* items_;
};

// What an item of the save is, for choosing which to damage.
enum Role : char { kData = 'd', kHeader = 'h', kCount = 'c', kId = 'i' };

// The roles of a save's items, in the order the loader reads them: the run
// globals (header), the globals block, the cameras, the live rooms with
// their backgrounds, views, tiles, layers and instances. It follows the
// stream's layout; a walk that does not end on the last item, or meets a
// layer or an instance record where the fixture has none, fails the test.
class Layout {
 public:
  Layout(const std::vector<uint8_t>& bytes, const std::vector<Item>& items) : bytes_(bytes), items_(items) {
    roles.assign(items.size(), kData);
    truth.assign(items.size(), false);
    for (int i = 0; i < 18; ++i) Take(kHeader);
    for (int i : {6, 7, 10, 13, 17}) truth[static_cast<size_t>(i)] = true;  // the captions' and drawing switches
    Values(Take(kCount));
    Run(Take(kCount), kData);  // the declared flags
    for (int32_t n = Take(kCount); n > 0; --n) {
      if (!Take(kCount)) continue;  // an empty camera slot (present: 1, else 0)
      Take(kId);
      Run(96 + 9, kData);  // matrices, view and speeds
      Run(4, kId);         // target and scripts
      Run(2, kData);
    }
    int32_t slots = Take(kCount);
    Run(2, kId);  // the instance and tile id counters
    for (; slots > 0; --slots) {
      truth[at_] = true;
      if (Take(kCount)) Room();
    }
    EXPECT_EQ(at_, items_.size()) << "the save's layout has changed; this walk follows it";
  }
  std::vector<Role> roles;
  // Switches: any value but 0 is read as on, and saved again as 1.
  std::vector<bool> truth;

  // The save of a game restored from bytes of this layout: switches as 0 or 1.
  std::vector<uint8_t> AsSaved(std::vector<uint8_t> bytes) const {
    for (size_t k = 0; k < items_.size(); ++k) {
      if (!truth[k]) continue;
      int32_t v;
      memcpy(&v, bytes.data() + items_[k].begin, 4);
      v = v != 0;
      memcpy(bytes.data() + items_[k].begin, &v, 4);
    }
    return bytes;
  }

 private:
  int32_t S32(size_t k) const {
    int32_t v = 0;
    if (k < items_.size() && items_[k].type == buffer_s32) memcpy(&v, bytes_.data() + items_[k].begin, 4);
    return v;
  }
  int32_t Take(Role role) {
    if (at_ >= items_.size()) return 0;
    roles[at_] = role;
    return S32(at_++);
  }
  void Run(int n, Role role) {
    for (int i = 0; i < n; ++i) Take(role);
  }
  void Values(int32_t n) {
    for (; n > 0; --n) {
      uint32_t kind = static_cast<uint32_t>(Take(kCount)) & KIND_MASK;
      if (kind == VALUE_ARRAY) {
        for (int32_t rows = Take(kCount); rows > 0; --rows) Values(Take(kCount));
      } else if (kind == VALUE_REAL || kind == VALUE_BOOL || kind == VALUE_STRING || kind == VALUE_PTR ||
                 kind == VALUE_INT64 || kind == VALUE_INT32) {
        Take(kData);
      }
    }
  }
  void Room() {
    truth[at_ + 4] = truth[at_ + 6] = true;
    Run(8, kHeader);  // caption, size, speed, persistence, colour, whether it shows, code
    for (int b = 0; b < 8; ++b) {
      Run(2, kData);
      Take(kData);  // background, kept as saved whether the game has it or not
      Run(10, kData);
    }
    truth[at_] = true;
    Take(kHeader);  // views enabled
    for (int v = 0; v < 8; ++v) {
      Run(14, kData);
      Run(3, kId);  // object followed, surface, camera
    }
    for (int32_t tiles = Take(kCount); tiles > 0; --tiles) {
      Run(2, kData);
      Take(kData);  // background, kept as saved
      Run(5, kData);
      Take(kId);  // tile id
      Run(5, kData);
    }
    for (int32_t layers = Take(kCount); layers > 0; --layers) Layer();
    for (int list = 0; list < 2; ++list)
      for (int32_t n = Take(kCount); n > 0; --n) Instance();
  }
  void Layer() {
    int32_t id = Take(kId);
    EXPECT_TRUE(id == 7 || id == 8 || id == 9) << "a layer record begins at item " << at_ - 1;
    Take(kHeader);  // name
    Run(7, kData);
    Run(2, kId);   // scripts
    Take(kData);   // shader; it and the elements' resources are kept as saved
    for (int32_t n = Take(kCount); n > 0; --n) {  // backgrounds
      Run(2, kData);
      Take(kData);
      Run(10, kData);
    }
    for (int32_t n = Take(kCount); n > 0; --n) {  // tilemaps
      Take(kData);
      Take(kHeader);
      Run(2, kData);
      int64_t words = int64_t{Take(kCount)} * Take(kCount);
      Take(kData);
      Run(static_cast<int>(words) + 1, kData);
    }
    for (int32_t n = Take(kCount); n > 0; --n) {  // sprites
      Take(kData);
      Run(9, kData);
    }
    for (int32_t n = Take(kCount); n > 0; --n) {  // tiles
      Take(kData);
      Take(kData);
      Run(11, kData);
    }
  }
  void Instance() {
    int32_t id = Take(kId);
    EXPECT_GE(id, kKeeper) << "an instance record begins at item " << at_ - 1;
    Take(kData);
    Run(2, kId);  // object, sprite
    Run(7, kData);
    Take(kId);  // mask
    Run(35, kData);
    Take(kId);  // path
    Run(8, kData);
    Take(kId);  // time line
    Run(6, kData);
    int32_t layer = Take(kId);
    EXPECT_EQ(layer, 7) << "an instance's layer at item " << at_ - 1;
    Values(Take(kCount));
  }

  const std::vector<uint8_t>& bytes_;
  const std::vector<Item>& items_;
  size_t at_ = 0;
};

class BytecodeSave : public running_program::RunningProgram {
 protected:
  LineConsole console;
  tagIConsole* previousConsole = nullptr;
  bool consoleTaken = false;
  uint32_t unnamedGlobals = 0;  // of the game built

  void SetUp() override {
    Launch(BuildGame(unnamedGlobals), nullptr);  // bytecode: no compiled code
    if (HasFatalFailure()) return;
    previousConsole = dbg_csol;
    dbg_csol = &console;
    consoleTaken = true;
  }
  void TearDown() override {
    if (consoleTaken) dbg_csol = previousConsole;
    RunningProgram::TearDown();
    g_fQXC = true;
    MEM_FREE(g_pGameFileName);
    g_pGameFileName = nullptr;
    g_fakeSleeps.clear();
  }
  static void Tick() {
    RunningProgram::Tick();
    g_fakeSleeps.clear();
  }
  // A built-in called by name, as a script calls it.
  static QXRValue CallBuiltin(const char* name, std::vector<QXRValue> args) {
    int id = -1;
    EXPECT_TRUE(Code_Function_Find(name, &id)) << name;
    QXRValue result;
    if (id < 0) return result;
    the_functions[id].function(result, nullptr, nullptr, static_cast<int>(args.size()), args.data());
    return result;
  }
  static RValue Global(int slot) {
    RValue v;
    RValue_SetUndefined(&v);
    Variable_Global_GetVar(100000 + slot, ARRAY_INDEX_NONE, &v);
    return v;
  }
  static void SetSeen(double seen) {
    RValue v;
    RValue_SetReal(&v, seen);
    Variable_Global_SetVar(100000 + kSeen, ARRAY_INDEX_NONE, &v);
  }
  static double Seen() {
    RValue v = Global(kSeen);
    double d = RValue_Kind(&v) == VALUE_REAL ? v.val : -1;
    FREE_RValue(&v);
    return d;
  }
  // The running game's save, through game_save_buffer.
  static std::vector<uint8_t> Save() {
    int id = CreateBuffer(4096, buffer_grow, 1);
    CallBuiltin("game_save_buffer", {QXRValue(static_cast<double>(id))});
    IBuffer* b = GetIBuffer(id);
    std::vector<uint8_t> bytes(b->m_pData, b->m_pData + b->m_Cursor);
    FreeIBuffer(id);
    return bytes;
  }
  static int BufferOf(const std::vector<uint8_t>& bytes) {
    int id = CreateBuffer(static_cast<int>(bytes.size()) + 1, buffer_grow, 1);
    IBuffer* b = GetIBuffer(id);
    if (!bytes.empty()) b->Write(bytes.data(), 1, static_cast<int>(bytes.size()));
    b->m_Cursor = 0;
    return id;
  }
  // Queues the buffer with game_load_buffer and runs one frame, whose step
  // begins with the load; global.seen is cleared first, so the Step event
  // shows it ran. Answers whether the frame loop restored the save (no
  // refusal printed).
  bool LoadThroughTheFrameLoop(int id) {
    console.lines.clear();
    SetSeen(0);
    CallBuiltin("game_load_buffer", {QXRValue(static_cast<double>(id))});
    const int cursor = Cursor_Subimage;
    Tick();
    FreeIBuffer(id);
    const bool restored = console.Count(kRefused) == 0;
    // The frame moved the cursor's subimage on by one (from the restored
    // value, or from where it was): taken back, the save shows what the
    // load left.
    if (!restored) {
      EXPECT_EQ(Cursor_Subimage, cursor + 1);
    }
    --Cursor_Subimage;
    return restored;
  }
};

TEST_F(BytecodeSave, ValuesTheSaveCannotHoldComeBackUndefinedAndAreNamed) {
  Tick();
  CInstance* keeper = Instance_Find(kKeeper);
  ASSERT_NE(keeper, nullptr);
  RValue pet = Global(kPet);
  ASSERT_EQ(RValue_Kind(&pet), VALUE_OBJECT);
  FREE_RValue(&pet);
  ASSERT_EQ(RValue_Kind(&keeper->m_yyvars[kGuard]), VALUE_OBJECT);

  console.lines.clear();
  std::vector<uint8_t> saved = Save();
  EXPECT_TRUE(console.Printed("game_save: global.pet is not kept whole: it holds a struct, which loads as undefined\n"));
  EXPECT_TRUE(console.Printed("game_save: global.greet is not kept whole: it holds a method, which loads as undefined\n"));
  EXPECT_TRUE(console.Printed("game_save: obj_keeper.toy of instance 100001 is not kept whole: it holds a struct, "
                              "which loads as undefined\n"));
  EXPECT_TRUE(console.Printed("game_save: obj_keeper.guard of instance 100001 is not kept whole: it holds an "
                              "accessor, which loads as undefined\n"));
  EXPECT_EQ(console.Count("game_save:"), 4);

  ASSERT_TRUE(LoadThroughTheFrameLoop(BufferOf(saved)));
  EXPECT_EQ(Seen(), 1);  // restored, then stepped
  keeper = Instance_Find(kKeeper);
  ASSERT_NE(keeper, nullptr);
  for (int slot : {kPet, kGreet}) {
    RValue v = Global(slot);
    EXPECT_EQ(RValue_Kind(&v), VALUE_UNDEFINED) << slot;
    FREE_RValue(&v);
  }
  EXPECT_EQ(RValue_Kind(&keeper->m_yyvars[kToy]), VALUE_UNDEFINED);
  EXPECT_EQ(RValue_Kind(&keeper->m_yyvars[kGuard]), VALUE_UNDEFINED);
  EXPECT_EQ(keeper->m_yyvars[kHp].val, 10);
  RValue list;
  RValue_SetUndefined(&list);
  ASSERT_TRUE(Variable_Global_GetVar(100000 + kList, 1, &list));
  EXPECT_EQ(list.val, 2.5);
  // The game plays on, and a save of what came back keeps everything.
  Tick();
  EXPECT_TRUE(Run_Running);
  console.lines.clear();
  Save();
  EXPECT_EQ(console.Count("game_save:"), 0);
}

// Variables made by name at run time, beyond the data file's slots: a
// number, a text and an array on an instance and on the global object.
struct NamedValues {
  double coins, level;
  std::string motto, title;
  double bagFirst;
  std::string bagSecond;
};

class NamedSave : public BytecodeSave {
 protected:
  static QXRValue Bag(double first, const char* second) {
    QXRValue bag = CallBuiltin("array_create", {QXRValue(2.0), QXRValue(0.0)});
    CallBuiltin("array_set", {bag, QXRValue(0.0), QXRValue(first)});
    CallBuiltin("array_set", {bag, QXRValue(1.0), QXRValue(second)});
    return bag;
  }
  static void Set(const NamedValues& v) {
    const QXRValue keeper(static_cast<double>(kKeeper));
    CallBuiltin("variable_instance_set", {keeper, QXRValue("coins"), QXRValue(v.coins)});
    CallBuiltin("variable_instance_set", {keeper, QXRValue("motto"), QXRValue(v.motto.c_str())});
    CallBuiltin("variable_instance_set", {keeper, QXRValue("bag"), Bag(v.bagFirst, v.bagSecond.c_str())});
    CallBuiltin("variable_global_set", {QXRValue("level"), QXRValue(v.level)});
    CallBuiltin("variable_global_set", {QXRValue("title"), QXRValue(v.title.c_str())});
    CallBuiltin("variable_global_set", {QXRValue("chest"), Bag(v.bagFirst, v.bagSecond.c_str())});
  }
  static std::string Text(const QXRValue& v) {
    return RValue_Kind(&v) == VALUE_STRING && v.pRefString ? v.pRefString->m_thing : "<not a text>";
  }
  static double Number(const QXRValue& v) { return RValue_Kind(&v) == VALUE_REAL ? v.val : -1; }
  // What the game holds now, each value read by name as a script reads it.
  static void Expect(const NamedValues& v, const std::string& what) {
    const QXRValue keeper(static_cast<double>(kKeeper));
    auto mine = [&](const char* name) { return CallBuiltin("variable_instance_get", {keeper, QXRValue(name)}); };
    auto global = [](const char* name) { return CallBuiltin("variable_global_get", {QXRValue(name)}); };
    EXPECT_EQ(Number(mine("coins")), v.coins) << what;
    EXPECT_EQ(Text(mine("motto")), v.motto) << what;
    EXPECT_EQ(Number(global("level")), v.level) << what;
    EXPECT_EQ(Text(global("title")), v.title) << what;
    for (const QXRValue& bag : {mine("bag"), global("chest")}) {
      ASSERT_EQ(RValue_Kind(&bag), VALUE_ARRAY) << what;
      EXPECT_EQ(Number(CallBuiltin("array_get", {bag, QXRValue(0.0)})), v.bagFirst) << what;
      EXPECT_EQ(Text(CallBuiltin("array_get", {bag, QXRValue(1.0)})), v.bagSecond) << what;
    }
  }
  // Loads the save-area file through game_load and one frame.
  bool LoadFileThroughTheFrameLoop(const char* name) {
    console.lines.clear();
    CallBuiltin("game_load", {QXRValue(name)});
    Tick();
    --Cursor_Subimage;
    return console.Count(kRefused) == 0;
  }
  // Ends the running program and starts it again on the same game: the
  // names made by the first run are unknown to the second.
  void Restart() {
    AppDelegate_HandleWindowEvent(WindowEvent::QuitRequested, 0, 0);
    for (int i = 0; i < 400 && g_AppDelegate.engineState != kStateQuit; ++i) AppDelegate_TimerFunc();
    dbg_csol = previousConsole;
    consoleTaken = false;
    launched_ = false;
    g_fQXC = true;
    Launch(BuildGame(unnamedGlobals), nullptr);
    ASSERT_FALSE(HasFatalFailure());
    previousConsole = dbg_csol;
    dbg_csol = &console;
    consoleTaken = true;
  }
};

const NamedValues kSaved = {7, 5, "keep me", "saved", 1.5, "two"};
const NamedValues kChanged = {1, 4, "changed", "other", 9, "nine"};

TEST_F(NamedSave, VariablesMadeByNameComeBackFromABufferAndAFile) {
  Tick();
  Set(kSaved);
  console.lines.clear();
  const std::vector<uint8_t> saved = Save();
  CallBuiltin("game_save", {QXRValue("named.sav")});
  // The fixture's own struct and method values are named; these are kept.
  for (const std::string& line : console.lines)
    for (const char* name : {".coins", ".motto", ".bag", ".level", ".title", ".chest"})
      EXPECT_EQ(line.find(name), std::string::npos) << line;
  // A value made by name that a save cannot hold is named as a fixed one is.
  console.lines.clear();
  CallBuiltin("variable_global_set", {QXRValue("pocket"), CallBuiltin("@@NewObject@@", {})});
  CallBuiltin("variable_instance_set",
              {QXRValue(static_cast<double>(kKeeper)), QXRValue("pouch"), CallBuiltin("@@NewObject@@", {})});
  Save();
  EXPECT_TRUE(console.Printed("game_save: global.pocket is not kept whole: it holds a struct, which loads as "
                              "undefined\n"));
  EXPECT_TRUE(console.Printed("game_save: obj_keeper.pouch of instance 100001 is not kept whole: it holds a "
                              "struct, which loads as undefined\n"));
  CallBuiltin("variable_global_set", {QXRValue("pocket"), QXRValue(0.0)});
  CallBuiltin("variable_instance_set", {QXRValue(static_cast<double>(kKeeper)), QXRValue("pouch"), QXRValue(0.0)});

  Set(kChanged);
  ASSERT_TRUE(LoadThroughTheFrameLoop(BufferOf(saved)));
  EXPECT_EQ(Seen(), 1);  // the step ran on the restored game
  Expect(kSaved, "from the buffer");
  Set(kChanged);
  ASSERT_TRUE(LoadFileThroughTheFrameLoop("named.sav"));
  Expect(kSaved, "from the file");
  // A save of the restored game loads back exactly (its instances stand
  // still, so the frame of the load changes nothing a save holds).
  for (CInstance* i = Run_Room->m_Active.first; i; i = i->m_pNext) i->m_imageSpeed = 0;
  const std::vector<uint8_t> again = Save();
  ASSERT_TRUE(LoadThroughTheFrameLoop(BufferOf(again)));
  EXPECT_EQ(Save(), again);

  // The block is read whole or the load refused: cut after its tag and its
  // count of globals, nothing changes.
  const std::string tag = "NVAR";
  const auto block = std::search(saved.begin(), saved.end(), tag.begin(), tag.end());
  ASSERT_NE(block, saved.end());
  Set(kChanged);
  ASSERT_FALSE(LoadThroughTheFrameLoop(BufferOf(std::vector<uint8_t>(saved.begin(), block + 8))));
  Expect(kChanged, "after a cut block");
}

TEST_F(NamedSave, VariablesMadeByNameComeBackAfterTheProgramStartsAgain) {
  Tick();
  Set(kSaved);
  const std::vector<uint8_t> saved = Save();
  CallBuiltin("game_save", {QXRValue("named.sav")});
  int length = 0;
  unsigned char* file = LoadSave::ReadSaveFile("named.sav", &length);
  ASSERT_NE(file, nullptr);
  const std::vector<uint8_t> fileBytes(file, file + length);
  MEM_FREE(file);

  Restart();
  if (HasFatalFailure()) return;
  Tick();
  const QXRValue unknown = CallBuiltin("variable_global_get", {QXRValue("level")});
  EXPECT_EQ(RValue_Kind(&unknown), VALUE_UNDEFINED);
  ASSERT_TRUE(LoadThroughTheFrameLoop(BufferOf(saved)));
  Expect(kSaved, "a buffer loaded by the next start");

  Restart();
  if (HasFatalFailure()) return;
  Tick();
  ASSERT_TRUE(LoadSave::WriteFile("named.sav", fileBytes.data(), static_cast<int>(fileBytes.size())));
  ASSERT_TRUE(LoadFileThroughTheFrameLoop("named.sav"));
  Expect(kSaved, "a file loaded by the next start");
}

// The data file counts one global past those it names: a fixed slot (kept by
// position in a save) that no name of the file is on.
class NamedSaveOfAnUnnamedSlot : public NamedSave {
 protected:
  NamedSaveOfAnUnnamedSlot() { unnamedGlobals = 1; }
};

// A name made at run time never takes that slot: it gets one past the fixed
// slots, so the save keeps it by name, and a later start that made another
// name first gives each saved value back to its own name.
TEST_F(NamedSaveOfAnUnnamedSlot, ANameMadeAtRunTimeComesBackUnderItsOwnName) {
  Tick();
  ASSERT_EQ(g_nGlobalVariables, kGlobalCount + 1);
  CallBuiltin("variable_global_set", {QXRValue("level"), QXRValue(5.0)});
  EXPECT_GE(Code_Variable_Find_Slot_From_Global_Name("level"), g_nGlobalVariables);
  const std::vector<uint8_t> saved = Save();

  Restart();
  if (HasFatalFailure()) return;
  Tick();
  CallBuiltin("variable_global_set", {QXRValue("other"), QXRValue(1.0)});
  ASSERT_TRUE(LoadThroughTheFrameLoop(BufferOf(saved)));
  auto global = [](const char* name) { return CallBuiltin("variable_global_get", {QXRValue(name)}); };
  EXPECT_EQ(Number(global("level")), 5);
  EXPECT_EQ(Number(global("other")), 1);
}

// A save made before any name was made holds no block, as every older save:
// it loads as it always has, the fixed slots restored and an instance made
// afresh without the names set since.
TEST_F(NamedSave, AStreamWithoutTheBlockLoadsAsBefore) {
  Tick();
  const std::vector<uint8_t> older = Save();
  Set(kSaved);
  CInstance* keeper = Instance_Find(kKeeper);
  ASSERT_NE(keeper, nullptr);
  RValue hp;
  RValue_SetReal(&hp, 99);
  SET_RValue(&keeper->m_yyvars[kHp], &hp, ARRAY_INDEX_NONE);
  ASSERT_TRUE(LoadThroughTheFrameLoop(BufferOf(older)));
  keeper = Instance_Find(kKeeper);
  ASSERT_NE(keeper, nullptr);
  EXPECT_EQ(keeper->m_yyvars[kHp].val, 10);
  const QXRValue coins = CallBuiltin("variable_instance_get", {QXRValue(static_cast<double>(kKeeper)), QXRValue("coins")});
  EXPECT_EQ(RValue_Kind(&coins), VALUE_UNDEFINED);
  // Globals not in the stream keep what they hold.
  EXPECT_EQ(Number(CallBuiltin("variable_global_get", {QXRValue("level")})), kSaved.level);
}

// The sweep: a real save of the game (after one round trip, so that it
// holds only what the form keeps) cut at every item boundary, and every bit
// of its header, its counts and its ids flipped, each loaded through
// game_load_buffer and the frame loop. The game never ends, and every load
// is either restored as saved or refused whole with the warning, the game
// going on from where it was.
//
// Start-up makes a table of 10,000 declared-global flags, four bytes each in
// the save and read by one loop; cut to 16 here, the save keeps its form and
// loads far faster. Under the sanitizer, where each load costs four times as
// much, every other bit of each item is flipped (its lowest and its highest
// among them), which keeps the sweep at a few seconds there too.
TEST_F(BytecodeSave, EveryCutAndEveryFlippedHeaderCountOrIdIsRestoredOrRefusedWhole) {
  MEM_FREE(g_pGlobalDeclared);
  g_GlobalDeclaredSize = 16;
  g_pGlobalDeclared = static_cast<uint8_t*>(MEM_ALLOC_CLEAR(16));
  g_pGlobalDeclared[3] = 1;
  // The game's instances stand still (a script's image_speed = 0), so that
  // a frame changes nothing a save holds but what the test takes back.
  for (CInstance* i = Run_Room->m_Active.first; i; i = i->m_pNext) i->m_imageSpeed = 0;
  ASSERT_TRUE(LoadThroughTheFrameLoop(BufferOf(Save())));
  const std::vector<uint8_t> good = Save();
  std::vector<Item> items;
  int logged = AllocBuffer();
  g_Buffers[logged] = new ItemLog(good, &items);
  ASSERT_TRUE(LoadThroughTheFrameLoop(logged));
  ASSERT_FALSE(items.empty());
  ASSERT_EQ(Save(), good);
  const Layout layout(good, items);
  ASSERT_FALSE(HasFailure());

  // The virtual keys close the stream: a tag and a count the loader checks,
  // then the slots.
  const size_t keys = static_cast<size_t>(items.back().end);
  std::vector<size_t> cuts = {keys, keys + 4, keys + 8};
  for (const Item& item : items) cuts.push_back(static_cast<size_t>(item.begin));
  struct Flip {
    size_t byte;
    int bit;
    size_t item;  // items.size() for the virtual keys' tag and count
  };
#if defined(__SANITIZE_ADDRESS__)
  constexpr int kBitStride = 2;
#else
  constexpr int kBitStride = 1;
#endif
  std::vector<Flip> flips;
  auto flipItem = [&](size_t begin, size_t end, size_t item) {
    for (size_t b = begin; b < end; ++b)
      for (int bit = static_cast<int>((b - begin) % kBitStride); bit < 8; bit += kBitStride) flips.push_back({b, bit, item});
  };
  for (size_t k = 0; k < items.size(); ++k)
    if (layout.roles[k] != kData) flipItem(static_cast<size_t>(items[k].begin), static_cast<size_t>(items[k].end), k);
  flipItem(keys, keys + 4, items.size());
  flipItem(keys + 4, keys + 8, items.size());

  int refused = 0, restored = 0, readOtherwise = 0;
  auto check = [&](const std::vector<uint8_t>& damaged, const std::string& what) {
    const bool loaded = LoadThroughTheFrameLoop(BufferOf(damaged));
    ASSERT_TRUE(Run_Running) << what;
    ASSERT_EQ(g_AppDelegate.engineState, kStateRunning) << what;
    if (!loaded) {
      ++refused;
      EXPECT_EQ(Seen(), 1) << what << ": the Step event did not run";
      ASSERT_EQ(Save(), good) << what << ": refused, but the game changed";
      return;
    }
    ++restored;
    // Restored as saved; or, where the flip makes the bytes read as other
    // items (a text's terminator that takes in what follows, an object the
    // game also has), restored whole as read: that game saves, and loads
    // back, exactly.
    SetSeen(1);
    const std::vector<uint8_t> back = Save();
    if (back != layout.AsSaved(damaged)) {
      ++readOtherwise;
      ASSERT_TRUE(LoadThroughTheFrameLoop(BufferOf(back))) << what;
      SetSeen(1);
      ASSERT_EQ(Save(), back) << what << ": restored, but not whole";
    }
    ASSERT_TRUE(LoadThroughTheFrameLoop(BufferOf(good)));
  };
  // A global count other than the game's, where a flip or a cut makes the
  // loader read one, is a fatal script error that ends the process; with
  // errors suppressed it only marks the error, and the load is refused.
  g_fSuppressErrors = true;
  struct Unsuppress {
    ~Unsuppress() { g_fSuppressErrors = false; }
  } unsuppress;
  for (size_t cut : cuts) {
    check(std::vector<uint8_t>(good.begin(), good.begin() + static_cast<long>(cut)), "cut at " + std::to_string(cut));
    if (HasFatalFailure()) return;
  }
  EXPECT_EQ(restored, 0);  // a save cut anywhere is refused
  const int cutsRefused = refused;
  for (const Flip& f : flips) {
    std::vector<uint8_t> bad = good;
    bad[f.byte] ^= static_cast<uint8_t>(1u << f.bit);
    const int refusedBefore = refused;
    check(bad, "bit " + std::to_string(f.bit) + " of byte " + std::to_string(f.byte) + " (item " +
                   std::to_string(f.item) + ") flipped");
    if (HasFatalFailure()) return;
    // Another global count is never read on from.
    if (f.item == 18) {
      EXPECT_EQ(refused, refusedBefore + 1) << f.byte << " " << f.bit;
    }
  }
  // Both outcomes occur: the sweep reaches the readers' checks and what
  // they accept.
  EXPECT_GT(refused - cutsRefused, 0);
  EXPECT_GT(restored, 0);
  printf("%zu cuts, %zu flips: %d refused, %d restored (%d read as other items)\n", cuts.size(), flips.size(), refused,
         restored, readOtherwise);
}

}  // namespace
