// probe_game.h -- a bytecode game that makes a list of built-in calls in its
// controller's Create event (and in other events of it, and in scripts),
// prints each answer as "game: <label> <answer>" and ends; and the run of
// the program on it, answering those lines.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdlib>
#include <deque>
#include <filesystem>
#include <optional>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "engine/object/event.h"
#include "tests/support/run_program.h"
#include "tests/support/temp_dir.h"
#include "tools/datafile/bytecode_game.h"
#include "tools/datafile/room_layer_writer.h"

namespace probe_game {

// One call: an argument is a number ("3", "-1.5"), a text ("'name'") or a
// global the game kept from an earlier call ("@g"). The answer is printed
// under label unless label is empty, and kept in the global keep names
// unless keep is empty.
struct Call {
  Call(std::string l, std::string f, std::vector<std::string> a, std::string k = "")
      : label(std::move(l)), function(std::move(f)), arguments(std::move(a)), keep(std::move(k)) {}
  std::string label;
  std::string function;
  std::vector<std::string> arguments;
  std::string keep;
};

// The global an argument names ("@g"), else "".
inline std::string GlobalOf(const std::string& a) { return !a.empty() && a[0] == '@' ? a.substr(1) : ""; }

inline std::string PushArgument(const std::string& a) {
  if (!a.empty() && a[0] == '\'') return "push.s \"" + a.substr(1, a.size() - 2) + "\"\nconv.s.v\n";
  if (!GlobalOf(a).empty()) return "push.v global.@" + GlobalOf(a) + "\n";
  return "push.d " + a + "\nconv.d.v\n";
}

// The calls of one more event of the controller; the game ends after them
// when ends is set.
struct Event {
  int type, subtype;
  std::vector<Call> calls;
  bool ends = false;
};

// A script of the game (its index is its place in Game::scripts): its calls
// as an event's, then code in mnemonics, where &name calls a function and
// self.@name names a built-in variable.
struct Script {
  std::string name;
  std::vector<Call> calls;
  std::string code;
};

struct Game {
  datafile::HeaderSpec header;
  std::vector<Script> scripts;
  std::vector<datafile::RoomLayerRecord> layers;  // the room's layers (second-generation data)
  std::vector<datafile::RoomViewRecord> views;    // the room's views, switched on when there are any
  int roomWidth = 64, roomHeight = 64;
  uint32_t windowWidth = 64, windowHeight = 64;  // the header's
  std::vector<Call> calls;                        // the Create event's, then the game ends
  bool createEnds = true;                         // unless the Create event leaves the end to others
  int frameLimit = 20;                            // the run is closed after this many frames
  std::vector<Event> events;
  std::vector<std::pair<int, int>> places;        // the controllers in the room; one at (16, 24) when empty
  std::optional<datafile::OptionsRecord> options;  // the options chunk; none when absent
};

// A named asset layer, "assets" (id 12, depth 300), for a room with layers.
inline datafile::RoomLayerRecord AssetLayer() {
  datafile::RoomLayerRecord assets;
  assets.name = "assets";
  assets.id = 12;
  assets.type = 3;
  assets.depth = 300;
  return assets;
}

// Texts the written game's records point at, kept for the process.
inline const char* Keep(const std::string& text) {
  static std::deque<std::string> kept;
  return kept.emplace_back(text).c_str();
}

// The mnemonics of one event: each call with its arguments, its answer kept
// and printed as asked, then the game's end when ends is set. The functions
// and globals it names are added to the two sets.
inline std::string Source(const std::vector<Call>& calls, bool ends, std::set<std::string>* functions,
                          std::set<std::string>* globals) {
  std::string source;
  for (const Call& c : calls) {
    functions->insert(c.function);
    if (!c.label.empty()) source += "push.s \"game: " + c.label + " \"\nconv.s.v\n";
    for (auto it = c.arguments.rbegin(); it != c.arguments.rend(); ++it) {
      if (!GlobalOf(*it).empty()) globals->insert(GlobalOf(*it));
      source += PushArgument(*it);
    }
    source += "call &" + c.function + " " + std::to_string(c.arguments.size()) + "\n";
    if (!c.keep.empty()) {
      globals->insert(c.keep);
      source += "pop.v.v global.@" + c.keep + "\npush.v global.@" + c.keep + "\n";
    }
    source += c.label.empty() ? "popz.v\n" : "call &string 1\nadd.v.v\ncall &show_debug_message 1\npopz.v\n";
  }
  if (ends) source += "call &game_end 0\npopz.v\n";
  return source;
}

inline std::vector<uint8_t> Build(const Game& game) {
  using namespace datafile;
  BytecodeGameSpec spec;
  spec.header = game.header;
  spec.header.gameId = 11;
  spec.header.projectName = "probe";
  spec.header.width = game.windowWidth;
  spec.header.height = game.windowHeight;
  const std::vector<std::pair<int, int>> places =
      game.places.empty() ? std::vector<std::pair<int, int>>{{16, 24}} : game.places;
  spec.header.lastInstanceId = 100000 + static_cast<uint32_t>(places.size());
  spec.header.roomOrder = {0};
  spec.options = game.options;
  std::set<std::string> functions = {"show_debug_message", "string", "game_end"};
  std::set<std::string> globals;
  auto code = [&](const std::vector<Call>& calls, bool ends) { return Source(calls, ends, &functions, &globals); };
  spec.entries.push_back({"osl_Object_obj_probe_Create_0", 0, Keep(code(game.calls, game.createEnds))});
  ObjectRecord probe;
  probe.name = "obj_probe";
  probe.events = {{EVENT_CREATE, 0, 0}};
  for (const Event& e : game.events) {
    const std::string name = "osl_Object_obj_probe_" + std::to_string(e.type) + "_" + std::to_string(e.subtype);
    probe.events.push_back(
        {static_cast<uint32_t>(e.type), static_cast<uint32_t>(e.subtype), static_cast<uint32_t>(spec.entries.size())});
    spec.entries.push_back({Keep(name), 0, Keep(code(e.calls, e.ends))});
  }
  std::set<std::string> builtins = {"id"};
  for (const Script& script : game.scripts) {
    const std::string text = code(script.calls, false) + script.code;
    const std::regex call(R"(&([A-Za-z_0-9]+))"), variable(R"(self\.@([A-Za-z_0-9]+))");
    for (std::sregex_iterator i(text.begin(), text.end(), call), end; i != end; ++i) functions.insert((*i)[1]);
    for (std::sregex_iterator i(text.begin(), text.end(), variable), end; i != end; ++i) builtins.insert((*i)[1]);
    spec.scripts.push_back({script.name, static_cast<uint32_t>(spec.entries.size())});
    spec.entries.push_back({Keep("osl_Script_" + script.name), 0, Keep(text)});
  }
  spec.objects = {probe};
  int slot = 0;
  for (const std::string& g : globals) spec.variables.push_back({Keep(g), kBytecodeGlobal, slot++});
  for (const std::string& b : builtins) spec.variables.push_back({Keep(b), kBytecodeBuiltIn, kBytecodeBuiltIn});
  spec.globals = static_cast<uint32_t>(slot > 0 ? slot : 1);
  spec.instances = 1;
  for (const std::string& f : functions) spec.functions.push_back(Keep(f));
  RoomRecord room;
  room.name = "rm_probe";
  room.width = game.roomWidth;
  room.height = game.roomHeight;
  for (size_t i = 0; i < places.size(); ++i)
    room.instances.push_back({places[i].first, places[i].second, 0, 100001 + static_cast<int>(i)});
  if (!game.layers.empty()) {
    room.flags = 2 << 16;
    room.layers = RoomLayers(game.layers);
  }
  if (!game.views.empty()) {
    room.flags |= 1;
    room.views = game.views;
  }
  spec.rooms = {room};
  return BuildBytecodeGame(spec);
}

// Runs the program headless on the game in dir, with the further
// command-line options given; answers its own lines, the exit status first,
// and (in *log) the whole debug output.
inline std::vector<std::string> RunWith(const std::filesystem::path& dir, const Game& game,
                                        const std::vector<std::string>& options, std::string* log = nullptr) {
  std::filesystem::create_directories(dir);
  const std::filesystem::path file = dir / "probe.ios", out = dir / "probe.txt";
  testsupport::WriteAll(file, Build(game));
  std::filesystem::remove(out);  // the program appends to it
  setenv("XDG_DATA_HOME", (dir / "data").c_str(), 1);
  setenv("TUFFET_FRAME_LIMIT", std::to_string(game.frameLimit).c_str(), 1);
  std::vector<std::string> command = {"/usr/bin/timeout", "-s", "KILL", "100", TUFFET_PROGRAM_WITHOUT_GAME,
                                      "-headless", "-debugoutput", out.string(), "-game", file.string()};
  command.insert(command.end(), options.begin(), options.end());
  int status = testsupport::RunProgram(command, dir / "probe.out", dir / "probe.err");
  unsetenv("TUFFET_FRAME_LIMIT");
  std::vector<std::string> lines = {"status " + std::to_string(status)};
  const std::string text = testsupport::ReadAll(out);
  if (log) *log = text + testsupport::ReadAll(dir / "probe.err");
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);)
    if (line.rfind("game: ", 0) == 0) lines.push_back(line.substr(6));
  return lines;
}

// Runs the program headless on the game in dir (see RunWith).
inline std::vector<std::string> Run(const std::filesystem::path& dir, const Game& game, std::string* log = nullptr) {
  return RunWith(dir, game, {}, log);
}

// A run's answers: its lines past the exit status.
inline std::vector<std::string> Answers(const std::vector<std::string>& lines) {
  return std::vector<std::string>(lines.begin() + (lines.empty() ? 0 : 1), lines.end());
}

// Runs the program on the game, expecting it to end with status 0 (the log
// in *log); answers its answers.
inline std::vector<std::string> RunForAnswers(const std::filesystem::path& dir, const Game& game, std::string* log) {
  const std::vector<std::string> lines = Run(dir, game, log);
  EXPECT_TRUE(!lines.empty() && lines[0] == "status 0") << *log;
  return Answers(lines);
}

// A case that runs the program in a folder of its own, removed afterwards.
class ProgramTest : public testsupport::FolderTest {};

// The same, keeping the whole debug output of its last run in log_.
class LoggedProgramTest : public ProgramTest {
 protected:
  std::vector<std::string> Run(const Game& game) { return probe_game::Run(dir_, game, &log_); }
  std::string log_;
};

// Calls that keep element i of a layer's element list in keep.
inline std::vector<Call> NthElement(const std::string& layer, int i, const std::string& keep) {
  return {{"", "layer_get_all_elements", {layer}, "all"}, {"", "array_get", {"@all", std::to_string(i)}, keep}};
}

}  // namespace probe_game
