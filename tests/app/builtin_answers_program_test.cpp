// builtin_answers_program_test.cpp -- built-ins and constants as the program
// offers them from its first step: a bytecode game, run by the program on
// its own start-up, asks each row by name in its Create event and prints the
// answer; nothing is registered or filled by the test.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "engine/object/event.h"
#include "tests/support/run_program.h"
#include "tools/datafile/bytecode_game.h"

namespace {

using namespace datafile;

// One question: code that leaves a value on the stack, printed as
// "game: <label> <string(value)>", or with `digits` decimals through
// string_format when digits is 0 or more.
struct Probe {
  // The key AskProgram files the answer under. It must hold no space, since the printed line is
  // cut at the first one, and it must be unique within a run, since a second line with the same
  // label overwrites the first.
  const char* label;
  // Assembly text that must leave exactly one value on the stack. It may do any amount of work
  // before that, as long as every other result is popped, because the label text lies right under
  // it and is joined to whatever is on top. It need not end in a newline.
  const char* code;
  // One null answer also makes AskProgram expect exit status 1 instead of 0. Such a probe belongs
  // last in its list: all probes run in one event, so those behind it would print nothing and
  // fail.
  const char* answer;  // null: a fatal error ends the game before it prints
  // The default leaves the formatting to string(), which shows a fraction with two decimals, as
  // 0.3333333333 gives 0.33. A row that needs more sets it: with 7, lengthdir_x of 10 at 60
  // degrees shows as 4.9999995.
  int digits = -1;
};

// Wraps one probe in the code that prints it. The label text is pushed first and stays at the
// bottom while the probe runs; the value is turned into text above it, and the two are joined and
// printed. The probe round_half so prints "game: round_half 0".
std::string PrintOf(const Probe& p) {
  // The space after the label is the one AskProgram splits the line at, so it is there even when
  // the answer is empty.
  std::string s = std::string("push.s \"game: ") + p.label + " \"\nconv.s.v\n";
  // Arguments are pushed last first, so the decimals and the total width 0 go on the stack before
  // the probe's value, which then becomes the first argument: string_format(value, 0, digits).
  if (p.digits >= 0) {
    s += "push.d " + std::to_string(p.digits) + "\nconv.d.v\npush.d 0\nconv.d.v\n";
    s += p.code;
    // The newline in front closes the probe's last instruction, which often has none of its own;
    // without it the call would run into that instruction.
    s += "\ncall &string_format 3\n";
  } else {
    s += p.code;
    s += "\ncall &string 1\n";
  }
  // The join takes both texts off the stack and popz drops what show_debug_message returns, so
  // each probe leaves the stack as it found it and the next one starts level.
  return s + "add.v.v\ncall &show_debug_message 1\npopz.v\n";
}

// The game: one object whose Create event asks every probe and ends the
// game; the calls and built-in variables the probes name are listed for
// the file's chunks.
// The files of the program's save area by path inside it (a run's save area
// is its own).
using SaveFiles = std::map<std::string, std::string>;

// How a run goes: save, when given, is the save area before the run and
// after it; with endInStep the game ends in its third Step event instead of
// its Create event, so the steps between run whole; the header can make the
// data second-generation and the run one in workshop mode.
struct RunOptions {
  // Not owned: the map belongs to the test and must outlive the run. Null means that no save files
  // are laid out before the run and none are read back after it.
  SaveFiles* save = nullptr;
  // Adds a Step event that counts its runs in a global and calls game_end at the third. Needed
  // where something has to happen in the frames after the Create event, such as a save finishing
  // or an instance being drawn.
  bool endInStep = false;
  // Becomes the header's major version: 2 when set, 1 otherwise. The sampler, render state and
  // light rows run with it set.
  bool secondGeneration = false;
  // Becomes one bit of the header's screen flags; it can be combined with either generation.
  bool workshop = false;
  // Plain assembly, not wrapped by PrintOf, so it prints nothing unless it does so itself. An
  // empty text leaves the object without the event, and event_user(3) then finds nothing to run.
  std::string userEvent3;  // the code of the object's User event 3, when given
};
// Options for a run with files in its save area. A null map with endInStep set is also of use: it
// lets the game run on into its steps without any file handling.
RunOptions WithSave(SaveFiles* save, bool endInStep = false) {
  RunOptions options;
  options.save = save;
  options.endInStep = endInStep;
  return options;
}
// Options for a run that differs only in the header of its data file; the save area stays unused
// and the game ends in its Create event.
RunOptions Generation(bool secondGeneration, bool workshop = false) {
  RunOptions options;
  options.secondGeneration = secondGeneration;
  options.workshop = workshop;
  return options;
}

// The global that counts the steps when the game ends in a Step event. Probes must not use the
// name themselves. It sorts behind the names the probes use, so their globals get the same slots
// with or without the counter.
constexpr const char* kStepsGlobal = "zz_steps";
// Turns the probes into the bytes of a data file. All probes are strung together into a single
// Create event, the names they mention are collected from the text by pattern, and object, room
// and instance are added around it. The spec holds plain pointers to names and code, so every text
// it points at, source included, has to live until BuildBytecodeGame has returned at the end.
std::vector<uint8_t> BuildGame(const std::vector<Probe>& probes, std::string* source, const RunOptions& options) {
  const bool endInStep = options.endInStep;
  BytecodeGameSpec spec;
  // The generation is told to the program through the major version alone: 2 or 1.
  spec.header.majorVersion = options.secondGeneration ? 2 : 1;
  if (options.workshop) spec.header.screenFlags |= 0x1000;
  // The probe game_id reads this number back, and the probe for game_project_name reads the name
  // below, so a change here has to be made in those rows too.
  spec.header.gameId = 11;
  spec.header.projectName = "builtin_answers";
  // The size is visible to probes as well: a window_set_size with a width of 0 is refused, and
  // window_get_width is then expected to answer these 64.
  spec.header.width = spec.header.height = 64;
  // The same id as the room's one instance further down. Probes for id and for instance_id[0]
  // expect it as their answer.
  spec.header.lastInstanceId = 100001;
  // The order holds index 0, the only room in the file, so the game starts in it and the object's
  // Create event runs at once.
  spec.header.roomOrder = {0};
  *source = endInStep ? std::string("push.d 0\npop.i.d global.@") + kStepsGlobal + "\n" : "";
  // The probes run in list order within one event and share everything: globals, the stack, the
  // random seed, draw state and id tables. A row may therefore rely on what rows before it left,
  // and moving one can change the answers behind it.
  for (const Probe& p : probes) *source += PrintOf(p);
  // Used at two places: behind the last probe, or inside the Step code when the run is to last for
  // some steps.
  static const char* const kEnd = "call &game_end 0\npopz.v\n";
  // With endInStep the Create event only prints, and the counter set to 0 at its start decides the
  // end.
  if (!endInStep) *source += kEnd;
  // global.@name is a global of the game's own (slots in order of name),
  // every other @name a built-in variable.
  std::set<std::string> calls, globals, variables;
  // Three patterns over the raw text: &name for a called function, global.@name for a global, and
  // @name for any variable. The scan does not know about quotes, so an & or @ inside a string
  // operand or label would be taken for a name as well.
  const std::regex call(R"(&([A-Za-z_0-9]+))"), global(R"(global\.@([A-Za-z_0-9]+))"), variable(R"(@([A-Za-z_0-9]+))");
  // The user event's code is scanned together with the probes, since names used only there need
  // their entries too. The Step code is not part of it: its global is already in the first line of
  // source, and game_end is added by hand.
  const std::string all = *source + options.userEvent3;
  // A set keeps each name once however many probes call it, and gives the names a fixed order.
  for (std::sregex_iterator i(all.begin(), all.end(), call), end; i != end; ++i) calls.insert((*i)[1]);
  // When the game ends in its Step event, the call stands only in code that is not scanned, so the
  // name is put in here in either case.
  calls.insert("game_end");
  // Has to come before the scan for built-in variables, which uses this set to tell the two apart.
  for (std::sregex_iterator i(all.begin(), all.end(), global), end; i != end; ++i) globals.insert((*i)[1]);
  // The plain @ pattern also matches inside global.@runs and yields "runs"; names already known as
  // globals are skipped. A name used both ways in one run would thus count only as a global.
  for (std::sregex_iterator i(all.begin(), all.end(), variable), end; i != end; ++i)
    if (!globals.count((*i)[1])) variables.insert((*i)[1]);
  static std::vector<std::string> names;  // the spec keeps pointers
  // The whole list is filled before any pointer is taken from it: growing the vector afterwards
  // could move the strings and leave the spec with dead pointers. A later call refills it, which
  // is harmless because the earlier spec is gone by then.
  names.assign(calls.begin(), calls.end());
  for (const std::string& n : names) spec.functions.push_back(n.c_str());
  // Static for the same reason as the function names: the spec stores only the character pointers.
  static std::vector<std::string> vars;
  vars.assign(globals.begin(), globals.end());
  // A global's slot is its place in the sorted list. For a run whose code names runs, type, number
  // and deep, the slots are deep 0, number 1, runs 2 and type 3.
  for (size_t slot = 0; slot < vars.size(); ++slot)
    spec.variables.push_back({vars[slot].c_str(), kBytecodeGlobal, static_cast<int32_t>(slot)});
  // The number of slots the file asks for; it must match the slots handed out above.
  spec.globals = static_cast<uint32_t>(vars.size());
  static std::vector<std::string> builtins;
  builtins.assign(variables.begin(), variables.end());
  // A built-in variable has no slot of the game's own, so the built-in mark fills both number
  // fields.
  for (const std::string& v : builtins) spec.variables.push_back({v.c_str(), kBytecodeBuiltIn, kBytecodeBuiltIn});
  // This is code entry 0. Events refer to code by its place in this list, so the order of these
  // push_back calls and the indexes in the event records belong together.
  spec.entries.push_back({"osl_Object_obj_asker_Create_0", 0, source->c_str()});
  ObjectRecord asker;
  asker.name = "obj_asker";
  // Event type, event number and code entry: Create, 0, entry 0.
  asker.events = {{EVENT_CREATE, 0, 0}};
  if (endInStep) {
    // Adds 1 to the counter, then compares it with 3 and jumps over game_end while it is lower.
    // From 0 the counter reads 1 and 2 in the first two steps, and the third one ends the game, so
    // two steps run whole. The text is static because the spec points into it.
    static const std::string step = std::string("push.v global.@") + kStepsGlobal +
                                    "\npush.d 1\nadd.d.v\npop.v.v global.@" + kStepsGlobal + "\npush.v global.@" +
                                    kStepsGlobal + "\npush.d 3\nset.d.v ge\nbf wait\n" + kEnd + "wait:\n";
    spec.entries.push_back({"osl_Object_obj_asker_Step_0", 0, step.c_str()});
    // Entry 1 is certain here, since only the Create code has been added so far.
    asker.events.push_back({EVENT_STEP, STEP_NORMAL, 1});
  }
  if (!options.userEvent3.empty()) {
    // The size is read before the code is pushed, so it is the index the code is about to get: 1
    // normally, 2 when there is a Step event. Number 13 is User event 3, as the user events of
    // this type start at 10.
    asker.events.push_back({EVENT_OTHER, 13, static_cast<uint32_t>(spec.entries.size())});
    spec.entries.push_back({"osl_Object_obj_asker_Other_13", 0, options.userEvent3.c_str()});
  }
  // The only object, index 0. Probes count on it: asset_get_index("obj_asker") answers 0, and the
  // first object_add gets index 1.
  spec.objects = {asker};
  RoomRecord room;
  room.name = "rm_ask";
  room.width = room.height = 64;
  // Position 16, 24, object 0 and the instance id. Reading x of the instance is expected to give
  // 16 in several probes.
  room.instances = {{16, 24, 0, 100001}};
  spec.rooms = {room};
  // The pointers in the spec are last needed inside this call; what comes back is the finished
  // file content.
  return BuildBytecodeGame(spec);
}

// Runs the program on the game as options say; answers label -> printed
// answer.
std::map<std::string, std::string> AskProgram(const std::vector<Probe>& probes, std::string* errors,
                                              const RunOptions& options = {}) {
  // Each run gets a fresh temporary folder for the data file, the log, the program's output and
  // its save area, so runs share no files.
  SaveFiles* save = options.save;
  // A writable array and not a pointer to a literal, because mkdtemp puts the real name over the X
  // characters in place.
  char pattern[] = "/tmp/tuffet_builtin_answers_XXXXXX";
  // An EXPECT, since gtest's ASSERT macros return without a value and cannot be used in a function
  // that returns a map.
  EXPECT_NE(mkdtemp(pattern), nullptr);
  // Must follow mkdtemp: only now does the array hold the name of the folder that was made.
  const std::filesystem::path dir = pattern;
  const std::string game = (dir / "answers.ios").string();
  std::string source;
  // BuildGame fills source and uses it as the backing store of the Create code, which is why the
  // string is declared out here and handed in.
  EXPECT_TRUE(testsupport::WriteAll(game, BuildGame(probes, &source, options)));
  const std::filesystem::path log = dir / "debug.txt";
  // Points the program's data folder into the temporary folder, overwriting the value of an
  // earlier run. This keeps the user's real save files out of the run and lets the files be laid
  // out and read back by path.
  setenv("XDG_DATA_HOME", (dir / "data").c_str(), 1);
  const std::filesystem::path saveArea = dir / "data" / "tuffet";
  // The folder is made even for an empty map, so that reading it back after the run has something
  // to walk.
  if (save) {
    std::filesystem::create_directories(saveArea);
    for (const auto& [name, bytes] : *save)
      EXPECT_TRUE(testsupport::WriteAll(saveArea / name, std::vector<uint8_t>(bytes.begin(), bytes.end())));
  }
  // A second way out if game_end is never reached. It must leave room for the runs that end in
  // their third step.
  setenv("TUFFET_FRAME_LIMIT", "100", 1);  // the game ends itself in its first step
  // The limit of 100 seconds ends a program that hangs, by a signal it cannot catch, so that the
  // whole test run does not hang with it. Debug messages go to a file of their own and are not
  // mixed with standard output.
  const int status = testsupport::RunProgram({"/usr/bin/timeout", "-s", "KILL", "100", TUFFET_PROGRAM_WITHOUT_GAME,
                                              "-headless", "-debugoutput", log.string(), "-game", game},
                                             dir / "out.txt", dir / "err.txt");
  // Taken back at once, so that programs started by other tests in this process do not inherit the
  // limit.
  unsetenv("TUFFET_FRAME_LIMIT");
  // A single probe without an answer is enough: the fatal error it causes ends the program with
  // status 1, whatever the probes before it printed.
  const bool fatal = std::any_of(probes.begin(), probes.end(), [](const Probe& p) { return !p.answer; });
  // On a wrong status the program's error output is shown, which is often the only trace when it
  // stopped before writing the log.
  EXPECT_EQ(status, fatal ? 1 : 0) << testsupport::ReadAll(dir / "err.txt");
  std::map<std::string, std::string> answers;
  std::istringstream text(testsupport::ReadAll(log));
  *errors = "";
  // Sorts the log into answers and all the rest. It goes by lines, so if a probe's text holds a
  // line break only its first line becomes the answer and the others land in errors.
  for (std::string line; std::getline(text, line);) {
    // rfind with position 0 looks only at the start of the line, so "game: " further inside an
    // engine message does not count.
    if (line.rfind("game: ", 0) != 0) {
      *errors += line + "\n";
      continue;
    }
    // Six characters is the length of "game: ".
    const std::string rest = line.substr(6);
    // Only the first space separates; later ones belong to the answer. "game: format     3.14"
    // gives the label format and the answer "    3.14" with its four leading spaces kept.
    const size_t space = rest.find(' ');
    // When the value is an empty text the space is the last character, and substr from the end
    // gives an empty answer: the label is then present with "", which differs from a probe that
    // printed nothing.
    answers[rest.substr(0, space)] = space == std::string::npos ? "" : rest.substr(space + 1);
  }
  // The map is emptied first, so afterwards it shows exactly what the run left: files the program
  // removed are gone from it and new ones appear.
  if (save) {
    save->clear();
    // With an error code the directory walk does not throw when the folder cannot be opened; the
    // loop then simply has nothing to visit.
    std::error_code ec;
    // Goes into subfolders and stores each file under its path relative to the save area, for
    // example "default/last.bin". Folders themselves are not entries.
    for (const auto& entry : std::filesystem::recursive_directory_iterator(saveArea, ec))
      if (entry.is_regular_file())
        (*save)[entry.path().lexically_relative(saveArea).string()] = testsupport::ReadAll(entry.path());
  }
  std::error_code ec;
  // Last of all, after log and save files have been read. A failure to remove the folder is
  // ignored, as it says nothing about the answers.
  std::filesystem::remove_all(dir, ec);
  return answers;
}

// Also expects each of messages in what the run printed besides the answers;
// save is the save area before and after the run, as AskProgram takes it.
void ExpectAnswers(const std::vector<Probe>& probes, const std::vector<std::string>& messages = {},
                   const RunOptions& options = {}) {
  // Receives every log line that is not an answer, which is where the engine's own messages are
  // looked for.
  std::string log;
  // One run of the program answers all probes; the comparisons below work on the collected result.
  const std::map<std::string, std::string> answers = AskProgram(probes, &log, options);
  // Goes by the probes and not by the answers, so a probe that printed nothing is noticed.
  for (const Probe& p : probes) {
    auto it = answers.find(p.label);
    // Here the proof is the absence of the line, together with the exit status AskProgram has
    // already checked.
    if (!p.answer) {
      EXPECT_EQ(it, answers.end()) << p.label << " printed after a fatal error";
      continue;
    }
    if (it == answers.end()) {
      // Shows the log from the start of the run on. If that mark is not in it, find gives npos,
      // and the min turns this into the log's length, a valid position for substr that yields an
      // empty text.
      ADD_FAILURE() << p.label << " printed nothing\n" << log.substr(std::min(log.size(), log.find("Run_Start")));
      continue;
    }
    // Answers are compared as text, so the number of decimals matters: 2 and 2.00 are different
    // answers.
    EXPECT_EQ(it->second, p.answer) << p.label;
  }
  // A message has to occur somewhere in the log as part of a line or across lines; order and
  // number of occurrences are not checked. A test that needs the count calls AskProgram itself.
  for (const std::string& m : messages) EXPECT_NE(log.find(m), std::string::npos) << m;
}

// Pushes a text as a script value. The argument is pasted between two literals, so it must itself
// be a string literal, and its characters reach the assembler as they are: "a\\#b" arrives there
// with one backslash.
#define STR(text) "push.s \"" text "\"\nconv.s.v\n"
// Pushes a number as a script value. The argument is not computed in C++ but passed on as spelled,
// which is how -0.0 keeps its sign and how nan can be written at all.
#define NUM(n) "push.d " #n "\nconv.d.v\n"

}  // namespace

namespace {

// Arguments are pushed last first.
TEST(BuiltinAnswersProgram, MathAndGeometryRowsAnswerAsTheTablesSay) {
  // Angles grow anticlockwise while y grows downwards, so the direction to (0, 5) is 270. Angle
  // differences lie from -180 up to but not including 180: 10 against 350 gives 20, and 180
  // against 0 gives -180. Halves round to the even neighbour, so 0.5 gives 0 while 1.5 and 2.5
  // both give 2. With an even count the median is the upper of the middle two, 3 for 1 to 4. clamp
  // with its bounds reversed ends at the second bound: 5 is raised to 10, then cut to 0. An
  // epsilon of 0 or 1 is refused and the preset stays.
  ExpectAnswers({
      {"lengthdir_x_10_90", NUM(90) NUM(10) "call &lengthdir_x 2", "0.0000000", 7},
      {"lengthdir_y_10_90", NUM(90) NUM(10) "call &lengthdir_y 2", "-10.0000000", 7},
      {"lengthdir_x_10_120", NUM(120) NUM(10) "call &lengthdir_x 2", "-5.0000000", 7},
      {"lengthdir_x_10_60", NUM(60) NUM(10) "call &lengthdir_x 2", "4.9999995", 7},
      {"dir_down", NUM(5) NUM(0) NUM(0) NUM(0) "call &point_direction 4", "270"},
      {"dir_up", NUM(-5) NUM(0) NUM(0) NUM(0) "call &point_direction 4", "90"},
      {"dir_same", NUM(0) NUM(0) NUM(0) NUM(0) "call &point_direction 4", "0"},
      {"dir_left", NUM(0) NUM(-1) NUM(0) NUM(0) "call &point_direction 4", "180"},
      {"dir_up_right", NUM(-1) NUM(1) NUM(0) NUM(0) "call &point_direction 4", "45"},
      {"angle_10_350", NUM(350) NUM(10) "call &angle_difference 2", "20"},
      {"angle_350_10", NUM(10) NUM(350) "call &angle_difference 2", "-20"},
      {"angle_180_0", NUM(0) NUM(180) "call &angle_difference 2", "-180"},
      {"round_half", NUM(0.5) "call &round 1", "0"},
      {"round_one_half", NUM(1.5) "call &round 1", "2"},
      {"round_two_half", NUM(2.5) "call &round 1", "2"},
      {"median", NUM(4) NUM(3) NUM(2) NUM(1) "call &median 4", "3"},
      {"mean_none", "call &mean 0", "0"},
      {"clamp_reversed", NUM(0) NUM(10) NUM(5) "call &clamp 3", "0"},
      {"min_none", "call &min 0", "0"},
      {"min_text_first", NUM(3) STR("5") "call &min 2\ncall &typeof 1", "number"},
      {"max_text_first", NUM(3) STR("5") "call &max 2\ncall &typeof 1", "string"},
      {"frac_negative", NUM(-1.25) "call &frac 1", "-0.25"},
      {"sign_zero", NUM(0) "call &sign 1", "0"},
      {"log2", NUM(8) "call &log2 1", "3.0000000", 7},
      {"logn", NUM(81) NUM(3) "call &logn 2", "4"},
      {"sin_pi", NUM(3.14159265) "call &sin 1", "0"},
      {"sin_tiny", NUM(0.000005) "call &sin 1", "0"},
      {"sin_small", NUM(0.0001) "call &sin 1", "0.0001000", 7},
      {"darccos_half", NUM(0.5) "call &darccos 1", "60.00", 2},
      {"arccos_out", NUM(2) "call &arccos 1", "0"},
      {"epsilon_zero", NUM(0) "call &math_set_epsilon 1\npopz.v\ncall &math_get_epsilon 0", "0.00000000001", 11},
      {"epsilon_one", NUM(1) "call &math_set_epsilon 1\npopz.v\ncall &math_get_epsilon 0", "0.00000000001", 11},
      {"distance_same", NUM(2) NUM(1) NUM(2) NUM(1) "call &point_distance 4", "0"},
      {"dot", NUM(4) NUM(3) NUM(2) NUM(1) "call &dot_product 4", "11"},
      {"degtorad", NUM(180) "call &degtorad 1", "3.1415927", 7},
      {"sqrt_negative_goes_on", NUM(-1) "call &sqrt 1\npopz.v\n" NUM(9) "call &sqrt 1", "3"},
  });
}

// A text given for a number argument reads as a number text: after a sign
// whatever strtod reads, hexadecimal exactly past 32 bits.
TEST(BuiltinAnswersProgram, TextNumberArgumentsReadAsNumberTexts) {
  // The sign decides how the rest is read: "+inf" and "-infinity" become infinities with the signs
  // 1 and -1, but a bare "inf" is no number and gives nan. "-0x10" is -16, whose absolute value is
  // 16, and "0xFFFFFFFF" stays 4294967295 instead of wrapping at 32 bits.
  ExpectAnswers({
      {"text_signed_hex", STR("-0x10") "call &abs 1", "16"},
      {"text_plus_inf", STR("+inf") "call &sign 1", "1"},
      {"text_minus_infinity", STR("-infinity") "call &sign 1", "-1"},
      {"text_hex_32_bits", STR("0xFFFFFFFF") "call &abs 1", "4294967295"},
      {"text_unsigned_inf", STR("inf") "call &abs 1", "nan"},
  });
}

// Only results that do not depend on chance are asked: an upper bound of 0, a range of one number,
// a choice from nothing or from one value.
TEST(BuiltinAnswersProgram, RandomRowsKeepTheirBoundsAndSeed) {
  // The seed reads back as it was set, whereas the setter itself answers 0, not the seed.
  ExpectAnswers({
      {"irandom_zero", NUM(0) "call &irandom 1", "0"},
      {"irandom_range_same", NUM(5) NUM(5) "call &irandom_range 2", "5"},
      {"random_zero", NUM(0) "call &random 1", "0"},
      {"choose_none", "call &choose 0", "0"},
      {"choose_one", STR("only") "call &choose 1", "only"},
      {"seed", NUM(1234) "call &random_set_seed 1\npopz.v\ncall &random_get_seed 0", "1234"},
      {"seed_answer", NUM(77) "call &random_set_seed 1", "0"},
  });
}

// The sample word has five characters in six bytes, because its second letter takes two bytes in
// UTF-8. Character functions count it as one, so position 2 is that whole letter; only the byte
// functions see its halves.
TEST(BuiltinAnswersProgram, StringRowsCountCharactersNotBytes) {
  // Positions start at 1, but each function treats the outside in its own way: copying from 0
  // starts at the first character, deleting at 0 does nothing, and inserting far beyond the end
  // appends. Counting allows overlaps, so "aa" occurs three times in "aaaa". Replacing does not
  // search its own output: each "a" of "aaa" becomes "aa", six letters in all. A byte index past
  // the end reads the last byte, 99 for "abc".
  ExpectAnswers({
      {"length", STR("h\xc3\xa9llo") "call &string_length 1", "5"},
      {"byte_length", STR("h\xc3\xa9llo") "call &string_byte_length 1", "6"},
      {"char_at", NUM(2) STR("h\xc3\xa9llo") "call &string_char_at 2", "\xc3\xa9"},
      {"copy_from_0", NUM(2) NUM(0) STR("hello") "call &string_copy 3", "he"},
      {"copy_tail", NUM(10) NUM(4) STR("hello") "call &string_copy 3", "lo"},
      {"copy_beyond", NUM(1) NUM(9) STR("hello") "call &string_copy 3\ncall &string_length 1", "0"},
      {"delete_at_0", NUM(1) NUM(0) STR("hello") "call &string_delete 3", "hello"},
      {"delete_rest", NUM(10) NUM(2) STR("hello") "call &string_delete 3", "h"},
      {"insert", NUM(2) STR("abc") STR("XY") "call &string_insert 3", "aXYbc"},
      {"insert_beyond", NUM(99) STR("abc") STR("XY") "call &string_insert 3", "abcXY"},
      {"pos_empty", STR("abc") STR("") "call &string_pos 2", "0"},
      {"pos", STR("abc") STR("c") "call &string_pos 2", "3"},
      {"count_overlap", STR("aaaa") STR("aa") "call &string_count 2", "3"},
      {"count_empty_sub", STR("abc") STR("") "call &string_count 2", "3"},
      {"replace_all", STR("aa") STR("a") STR("aaa") "call &string_replace_all 3", "aaaaaa"},
      {"ord_beyond", NUM(4) STR("abc") "call &string_ord_at 2", "-1"},
      {"byte_beyond", NUM(9) STR("abc") "call &string_byte_at 2", "99"},
      {"chr_233", NUM(233) "call &chr 1", "\xc3\xa9"},
      {"chr_minus_one", NUM(-1) "call &chr 1\ncall &ord 1", "127"},
      {"format", NUM(2) NUM(6) NUM(3.14159) "call &string_format 3", "    3.14"},
      {"format_negative", NUM(-1) NUM(-3) NUM(5) "call &string_format 3", "5"},
      {"string_half", NUM(2.5) "call &string 1", "2.50"},
      {"string_minus", NUM(-3) "call &string 1", "-3"},
      {"hash_kept", STR("a\\#b") "call &string_hash_to_newline 1", "a\\#b"},
      {"repeat_none", NUM(0) STR("ab") "call &string_repeat 2\ncall &string_length 1", "0"},
      {"letters", STR("a1B2") "call &string_letters 1", "aB"},
      {"set_byte_beyond", NUM(65) NUM(9) STR("abc") "call &string_set_byte_at 3", "abc"},
  });
}

// Variables are reached by name here, with the instance named by id. Plain -1 does not stand for
// the asking instance in variable_instance_get and gives undefined, while the real id gives x as
// 16.
TEST(BuiltinAnswersProgram, ReflectionAlarmAndSpeedRowsAnswerByName) {
  // The speed rows build on each other: the first sets 30 steps a second, which reads as 1000000 /
  // 30 = 33333.33 microseconds; an unknown unit and a negative speed are then refused, so 30 must
  // still be there. Setting 16666 microseconds reads back as 1000000 / 16666 = 60.0024. Alarms
  // exist for 0 to 11 only: setting number 12 is ignored and reading it gives -1. The write to fps
  // is ignored as well.
  ExpectAnswers({
      {"global_exists_score", STR("score") "call &variable_global_exists 1", "1"},
      {"global_exists_none", STR("no_such_global") "call &variable_global_exists 1", "0"},
      {"global_get_none", STR("no_such_global") "call &variable_global_get 1\ncall &typeof 1", "undefined"},
      {"global_set_get",
       NUM(3) STR("hp") "call &variable_global_set 2\npopz.v\n" STR("hp") "call &variable_global_get 1", "3"},
      {"instance_get_self", STR("x") NUM(-1) "call &variable_instance_get 2\ncall &typeof 1", "undefined"},
      {"instance_get_x", STR("x") "push.v self.@id\ncall &variable_instance_get 2", "16"},
      {"instance_set_fps",
       NUM(5) STR("fps") "push.v self.@id\ncall &variable_instance_set 3\npopz.v\n" STR(
           "fps") "push.v self.@id\ncall &variable_instance_get 2\n" NUM(5) "set.v.v eq\nconv.b.v",
       "0"},
      {"names_of_none", NUM(12345) "call &variable_instance_get_names 1\ncall &array_length_1d 1", "0"},
      {"alarm_12", NUM(5) NUM(12) "call &alarm_set 2\npopz.v\n" NUM(12) "call &alarm_get 1", "-1"},
      {"alarm_minus", NUM(-1) "call &alarm_get 1", "-1"},
      {"alarm_3", NUM(9) NUM(3) "call &alarm_set 2\npopz.v\n" NUM(3) "call &alarm_get 1", "9"},
      {"speed_fps", NUM(0) NUM(30) "call &game_set_speed 2\npopz.v\n" NUM(0) "call &game_get_speed 1", "30"},
      {"speed_us", NUM(1) "call &game_get_speed 1", "33333.33", 2},
      {"speed_other_type", NUM(2) NUM(60) "call &game_set_speed 2\npopz.v\n" NUM(0) "call &game_get_speed 1", "30"},
      {"speed_backwards", NUM(0) NUM(-1) "call &game_set_speed 2\npopz.v\n" NUM(0) "call &game_get_speed 1", "30"},
      {"speed_us_set", NUM(1) NUM(16666) "call &game_set_speed 2\npopz.v\n" NUM(0) "call &game_get_speed 1", "60.0024",
       4},
      {"speed_zero", NUM(1) NUM(0) "call &game_set_speed 2\npopz.v\n" NUM(1) "call &game_get_speed 1", "0"},
  });
}

// The dates are asked in UTC (date_set_timezone(1) first).
#define UTC "push.d 1\nconv.d.v\ncall &date_set_timezone 1\npopz.v\n"
// Leaves the first second of 1 January 2000 on the stack. Pushed last first, the three zeros are
// second, minute and hour, followed by day, month and year. A number pushed before the macro
// becomes the second argument of a call placed after it, as the amount in date_inc_week.
#define Y2000 NUM(0) NUM(0) NUM(0) NUM(1) NUM(1) NUM(2000) "call &date_create_datetime 6\n"
// A date is a count of days with the time as its fraction. Made dates carry half a second on top:
// 0.5 / 86400 is 0.0000058, hence 36526.0000058 for the start of 2000, and 1.2500058 for six
// o'clock on day 1.
TEST(BuiltinAnswersProgram, DateRowsSplitAndStepInUtc) {
  // Adding a month keeps the day number and lets it run over: 31 January 2015 becomes 31 February,
  // which is 3 March, and in the leap year 2016 it is 2 March. Hours and seconds of the year count
  // the day from 1, so the very first hour is already 24 and the first second 86400. Comparing
  // dates looks at whole days only, 10.9 equals 10.1, and comparing times at the fraction only,
  // where 0.9 is later than 0.1.
  ExpectAnswers({
      {"create", UTC Y2000, "36526.0000058", 7},
      {"year", UTC Y2000 "call &date_get_year 1", "2000"},
      {"weekday", UTC Y2000 "call &date_get_weekday 1", "6"},
      {"day_of_year", UTC Y2000 "call &date_get_day_of_year 1", "1"},
      {"hour_of_year", UTC Y2000 "call &date_get_hour_of_year 1", "24"},
      {"second_of_year", UTC Y2000 "call &date_get_second_of_year 1", "86400"},
      {"week", UTC Y2000 "call &date_get_week 1", "0"},
      {"inc_month",
       UTC NUM(1) NUM(31) NUM(1) NUM(2015) "call &date_create_date 3\n"
                                           "call &date_inc_month 2\ncall &date_get_month 1",
       "3"},
      {"inc_month_leap",
       UTC NUM(1) NUM(31) NUM(1) NUM(2016) "call &date_create_date 3\n"
                                           "call &date_inc_month 2\ncall &date_get_day 1",
       "2"},
      {"valid_1969", NUM(31) NUM(12) NUM(1969) "call &date_valid_date 3", "0"},
      {"valid_feb29_2015", NUM(29) NUM(2) NUM(2015) "call &date_valid_date 3", "0"},
      {"valid_feb29_2016", NUM(29) NUM(2) NUM(2016) "call &date_valid_date 3", "1"},
      {"valid_hour_24", NUM(0) NUM(0) NUM(24) "call &date_valid_time 3", "0"},
      {"compare_date", NUM(10.1) NUM(10.9) "call &date_compare_date 2", "0"},
      {"compare_time", NUM(11.1) NUM(10.9) "call &date_compare_time 2", "1"},
      {"timezone", UTC "call &date_get_timezone 0", "1"},
      {"time_utc", UTC NUM(0) NUM(0) NUM(6) "call &date_create_time 3", "1.2500058", 7},
      {"days_in_year", UTC Y2000 "call &date_days_in_year 1", "366"},
  });
}

// Arguments are pushed last first; a value kept in a global by one row is
// read by the rows after it.
TEST(BuiltinAnswersProgram, NumberTextArrayReflectionAndDateRowsKeepTheirEdgeRules) {
  // Order matters: eps_back restores a small precision before later rows compare numbers, and the
  // array kept in global.ra is grown and changed row by row. The seed rows compare positions in
  // one sequence, 0.933, 0.949, 0.759: after irandom the next random value is the third, so
  // irandom used two. arr_copy asks for three cells of a two-cell source, and the target's third
  // cell keeps its 6. In arr_copy_self, 1 2 3 copied one place along ends in 2; a plain forward
  // copy over itself would give 1.
  ExpectAnswers(
      {
          // Ties keep the earlier argument; a strictly larger one wins with its kind.
          {"max_tie_keeps_first", NUM(1) "call &bool 1\n" NUM(1) "call &max 2\ncall &typeof 1", "number"},
          {"max_bool_wins", NUM(1) "call &bool 1\n" NUM(0) "call &max 2\ncall &typeof 1", "bool"},
          {"lerp", NUM(2) NUM(10) NUM(0) "call &lerp 3", "20"},
          {"mean", NUM(2) NUM(1) "call &mean 2", "1.50"},
          {"sign_neg", NUM(-3) "call &sign 1", "-1"},
          {"ld_neg", NUM(0) NUM(-2.00005) "call &lengthdir_x 2", "-2.0000000", 7},
          {"ld_keep", NUM(0) NUM(4.99998) "call &lengthdir_x 2", "4.9999800", 7},
          {"round_neg", NUM(-2.5) "call &round 1", "-2"},
          {"radtodeg", NUM(1) "call &radtodeg 1", "57.2957779187", 10},
          {"arcsin_out", NUM(2) "call &arcsin 1\npopz.v\n" NUM(1) "call &arcsin 1", "1.5707964", 7},
          {"darcsin_out", NUM(2) "call &darcsin 1\npopz.v\n" NUM(1) "call &darcsin 1", "90"},
          {"min_tie", STR("3") NUM(3) "call &min 2\ncall &typeof 1", "number"},
          {"min_tie2", NUM(3) STR("3") "call &min 2\ncall &typeof 1", "string"},
          {"dir_315", NUM(1) NUM(1) NUM(0) NUM(0) "call &point_direction 4", "315"},
          {"eps_half", NUM(0.5) "call &math_set_epsilon 1\npopz.v\ncall &math_get_epsilon 0", "0.50"},
          {"eps_neg", NUM(-1) "call &math_set_epsilon 1\npopz.v\ncall &math_get_epsilon 0", "0.50"},
          {"eps_back", NUM(0.0000000001) "call &math_set_epsilon 1\npopz.v\ncall &math_get_epsilon 0", "0.0000000001", 10},
          {"dot3", NUM(6) NUM(5) NUM(4) NUM(3) NUM(2) NUM(1) "call &dot_product_3d 6", "32"},
          {"dist3", NUM(2) NUM(2) NUM(1) NUM(0) NUM(0) NUM(0) "call &point_distance_3d 6", "3"},
          {"dsin90", NUM(90) "call &dsin 1", "1"},
          {"dcos90", NUM(90) "call &dcos 1", "0"},
          {"darctan2", NUM(1) NUM(1) "call &darctan2 2", "45"},
          {"darctan2_y", NUM(0) NUM(1) "call &darctan2 2", "90"},
          {"power", NUM(10) NUM(2) "call &power 2", "1024"},
          {"median3", NUM(2) NUM(1) NUM(3) "call &median 3", "2"},
          {"median_none", "call &median 0", "0"},
          {"median_even", NUM(1) NUM(4) NUM(2) NUM(3) "call &median 4", "3"},
          {"dotn_zero_length", NUM(4) NUM(3) NUM(0) NUM(0) "call &dot_product_normalised 4", "nan"},
          {"min3", NUM(1) NUM(2) NUM(3) "call &min3 3", "1"},
          {"frac_pos", NUM(2.75) "call &frac 1", "0.75"},
          {"ceil", NUM(-1.5) "call &ceil 1", "-1"},
          {"tan_0", NUM(0) "call &tan 1", "0"},
          // A seed gives one sequence; irandom draws two words, choose() none, choose(x) one.
          {"seed_third", NUM(7) "call &random_set_seed 1\npopz.v\n" NUM(1) "call &random 1\npopz.v\n" NUM(1) "call &random 1\npopz.v\n" NUM(1) "call &random 1", "0.759173230", 9},
          {"seed_second", NUM(7) "call &random_set_seed 1\npopz.v\n" NUM(1) "call &random 1\npopz.v\n" NUM(1) "call &random 1", "0.949644001", 9},
          {"irandom_two_words", NUM(7) "call &random_set_seed 1\npopz.v\n" NUM(0) "call &irandom 1\npopz.v\n" NUM(1) "call &random 1", "0.759173230", 9},
          {"choose_none_no_word", NUM(7) "call &random_set_seed 1\npopz.v\n" "call &choose 0\npopz.v\n" NUM(1) "call &random 1", "0.933038632", 9},
          {"choose_one_word", NUM(7) "call &random_set_seed 1\npopz.v\n" NUM(5) "call &choose 1\npopz.v\n" NUM(1) "call &random 1", "0.949644001", 9},
          {"seed_first", NUM(7) "call &random_set_seed 1\npopz.v\n" NUM(1) "call &random 1", "0.933038632", 9},
          {"old_poly_back", NUM(0) "call &random_use_old_version 1", "0"},
          {"hash_nl", STR("a#b") "call &string_hash_to_newline 1\ncall &string_length 1", "4"},
          {"hash_nl_line_feed", NUM(3) STR("a#b") "call &string_hash_to_newline 1\ncall &string_ord_at 2", "10"},
          {"hash_num", NUM(5) "call &string_hash_to_newline 1", "5"},
          {"str_big", NUM(1e20) "call &string 1", "100000000000000000000.00"},
          {"str_third", NUM(0.3333333333) "call &string 1", "0.33"},
          {"str_negzero", NUM(-0.0) "call &string 1", "0"},
          {"ansi_0", NUM(0) "call &ansi_char 1\ncall &string_byte_length 1", "0"},
          {"ansi_321", NUM(321) "call &ansi_char 1", "A"},
          {"ord_empty", STR("") "call &ord 1", "0"},
          {"byte_empty", NUM(1) STR("") "call &string_byte_at 2", "0"},
          {"byte_zero", NUM(0) STR("abc") "call &string_byte_at 2", "97"},
          {"set_byte_msg", NUM(65) NUM(0) STR("abc") "call &string_set_byte_at 3", "abc"},
          {"set_byte", NUM(65+256) NUM(2) STR("abc") "call &string_set_byte_at 3", "aAc"},
          {"replace", STR("X") STR("b") STR("abab") "call &string_replace 3", "aXab"},
          {"replace_empty", STR("X") STR("") STR("abab") "call &string_replace_all 3", "abab"},
          {"upper", STR("abc") "call &string_upper 1", "ABC"},
          {"digits", STR("a1b2") "call &string_digits 1", "12"},
          {"lettersdigits", STR("a1-b2") "call &string_lettersdigits 1", "a1b2"},
          {"format_text", NUM(2) NUM(5) STR("abc") "call &string_format 3", "abc"},
          {"char_at_0", NUM(0) STR("abc") "call &string_char_at 2", "a"},
          {"char_at_beyond", NUM(5) STR("abc") "call &string_char_at 2\ncall &string_length 1", "0"},
          {"ord_at_0", NUM(0) STR("abc") "call &string_ord_at 2", "97"},
          {"pos_none", STR("") STR("b") "call &string_pos 2", "0"},
          {"count_in_empty", STR("") STR("a") "call &string_count 2", "0"},
          {"real_text", STR("12.5") "call &real 1", "12.50"},
          {"bool_half", NUM(0.5) "call &bool 1\ncall &typeof 1", "bool"},
          {"bool_half_v", NUM(0.5) "call &bool 1\ncall &real 1", "0"},
          {"int64_kind", NUM(5) "call &int64 1\ncall &typeof 1", "int64"},
          {"ptr_kind", NUM(5) "call &ptr 1\ncall &typeof 1", "ptr"},
          {"chr_2048", NUM(2048) "call &chr 1\ncall &string_byte_length 1", "3"},
          {"chr_2047", NUM(2047) "call &chr 1\ncall &string_byte_length 1", "2"},
          {"chr_ord_big", NUM(70000) "call &chr 1\ncall &ord 1", "4464"},
          {"delete_count0", NUM(0) NUM(1) STR("abc") "call &string_delete 3", "abc"},
          {"delete_beyond", NUM(1) NUM(4) STR("abc") "call &string_delete 3", "abc"},
          {"repeat3", NUM(3) STR("ab") "call &string_repeat 2", "ababab"},
          {"copy_neg_count", NUM(-1) NUM(1) STR("abc") "call &string_copy 3\ncall &string_length 1", "0"},
          {"insert_0", NUM(0) STR("abc") STR("X") "call &string_insert 3", "Xabc"},
          {"lower", STR("AbC") "call &string_lower 1", "abc"},
          {"is_bool", NUM(1) "call &bool 1\ncall &is_bool 1", "1"},
          {"is_bool_num", NUM(1) "call &is_bool 1", "0"},
          {"is_int64", NUM(1) "call &int64 1\ncall &is_int64 1", "1"},
          {"is_real_int64", NUM(1) "call &int64 1\ncall &is_real 1", "0"},
          {"is_undef", "push.v self.@undefined\ncall &is_undefined 1", "1"},
          {"is_array_num", NUM(1) "call &is_array 1", "0"},
          {"arr_create", NUM(3) "call &array_create 1\npop.v.v global.@ra\npush.v global.@ra\ncall &array_length_1d 1", "3"},
          {"arr_cell", NUM(2) "push.v global.@ra\ncall &array_get 2", "0"},
          {"arr_height", "push.v global.@ra\ncall &array_height_2d 1", "1"},
          {"arr_len2d_rows", NUM(1) "push.v global.@ra\ncall &array_length_2d 2", "0"},
          {"arr_create0", NUM(0) "call &array_create 1\ncall &array_length_1d 1", "0"},
          {"arr_create_s", STR("s") NUM(2) "call &array_create 2\npop.v.v global.@rf\n" NUM(1) "push.v global.@rf\ncall &array_get 2", "s"},
          {"arr_get_num", NUM(0) NUM(5) "call &array_get 2\ncall &typeof 1", "undefined"},
          {"arr_pre", NUM(9) NUM(1) "push.v global.@ra\ncall &array_set_pre 3", "9"},
          {"arr_post", NUM(4) NUM(1) "push.v global.@ra\ncall &array_set_post 3", "9"},
          {"arr_post_now", NUM(1) "push.v global.@ra\ncall &array_get 2", "4"},
          {"arr_set_grows", NUM(7) NUM(5) "push.v global.@ra\ncall &array_set 3\npopz.v\npush.v global.@ra\ncall &array_length_1d 1", "6"},
          {"arr_2d", NUM(8) NUM(2) NUM(1) "push.v global.@ra\ncall &array_set_2D 4\npopz.v\n" NUM(2) NUM(1) "push.v global.@ra\ncall &array_get_2D 3", "8"},
          {"arr_2d_h", "push.v global.@ra\ncall &array_height_2d 1", "2"},
          {"arr_2d_len", NUM(1) "push.v global.@ra\ncall &array_length_2d 2", "3"},
          {"arr_2d_post", NUM(5) NUM(2) NUM(1) "push.v global.@ra\ncall &array_set_2D_post 4", "8"},
          {"arr_eq", NUM(1) "call &array_create 1\npop.v.v global.@rb\n" NUM(1) "call &array_create 1\npop.v.v global.@rc\n" NUM(0.00000000001) NUM(0) "push.v global.@rb\ncall &array_set 3\npopz.v\npush.v global.@rc\npush.v global.@rb\ncall &array_equals 2\ncall &real 1", "1"},
          {"arr_eq_kind", "push.v global.@rc\npush.v global.@rb\ncall &array_equals 2\ncall &typeof 1", "bool"},
          {"arr_copy", NUM(2) "call &array_create 1\npop.v.v global.@rs\n" NUM(5) "call &array_create 1\npop.v.v global.@rd\n" NUM(6) NUM(2) "push.v global.@rd\ncall &array_set 3\npopz.v\n" NUM(1) NUM(0) "push.v global.@rs\ncall &array_set 3\npopz.v\n" NUM(3) NUM(0) "push.v global.@rs\n" NUM(0) "push.v global.@rd\ncall &array_copy 5\npopz.v\n" NUM(2) "push.v global.@rd\ncall &array_get 2", "6"},
          {"arr_copy0", NUM(0) "push.v global.@rd\ncall &array_get 2", "1"},
          {"arr_copy_self", NUM(3) "call &array_create 1\npop.v.v global.@rt\n" NUM(1) NUM(0) "push.v global.@rt\ncall &array_set 3\npopz.v\n" NUM(2) NUM(1) "push.v global.@rt\ncall &array_set 3\npopz.v\n" NUM(3) NUM(2) "push.v global.@rt\ncall &array_set 3\npopz.v\n" NUM(2) NUM(0) "push.v global.@rt\n" NUM(1) "push.v global.@rt\ncall &array_copy 5\npopz.v\n" NUM(2) "push.v global.@rt\ncall &array_get 2", "2"},
          {"vg_exists_unset", STR("never_set") "call &variable_global_exists 1", "0"},
          {"vi_set_hp", NUM(4) STR("hp") "push.v self.@id\ncall &variable_instance_set 3\npopz.v\n" STR("hp") NUM(0) "call &variable_instance_exists 2", "1"},
          {"vi_exists_all", STR("hp") NUM(-3) "call &variable_instance_exists 2", "1"},
          {"vi_exists_self", STR("hp") NUM(-1) "call &variable_instance_exists 2", "1"},
          {"vi_exists_builtin", STR("x") NUM(0) "call &variable_instance_exists 2", "1"},
          {"vi_exists_none", STR("nope") NUM(0) "call &variable_instance_exists 2", "0"},
          {"vi_names", "push.v self.@id\ncall &variable_instance_get_names 1\ncall &array_length_1d 1", "1"},
          {"vi_names0", NUM(0) "push.v self.@id\ncall &variable_instance_get_names 1\ncall &array_get 2", "hp"},
          {"vi_get_unset", STR("never2") "push.v self.@id\ncall &variable_instance_get 2\ncall &typeof 1", "undefined"},
          {"vi_set_fps", NUM(5) STR("fps") "push.v self.@id\ncall &variable_instance_set 3\npopz.v\n" STR("fps") "push.v self.@id\ncall &variable_instance_get 2\ncall &typeof 1", "number"},
          {"week_7jan", UTC NUM(7) NUM(1) NUM(2015) "call &date_create_date 3\ncall &date_get_week 1", "1"},
          {"week_31dec", UTC NUM(31) NUM(12) NUM(2015) "call &date_create_date 3\ncall &date_get_week 1", "52"},
          {"date_of", NUM(10.75) "call &date_date_of 1", "10"},
          {"time_of", NUM(10.75) "call &date_time_of 1", "0.75"},
          {"time_of_neg", NUM(-10.75) "call &date_time_of 1", "-0.75"},
          {"day_span", NUM(3) NUM(10.5) "call &date_day_span 2", "7.50"},
          {"hour_span", NUM(10.5) NUM(10) "call &date_hour_span 2", "12"},
          {"year_span", NUM(365.25) NUM(0) "call &date_year_span 2", "1.000000", 6},
          {"days_in_feb", UTC NUM(3) NUM(2) NUM(2016) "call &date_create_date 3\ncall &date_days_in_month 1", "29"},
          {"leap", UTC NUM(3) NUM(2) NUM(2100) "call &date_create_date 3\ncall &date_leap_year 1", "0"},
          {"compare_dt", NUM(10.1) NUM(10.2) "call &date_compare_datetime 2", "1"},
          {"tz_local", NUM(0) "call &date_set_timezone 1\npopz.v\ncall &date_get_timezone 0", "0"},
          {"tz_other", NUM(7) "call &date_set_timezone 1\npopz.v\ncall &date_get_timezone 0", "1"},
          {"is_today", "call &date_current_datetime 0\ncall &date_is_today 1", "1"},
          {"is_today_not", NUM(36526) "call &date_is_today 1", "0"},
          {"inc_week", UTC NUM(1) Y2000 "call &date_inc_week 2\ncall &date_get_day 1", "8"},
          {"inc_second", UTC NUM(61) Y2000 "call &date_inc_second 2\ncall &date_get_minute 1", "1"},
          {"sec_of_year_neg", NUM(-800000) "call &date_get_second_of_year 1", "0"},
          {"create_1800", UTC NUM(1) NUM(1) NUM(1800) "call &date_create_date 3\ncall &date_get_year 1", "1800"},
          {"create_dt_1800", UTC NUM(0) NUM(0) NUM(0) NUM(1) NUM(1) NUM(1800) "call &date_create_datetime 6\ncall &date_get_year 1", "1900"},
          {"dt_string_failed", UTC NUM(-1e300) "call &date_datetime_string 1", "invalid time"},
          {"alarm_get_3", NUM(3) "call &alarm_get 1", "-1"},
          {"sqrt_neg", NUM(-4) "call &sqrt 1\npopz.v\n" NUM(4) "call &sqrt 1", "2"},
      },
      {"Error in function arcsin().", "Cannot apply sqrt to negative number.",
       "string_set_byte_at : index beyond end of string"});
}

// Many rows work on something an earlier row made and kept in a global. Virtual keys show the
// reuse of handles: the first two get 1 and 2, and once 1 is deleted the next key gets 1 again.
// The path runs from (0, 0) to (100, 0), so its length is 100 and its middle 50; an insert at 5 is
// refused because it lies beyond the two points, while an insert at 2 appends. Precision is held
// within 0 to 8, so 12 becomes 8 and -3 becomes 0.
TEST(BuiltinAnswersProgram, DeviceOsPathSpriteFontAndBackgroundRowsAnswerAsTheirTablesSay) {
  // A number pushed ahead of an inner call waits below its result and becomes the next argument:
  // in d3d_add_after the leading 1 is the cell array_get reads from the transformed point. That
  // row moves the origin to x 10 and then turns it by 90 degrees, which gives y -10, so an added
  // transform applies after the ones already set. In obj_cycle the second object already has the
  // first as parent, so the reverse link is refused and the first still has none. Font ranges are
  // cut to 0 to 255.
  ExpectAnswers(
      {
          {"vk_first", NUM(32) NUM(10) NUM(10) NUM(0) NUM(0) "call &virtual_key_add 5", "1"},
          {"vk_second", NUM(32) NUM(10) NUM(10) NUM(0) NUM(0) "call &virtual_key_add 5", "2"},
          {"vk_del0", NUM(0) "call &virtual_key_delete 1\ncall &typeof 1", "undefined"},
          {"vk_reuse", NUM(1) "call &virtual_key_delete 1\npopz.v\n" NUM(32) NUM(10) NUM(10) NUM(0) NUM(0) "call &virtual_key_add 5", "1"},
          {"raw_x10", NUM(10) "call &device_mouse_raw_x 1", "0"},
          {"gui_x10", NUM(10) "call &device_mouse_x_to_gui 1\ncall &typeof 1", "undefined"},
          {"gui_size", NUM(360) NUM(640) "call &display_set_gui_size 2\npopz.v\ncall &display_get_gui_width 0", "640"},
          {"gui_size_ans", NUM(360) NUM(640) "call &display_set_gui_size 2", "0"},
          {"gui_max", NUM(1) NUM(1) "call &display_set_gui_maximise 2\npopz.v\ncall &display_get_gui_width 0\ncall &display_get_width 0\nset.v.v eq\nconv.b.v", "1"},
          {"app_half", NUM(0.5) "call &application_surface_enable 1\npopz.v\ncall &application_surface_is_enabled 0", "0"},
          {"app_on", NUM(1) "call &application_surface_enable 1\npopz.v\ncall &application_surface_is_enabled 0", "1"},
          {"app_pos", "call &application_get_position 0\ncall &array_length_1d 1", "4"},
          {"tilt", "call &device_get_tilt_x 0", "0"},
          {"keypad", "call &device_is_keypad_open 0", "0"},
          {"domain", NUM(0) "call &url_get_domain 1", "localhost"},
          // Both read their arguments by count: called with none they are
          // not refused at load.
          {"gui_max_none", NUM(360) NUM(640) "call &display_set_gui_size 2\npopz.v\ncall &display_set_gui_maximise 0\npopz.v\ncall &display_get_gui_width 0\ncall &display_get_width 0\nset.v.v eq\nconv.b.v", "1"},
          {"domain_none", "call &url_get_domain 0", "localhost"},
          {"compiled", "call &code_is_compiled 0", "1"},
          {"focus", "call &window_has_focus 0", "1"},
          {"platform", "call &Kopa_GetPlatform 0", "1"},
          {"device", "call &Kopa_GetDevice 0", "-1"},
          {"cpu", "call &Kopa_GetCPUDetails 0", "0"},
          {"session", "call &Kopa_GetSessionKey 0", "0"},
          {"lock", NUM(1) "call &os_lock_orientation 1", "0"},
          {"perm", STR("x") "call &os_check_permission 1", "0"},
          {"stub_s", "call &extension_stubfunc_string 0\ncall &typeof 1", "string"},
          {"stub_r", "call &extension_stubfunc_real 0", "0"},
          {"restarted", "call &qxk_player_restarted 0", "0"},
          {"paused", "call &os_is_paused 0", "0"},
          {"config", "call &os_get_config 0\ncall &typeof 1", "string"},
          {"info_udid", STR("udid") "call &os_get_info 0\ncall &ds_map_exists 2", "1"},
          {"info_gl", STR("gl_version_string") "call &os_get_info 0\ncall &ds_map_exists 2", "1"},
          {"timer_kind", "call &get_timer 0\ncall &typeof 1", "number"},
          {"path_add", "call &path_add 0\npop.v.v global.@pa\n" NUM(0) "push.v global.@pa\ncall &path_set_closed 2\npopz.v\n" NUM(100) NUM(0) NUM(0) "push.v global.@pa\n" "call &path_add_point 4\npopz.v\n" NUM(100) NUM(0) NUM(100) "push.v global.@pa\n" "call &path_add_point 4\npopz.v\n" "push.v global.@pa\n" "call &path_get_length 1", "100"},
          {"path_time", NUM(0.5) "push.v global.@pa\n" "call &path_get_time 2", "50"},
          {"path_prec", NUM(12) "push.v global.@pa\n" "call &path_set_precision 2\npopz.v\n" "push.v global.@pa\n" "call &path_get_precision 1", "8"},
          {"path_prec_neg", NUM(-3) "push.v global.@pa\n" "call &path_set_precision 2\npopz.v\n" "push.v global.@pa\n" "call &path_get_precision 1", "0"},
          {"path_kind5", NUM(5) "push.v global.@pa\n" "call &path_set_kind 2\npopz.v\n" "push.v global.@pa\n" "call &path_get_kind 1", "0"},
          {"path_pt99", NUM(99) "push.v global.@pa\n" "call &path_get_point_x 2", "0"},
          {"path_ins_above", NUM(100) NUM(5) NUM(5) NUM(5) "push.v global.@pa\n" "call &path_insert_point 5\npopz.v\n" "push.v global.@pa\n" "call &path_get_number 1", "2"},
          {"path_ins_at", NUM(100) NUM(5) NUM(7) NUM(2) "push.v global.@pa\n" "call &path_insert_point 5\npopz.v\n" NUM(2) "push.v global.@pa\n" "call &path_get_point_x 2", "7"},
          {"path_del_pt", NUM(2) "push.v global.@pa\n" "call &path_delete_point 2\npopz.v\n" "push.v global.@pa\n" "call &path_get_number 1", "2"},
          {"path_mirror", "push.v global.@pa\n" "call &path_mirror 1\npopz.v\n" NUM(0) "push.v global.@pa\n" "call &path_get_point_x 2", "100"},
          {"path_append_none", NUM(999) "push.v global.@pa\n" "call &path_append 2\npopz.v\n" "push.v global.@pa\n" "call &path_get_number 1", "2"},
          {"path_dup_none", NUM(999) "call &path_duplicate 1", "0"},
          {"path_del_none", NUM(999) "call &path_delete 1", "0"},
          {"path_len_none", NUM(999) "call &path_get_length 1", "-1"},
          {"path_closed_none", NUM(999) "call &path_get_closed 1", "0"},
          {"path_x_none", NUM(0) NUM(999) "call &path_get_x 2", "-1"},
          {"path_name_none", NUM(999) "call &path_get_name 1", "<undefined>"},
          {"path_exists", "push.v global.@pa\n" "call &path_exists 1", "1"},
          {"path_x_half", NUM(0.5) "push.v global.@pa\n" "call &path_get_x 2", "50"},
          {"path_shift", NUM(0) NUM(5) "push.v global.@pa\n" "call &path_shift 3\npopz.v\n" NUM(1) "push.v global.@pa\n" "call &path_get_point_x 2", "5"},
          {"path_delete", "push.v global.@pa\n" "call &path_delete 1", "1"},
          {"asset_constant", STR("c_red") "call &asset_get_index 1", "255"},
          {"asset_none", STR("no_such_asset") "call &asset_get_index 1", "-1"},
          {"asset_type_none", STR("no_such_asset") "call &asset_get_type 1", "-1"},
          {"asset_object", STR("obj_asker") "call &asset_get_index 1", "0"},
          {"asset_object_type", STR("obj_asker") "call &asset_get_type 1", "0"},
          {"asset_room_type", STR("rm_ask") "call &asset_get_type 1", "3"},
          {"prefetch_none", NUM(99) "call &sprite_prefetch 1", "0"},
          {"flush_none", NUM(99) "call &sprite_flush 1", "0"},
          {"bg_prefetch_none", NUM(99) "call &background_prefetch 1", "0"},
          {"prefetch_multi_number", NUM(5) "call &sprite_prefetch_multi 1", "-1"},
          {"prefetch_multi_entries", NUM(99) NUM(2) "call &array_create 2\npop.v.v global.@pm\n" STR("a") NUM(0) "push.v global.@pm\ncall &array_set 3\npopz.v\n" "push.v global.@pm\ncall &sprite_prefetch_multi 1", "0"},
          {"bg_flush_multi", "push.v global.@pm\ncall &background_flush_multi 1", "0"},
          {"cache_size", NUM(100) NUM(0) "call &sprite_set_cache_size 2", "0"},
          {"get_tpe", NUM(0) NUM(0) "call &sprite_get_tpe 2", "0"},
          {"ach_post_types", NUM(2) NUM(1) "call &achievement_post 2", "0"},
          {"ach_score", NUM(5) STR("board") "call &achievement_post_score 2", "0"},
          {"ach_event", STR("medal") "call &achievement_event 1", "0"},
          {"ach_challenge", "call &openfeint_accept_challenge 0\ncall &typeof 1", "string"},
          {"cloud_file_missing", STR("d") STR("nofile.txt") "call &cloud_file_save 2", "0"},
          {"cloud_one_string", STR("d") NUM(1) "call &cloud_string_save 2\ncall &typeof 1", "number"},
          {"cloud_no_string", NUM(2) NUM(1) "call &cloud_string_save 2", "0"},
          {"depth", "call &display_get_colordepth 0", "32"},
          {"frequency", "call &display_get_frequency 0", "60"},
          {"display_mouse", "call &display_mouse_get_x 0", "0"},
          {"vb_method", NUM(1) "call &display_set_windows_vertex_buffer_method 1", "0"},
          {"ui_visibility", NUM(1) "call &display_set_ui_visibility 1", "0"},
          {"showborder", NUM(1) "call &window_set_showborder 1\npopz.v\ncall &window_get_showborder 0", "0"},
          {"stayontop", NUM(1) "call &window_set_stayontop 1\npopz.v\ncall &window_get_stayontop 0", "0"},
          {"sizeable", "call &window_get_sizeable 0", "0"},
          {"cursor", NUM(-1) "call &window_set_cursor 1\npopz.v\ncall &window_get_cursor 0", "-1"},
          {"caption", STR("abc") "call &window_set_caption 1\npopz.v\ncall &window_get_caption 0", "abc"},
          {"window_colour", NUM(255) "call &window_set_colour 1\npopz.v\ncall &window_get_color 0", "255"},
          {"size_zero", NUM(480) NUM(0) "call &window_set_size 2\npopz.v\ncall &window_get_width 0", "64"},
          {"sleep_margin_set", NUM(4) "call &display_set_sleep_margin 1\npopz.v\ncall &display_get_sleep_margin 0", "4"},
          {"timing_off", NUM(1) "call &display_set_timing_method 1\npopz.v\ncall &display_get_timing_method 0", "0"},
          {"set_size_frees", NUM(8) NUM(8) "call &surface_create 2\npop.v.v global.@sf\n" NUM(1) NUM(1) "call &display_set_size 2\npopz.v\npush.v global.@sf\ncall &surface_exists 1", "0"},
          {"set_size_answer", NUM(1) NUM(1) "call &display_set_size 2", "1"},
          {"obj_add", "call &object_add 0\npop.v.v global.@oa\ncall &object_add 0\npop.v.v global.@ob\npush.v global.@ob\npush.v global.@oa\nsub.v.v", "1"},
          {"obj_add_name", "push.v global.@ob\ncall &object_get_name 1\n" STR("__newobject") "push.v global.@ob\ncall &string 1\nadd.v.v\nset.v.v eq\nconv.b.v", "1"},
          {"obj_parent", "push.v global.@oa\npush.v global.@ob\ncall &object_set_parent 2\npopz.v\npush.v global.@oa\npush.v global.@ob\ncall &object_is_ancestor 2", "1"},
          {"obj_not_ancestor", "push.v global.@ob\npush.v global.@oa\ncall &object_is_ancestor 2", "0"},
          {"obj_self_ancestor", "push.v global.@oa\npush.v global.@oa\ncall &object_is_ancestor 2", "0"},
          {"obj_cycle", "push.v global.@ob\npush.v global.@oa\ncall &object_set_parent 2\npopz.v\npush.v global.@oa\ncall &object_get_parent 1", "-1"},
          {"obj_parent_missing", NUM(9999) "push.v global.@oa\ncall &object_set_parent 2\npopz.v\npush.v global.@oa\ncall &object_get_parent 1", "-1"},
          {"obj_parent_clear", NUM(-5) "push.v global.@ob\ncall &object_set_parent 2\npopz.v\npush.v global.@ob\ncall &object_get_parent 1", "-1"},
          {"obj_solid", NUM(1) "push.v global.@oa\ncall &object_set_solid 2\npopz.v\npush.v global.@oa\ncall &object_get_solid 1", "1"},
          {"obj_solid_none", NUM(999) "call &object_get_solid 1", "0"},
          {"obj_depth_none", NUM(999) "call &object_get_depth 1", "-1"},
          {"obj_sprite_none", NUM(999) "call &object_get_sprite 1", "-1"},
          {"obj_mask_none", NUM(999) "call &object_get_mask 1", "-1"},
          {"obj_parent_none", NUM(999) "call &object_get_parent 1", "-1"},
          {"obj_name_none", NUM(999) "call &object_get_name 1", "<undefined>"},
          {"obj_delete_none", NUM(999) "call &object_delete 1", "0"},
          {"obj_event_add", NUM(0) NUM(0) NUM(0) NUM(0) "call &object_event_add 4\ncall &typeof 1", "undefined"},
          {"room_add", "call &room_add 0\npop.v.v global.@ra2\npush.v global.@ra2\ncall &room_exists 1", "1"},
          {"room_add_name", "push.v global.@ra2\ncall &room_get_name 1\n" STR("__newroom") "push.v global.@ra2\ncall &string 1\nadd.v.v\nset.v.v eq\nconv.b.v", "1"},
          {"room_dup_none", NUM(99) "call &room_duplicate 1", "-1"},
          {"room_name_none", NUM(99) "call &room_get_name 1", "<undefined>"},
          {"room_tile_no_bg", NUM(0) NUM(0) NUM(0) NUM(8) NUM(8) NUM(0) NUM(0) NUM(99) "push.v global.@ra2\ncall &room_tile_add 9", "-1"},
          {"room_tile_no_room", NUM(0) NUM(0) NUM(0) NUM(8) NUM(8) NUM(0) NUM(0) NUM(99) NUM(99) "call &room_tile_add 9", "-1"},
          {"room_instance_none", NUM(0) NUM(0) NUM(0) NUM(99) "call &room_instance_add 4", "-1"},
          {"spr_add_sprite", NUM(0) "call &sprite_add_sprite 1", "-1"},
          {"spr_dup_none", NUM(99) "call &sprite_duplicate 1", "-1"},
          {"spr_del_none", NUM(99) "call &sprite_delete 1", "-1"},
          {"spr_assign_none", NUM(98) NUM(99) "call &sprite_assign 2\ncall &typeof 1", "undefined"},
          {"spr_merge_none", NUM(98) NUM(99) "call &sprite_merge 2\ncall &typeof 1", "undefined"},
          {"spr_of_surface", NUM(8) NUM(8) "call &surface_create 2\npop.v.v global.@ss\n" NUM(0) NUM(0) NUM(0) NUM(0) NUM(8) NUM(8) NUM(0) NUM(0) "push.v global.@ss\ncall &sprite_create_from_surface 9\npop.v.v global.@sp\npush.v global.@sp\ncall &sprite_get_precise 1", "1"},
          {"spr_of_surface_preload", "push.v global.@sp\ncall &sprite_get_preload 1", "0"},
          {"spr_of_surface_size", "push.v global.@sp\ncall &sprite_get_width 1", "8"},
          {"spr_of_screen", NUM(0) NUM(0) NUM(0) NUM(0) NUM(8) NUM(8) NUM(0) NUM(0) "call &sprite_create_from_screen 8\ncall &sprite_get_preload 1", "1"},
          {"spr_dup", "push.v global.@sp\ncall &sprite_duplicate 1\ncall &sprite_get_number 1", "1"},
          {"spr_delete_twice", "push.v global.@sp\ncall &sprite_delete 1\npopz.v\npush.v global.@sp\ncall &sprite_delete 1", "-1"},
          {"d3d_empty", "call &d3d_transform_stack_clear 0\npopz.v\ncall &d3d_transform_stack_empty 0", "1"},
          {"d3d_pop_empty", "call &d3d_transform_stack_pop 0", "0"},
          {"d3d_top_empty", "call &d3d_transform_stack_top 0", "0"},
          {"d3d_discard_empty", "call &d3d_transform_stack_discard 0", "0"},
          {"d3d_push", "call &d3d_transform_stack_push 0", "1"},
          {"d3d_not_empty", "call &d3d_transform_stack_empty 0", "0"},
          {"d3d_rot_z", NUM(90) "call &d3d_transform_set_rotation_z 1\npopz.v\n" NUM(1) NUM(0) NUM(0) NUM(1) "call &d3d_transform_vertex 3\n""call &array_get 2", "-1.0000", 4},
          {"d3d_rot_axis", NUM(90) NUM(1) NUM(0) NUM(0) "call &d3d_transform_set_rotation_axis 4\npopz.v\n" NUM(1) NUM(0) NUM(0) NUM(1) "call &d3d_transform_vertex 3\n""call &array_get 2", "-1.0000", 4},
          {"d3d_add_after", NUM(0) NUM(0) NUM(10) "call &d3d_transform_set_translation 3\npopz.v\n" NUM(90) "call &d3d_transform_add_rotation_z 1\npopz.v\n" NUM(1) NUM(0) NUM(0) NUM(0) "call &d3d_transform_vertex 3\ncall &array_get 2", "-10.0000", 4},
          {"d3d_top_restores", "call &d3d_transform_stack_top 0\npopz.v\n" NUM(0) NUM(0) NUM(0) NUM(1) "call &d3d_transform_vertex 3\n""call &array_get 2", "1.0000", 4},
          {"d3d_end", "call &d3d_end 0", "1"},
          {"bg_draw_none", NUM(0) NUM(0) NUM(8) NUM(8) NUM(0) NUM(0) NUM(99) "call &draw_background_part 7\ncall &typeof 1", "undefined"},
          {"spr_draw_none", NUM(0) NUM(0) NUM(0) NUM(99) "call &draw_sprite 4\ncall &typeof 1", "undefined"},
          {"swf_aa_high", NUM(3) "call &draw_set_swf_aa_level 1\npopz.v\ncall &draw_get_swf_aa_level 0", "1"},
          {"swf_aa_low", NUM(-1) "call &draw_set_swf_aa_level 1\npopz.v\ncall &draw_get_swf_aa_level 0", "0"},
          {"spr_w", NUM(-1) "call &sprite_get_width 1", "-1"},
          {"spr_name", NUM(-1) "call &sprite_get_name 1", "<undefined>"},
          {"spr_name2", NUM(99) "call &sprite_name 1", "<undefined>"},
          {"spr_exists", NUM(99) "call &sprite_exists 1", "0"},
          {"spr_transparent", NUM(99) "call &sprite_get_transparent 1", "-1"},
          {"spr_bbox_mode", NUM(99) "call &sprite_get_bbox_mode 1", "-1"},
          {"spr_precise", NUM(99) "call &sprite_get_precise 1", "-1"},
          {"spr_number", NUM(99) "call &sprite_get_number 1", "-1"},
          {"font_size_none", NUM(99) "call &font_get_size 1", "0"},
          {"font_first_none", NUM(99) "call &font_get_first 1", "-1"},
          {"font_last_none", NUM(99) "call &font_get_last 1", "-1"},
          {"font_bold_none", NUM(99) "call &font_get_bold 1", "0"},
          {"font_face_none", NUM(99) "call &font_get_fontname 1\ncall &string_length 1", "0"},
          {"font_name_none", NUM(99) "call &font_get_name 1", "<undefined>"},
          {"font_aa", "call &font_add_get_enable_aa 0", "1"},
          {"font_tex", "call &font_get_dynamic_texture_size 0", "1024"},
          {"font_del_none", NUM(99) "call &font_delete 1", "0"},
          {"font_add_missing", NUM(300) NUM(-5) NUM(0) NUM(0) NUM(12) STR("nofile.ttf") "call &font_add 6\npop.v.v global.@fa\npush.v global.@fa\ncall &font_exists 1", "1"},
          {"font_add_first", "push.v global.@fa\ncall &font_get_first 1", "0"},
          {"font_add_last", "push.v global.@fa\ncall &font_get_last 1", "255"},
          {"font_add_face", "push.v global.@fa\ncall &font_get_fontname 1", "nofile.ttf"},
          {"font_add_name", "push.v global.@fa\ncall &font_get_name 1", "__newfont0"},
          {"bg_w_none", NUM(99) "call &background_get_width 1", "-1"},
          {"bg_smooth_none", NUM(99) "call &background_get_smooth 1", "-1"},
          {"bg_name_none", NUM(99) "call &background_get_name 1", "<undefined>"},
          {"bg_dup_none", NUM(-1) "call &background_duplicate 1", "-1"},
          {"bg_del_none", NUM(99) "call &background_delete 1", "0"},
          {"bg_colour", NUM(255) NUM(8) NUM(16) "call &background_create_colour 3\npop.v.v global.@bc\npush.v global.@bc\ncall &background_get_width 1", "16"},
          {"bg_colour_h", "push.v global.@bc\ncall &background_get_height 1", "8"},
          {"bg_colour_pre", "push.v global.@bc\ncall &background_get_preload 1", "1"},
          {"bg_dup", "push.v global.@bc\ncall &background_duplicate 1\ncall &background_get_width 1", "16"},
          {"bg_del", "push.v global.@bc\ncall &background_delete 1\npopz.v\npush.v global.@bc\ncall &background_get_width 1", "-1"},
          {"bg_grad", NUM(0) NUM(255) NUM(0) NUM(32) NUM(64) "call &background_create_gradient 5\ncall &background_get_width 1", "64"},
      },
      {"Illegal virtual key handle", "Trying to duplicate non-existing path.", "Trying to delete non-existing path.", "Appending a non-existing path.",
       "Trying to delete non-existing font.", "FreeType :: unable to find font file nofile.ttf\n",
       "Trying to duplicate non-existing background.", "Trying to delete non-existing background.", "sprite_prefetch: Sprite id 99 not found\n",
       "sprite_flush: Sprite id 99 not found\n", "background_prefetch: Background id 99 not found\n",
       "sprite_prefetch_multi: parameter should be array of sprite indices\n",
       "sprite_prefetch_multi: array entry 0 has wrong type\n", "sprite_prefetch_multi: Sprite id 99 not found\n",
       "background_flush_multi: array entry 0 has wrong type\n", "background_flush_multi: Background id 99 not found\n",
       "Illegal argument type", "Calling F_Kopa_AchievementEvent\n", "ERROR!!! :: Failed to open file: nofile.txt\n",
       "Creating a cycle in the parent relation.", "Setting a non-existing parent.", "Trying to delete non-existing object.",
       "object_event_add :: deprecated function\n", "Background does not exist.",
       "unsupported function", "Cannot assign to or from non-existing sprite", "Cannot merge to or from non-existing sprite",
       "Trying to draw non-existing background.", "Trying to draw non-existing sprite."});
}

// Second-generation data: a stage outside 0-7 is ignored by the setters and
// leaves the getters' presets.
TEST(BuiltinAnswersProgram, SamplerRowsKeepTheirStagesAndPresets) {
  // The rows need second-generation data. A setter without a stage writes all of them, which is
  // why stage 3 reads the bias -0.50 and stage 7 the switched-off repeat. A stage number of 8 or
  // more reads the getter's preset, not the value just set. For anisotropy, 0 and 17 are refused
  // with a message and the 16 set before stays.
  ExpectAnswers({
                    {"repeat_off_stage_7", NUM(0) "call &gpu_set_texrepeat 1\npopz.v\n" NUM(7) "call &gpu_get_texrepeat_ext 1", "0"},
                    {"repeat_stage_8", NUM(8) "call &gpu_get_texrepeat_ext 1", "0"},
                    {"mip_bias", NUM(-0.5) "call &gpu_set_tex_mip_bias 1\npopz.v\ncall &gpu_get_tex_mip_bias 0", "-0.50"},
                    {"mip_bias_stage_3", NUM(3) "call &gpu_get_tex_mip_bias_ext 1", "-0.50"},
                    {"mip_filter_stage_12", NUM(12) "call &gpu_get_tex_mip_filter_ext 1", "-1"},
                    {"filter_stage_9", NUM(1) NUM(9) "call &gpu_set_texfilter_ext 2\npopz.v\n" NUM(0) "call &gpu_set_texfilter 1\npopz.v\ncall &gpu_get_texfilter 0", "0"},
                    {"filter_stage_2", NUM(1) NUM(2) "call &gpu_set_texfilter_ext 2\npopz.v\n" NUM(2) "call &gpu_get_texfilter_ext 1", "1"},
                    {"aniso_16", NUM(16) "call &gpu_set_tex_max_aniso 1\npopz.v\ncall &gpu_get_tex_max_aniso 0", "16"},
                    {"aniso_0", NUM(0) "call &gpu_set_tex_max_aniso 1\npopz.v\ncall &gpu_get_tex_max_aniso 0", "16"},
                    {"aniso_ext_17", NUM(17) NUM(1) "call &gpu_set_tex_max_aniso_ext 2\npopz.v\n" NUM(1) "call &gpu_get_tex_max_aniso_ext 1", "16"},
                    {"min_mip", NUM(2) "call &gpu_set_tex_min_mip 1\npopz.v\ncall &gpu_get_tex_min_mip 0", "2"},
                    {"mip_enable_ext", NUM(2) NUM(5) "call &gpu_set_tex_mip_enable_ext 2\npopz.v\n" NUM(5) "call &gpu_get_tex_mip_enable_ext 1", "2"},
                },
                {"gpu_set_tex_max_aniso() - value must be between 1 and 16"}, Generation(true));
}

// Model files of the save area: a first line other than "100" is refused, a
// count with no lines behind it loads what is there, and a saved cylinder
// loads back into a model that saves the same text.
TEST(BuiltinAnswersProgram, LegacyModelFilesLoadFromTheSaveAreaAndRoundTrip) {
  // The first file differs from a valid one only by the space behind 100, so the version line is
  // compared exactly. The second promises 2147483647 entries and has none: the count must not be
  // trusted for allocating or for reading on.
  SaveFiles save = {{"blank.d3d", "100 \n0\n"}, {"short.d3d", "100\n2147483647\n"}};
  // Each load makes its own model, so the ids run from 0: missing, blank and short take 0 to 2,
  // the cylinder 3, its reloaded copy 4, and the model that reads b.d3d 5. The last row destroys
  // these six by number and then leaves a plain 6 as its answer, which shows that the game got
  // that far.
  ExpectAnswers(
      {
          {"missing", STR("none.d3d") "call &d3d_model_create 0\ncall &d3d_model_load 2", "0"},
          {"blank_refused", STR("blank.d3d") "call &d3d_model_create 0\ncall &d3d_model_load 2", "0"},
          {"short_count", STR("short.d3d") "call &d3d_model_create 0\ncall &d3d_model_load 2\ncall &typeof 1", "number"},
          {"saved",
           "call &d3d_model_create 0\npop.v.v global.@m1\n" NUM(24) NUM(1) NUM(1) NUM(1) NUM(10) NUM(10) NUM(10) NUM(0)
               NUM(0) NUM(0) "push.v global.@m1\ncall &d3d_model_cylinder 11\npopz.v\n" STR("a.d3d") "push.v global.@m1\n"
               "call &d3d_model_save 2\npopz.v\n" STR("a.d3d") "call &d3d_model_create 0\npop.v.v global.@m2\npush.v global.@m2\n"
               "call &d3d_model_load 2\npopz.v\n" STR("b.d3d") "push.v global.@m2\ncall &d3d_model_save 2\npopz.v\n"
               STR("b.d3d") "call &d3d_model_create 0\ncall &d3d_model_load 2",
           "1"},
          // The six models go again before the game ends.
          {"destroyed",
           NUM(0) "call &d3d_model_destroy 1\npopz.v\n" NUM(1) "call &d3d_model_destroy 1\npopz.v\n" NUM(2)
               "call &d3d_model_destroy 1\npopz.v\n" NUM(3) "call &d3d_model_destroy 1\npopz.v\n" NUM(4)
               "call &d3d_model_destroy 1\npopz.v\n" NUM(5) "call &d3d_model_destroy 1\npopz.v\n" NUM(6),
           "6"},
      },
      {"d3d_model_load - unable to find file none.d3d\n"}, WithSave(&save));
  // Checked first and with ASSERT, because looking a name up with [] would add an empty entry, and
  // two empty texts would pass as equal below.
  ASSERT_TRUE(save.count("a.d3d"));
  // The file starts with the version line and a count of one: a whole cylinder is saved as a
  // single entry.
  EXPECT_EQ(save["a.d3d"].rfind("100\n1\n", 0), 0u) << save["a.d3d"];
  // b.d3d was written by the model loaded from a.d3d, so equal texts mean that nothing was lost or
  // rounded differently on the way through load and save.
  EXPECT_EQ(save["b.d3d"], save["a.d3d"]);
}

// Indexed rows: the index is pushed (pushi) before the value a write takes;
// read-only rows are written by name, since the interpreter refuses them.
TEST(BuiltinAnswersProgram, BuiltInVariablesTakeTheirIndexAsTheTableSays) {
  // Any index outside an array means element 0, for reading and for writing, and so does no index
  // at all: after 33 is written to view 0, views 9 and -1 read 33 too. Port positions are rounded
  // half to even, 10.5 to 10 and 11.5 to 12. instance_id is the exception and answers -4 beyond
  // the last instance. Writes to id and object_index are dropped, and a room speed of 0.4 is
  // refused, so 30 stays.
  ExpectAnswers({
      {"view_wview_12", "pushi 0\npush.d 640\npop.i.d self.@view_wview[]\npush.v self.@view_wview", "640"},
      {"view_xview_9", "pushi 0\npush.d 33\npop.i.d self.@view_xview[]\npushi 9\npush.v self.@view_xview[]", "33"},
      {"view_xview_minus", "pushi -1\npush.v self.@view_xview[]", "33"},
      {"view_xport_even", "pushi 1\npush.d 10.5\npop.i.d self.@view_xport[]\npushi 1\npush.v self.@view_xport[]", "10"},
      {"view_xport_odd", "pushi 1\npush.d 11.5\npop.i.d self.@view_xport[]\npushi 1\npush.v self.@view_xport[]", "12"},
      {"alarm_12", "pushi 0\npush.d 7\npop.i.d self.@alarm[]\npushi 12\npush.v self.@alarm[]", "7"},
      // A write of an index outside the array's range addresses element 0.
      {"view_wview_write_12", "pushi 12\npush.d 320\npop.i.d self.@view_wview[]\npushi 0\npush.v self.@view_wview[]",
       "320"},
      {"alarm_write_15", "pushi 15\npush.d 10\npop.i.d self.@alarm[]\npushi 0\npush.v self.@alarm[]", "10"},
      {"background_x_write_minus",
       "pushi -1\npush.d 5\npop.i.d self.@background_x[]\npushi 0\npush.v self.@background_x[]", "5"},
      {"view_set_wport_9", NUM(100) NUM(9) "call &view_set_wport 2\npopz.v\n" NUM(0) "call &view_get_wport 1", "100"},
      {"object_index",
       NUM(9) STR("object_index") "push.v self.@id\ncall &variable_instance_set 3\npopz.v\npush.v self.@object_index",
       "0"},
      {"id", NUM(9) STR("id") "push.v self.@id\ncall &variable_instance_set 3\npopz.v\npush.v self.@id", "100001"},
      {"colour", "push.d 255\npop.i.d self.@background_colour\npush.v self.@background_color", "255"},
      {"instance_id_beyond", "pushi 1\npush.v self.@instance_id[]", "-4"},
      {"instance_id_0", "pushi 0\npush.v self.@instance_id[]", "100001"},
      {"room_speed_low",
       NUM(0.4) STR("room_speed") "push.v self.@id\ncall &variable_instance_set 3\npopz.v\npush.v self.@room_speed",
       "30"},
      {"caption_number", "push.d 5\npop.i.d self.@room_caption\npush.v self.@room_caption", ""},
      {"transition", "push.d 3\npop.i.d self.@transition_kind\npush.v self.@transition_kind", "0"},
      {"transition_steps", "push.d 3\npop.i.d self.@transition_steps\npush.v self.@transition_steps", "0"},
      {"x_index", "pushi 5\npush.v self.@x[]", "16"},
      {"argument_count", "push.v self.@argument_count", "0"},
  });
}

// Services that do nothing on this platform still have to answer with a value of the right kind,
// and wrong use of them has to leave its message while the game goes on.
TEST(BuiltinAnswersProgram, PlatformServiceRowsAnswerWithTheirFixedValuesAndMessages) {
  // The scheme of a URL is compared without regard to case, so FILE: gets the same refusal as
  // file: would. Base64 decoding stops at the first character outside its alphabet, here the
  // space, and keeps what it has; a decoded zero byte ends the text, too. The hash of a text in
  // its two-byte form must differ from the hash of the same text in UTF-8. Device 10 has no
  // position in the interface, which is undefined, yet its raw position is 0.
  ExpectAnswers(
      {
          {"key_first", NUM(32) NUM(10) NUM(10) NUM(0) NUM(0) "call &virtual_key_add 5", "1"},
          {"key_delete_0", NUM(0) "call &virtual_key_delete 1\ncall &typeof 1", "undefined"},
          {"raw_x_10", NUM(10) "call &device_mouse_raw_x 1", "0"},
          {"to_gui_10", NUM(10) "call &device_mouse_x_to_gui 1\ncall &typeof 1", "undefined"},
          {"gui_width", NUM(360) NUM(640) "call &display_set_gui_size 2\npopz.v\ncall &display_get_gui_width 0", "640"},
          {"surface_half",
           NUM(0.5) "call &application_surface_enable 1\npopz.v\ncall &application_surface_is_enabled 0", "0"},
          {"surface_on", NUM(1) "call &application_surface_enable 1\npopz.v\ncall &application_surface_is_enabled 0",
           "1"},
          {"position_cells", "call &application_get_position 0\ncall &array_length_1d 1", "4"},
          {"url_scheme", STR("mailto:nobody") "call &url_open 1", "0"},
          {"url_file_caps", STR("FILE:/etc/passwd") "call &url_open 1", "0"},
          {"url_no_protocol", STR("no_such_file_here") "call &url_open 1", "0"},
          {"compiled", "call &code_is_compiled 0", "1"},
          {"paused", "call &os_is_paused 0", "0"},
          {"focus", "call &window_has_focus 0", "1"},
          {"platform", "call &Kopa_GetPlatform 0", "1"},
          {"device", "call &Kopa_GetDevice 0", "-1"},
          {"info_gl", STR("gl_version_string") "call &os_get_info 0\ncall &ds_map_exists 2", "1"},
          {"b64_one", STR("a") "call &base64_encode 1", "YQ=="},
          {"b64_three", STR("abc") "call &base64_encode 1", "YWJj"},
          {"b64_back", STR("hello there") "call &base64_encode 1\ncall &base64_decode 1", "hello there"},
          {"b64_stops", STR("YWJj ZGVm") "call &base64_decode 1", "abc"},
          {"b64_zero", STR("YQBi") "call &base64_decode 1", "a"},
          {"md5_empty", STR("") "call &md5_string_utf8 1", "d41d8cd98f00b204e9800998ecf8427e"},
          {"sha1_empty", STR("") "call &sha1_string_utf8 1", "da39a3ee5e6b4b0d3255bfef95601890afd80709"},
          {"md5_unicode_a",
           STR("a") "call &md5_string_unicode 1\n" STR("a") "call &md5_string_utf8 1\nset.v.v ne\nconv.b.v", "1"},
          {"sha1_missing", STR("no_such_file.bin") "call &sha1_file 1\ncall &string_length 1", "0"},
          {"fb_status", "call &facebook_status 0", "IDLE"},
          {"fb_user", "call &facebook_user_id 0\ncall &string_length 1", "0"},
          {"ads_slot_5", NUM(5) NUM(0) NUM(0) "call &ads_move 3\ncall &typeof 1", "undefined"},
          {"tile_title_3", NUM(3) "call &winphone_tile_title 1", "0"},
          {"tile_cycle_none", "call &winphone_tile_cycle_images 0", "0"},
          {"analytics_bad", STR("v") STR("k") STR("ev") "call &analytics_event_ext 3\ncall &typeof 1", "undefined"},
      },
      {"Illegal virtual key handle", "file URI protocol not support.",
       "Protocol missing from URL. Should start with http, https, mailto etc or reference a saved or included file.",
       "Illegal argument count", "Illegal advertising slot number",
       "incorrect arguments to winphone_tile_title( title )",
       "incorrect arguments to winphone_tile_cycle_images( filename1, filename2, ... up to filename9 )",
       "malformed analytics parameter must be string, number pair"});
}

// Containers are kept in globals: "G(name)" reads one.
#define G(name) "push.v global.@" #name "\n"
// Stores the top of the stack in a global and takes it off, so a row that also needs the value
// reads it again with G. The name is turned into a global of the game by BuildGame's scan and
// keeps its value for all later rows of the run.
#define KEEP(name) "pop.v.v global.@" #name "\n"
// One container of each kind is made, kept in a global and used by the rows after it, so sizes and
// contents add up from row to row.
TEST(BuiltinAnswersProgram, ContainerRowsKeepTheirOrderAndBounds) {
  // Setting cell 5 of an empty list makes it six long with zeros in the gap, whereas inserting
  // never leaves a gap: at 7 it is refused, at 6, the end, it appends. Adding a key that exists
  // keeps the old value. A grid region may be given with its corners swapped and beyond the edges;
  // it is put in order and cut to the grid. Equal priorities do not leave in the order they came:
  // after the first removal from a, b, c the next one gives c.
  ExpectAnswers({
      {"list_set_grows",
       "call &ds_list_create 0\n" KEEP(l) NUM(1) NUM(5)
           G(l) "call &ds_list_set 3\npopz.v\n" G(l) "call &ds_list_size 1",
       "6"},
      {"list_set_fill", NUM(2) G(l) "call &ds_list_find_value 2", "0"},
      {"list_insert_beyond", NUM(9) NUM(7) G(l) "call &ds_list_insert 3\npopz.v\n" G(l) "call &ds_list_size 1", "6"},
      {"list_insert_end", NUM(9) NUM(6) G(l) "call &ds_list_insert 3\npopz.v\n" G(l) "call &ds_list_size 1", "7"},
      {"list_find_absent", NUM(42) G(l) "call &ds_list_find_index 2", "-1"},
      {"list_sort",
       "call &ds_list_create 0\n" KEEP(s) NUM(2) NUM(1) NUM(3) G(s) "call &ds_list_add 4\npopz.v\n" NUM(1)
           G(s) "call &ds_list_sort 2\npopz.v\n" NUM(0) G(s) "call &ds_list_find_value 2",
       "1"},
      {"list_copy_self", G(s) G(s) "call &ds_list_copy 2\npopz.v\n" G(s) "call &ds_list_size 1", "3"},
      {"map_add_twice",
       "call &ds_map_create 0\n" KEEP(m) NUM(1) STR("k") G(m) "call &ds_map_add 3\npopz.v\n" NUM(2) STR("k")
           G(m) "call &ds_map_add 3\npopz.v\n" STR("k") G(m) "call &ds_map_find_value 2",
       "1"},
      {"map_text_key", STR("5") G(m) "call &ds_map_exists 2", "0"},
      {"map_next_absent", STR("nope") G(m) "call &ds_map_find_next 2\ncall &typeof 1", "undefined"},
      {"map_copy_self", G(m) G(m) "call &ds_map_copy 2\npopz.v\n" G(m) "call &ds_map_size 1", "1"},
      {"stack",
       "call &ds_stack_create 0\n" KEEP(t) NUM(3) NUM(2) NUM(1)
           G(t) "call &ds_stack_push 4\npopz.v\n" G(t) "call &ds_stack_pop 1",
       "3"},
      {"stack_empty_pop", "call &ds_stack_create 0\ncall &ds_stack_pop 1\ncall &typeof 1", "undefined"},
      {"queue",
       "call &ds_queue_create 0\n" KEEP(q) NUM(3) NUM(2) NUM(1)
           G(q) "call &ds_queue_enqueue 4\npopz.v\n" G(q) "call &ds_queue_dequeue 1",
       "1"},
      {"queue_tail", G(q) "call &ds_queue_tail 1", "3"},
      {"queue_size", G(q) "call &ds_queue_size 1", "2"},
      {"grid", NUM(2) NUM(3) "call &ds_grid_create 2\n" KEEP(g) G(g) "call &ds_grid_width 1", "3"},
      {"grid_region",
       NUM(7) NUM(-2) NUM(-2) NUM(5) NUM(5) G(g) "call &ds_grid_set_region 6\npopz.v\n" NUM(1) NUM(2)
           G(g) "call &ds_grid_get 3",
       "7"},
      {"grid_max_outside", NUM(30) NUM(30) NUM(20) NUM(20) G(g) "call &ds_grid_get_max 5\ncall &typeof 1", "undefined"},
      {"priority",
       "call &ds_priority_create 0\n" KEEP(p) NUM(5) STR("a") G(p) "call &ds_priority_add 3\npopz.v\n" NUM(5) STR("b")
           G(p) "call &ds_priority_add 3\npopz.v\n" NUM(5) STR("c") G(p) "call &ds_priority_add 3\npopz.v\n" G(
               p) "call &ds_priority_delete_min 1\npopz.v\n" G(p) "call &ds_priority_delete_min 1",
       "c"},
      {"priority_empty", "call &ds_priority_create 0\ncall &ds_priority_delete_min 1", "0"},
      {"exists_grid", NUM(5) G(g) "call &ds_exists 2", "1"},
      {"exists_kind_7", NUM(7) NUM(0) "call &ds_exists 2", "0"},
  });
}

// Ids: the lowest free id first, a table's ids of their own; a list freed
// before is destroyed again silently, a stack is not; the id error counted
// once per bad call (an empty stack's pop says nothing).
TEST(BuiltinAnswersProgram, ContainerIdsReuseTheLowestAndCheckEachCall) {
  // The ids follow from the order of the rows. Three lists take 0, 1 and 2; list 0 is destroyed
  // and its id is handed out again; the next list gets 3. The first map is 0 again, as each kind
  // counts by itself. In the stack rows 1, 2 and 3 are pushed and 3 is popped, so the copy has 2
  // on top, and writing and reading a stack as text keeps that order.
  const std::vector<Probe> probes = {
      {"id_a", "call &ds_list_create 0\npopz.v\ncall &ds_list_create 0\npopz.v\ncall &ds_list_create 0", "2"},
      {"id_reused", NUM(0) "call &ds_list_destroy 1\npopz.v\ncall &ds_list_create 0", "0"},
      {"id_next", "call &ds_list_create 0", "3"},
      {"id_other_kind", "call &ds_map_create 0", "0"},
      {"size_is_real", NUM(0) "call &ds_list_size 1\ncall &typeof 1", "number"},
      {"destroy_twice_list", NUM(3) "call &ds_list_destroy 1\npopz.v\n" NUM(3) "call &ds_list_destroy 1\ncall &typeof 1",
       "undefined"},
      {"destroy_twice_map", "call &ds_map_create 0\npopz.v\n" NUM(1) "call &ds_map_destroy 1\npopz.v\n" NUM(1)
       "call &ds_map_destroy 1\ncall &typeof 1", "undefined"},
      {"destroy_twice_stack", "call &ds_stack_create 0\npopz.v\n" NUM(0) "call &ds_stack_destroy 1\npopz.v\n" NUM(0)
       "call &ds_stack_destroy 1\ncall &typeof 1", "undefined"},
      {"bad_size", NUM(-1) "call &ds_list_size 1\ncall &typeof 1", "undefined"},
      {"bad_add", NUM(7) NUM(-1) "call &ds_list_add 2\ncall &typeof 1", "undefined"},
      {"add_alone", NUM(0) "call &ds_list_add 1\npopz.v\n" NUM(0) "call &ds_list_size 1", "0"},
      {"stack_pop_last_pushed",
       "call &ds_stack_create 0\n" KEEP(st) NUM(3) NUM(2) NUM(1) G(st) "call &ds_stack_push 4\npopz.v\n" G(st)
       "call &ds_stack_pop 1", "3"},
      {"stack_copy_top", "call &ds_stack_create 0\n" KEEP(sc) G(st) G(sc) "call &ds_stack_copy 2\npopz.v\n" G(sc)
       "call &ds_stack_top 1", "2"},
      {"stack_text_order",
       G(st) "call &ds_stack_write 1\ncall &ds_stack_create 0\n" KEEP(sr) G(sr) "call &ds_stack_read 2\npopz.v\n" G(sr)
       "call &ds_stack_pop 1", "2"},
      {"stack_pop_empty", "call &ds_stack_create 0\ncall &ds_stack_pop 1\ncall &typeof 1", "undefined"},
  };
  std::string log;
  // Asked directly and not through ExpectAnswers, because the log is needed afterwards to count a
  // message, not just to find it.
  const std::map<std::string, std::string> answers = AskProgram(probes, &log);
  // A label that printed nothing is shown as "(none)", since at() would throw for it and end the
  // test before the other rows are compared.
  for (const Probe& p : probes) EXPECT_EQ(answers.count(p.label) ? answers.at(p.label) : "(none)", p.answer) << p.label;
  size_t errors = 0;
  // Moving on by one after each hit keeps find from returning the same place for ever; the loop
  // ends when no further hit is found.
  for (size_t at = 0; (at = log.find("Data structure with index does not exist.", at)) != std::string::npos; ++at) ++errors;
  EXPECT_EQ(errors, 4u) << log;  // the stack's second destroy, size -1, add to -1, add with the id alone
}

// A list's free slots, sorting of mixed and equal entries, nesting marks.
TEST(BuiltinAnswersProgram, ListSlotsSortingAndMarksAsScriptsSeeThem) {
  // A cleared list keeps its old slots: setting cell 2 makes it three long, and cell 1 reads
  // undefined, not the 0 a fresh list is filled with. Numbers of different kinds compare by value,
  // so an int64 2 finds the real 2. Sorting puts numbers before texts, and a descending sort turns
  // equal entries round: int64 1 and real 1 come out with the real first. A map marked inside a
  // list belongs to it and goes when the list is destroyed.
  ExpectAnswers({
      {"cleared_set",
       "call &ds_list_create 0\n" KEEP(c) NUM(3) NUM(2) NUM(1) G(c) "call &ds_list_add 4\npopz.v\n" G(c)
       "call &ds_list_clear 1\npopz.v\n" NUM(9) NUM(2) G(c) "call &ds_list_set 3\npopz.v\n" G(c) "call &ds_list_size 1",
       "3"},
      {"cleared_slot", NUM(1) G(c) "call &ds_list_find_value 2\ncall &typeof 1", "undefined"},
      {"set_post_beyond", NUM(5) NUM(7) G(c) "call &ds_list_set_post 3", "0"},
      {"set_pre", NUM(5) NUM(8) G(c) "call &ds_list_set_pre 3", "5"},
      {"find_int",
       "call &ds_list_create 0\n" KEEP(f) NUM(2) NUM(1) G(f) "call &ds_list_add 3\npopz.v\n" NUM(2) "call &int64 1\n" G(f)
       "call &ds_list_find_index 2", "1"},
      {"sort_mixed",
       "call &ds_list_create 0\n" KEEP(x) NUM(1) STR("a") G(x) "call &ds_list_add 3\npopz.v\n" NUM(1) G(x)
       "call &ds_list_sort 2\npopz.v\n" NUM(0) G(x) "call &ds_list_find_value 2\ncall &typeof 1", "number"},
      {"sort_desc_equal",
       "call &ds_list_create 0\n" KEEP(e) NUM(1) NUM(1) "call &int64 1\n" G(e) "call &ds_list_add 3\npopz.v\n" NUM(0)
       G(e) "call &ds_list_sort 2\npopz.v\n" NUM(0) G(e) "call &ds_list_find_value 2\ncall &typeof 1", "number"},
      {"sort_desc_equal_last", NUM(1) G(e) "call &ds_list_find_value 2\ncall &typeof 1", "int64"},
      {"shuffle_one", "call &ds_list_create 0\n" KEEP(o) NUM(4) G(o) "call &ds_list_add 2\npopz.v\n" G(o)
       "call &ds_list_shuffle 1\npopz.v\n" NUM(0) G(o) "call &ds_list_find_value 2", "4"},
      {"mark_value",
       "call &ds_map_create 0\n" KEEP(mm) "call &ds_list_create 0\n" KEEP(h) G(mm) G(h) "call &ds_list_add 2\npopz.v\n"
       NUM(0) G(h) "call &ds_list_mark_as_map 2", "0"},
      {"mark_outside", NUM(4) G(h) "call &ds_list_mark_as_map 2\ncall &typeof 1", "undefined"},
      {"marked_find", NUM(0) G(h) "call &ds_list_find_value 2\ncall &typeof 1", "number"},
      {"marked_text",
       G(h) "call &ds_list_write 1\ncall &ds_list_create 0\n" KEEP(r) G(r) "call &ds_list_read 2\npopz.v\n" NUM(0) G(r)
       "call &ds_list_find_value 2\ncall &typeof 1", "undefined"},
      {"nested_gone", G(h) "call &ds_list_destroy 1\npopz.v\n" NUM(1) G(mm) "call &ds_exists 2", "0"},
  });
}

// A buffer's cursor at its ends: wrapping keeps the alignment of the
// endless stream, seeks are not clamped to the size, fills leave zero
// gaps.
TEST(BuiltinAnswersProgram, BufferCursorsWrapAlignAndFillAsScriptsSeeThem) {
  // The first buffer holds 6 bytes, wraps and aligns to 4. One byte goes to 0, then the cursor
  // moves on to 4 for a 32-bit value, 16909060, whose bytes from the lowest are 4, 3, 2, 1. They
  // land at 4, 5, 0 and 1, so byte 0 reads 2, byte 5 reads 3, and the cursor stands at 8 - 6 = 2.
  // The fill with 7 writes at 0 and 4 because of the alignment and clears the bytes between, so
  // the 9 poked at 1 becomes 0.
  ExpectAnswers({
      {"wrap_cursor",
       NUM(4) NUM(2) NUM(6) "call &buffer_create 3\n" KEEP(w) NUM(1) NUM(5) G(w) "call &buffer_write 3\npopz.v\n"
       NUM(16909060) NUM(5) G(w) "call &buffer_write 3\npopz.v\n" G(w) "call &buffer_tell 1", "2"},
      {"wrap_low_bytes", NUM(1) NUM(0) G(w) "call &buffer_peek 3",
       "2"},
      {"wrap_high_byte", NUM(1) NUM(5) G(w) "call &buffer_peek 3", "3"},
      {"aligned_u32",
       NUM(4) NUM(0) NUM(8) "call &buffer_create 3\n" KEEP(a) NUM(1) NUM(1) G(a) "call &buffer_write 3\npopz.v\n"
       NUM(9) NUM(5) G(a) "call &buffer_write 3\npopz.v\n" NUM(5) NUM(4) G(a) "call &buffer_peek 3", "9"},
      {"aligned_tell", G(a) "call &buffer_tell 1", "8"},
      {"seek_end", NUM(1) NUM(0) NUM(10) "call &buffer_create 3\n" KEEP(s) NUM(2) NUM(2) G(s) "call &buffer_seek 3",
       "8"},
      {"seek_start_negative", NUM(-5) NUM(0) G(s) "call &buffer_seek 3", "0"},
      {"seek_relative_far", NUM(20) NUM(1) G(s) "call &buffer_seek 3", "20"},
      {"base64_abc", STR("YWJj") "call &buffer_base64_decode 1\ncall &buffer_get_size 1", "7"},
      {"fill_gaps",
       NUM(4) NUM(0) NUM(8) "call &buffer_create 3\n" KEEP(f) NUM(9) NUM(1) NUM(1) G(f) "call &buffer_poke 4\npopz.v\n"
       NUM(8) NUM(7) NUM(1) NUM(0) G(f) "call &buffer_fill 5\npopz.v\n" NUM(1) NUM(1) G(f) "call &buffer_peek 3",
       "0"},
      {"fill_second", NUM(1) NUM(4) G(f) "call &buffer_peek 3", "7"},
  });
}

// Map keys by number and text, the nested-container checks of the list and
// map forms, and the results a bad id leaves.
TEST(BuiltinAnswersProgram, MapKeysNestingChecksAndPresetResults) {
  // The integer 5 and the real 5 are the same key, so the second add answers 0; a set then
  // replaces the stored key too, which now reads as a number. Zero and minus zero are two keys,
  // and the text "5" is a third kind of its own. set_post on an absent key answers the new value,
  // 8, and on a present one the old value, again 8. With a bad id add answers 0, but set_pre still
  // hands back the value it was given.
  ExpectAnswers(
      {
          {"int_real_one_key",
           "call &ds_map_create 0\n" KEEP(m) NUM(1) NUM(5) "call &int64 1\n" G(m) "call &ds_map_add 3\npopz.v\n" NUM(2)
           NUM(5) G(m) "call &ds_map_add 3", "0"},
          {"set_takes_real_key", NUM(3) NUM(5) G(m) "call &ds_map_set 3\npopz.v\n" G(m)
           "call &ds_map_find_first 1\ncall &typeof 1", "number"},
          {"zero_signs_two_keys", NUM(1) NUM(0) G(m) "call &ds_map_add 3\npopz.v\n" NUM(1) NUM(-0.0) G(m)
           "call &ds_map_add 3", "1"},
          {"text_five_other_key", NUM(1) STR("5") G(m) "call &ds_map_add 3", "1"},
          {"set_post_absent", NUM(8) STR("new") G(m) "call &ds_map_set_post 3", "8"},
          {"set_post_present", NUM(9) STR("new") G(m) "call &ds_map_set_post 3", "8"},
          {"add_bad_id", NUM(1) STR("k") NUM(-1) "call &ds_map_add 3", "0"},
          {"set_pre_bad_id", NUM(4) STR("k") NUM(-1) "call &ds_map_set_pre 3", "4"},
          {"add_list", "call &ds_list_create 0\n" KEEP(l) G(l) STR("lst") G(m) "call &ds_map_add_list 3", "1"},
          {"replace_same_map", G(m) STR("self") G(m) "call &ds_map_replace_map 3\ncall &typeof 1", "undefined"},
          // A copy names the nested list without owning it: destroying the copy
          // leaves the list to the map that made it.
          {"copy_does_not_own", "call &ds_map_create 0\n" KEEP(c) G(m) G(c) "call &ds_map_copy 2\npopz.v\n" G(c)
           "call &ds_map_destroy 1\npopz.v\n" NUM(2) G(l) "call &ds_exists 2", "1"},
          {"nested_list_goes", G(m) "call &ds_map_destroy 1\npopz.v\n" NUM(2) G(l) "call &ds_exists 2", "0"},
      },
      {"Unable to use same map for replace"});
}

// Numbers such as 99 and 9999 lie beyond every table of this small game, so they name nothing
// without anything having to be deleted first.
TEST(BuiltinAnswersProgram, ResourceRowsAnswerForMissingAndRunTimeResources) {
  // A query on nothing answers a fixed value, -1 for sizes and 0 for flags, and does not stop the
  // game. A font whose file cannot be found is nevertheless made and exists, with only a message
  // to tell. The new object is called __newobject1 because the asking object holds index 0.
  ExpectAnswers(
      {
          {"sprite_width_none", NUM(-1) "call &sprite_get_width 1", "-1"},
          {"sprite_name_none", NUM(-1) "call &sprite_get_name 1", "<undefined>"},
          {"path_precision",
           "call &path_add 0\n" KEEP(p) NUM(12)
               G(p) "call &path_set_precision 2\npopz.v\n" G(p) "call &path_get_precision 1",
           "8"},
          {"path_precision_low", NUM(-3) G(p) "call &path_set_precision 2\npopz.v\n" G(p) "call &path_get_precision 1",
           "0"},
          {"path_kind", NUM(5) G(p) "call &path_set_kind 2\npopz.v\n" G(p) "call &path_get_kind 1", "0"},
          {"path_point_beyond", NUM(99) G(p) "call &path_get_point_x 2", "0"},
          {"path_length",
           NUM(0) G(p) "call &path_set_closed 2\npopz.v\n" NUM(100) NUM(0) NUM(0)
               G(p) "call &path_add_point 4\npopz.v\n" NUM(100) NUM(0) NUM(100)
                   G(p) "call &path_add_point 4\npopz.v\n" G(p) "call &path_get_length 1",
           "100"},
          {"path_append_none", NUM(9999) G(p) "call &path_append 2\npopz.v\n" G(p) "call &path_get_number 1", "2"},
          {"timeline_new", "call &timeline_add 0\ncall &timeline_max_moment 1", "0"},
          {"ancestor_self", NUM(0) NUM(0) "call &object_is_ancestor 2", "0"},
          {"parent_none", NUM(9999) NUM(0) "call &object_set_parent 2\npopz.v\n" NUM(0) "call &object_get_parent 1",
           "-1"},
          {"solid_none", NUM(9999) "call &object_get_solid 1", "0"},
          {"depth_none", NUM(9999) "call &object_get_depth 1", "-1"},
          {"object_add", "call &object_add 0\ncall &object_get_name 1", "__newobject1"},
          {"font_missing",
           NUM(0) NUM(0) NUM(0) NUM(0) NUM(12) STR("no_such_font.ttf") "call &font_add 6\ncall &font_exists 1", "1"},
          {"font_deleted_size", NUM(9999) "call &font_get_size 1", "0"},
          {"font_deleted_first", NUM(9999) "call &font_get_first 1", "-1"},
          {"asset_type_object", STR("obj_asker") "call &asset_get_type 1", "0"},
          {"asset_index_room", STR("rm_ask") "call &asset_get_index 1", "0"},
          {"prefetch_none", NUM(9999) "call &sprite_prefetch 1", "0"},
          {"cache_size", NUM(100) NUM(0) "call &sprite_set_cache_size 2", "0"},
      },
      {"Appending a non-existing path.", "Setting a non-existing parent.", "FreeType :: unable to find font file"});
}

// The last row ends the game by a fatal error on purpose, so new rows have to go in front of it.
TEST(BuiltinAnswersProgram, TextFormsBuffersJsonAndIniAnswerAsTheirRowsSay) {
  // The text form of a container starts with a mark of its kind, so a list that is given a stack's
  // text stays empty. A fixed buffer of four bytes takes one 32-bit value and answers -2 to the
  // second; a growing one of one byte becomes four. JSON that is not an object is stored under the
  // key "default": a list as a list, and a bare word or a broken object as its text. Numbers go
  // into an ini with six decimals, and closing one that is not open gives an empty text.
  ExpectAnswers(
      {
          {"list_text_empty", "call &ds_list_create 0\ncall &ds_list_write 1", "2E01000000000000"},
          {"stack_text",
           "call &ds_stack_create 0\n" KEEP(t) NUM(1)
               G(t) "call &ds_stack_push 2\npopz.v\n" G(t) "call &ds_stack_write 1",
           "660000000100000000000000000000000000F03F"},
          {"list_reads_stack",
           G(t) "call &ds_stack_write 1\ncall &ds_list_create 0\n" KEEP(r)
               G(r) "call &ds_list_read 2\npopz.v\n" G(r) "call &ds_list_size 1",
           "0"},
          {"fixed_full",
           NUM(1) NUM(0) NUM(4) "call &buffer_create 3\n" KEEP(b) NUM(7) NUM(5)
               G(b) "call &buffer_write 3\npopz.v\n" NUM(7) NUM(5) G(b) "call &buffer_write 3",
           "-2"},
          {"grow",
           NUM(1) NUM(1) NUM(1) "call &buffer_create 3\n" KEEP(g) NUM(7) NUM(5)
               G(g) "call &buffer_write 3\npopz.v\n" G(g) "call &buffer_get_size 1",
           "4"},
          {"align_1024", NUM(1024) NUM(0) NUM(4) "call &buffer_create 3\ncall &buffer_get_alignment 1", "1"},
          {"align_600", NUM(600) NUM(0) NUM(4) "call &buffer_create 3\ncall &buffer_get_alignment 1", "128"},
          {"exists_never", NUM(99) "call &buffer_exists 1", "0"},
          {"type_deleted", G(g) "call &buffer_delete 1\npopz.v\n" G(g) "call &buffer_get_type 1", "-1"},
          {"json_list",
           STR("default") STR("[1,2]") "call &json_decode 1\ncall &ds_map_find_value 2\ncall &ds_list_size 1", "2"},
          {"json_word", STR("default") STR("hello") "call &json_decode 1\ncall &ds_map_find_value 2", "hello"},
          {"json_bad_object", STR("default") STR("{ bad") "call &json_decode 1\ncall &ds_map_find_value 2", "{ bad"},
          {"json_empty_map", "call &ds_map_create 0\ncall &json_encode 1", "{ }"},
          {"ini_real",
           NUM(0.5) STR("b") STR("a") STR("") "call &ini_open_from_string 1\npopz.v\n"
                                              "call &ini_write_real 3\npopz.v\n" NUM(0) STR("b")
                                                  STR("a") "call &ini_read_string 3",
           "0.500000"},
          {"ini_real_text",
           STR("abc") STR("b") STR("a") "call &ini_write_string 3\npopz.v\n" NUM(7) STR("b")
               STR("a") "call &ini_read_real 3",
           "0"},
          {"ini_close_twice", "call &ini_close 0\npopz.v\ncall &ini_close 0\ncall &string_length 1", "0"},
          {"csv_missing", STR("no_such.csv") "call &load_csv 1", "-1"},
          // A fatal error: the game ends here.
          {"copy_self", NUM(0) G(b) NUM(4) NUM(0) G(b) "call &buffer_copy 5\ncall &typeof 1", nullptr},
      },
      {"Source and Destination buffers can't be the same"});
}

// The project name and game id come from the header BuildGame writes; the other values are those
// the program has at its start or gets from the row itself.
TEST(BuiltinAnswersProgram, GameInputTimeEventAndErrorVariablesReadAsTheTableSays) {
  // For the end of the working folder the row pushes the text's length first, so that it becomes
  // the position string_char_at reads: the last character, a slash. Assigning a number to
  // keyboard_string empties it instead of storing "7", and keyboard_lastchar keeps only the first
  // character of what it is given. A flag is set from 0.5 on, 0.49 leaves it 0, while the score
  // rounds to even, 2.5 to 2.
  ExpectAnswers(
      {
          {"project", "push.v self.@game_project_name", "builtin_answers"},
          {"game_id", "push.v self.@game_id", "11"},
          {"guid", "push.v self.@game_guid\ncall &string_length 1", "0"},
          {"working_folder_ends",
           "push.v self.@working_directory\ncall &string_length 1\n"
           "push.v self.@working_directory\ncall &string_char_at 2",
           "/"},
          {"temp_folder_reads", "push.v self.@temp_directory\ncall &typeof 1", "string"},
          {"pointer_invalid", "push.v self.@pointer_invalid\ncall &typeof 1", "ptr"},
          {"undefined", "push.v self.@undefined\ncall &typeof 1", "undefined"},
          {"keyboard_number",
           "push.s \"typed\"\nconv.s.v\npop.v.v self.@keyboard_string\npush.d 7\n"
           "pop.i.d self.@keyboard_string\npush.v self.@keyboard_string\ncall &string_length 1",
           "0"},
          {"lastchar", "push.s \"xyz\"\nconv.s.v\npop.v.v self.@keyboard_lastchar\npush.v self.@keyboard_lastchar",
           "x"},
          {"error_half", "push.d 0.5\npop.i.d self.@error_occurred\npush.v self.@error_occurred", "1"},
          {"error_below", "push.d 0.49\npop.i.d self.@error_occurred\npush.v self.@error_occurred", "0"},
          {"page_size", "push.v self.@font_texture_page_size", "1024"},
          {"secure", "push.v self.@secure_mode", "0"},
          {"webgl", "push.v self.@webgl_enabled", "1"},
          {"async_load", "push.v self.@async_load", "-1"},
          {"event_data", "push.v self.@event_data", "-1"},
          {"event_type", "push.v self.@event_type", "0"},
          {"event_object", "push.v self.@event_object", "0"},
          {"caption_none", "push.v self.@caption_score\ncall &typeof 1", "string"},
          {"lives_start", "push.v self.@lives", "-1"},
          {"health_start", "push.v self.@health", "100"},
          {"show_score", "push.v self.@show_score", "1"},
          {"score_round", "push.d 2.5\npop.i.d self.@score\npush.v self.@score", "2"},
          {"transition_line", "push.d 0\npop.i.d self.@transition_kind\npush.v self.@transition_kind", "0"},
      },
      {"BUG: Room transitions don't function well - setting to 0 - look at Variable_BuiltIn SV_TransitionKind() ."});
}

// One cache record: type, name with its zero byte, value bits.
std::string CacheRecord(int32_t type, const std::string& name, uint32_t value) {
  // The type is copied byte by byte as it lies in memory, so the record has the byte order of the
  // machine the test runs on, the same one that runs the program.
  std::string r(reinterpret_cast<const char*>(&type), 4);
  r += name;
  // Appending the name copies its characters only, and the closing zero has to be added by itself.
  // A record for "board" so takes 4 + 5 + 1 + 4 = 14 bytes.
  r += '\0';
  r.append(reinterpret_cast<const char*>(&value), 4);
  return r;
}

// The cache file is handled without any call by the game: it is read at start and written at the
// end, so comparing the file before and after is the way to see both.
TEST(BuiltinAnswersProgram, AchievementCacheIsLoadedAtStartAndWrittenBackAtTheEnd) {
  // Kept apart from the file's content, as it is also the expected result.
  const std::string records = CacheRecord(1, "board", 120) + CacheRecord(2, "medal", 0x3F800000u);
  // A record cut short at the end is not loaded, so the file written back
  // holds the two whole ones.
  SaveFiles save = {{"playerachievementcache.dat", records + std::string("\x01\x00\x00", 3)}};
  // Achievements are not available here, and the post answers 0. It runs between loading and
  // writing back, and leaves the loaded records as they are.
  ExpectAnswers({{"available", "call &achievement_available 0", "0"},
                 {"post", NUM(1) STR("medal") "call &achievement_post 2", "0"}},
                {}, WithSave(&save));
  // Compared byte for byte, so order, names and values of both records must survive, and the three
  // stray bytes must be gone.
  EXPECT_EQ(save["playerachievementcache.dat"], records);
}

// A save asked for in the step that ends the game is written too, as one
// asked for a step earlier is.
TEST(BuiltinAnswersProgram, AsyncBufferSaveIsWrittenEvenWhenTheGameEndsInItsStep) {
  // The same save is asked for twice: in the Create event with two whole steps to follow, and in
  // the very event that ends the game, where no later step could finish it.
  for (bool endInStep : {true, false}) {
    SCOPED_TRACE(endInStep ? "saved a step before the end" : "saved in the last step");
    // Fresh for each round. A map kept from the round before would put its last.bin into the save
    // area and the check would pass without any save.
    SaveFiles save;
    std::string log;
    // The first three pushes, size, offset and file name, wait at the bottom of the stack while
    // the buffer is made and filled above them; with the buffer pushed last they form
    // buffer_save_async(b, "last.bin", 0, 3).
    std::map<std::string, std::string> answers =
        AskProgram({{"save",
                     NUM(3) NUM(0) STR("last.bin") NUM(1) NUM(1) NUM(3) "call &buffer_create 3\n" KEEP(b) NUM(3) NUM(65)
                         NUM(1) NUM(0) G(b) "call &buffer_fill 5\npopz.v\n" G(b) "call &buffer_save_async 4",
                     "0"}},
                   &log, WithSave(&save, endInStep));
    // The call answers 0 at once, whether or not the file has been written yet.
    EXPECT_EQ(answers["save"], "0");
    // The fill puts the byte 65, the letter A, into all three places. The file is found in the
    // folder default of the save area, although the script named no folder.
    EXPECT_EQ(save["default/last.bin"], "AAA");
  }
}

// Later rows read files that earlier ones wrote, so every handle is closed before its file is
// opened again.
TEST(BuiltinAnswersProgram, FileRowsWorkInTheSaveAreaAndSplitNames) {
  SaveFiles save;
  // Where a row reads a value and then closes the file, the value stays on the stack beneath the
  // call and is printed after the close. A byte is written modulo 256, so 300 comes back as 300 -
  // 256 = 44. file_exists answers 1 for a folder, too. An extension starts at the last dot.
  // Changing it puts the new one in as given, so "dat" turns a.txt into adat, but a name without
  // any extension gets the dot added.
  ExpectAnswers(
      {
          {"text_write",
           STR("notes.txt") "call &file_text_open_write 1\n" KEEP(t) STR("a\nb")
               G(t) "call &file_text_write_string 2\npopz.v\n" G(t) "call &file_text_close 1\ncall &typeof 1",
           "undefined"},
          {"text_read",
           STR("notes.txt") "call &file_text_open_read 1\n" KEEP(r)
               G(r) "call &file_text_read_string 1\n" G(r) "call &file_text_close 1\npopz.v\n",
           "a"},
          {"bin_300",
           NUM(1) STR("bytes.bin") "call &file_bin_open 2\n" KEEP(b) NUM(300)
               G(b) "call &file_bin_write_byte 2\npopz.v\n" G(b) "call &file_bin_close 1\npopz.v\n" NUM(0)
                   STR("bytes.bin") "call &file_bin_open 2\n" KEEP(c)
                       G(c) "call &file_bin_read_byte 1\n" G(c) "call &file_bin_close 1\npopz.v\n",
           "44"},
          {"folder_exists", STR("made") "call &directory_create 1\npopz.v\n" STR("made") "call &file_exists 1", "1"},
          {"path", STR("levels/one.txt") "call &filename_path 1", "levels/"},
          {"dir", STR("levels/one.txt") "call &filename_dir 1", "levels"},
          {"name", STR("levels/one.txt") "call &filename_name 1", "one.txt"},
          {"ext", STR("archive.tar.gz") "call &filename_ext 1", ".gz"},
          {"change_dot", STR(".dat") STR("a.txt") "call &filename_change_ext 2", "a.dat"},
          {"change_bare", STR("dat") STR("a.txt") "call &filename_change_ext 2", "adat"},
          {"change_none", STR("dat") STR("a") "call &filename_change_ext 2", "a.dat"},
          {"parameter_beyond", "call &parameter_count 0\ncall &parameter_string 1", ""},
          {"secure_round_trip",
           "call &ds_map_create 0\n" KEEP(m) NUM(5) STR("k") G(m) "call &ds_map_add 3\npopz.v\n" STR("safe.dat")
               G(m) "call &ds_map_secure_save 2\npopz.v\n" STR("k")
                   STR("safe.dat") "call &ds_map_secure_load 1\ncall &ds_map_find_value 2",
           "5"},
      },
      {}, WithSave(&save));
  // Text files end their lines with CR LF.
  EXPECT_EQ(save["notes.txt"], "a\r\nb");
}

// A long text prints whole on one line, a number as its text.
TEST(BuiltinAnswersProgram, DebugMessagesPrintLongTextsOnOneLine) {
  // The printed texts have no "game: " in front and therefore end up among the messages. Asking
  // for the line breaks on both sides proves that all 2500 letters stand on one line, neither
  // split nor cut.
  ExpectAnswers(
      {{"long", NUM(2500) STR("x") "call &string_repeat 2\ncall &show_debug_message 1\ncall &typeof 1", "undefined"},
       {"half", NUM(0.5) "call &show_debug_message 1\ncall &typeof 1", "undefined"}},
      {"\n" + std::string(2500, 'x') + "\n", "\n0.50\n"});
}

// Draw colour, alpha, timing method and the transform stack are state of the whole run; rows that
// depend on one of them set it first.
TEST(BuiltinAnswersProgram, ColourDisplayTextureAnd3DRowsAnswerAsTheirTablesSay) {
  // Alpha is held as a byte: 0.5 reads back as 127 / 255, so times 255 it is 127.00 and not
  // 127.50. Colour parts are not cut to a byte: a blue of 256 adds 256 * 65536 to the red 255,
  // which is 16777471. Hue runs from 0 to 255, so blue, two thirds of the way round, is 170. In
  // d3d_pushes the loop pushes 51 times from an empty stack, and the push after that is refused
  // with 0.
  ExpectAnswers({
      {"alpha_high", NUM(2) "call &draw_set_alpha 1\npopz.v\ncall &draw_get_alpha 0", "1"},
      {"alpha_half", NUM(0.5) "call &draw_set_alpha 1\npopz.v\ncall &draw_get_alpha 0\n" NUM(255) "mul.v.v", "127.00",
       2},
      {"rgb_overflow", NUM(256) NUM(0) NUM(255) "call &make_colour_rgb 3", "16777471"},
      {"hsv_black", NUM(256) NUM(0) NUM(0) "call &make_colour_hsv 3", "0"},
      {"hsv_red", NUM(255) NUM(255) NUM(255) "call &make_colour_hsv 3", "255"},
      {"hsv_green", NUM(255) NUM(255) NUM(85) "call &make_colour_hsv 3", "65280"},
      {"hue_blue", NUM(16711680) "call &colour_get_hue 1", "170"},
      {"merge_half", NUM(0.5) NUM(16777215) NUM(0) "call &merge_colour 3\ncall &colour_get_red 1", "128"},
      {"colour_no_alpha",
       NUM(0) "call &draw_set_alpha 1\npopz.v\n" NUM(
           16777215) "call &draw_set_colour 1\npopz.v\ncall &draw_get_colour 0",
       "16777215"},
      {"timing_method", NUM(0) "call &display_set_timing_method 1\npopz.v\ncall &display_get_timing_method 0", "1"},
      {"timing_other", NUM(2) "call &display_set_timing_method 1\npopz.v\ncall &display_get_timing_method 0", "1"},
      {"sleep_margin", "call &display_get_sleep_margin 0", "10"},
      {"uvs_none", NUM(-1) "call &texture_get_uvs 1\ncall &array_length_1d 1", "8"},
      {"scale_four", NUM(4) "call &texture_global_scale 1\ncall &typeof 1", "undefined"},
      {"d3d_pushes",
       "call &d3d_transform_stack_clear 0\npopz.v\n"
       "push.d 0\npop.i.d global.@i\nloop:\ncall &d3d_transform_stack_push 0\npopz.v\n"
       "push.v global.@i\npush.d 1\nadd.d.v\npop.v.v global.@i\npush.v global.@i\npush.d 51\n"
       "set.d.v lt\nbt loop\ncall &d3d_transform_stack_push 0",
       "0"},
      {"d3d_start_twice", "call &d3d_start 0\npopz.v\ncall &d3d_start 0", "1"},
      {"d3d_depth", "call &d3d_end 0\npopz.v\n" NUM(20000) "call &d3d_set_depth 1\ncall &typeof 1", "undefined"},
      {"matrix_build",
       NUM(4) NUM(1) NUM(1) NUM(1) NUM(90) NUM(0) NUM(0) NUM(0) NUM(0) NUM(0) "call &matrix_build 9\ncall &array_get 2",
       "1.0000", 4},
      {"frustum_far", NUM(1) NUM(1) NUM(1) NUM(1) "call &frustum_test_sphere 4", "0"},
      {"frustum_origin", NUM(1) NUM(0) NUM(0) NUM(0) "call &frustum_test_sphere 4", "1"},
  });
}

// external_define takes (library, name, convention, result type, count,
// one type per argument).
TEST(BuiltinAnswersProgram, ExternalCallRowsRefuseBadDefinitionsAndIds) {
  // Each bad definition breaks one rule: two arguments announced but one type given, 17 arguments
  // where 16 are the limit, a text argument among five where texts are allowed with up to four,
  // and a library that is not there. All answer -1, the same number a later call must refuse, and
  // external_call and external_call0 differ in what they answer then.
  ExpectAnswers(
      {
          {"define_count", NUM(0) NUM(2) NUM(0) NUM(0) STR("f") STR("lib.so") "call &external_define 6", "-1"},
          {"define_many",
           NUM(0) NUM(0) NUM(0) NUM(0) NUM(0) NUM(0) NUM(0) NUM(0) NUM(0) NUM(0) NUM(0) NUM(0) NUM(0) NUM(0) NUM(0)
               NUM(0) NUM(0) NUM(17) NUM(0) NUM(0) STR("f") STR("lib.so") "call &external_define 22",
           "-1"},
          {"define_strings",
           NUM(1) NUM(0) NUM(0) NUM(0) NUM(0) NUM(5) NUM(0) NUM(0) STR("f") STR("lib.so") "call &external_define 10",
           "-1"},
          {"define_missing", NUM(0) NUM(0) NUM(0) STR("f") STR("no_such_lib.so") "call &external_define 5", "-1"},
          {"call_negative", NUM(-1) "call &external_call 1", "-1"},
          {"call0_negative", NUM(-1) "call &external_call0 1", "0"},
      },
      {"Wrong number of arguments to external_define()", "DLL functions can have at most 16 arguments",
       "DLL functions with more than 4 arguments cannot have string arguments",
       "Error defining an external function."});
}

// Assigns a number to a variable of the asking instance and leaves nothing on the stack, so it can
// stand in front of any probe or be repeated. The value is passed as spelled, so inf and 1e30
// work.
#define SET(variable, value) "push.d " #value "\npop.i.d self.@" #variable "\n"
// Has no newline at its end, because it is mostly the last instruction of a probe and PrintOf adds
// one. Code that goes on after it must start with its own.
#define GET(variable) "push.v self.@" #variable
// The rows read what the rows before them assigned, since it is the link between the variables
// that counts: a write to one must show in the others.
TEST(BuiltinAnswersProgram, InstanceVariablesKeepMotionAndFlagsTogether) {
  // Speed 2 in direction 90 points up, so hspeed is 0 and vspeed -2; a vspeed of 3 with no hspeed
  // then gives direction 270 and speed 3. Directions are brought into 0 to 360, with -45 as 315
  // and 720 as 0. For visible, 0.5 counts as off but -1 as on. Setting image_single to 3 shows
  // frame 3 and stops the animation, and setting it to -1 starts it again with speed 1.
  ExpectAnswers({
      {"hspeed_90", SET(direction, 90) SET(speed, 2) GET(hspeed), "0"},
      {"vspeed_90", GET(vspeed), "-2"},
      {"down_direction", SET(hspeed, 0) SET(vspeed, 3) GET(direction), "270"},
      {"down_speed", GET(speed), "3"},
      {"up_direction", SET(vspeed, -3) GET(direction), "90"},
      {"direction_negative", SET(direction, -45) GET(direction), "315"},
      {"direction_720", SET(direction, 720) GET(direction), "0"},
      {"visible_half", SET(visible, 0.5) GET(visible), "0"},
      {"visible_minus", SET(visible, -1) GET(visible), "1"},
      {"image_single", SET(image_single, 3) GET(image_index), "3"},
      {"image_single_speed", GET(image_speed), "0"},
      {"image_single_reads", GET(image_single), "3"},
      {"image_single_off", SET(image_single, -1) GET(image_speed), "1"},
      {"path_position", SET(path_position, 1.5) GET(path_position), "1"},
      {"no_physics_room", GET(phy_position_x) "\ncall &typeof 1", "undefined"},
  });
}

// A new instance's starting values, and speed and direction worked out
// from the two speeds (up and to the right is a positive angle).
TEST(BuiltinAnswersProgram, NewInstancesStartAtTheirDefaultsAndSpeedsGiveTheDirection) {
  // The rows for starting values come first, before any assignment. A step of 3 to the right and 4
  // up then has the length 5 and the angle 53.13. A direction of exactly 360 is stored as 0, and a
  // path position below the start as 0.
  ExpectAnswers({
      {"gravity_direction", GET(gravity_direction), "270"},
      {"image_blend", GET(image_blend), "16777215"},
      {"image_speed", GET(image_speed), "1"},
      {"alarm_11", "pushi 11\npush.v self.@alarm[]", "-1"},
      {"path_index", GET(path_index), "-1"},
      {"timeline_index", GET(timeline_index), "-1"},
      {"speed_3_4", SET(hspeed, 3) SET(vspeed, -4) GET(speed), "5"},
      {"direction_3_4", GET(direction), "53.13", 2},
      {"direction_360", SET(direction, 360) GET(direction), "0"},
      {"path_position_below", SET(path_position, -0.5) GET(path_position), "0"},
  });
}

// The files are written by the test and not by the game, so what is checked is the reading of
// outside files, with either kind of line end.
TEST(BuiltinAnswersProgram, CsvIniAndTextFilesOfTheSaveAreaReadAsTheirRowsSay) {
  // short.csv has a second row with fewer cells, quoted.csv a comma that belongs to a cell, and
  // the ini holds its number in quotes with six decimals, the form ini_write_real gives it.
  SaveFiles save = {{"cells.csv", "a,b\r\nc,d\r\n"},
                    {"short.csv", "1,2,3\n4,5\n"},
                    {"quoted.csv", "x,\"y,z\"\n"},
                    {"numbers.txt", "1.5 2.5\n"},
                    {"game.ini", "[a]\nb=\"0.500000\"\n"}};
  // Grid cells are asked as column, then row, so (1, 1) is the "d" of the second line. The two
  // numbers are read by two calls, and the first waits on the stack for the sum: 1.5 + 2.5 = 4.
  // The second read must therefore go on where the first stopped.
  ExpectAnswers(
      {
          {"csv_width", STR("cells.csv") "call &load_csv 1\n" KEEP(g) G(g) "call &ds_grid_width 1", "2"},
          {"csv_cell", NUM(1) NUM(1) G(g) "call &ds_grid_get 3", "d"},
          {"csv_short", STR("short.csv") "call &load_csv 1\n" KEEP(h) G(h) "call &ds_grid_height 1", "2"},
          {"csv_quoted", NUM(0) NUM(1) STR("quoted.csv") "call &load_csv 1\ncall &ds_grid_get 3", "y,z"},
          {"reals",
           STR("numbers.txt") "call &file_text_open_read 1\n" KEEP(t)
               G(t) "call &file_text_read_real 1\n" G(t) "call &file_text_read_real 1\nadd.v.v",
           "4"},
          {"ini_file", STR("game.ini") "call &ini_open 1\npopz.v\n" NUM(0) STR("b") STR("a") "call &ini_read_real 3",
           "0.50"},
      },
      {}, WithSave(&save));
}

// Keys of one number kind and another are one key; 0 and -0 are two; a
// nested list must be a live one.
TEST(BuiltinAnswersProgram, MapKeysCompareByNumberAndNestingChecksItsKind) {
  // The key is added here as a 32-bit integer and looked up as a real. Adding under -0 answers 1,
  // a new entry, although 0 is already there. A list id that is not alive is refused with a
  // message, and the key is not stored with an empty value either.
  ExpectAnswers(
      {
          {"int_and_real",
           "call &ds_map_create 0\n" KEEP(m) NUM(1) "push.i 5\nconv.i.v\n" G(m) "call &ds_map_add 3\npopz.v\n" NUM(5)
               G(m) "call &ds_map_exists 2",
           "1"},
          {"zero_signs", NUM(1) NUM(0) G(m) "call &ds_map_add 3\npopz.v\n" NUM(2) NUM(-0.0) G(m) "call &ds_map_add 3\n",
           "1"},
          {"list_not_live",
           NUM(99) STR("l") G(m) "call &ds_map_add_list 3\npopz.v\n" STR("l") G(m) "call &ds_map_exists 2", "0"},
      },
      {"Invalid list index for value"});
}

// The built-in constants are made once, before the data file is read: the
// header's generation and workshop flag leave the table as start-up made it
// (no second-generation families, the calling conventions kept).
TEST(BuiltinAnswersProgram, ConstantsStayAsStartUpMadeThemWhateverTheDataFile) {
  // asset_get_index also answers the names of built-in constants, which makes the table visible to
  // a script; -1 means that the name is not in it.
  const std::vector<Probe> probes = {
      {"tf_linear", STR("tf_linear") "call &asset_get_index 1", "-1"},
      {"mip_on", STR("mip_on") "call &asset_get_index 1", "-1"},
      {"ev_gesture", STR("ev_gesture") "call &asset_get_index 1", "-1"},
      {"dll_stdcall", STR("dll_stdcall") "call &asset_get_index 1", "1"},
      {"buffer_u64", STR("buffer_u64") "call &asset_get_index 1", "12"},
  };
  // The same answers are expected from all three runs. The first-generation run gives the normal
  // case, and the other two would differ if the header had a say in the table.
  ExpectAnswers(probes, {}, Generation(true));
  ExpectAnswers(probes, {}, Generation(false));
  ExpectAnswers(probes, {}, Generation(true, true));
}

// The rows the game's compiled code leans on, as its drawing kit and
// physics scripts use them: edge values of the math rows, arrays written in
// place, containers compared within their precision, missing surfaces and
// sprites, containers and sounds (each refused with its message while the
// game goes on), the pad and key constants the characters read, and a
// deactivated instance's variables.
TEST(BuiltinAnswersProgram, RowsTheGameLeansOnKeepTheirEdgeValues) {
  // Rows that end in a popped call and a plain 1 show only that the game went on after the call
  // was refused; the refusal itself is checked by the messages below. Arrays are shared, not
  // copied: what is written through a shows in b, even when the array grows. A colour keeps its
  // low 24 bits, 33489151 to 16711935. Numbers that differ by 0.000000001 count as equal in lists
  // and priorities, so "first" stays the lowest. The instance is deactivated and activated again
  // last, as the other rows need it.
  ExpectAnswers(
      {
          {"clamp_nan", NUM(5) NUM(0) NUM(nan) "call &clamp 3", "5"},
          {"clamp_above_inverted", NUM(0) NUM(10) NUM(20) "call &clamp 3", "0"},
          {"sign_nan", NUM(nan) "call &sign 1", "1"},
          {"angle_full_turn", NUM(-350) NUM(10) "call &angle_difference 2", "0"},
          {"distance_3d", NUM(4) NUM(3) NUM(0) NUM(0) NUM(0) NUM(0) "call &point_distance_3d 6", "5"},
          {"length_of_number", NUM(5) "call &array_length_1d 1", "0"},
          {"array_set_in_place",
           NUM(2) "call &array_create 1\n" KEEP(a) G(a) KEEP(b) NUM(7) NUM(0) G(a) "call &array_set 3\npopz.v\n" NUM(0)
               G(b) "call &array_get 2",
           "7"},
          {"array_set_grows", NUM(9) NUM(5) G(a) "call &array_set 3\npopz.v\n" G(b) "call &array_length_1d 1", "6"},
          {"colour_low_bits", NUM(33489151) "call &draw_set_colour 1\npopz.v\ncall &draw_get_colour 0", "16711935"},
          {"color_same_row", "call &draw_get_color 0", "16711935"},
          {"sprite_height_none", NUM(99) "call &sprite_get_height 1", "-1"},
          {"surface_none_exists", NUM(99) "call &surface_exists 1", "0"},
          {"surface_none_width", NUM(99) "call &surface_get_width 1", "-1"},
          {"surface_none_height", NUM(99) "call &surface_get_height 1", "-1"},
          {"surface_none_texture", NUM(99) "call &surface_get_texture 1", "0xffffffffffffffff"},
          {"surface_resize_bad", NUM(10) NUM(9000) NUM(99) "call &surface_resize 3\npopz.v\n" NUM(1), "1"},
          {"surface_resize_none", NUM(10) NUM(10) NUM(99) "call &surface_resize 3\npopz.v\n" NUM(1), "1"},
          {"window_not_full", "call &window_get_fullscreen 0", "0"},
          {"texture_of_no_sprite", NUM(0) NUM(99) "call &sprite_get_texture 2\npopz.v\n" NUM(1), "1"},
          {"draw_no_sprite",
           NUM(1) NUM(-1) NUM(0) NUM(1) NUM(1) NUM(0) NUM(0) NUM(0) NUM(99) "call &draw_sprite_ext 9\npopz.v\n" NUM(1), "1"},
          {"font_first_raised",
           NUM(999) NUM(-5) NUM(0) NUM(0) NUM(12) STR("no_such_font.ttf") "call &font_add 6\n" KEEP(f) G(f) "call &font_get_first 1",
           "0"},
          {"font_last_lowered", G(f) "call &font_get_last 1", "255"},
          {"sprite_duplicate_none", NUM(99) "call &sprite_duplicate 1", "-1"},
          {"list_find_within",
           "call &ds_list_create 0\n" KEEP(l) NUM(1) G(l) "call &ds_list_add 2\npopz.v\n" NUM(1.000000001)
               G(l) "call &ds_list_find_index 2",
           "0"},
          {"list_find_beyond", NUM(1.0001) G(l) "call &ds_list_find_index 2", "-1"},
          {"list_find_none", NUM(1) NUM(999) "call &ds_list_find_index 2\npopz.v\n" NUM(1), "1"},
          {"map_find_absent", "call &ds_map_create 0\n" KEEP(m) STR("k") G(m) "call &ds_map_find_value 2\ncall &typeof 1",
           "undefined"},
          {"map_add_none", NUM(1) STR("k") NUM(999) "call &ds_map_add 3\npopz.v\n" NUM(1), "1"},
          {"map_delete_none", STR("k") NUM(999) "call &ds_map_delete 2\npopz.v\n" NUM(1), "1"},
          {"priority_near_equal",
           "call &ds_priority_create 0\n" KEEP(p) NUM(1) STR("first") G(p) "call &ds_priority_add 3\npopz.v\n" NUM(
               0.999999999) STR("second") G(p) "call &ds_priority_add 3\npopz.v\n" G(p) "call &ds_priority_delete_min 1",
           "first"},
          {"priority_lower", NUM(0.5) STR("third") G(p) "call &ds_priority_add 3\npopz.v\n" G(p) "call &ds_priority_delete_min 1",
           "third"},
          {"priority_none", NUM(1) STR("v") NUM(999) "call &ds_priority_add 3\npopz.v\n" NUM(1), "1"},
          {"instance_number", NUM(0) "call &instance_number 1", "1"},
          {"create_no_object", NUM(999) NUM(0) NUM(0) "call &instance_create 3", "-1"},
          {"instance_count", "push.v self.@instance_count", "1"},
          {"room_width_rounded", "push.d 100.6\npop.i.d self.@room_width\npush.v self.@room_width", "101"},
          {"alarm_rounded", "pushi 0\npush.d 2.6\npop.i.d self.@alarm[]\npushi 0\npush.v self.@alarm[]", "3"},
          {"map_destroy_twice",
           "call &ds_map_create 0\n" KEEP(d) G(d) "call &ds_map_destroy 1\npopz.v\n" G(d) "call &ds_map_destroy 1\npopz.v\n" NUM(
               1),
           "1"},
          {"map_destroy_negative", NUM(-1) "call &ds_map_destroy 1\npopz.v\n" NUM(1), "1"},
          {"surface_exists_noone", NUM(-4) "call &surface_exists 1", "0"},
          {"draw_no_surface", NUM(0) NUM(0) NUM(99) "call &draw_surface 3\npopz.v\n" NUM(1), "1"},
          {"direction_below_zero", "push.d -90\npop.i.d self.@direction\npush.v self.@direction", "270"},
          {"direction_past_turns", "push.d 720.5\npop.i.d self.@direction\npush.v self.@direction", "0.50"},
          {"path_position_clamped", "push.d 1.5\npop.i.d self.@path_position\npush.v self.@path_position", "1"},
          {"path_position_low", "push.d -2\npop.i.d self.@path_position\npush.v self.@path_position", "0"},
          {"path_new_name", "call &path_add 0\ncall &path_get_name 1", "__newpath0"},
          {"instance_find_beyond", NUM(1) NUM(0) "call &instance_find 2", "-4"},
          {"wheel_still", "call &mouse_wheel_up 0", "0"},
          {"own_sprite_height", "push.v self.@sprite_height", "0"},
          {"copy_negative_count", NUM(-1) NUM(1) STR("hello") "call &string_copy 3\ncall &string_length 1", "0"},
          {"copy_count_truncated", NUM(2.7) NUM(1) STR("hello") "call &string_copy 3", "he"},
          {"string_whole", NUM(2) "call &string 1", "2"},
          {"floor_negative", NUM(-1.5) "call &floor 1", "-2"},
          {"ceil_whole", NUM(2) "call &ceil 1", "2"},
          {"power", NUM(10) NUM(2) "call &power 2", "1024"},
          {"seed_unsigned", NUM(-1) "call &random_set_seed 1\npopz.v\ncall &random_get_seed 0", "4294967295"},
          {"gain_none", NUM(0) NUM(1) NUM(99) "call &audio_sound_gain 3\ncall &typeof 1", "undefined"},
          {"gp_axislh", STR("gp_axislh") "call &asset_get_index 1", "32785"},
          {"gp_axislv", STR("gp_axislv") "call &asset_get_index 1", "32786"},
          {"gp_face1", STR("gp_face1") "call &asset_get_index 1", "32769"},
          {"gp_shoulderlb", STR("gp_shoulderlb") "call &asset_get_index 1", "32775"},
          {"gp_shoulderrb", STR("gp_shoulderrb") "call &asset_get_index 1", "32776"},
          {"gp_face2", STR("gp_face2") "call &asset_get_index 1", "32770"},
          {"gp_face3", STR("gp_face3") "call &asset_get_index 1", "32771"},
          {"gp_face4", STR("gp_face4") "call &asset_get_index 1", "32772"},
          {"gp_select", STR("gp_select") "call &asset_get_index 1", "32777"},
          {"gp_start", STR("gp_start") "call &asset_get_index 1", "32778"},
          {"gp_axisrh", STR("gp_axisrh") "call &asset_get_index 1", "32787"},
          {"gp_axisrv", STR("gp_axisrv") "call &asset_get_index 1", "32788"},
          {"noone", STR("noone") "call &asset_get_index 1", "-4"},
          {"vk_down", STR("vk_down") "call &asset_get_index 1", "40"},
          {"pad_absent", NUM(1) "call &gamepad_is_connected 1", "0"},
          {"pad_absent_axis", NUM(32785) NUM(5) "call &gamepad_axis_value 2", "0"},
          {"pad_absent_button", NUM(32769) NUM(5) "call &gamepad_button_check 2", "0"},
          {"pad_absent_pressed", NUM(32775) NUM(5) "call &gamepad_button_check_pressed 2", "0"},
          {"exists_active", STR("x") "push.v self.@id\ncall &variable_instance_exists 2", "1"},
          {"exists_deactivated",
           "push.v self.@id\ncall &instance_deactivate_object 1\npopz.v\n" STR(
               "x") "push.v self.@id\ncall &variable_instance_exists 2",
           "0"},
          {"exists_reactivated",
           "push.v self.@id\ncall &instance_activate_object 1\npopz.v\n" STR(
               "x") "push.v self.@id\ncall &variable_instance_exists 2",
           "1"},
      },
      {"Invalid surface dimensions", "Surface does not exist", "Data structure with index does not exist.",
       "Trying to get texture from non-existing sprite.", "Trying to draw non-existing sprite.",
       "Creating instance for non-existing object: 999", "Trying to use non-existing surface."});
}

// User event 3 counts its runs and the event it sees; it calls itself
// again while global.deep is set.
TEST(BuiltinAnswersProgram, EventRowsRunTheObjectsOwnEventsAndBoundTheirNesting) {
  // The only run with a second event on the object. BuildGame scans this code along with the
  // probes, so globals named only here have their slots too.
  RunOptions options;
  // Counts the run first, then notes which event it sees itself in, and last looks at deep.
  // Because deep is read on each run, the same code serves as a plain event while it is 0 and as
  // endless recursion once it is 1.
  options.userEvent3 =
      "push.v global.@runs\npush.d 1\nadd.d.v\npop.v.v global.@runs\n"
      "push.v self.@event_type\npop.v.v global.@type\npush.v self.@event_number\npop.v.v global.@number\n"
      "push.v global.@deep\npush.d 1\nset.d.v eq\nbf flat\n" NUM(3) "call &event_user 1\npopz.v\nflat:\n";
  // The first row sets deep and runs to 0 before anything is raised, as the event adds to one and
  // compares the other. The same event is then reached in three ways, which brings runs to 1, 2
  // and 3; raising User event 5, which the object does not have, leaves it at 3. after_type reads
  // the type of the Create event again, so an inner event puts back what it replaced.
  ExpectAnswers(
      {
          {"user_3",
           "push.d 0\npop.i.d global.@deep\npush.d 0\npop.i.d global.@runs\n" NUM(3) "call &event_user 1\npopz.v\n" G(
               runs),
           "1"},
          {"user_3_type", G(type), "7"},
          {"user_3_number", G(number), "13"},
          {"perform", NUM(13) NUM(7) "call &event_perform 2\npopz.v\n" G(runs), "2"},
          {"perform_object", NUM(13) NUM(7) NUM(0) "call &event_perform_object 3\npopz.v\n" G(runs), "3"},
          {"after_type", "push.v self.@event_type", "0"},
          {"inherited_none", "call &event_inherited 0\ncall &typeof 1", "undefined"},
          {"user_absent", NUM(5) "call &event_user 1\npopz.v\n" G(runs), "3"},
          // The Create event and 31 nested runs of the user event; the 33rd
          // nested dispatch is a fatal error that ends the game.
          {"nesting", "push.d 1\npop.i.d global.@deep\n" NUM(3) "call &event_user 1\npopz.v\n" G(runs), nullptr},
      },
      {"PerformEvent recursion depth failure - check for infinite loops, check objects for parenting"}, options);
}

// Rows that answer for what is missing: fixed display answers, textures,
// fonts, sounds and backgrounds that name nothing, and a surface made before
// the display is set anew.
TEST(BuiltinAnswersProgram, DisplayTextureFontAndSoundRowsAnswerForWhatIsMissing) {
  // Setting the display size frees the surfaces made before, so their ids no longer exist. A
  // window width of 0 is refused and the 64 of the data file stays. A texture that names nothing
  // still answers usable numbers, a width of 1 and a full 0 to 1 area, but the areas of sprites,
  // fonts and backgrounds that are not there are undefined. A font range from -5 to 300 is
  // narrowed to 0 to 255.
  ExpectAnswers(
      {
          {"cursor_hidden", NUM(-1) "call &window_set_cursor 1\npopz.v\ncall &window_get_cursor 0", "-1"},
          {"colour_depth", "call &display_get_colordepth 0", "32"},
          {"frequency", "call &display_get_frequency 0", "60"},
          {"display_mouse", "call &display_mouse_get_x 0", "0"},
          {"show_border", "call &window_get_showborder 0", "0"},
          {"ui_visibility", NUM(1) "call &display_set_ui_visibility 1", "0"},
          {"size_answers_one", NUM(480) NUM(640) "call &display_set_size 2", "1"},
          {"surface_lost_to_size",
           NUM(8) NUM(8) "call &surface_create 2\n" KEEP(sf) NUM(480) NUM(640)
               "call &display_set_size 2\npopz.v\n" G(sf) "call &surface_exists 1",
           "0"},
          {"window_size_zero", NUM(480) NUM(0) "call &window_set_size 2\npopz.v\ncall &window_get_width 0", "64"},
          {"caption", STR("hello") "call &window_set_caption 1\npopz.v\ncall &window_get_caption 0", "hello"},
          {"uvs_none_right", NUM(2) NUM(-1) "call &texture_get_uvs 1\ncall &array_get 2", "1"},
          {"uvs_none_width", NUM(6) NUM(-1) "call &texture_get_uvs 1\ncall &array_get 2", "1"},
          {"texture_none", NUM(-1) "call &texture_exists 1", "0"},
          {"texture_width_none", NUM(-5) "call &texture_get_width 1", "1"},
          {"sprite_uvs_none", NUM(0) NUM(99) "call &sprite_get_uvs 2\ncall &typeof 1", "undefined"},
          {"font_uvs_none", NUM(0) NUM(99) "call &font_get_uvs 2\ncall &typeof 1", "undefined"},
          {"background_uvs_none", NUM(0) NUM(99) "call &background_get_uvs 2\ncall &typeof 1", "undefined"},
          {"draw_background_none", NUM(0) NUM(0) NUM(99) "call &draw_background 3\ncall &typeof 1", "undefined"},
          {"font_from_no_sprite", NUM(0) NUM(0) NUM(65) NUM(99) "call &font_add_sprite 4", "-1"},
          {"replace_no_font", NUM(0) NUM(0) NUM(65) NUM(0) NUM(99) "call &font_replace_sprite 5", "0"},
          {"delete_no_font", NUM(99) "call &font_delete 1", "0"},
          {"font_aa", "call &font_add_get_enable_aa 0", "1"},
          {"font_texture_size", "call &font_get_dynamic_texture_size 0", "1024"},
          {"font_name_none", NUM(99) "call &font_get_name 1", "<undefined>"},
          {"font_face_none", NUM(99) "call &font_get_fontname 1", ""},
          {"font_last_none", NUM(99) "call &font_get_last 1", "-1"},
          {"font_first_raised",
           NUM(300) NUM(-5) NUM(0) NUM(0) NUM(12) STR("x.ttf") "call &font_add 6\n" KEEP(f) G(f) "call &font_get_first 1",
           "0"},
          {"font_last_lowered", G(f) "call &font_get_last 1", "255"},
          {"sound_add_none", NUM(0) NUM(0) STR("nofile.wav") "call &sound_add 3", "-1"},
          {"sound_delete_none", NUM(99) "call &sound_delete 1", "0"},
          {"audio_delete_none", NUM(99) "call &audio_delete 1", "0"},
          {"sound_kind_none", NUM(99) "call &sound_get_kind 1", "-1"},
          {"sound_name_none", NUM(99) "call &sound_get_name 1", "<undefined>"},
      },
      {"Trying to get texture from non-existing sprite.", "trying to get texture from non-existing font",
       "Trying to get texture from non-existing background.", "Trying to draw non-existing background.",
       "Trying to create font from non-existing sprite.", "Trying to replace non-existing font.",
       "Trying to delete non-existing font.", "Trying to delete non-existing sound."});
}

// Legacy tiles found by their box (the right edge outside), and surfaces:
// their size bounds, the target stack and a freed target.
TEST(BuiltinAnswersProgram, TilesAndSurfacesKeepTheirBoundsAndTargetStack) {
  // The tile is 16 wide and stands at x 10, so it is found at 10 but no longer at 26. Depth is
  // part of the search: the tile lies at 5, and depth 7 has none. A surface may be at most 8192
  // wide and not 0; a refused resize leaves it as it was. The surface is set as target twice and
  // taken back once, then freed while still the target: its entry on the stack goes with it, so
  // the next reset finds nothing and answers 0.
  ExpectAnswers(
      {
          {"tile_none_x", NUM(99) "call &tile_get_x 1", "0"},
          {"tile_id_none", NUM(0) "call &tile_get_id 1", "-1"},
          {"tile_ids_none", "call &tile_get_ids 0\ncall &typeof 1", "undefined"},
          {"tile_no_background", NUM(0) NUM(0) NUM(0) NUM(16) NUM(16) NUM(0) NUM(0) NUM(99) "call &tile_add 8", "-1"},
          {"tile_added",
           NUM(255) NUM(16) NUM(16) "call &background_create_colour 3\n" KEEP(bg) NUM(5) NUM(10) NUM(10) NUM(16) NUM(16)
               NUM(0) NUM(0) G(bg) "call &tile_add 8\n" KEEP(t) G(t) "call &tile_exists 1",
           "1"},
          {"tile_found_at_corner", NUM(10) NUM(10) NUM(5) "call &tile_layer_find 3\n" G(t) "sub.v.v", "0"},
          {"tile_right_edge_outside", NUM(10) NUM(26) NUM(5) "call &tile_layer_find 3", "-1"},
          {"tile_ids_other_depth", NUM(7) "call &tile_get_ids_at_depth 1\ncall &array_length_1d 1", "0"},
          {"tile_id_past_count", "call &tile_get_count 0\ncall &tile_get_id 1", "-1"},
          {"tile_blend", G(t) "call &tile_get_blend 1", "16777215"},
          {"tile_layer_deleted", NUM(5) "call &tile_layer_delete 1\npopz.v\ncall &tile_get_count 0", "0"},
          {"surface_ext", NUM(0) NUM(8) NUM(8) "call &surface_create_ext 3", "-1"},
          {"surface", NUM(8) NUM(8) "call &surface_create 2\n" KEEP(s) G(s) "call &surface_exists 1", "1"},
          {"resize_too_wide", NUM(16) NUM(8193) G(s) "call &surface_resize 3", "0"},
          {"resize_zero", NUM(16) NUM(0) G(s) "call &surface_resize 3", "0"},
          {"resize_missing", NUM(16) NUM(16) NUM(99) "call &surface_resize 3", "0"},
          {"resized", NUM(16) NUM(32) G(s) "call &surface_resize 3\npopz.v\n" G(s) "call &surface_get_width 1", "32"},
          {"reset_empty_stack", "call &surface_reset_target 0", "0"},
          {"width_missing", NUM(99) "call &surface_get_width 1", "-1"},
          {"pixel_missing", NUM(0) NUM(0) NUM(99) "call &surface_getpixel 3", "0"},
          {"target", G(s) "call &surface_set_target 1", "1"},
          {"target_again", G(s) "call &surface_set_target 1", "1"},
          {"reset_one", "call &surface_reset_target 0", "1"},
          {"freed_target_pops_its_frame",
           G(s) "call &surface_free 1\npopz.v\ncall &surface_reset_target 0", "0"},
          {"freed", G(s) "call &surface_exists 1", "0"},
      },
      {"Tile does not exist.", "Background does not exist.", "Invalid surface dimensions", "Surface does not exist",
       "surface_create_ext() not supported", "Trying to use non-existing surface."});
}

// Sprites, backgrounds and objects made at run time.
TEST(BuiltinAnswersProgram, RunTimeSpritesBackgroundsAndObjectsAnswerAsTheirRowsSay) {
  // Making a sprite or background from a surface that is not there still gives an index: the
  // sprite has no frames, and the background exists. Merging a sprite with its own duplicate gives
  // two frames. The first delete answers 1 and the second -1, since the index then names nothing.
  // The new objects have indexes 1 and 2, so the second is __newobject2; it is the parent of the
  // first, and the reverse link is refused.
  ExpectAnswers(
      {
          {"sprite_add_none", NUM(0) NUM(0) NUM(0) NUM(0) NUM(1) STR("nofile.png") "call &sprite_add 6", "-1"},
          {"sprite_of_no_surface",
           NUM(0) NUM(0) NUM(0) NUM(0) NUM(8) NUM(8) NUM(0) NUM(0) NUM(99)
               "call &sprite_create_from_surface 9\n" KEEP(e) G(e) "call &sprite_get_number 1",
           "0"},
          {"sprite_of_surface",
           NUM(8) NUM(8) "call &surface_create 2\n" KEEP(sf) NUM(0) NUM(0) NUM(0) NUM(0) NUM(8) NUM(8) NUM(0) NUM(0)
               G(sf) "call &sprite_create_from_surface 9\n" KEEP(sp) G(sp) "call &sprite_get_preload 1",
           "0"},
          {"bbox_mode_3", NUM(3) G(sp) "call &sprite_set_bbox_mode 2\npopz.v\n" G(sp) "call &sprite_get_bbox_mode 1", "0"},
          {"precise", NUM(1) G(sp) "call &sprite_set_precise 2\npopz.v\n" G(sp) "call &sprite_get_precise 1", "1"},
          {"merged",
           G(sp) "call &sprite_duplicate 1\n" KEEP(d) G(sp) G(d) "call &sprite_merge 2\npopz.v\n" G(d)
                 "call &sprite_get_number 1",
           "2"},
          {"deleted", G(d) "call &sprite_delete 1", "1"},
          {"deleted_again", G(d) "call &sprite_delete 1", "-1"},
          {"background_duplicate_none", NUM(-1) "call &background_duplicate 1", "-1"},
          {"background_replace_none", NUM(0) NUM(0) STR("x.png") NUM(99) "call &background_replace 4", "0"},
          {"background_of_no_surface",
           NUM(0) NUM(0) NUM(8) NUM(8) NUM(0) NUM(0) NUM(99) "call &background_create_from_surface 7\n" KEEP(b) G(b)
               "call &background_exists 1",
           "1"},
          {"background_deleted_width", G(b) "call &background_delete 1\npopz.v\n" G(b) "call &background_get_width 1",
           "-1"},
          {"colour_background_preloads", NUM(255) NUM(16) NUM(16) "call &background_create_colour 3\ncall &background_get_preload 1", "1"},
          {"timeline_empty", "call &timeline_add 0\ncall &timeline_size 1", "0"},
          {"ancestor",
           "call &object_add 0\n" KEEP(oa) "call &object_add 0\n" KEEP(ob) G(ob) G(oa)
               "call &object_set_parent 2\npopz.v\n" G(ob) G(oa) "call &object_is_ancestor 2",
           "1"},
          {"cycle_refused", G(oa) G(ob) "call &object_set_parent 2\npopz.v\n" G(ob) "call &object_get_parent 1", "-1"},
          {"not_own_ancestor", G(oa) G(oa) "call &object_is_ancestor 2", "0"},
          {"object_name", G(ob) "call &object_get_name 1", "__newobject2"},
      },
      {"Trying to duplicate non-existing background.", "Trying to replace non-existing background.",
       "Creating a cycle in the parent relation."});
}

// The render, sampler and light states of second-generation data read back
// as set, whole and by key; the matrix stack is never empty.
TEST(BuiltinAnswersProgram, GpuStatesLightsAndTheMatrixStackReadBackAsSet) {
  // Colours for fog and lights are stored opaque: 255 reads back as 255 plus the full alpha byte,
  // 4278190335. Switching fog off ignores the other arguments, so the end stays 200 and does not
  // become 100. A pair of blend factors that matches no simple mode makes gpu_get_blendmode answer
  // -1. A light's direction is kept at length one and reversed, so (0, 0, 2) gives -1 for its last
  // part. Popping the last matrix leaves the stack usable and still counted as empty.
  ExpectAnswers(
      {
          {"blend_off", NUM(0) "call &gpu_set_blendenable 1\npopz.v\ncall &gpu_get_blendenable 0", "0"},
          {"zfunc", NUM(3) "call &gpu_set_zfunc 1\npopz.v\ncall &gpu_get_zfunc 0", "3"},
          {"green_write_off",
           NUM(0) NUM(1) NUM(0) NUM(1) "call &gpu_set_colourwriteenable 4\npopz.v\n" NUM(1)
               "call &gpu_get_colourwriteenable 0\ncall &array_get 2",
           "0"},
          {"fog_colour_opaque",
           NUM(200) NUM(10) NUM(255) NUM(1) "call &gpu_set_fog 4\npopz.v\n" NUM(1) "call &gpu_get_fog 0\ncall &array_get 2",
           "4278190335"},
          {"fog_off_keeps_end",
           NUM(100) NUM(0) NUM(0) NUM(0) "call &gpu_set_fog 4\npopz.v\n" NUM(3) "call &gpu_get_fog 0\ncall &array_get 2",
           "200"},
          {"blend_add", NUM(1) "call &gpu_set_blendmode 1\npopz.v\ncall &gpu_get_blendmode 0", "1"},
          {"blend_add_dest", NUM(1) "call &gpu_get_blendmode_ext 0\ncall &array_get 2", "2"},
          {"blend_one_one", NUM(2) NUM(2) "call &gpu_set_blendmode_ext 2\npopz.v\ncall &gpu_get_blendmode 0", "-1"},
          {"blend_sepalpha",
           NUM(2) NUM(1) NUM(6) NUM(5) "call &gpu_set_blendmode_ext_sepalpha 4\npopz.v\ncall &gpu_get_blendmode 0", "-1"},
          {"blend_srcalpha", "call &gpu_get_blendmode_srcalpha 0", "1"},
          {"state_key", STR("zfunc") "call &gpu_get_state 0\ncall &ds_map_find_value 2", "3"},
          {"state_keys", "call &gpu_get_state 0\ncall &ds_map_size 1", "98"},
          {"state_round_trip", "call &gpu_get_state 0\ncall &gpu_set_state 1\npopz.v\ncall &gpu_get_zfunc 0", "3"},
          {"filter", NUM(1) "call &gpu_set_tex_filter 1\npopz.v\ncall &gpu_get_tex_filter 0", "1"},
          {"repeat_stage", NUM(1) NUM(2) "call &gpu_set_tex_repeat_ext 2\npopz.v\n" NUM(2) "call &gpu_get_tex_repeat_ext 1",
           "1"},
          {"aniso", NUM(4) "call &gpu_set_tex_max_aniso 1\npopz.v\ncall &gpu_get_tex_max_aniso 0", "4"},
          {"aniso_out_of_range", NUM(40) "call &gpu_set_tex_max_aniso 1\npopz.v\ncall &gpu_get_tex_max_aniso 0", "4"},
          {"light_direction_negated",
           NUM(16777215) NUM(2) NUM(0) NUM(0) NUM(0) "call &draw_light_define_direction 5\npopz.v\n" NUM(4) NUM(0)
               "call &draw_light_get 1\ncall &array_get 2",
           "-1"},
          {"light_colour", NUM(6) NUM(0) "call &draw_light_get 1\ncall &array_get 2", "4294967295"},
          {"point_light_colour",
           NUM(255) NUM(100) NUM(30) NUM(20) NUM(10) NUM(3) "call &draw_light_define_point 6\npopz.v\n" NUM(6) NUM(3)
               "call &draw_light_get 1\ncall &array_get 2",
           "4278190335"},
          {"ambient", "call &draw_light_get_ambient 0", "4294967295"},
          {"lighting_from_the_record",
           "call &gpu_push_state 0\npopz.v\n" NUM(1)
           "call &draw_set_lighting 1\npopz.v\ncall &gpu_pop_state 0\npopz.v\ncall &draw_get_lighting 0",
           "1"},
          {"stack_pop_fresh", "call &matrix_stack_pop 0\npopz.v\ncall &matrix_stack_is_empty 0", "1"},
          {"stack_pushed", "call &matrix_stack_push 0\npopz.v\ncall &matrix_stack_is_empty 0", "0"},
      },
      {}, Generation(true));
}

// Assignments of instance variables convert, round and clamp as each
// variable's row says.
TEST(BuiltinAnswersProgram, InstanceVariablesConvertRoundAndClampAsAssigned) {
  // The first row makes a one-frame sprite, 8 wide with its origin at 4, which the rows after it
  // use. Giving an instance a sprite keeps a frame index of 0.5 but resets 1.5, which lies past
  // the only frame. A scale of -1 turns offset and width negative, -4 and -8. The conversions
  // differ by variable: masks round half to even, blend cuts 255.9 to 255, alpha is taken as it
  // is. A huge or infinite direction must still leave a number.
  ExpectAnswers({
      {"origin",
       NUM(8) NUM(8) "call &surface_create 2\n" KEEP(sf) NUM(2) NUM(4) NUM(0) NUM(0) NUM(8) NUM(8) NUM(0) NUM(0)
           G(sf) "call &sprite_create_from_surface 9\n" KEEP(sp) G(sp) "call &sprite_get_xoffset 1",
       "4"},
      {"index_within_frames", SET(image_index, 0.5) G(sp) "pop.v.v self.@sprite_index\n" GET(image_index), "0.50", 2},
      {"index_past_frames", SET(image_index, 1.5) G(sp) "pop.v.v self.@sprite_index\n" GET(image_index), "0"},
      {"xoffset_scaled", SET(image_xscale, -1) GET(sprite_xoffset), "-4"},
      {"width_scaled", GET(sprite_width), "-8"},
      {"frames", GET(image_number), "1"},
      {"mask_half_to_even", SET(mask_index, 0.5) GET(mask_index), "0"},
      {"mask_one_half_to_even", SET(mask_index, 1.5) GET(mask_index), "2"},
      {"blend_truncated", SET(image_blend, 255.9) GET(image_blend), "255"},
      {"timeline_running_negative", SET(timeline_running, -1) GET(timeline_running), "0"},
      {"timeline_running_rounded", SET(timeline_running, 0.6) GET(timeline_running), "1"},
      {"timeline_loop_rounded", SET(timeline_loop, 0.4) GET(timeline_loop), "0"},
      {"path_position_low", SET(path_position, -0.5) GET(path_position), "0"},
      {"path_endaction_to_even", SET(path_endaction, 2.5) GET(path_endaction), "2"},
      {"alpha_not_clamped", SET(image_alpha, 5) GET(image_alpha), "5"},
      {"single_while_animating", SET(image_speed, 2) GET(image_single), "-1"},
      {"direction_370", SET(direction, 370) GET(direction), "10"},
      {"direction_huge", SET(direction, 1e30) GET(direction) "\ncall &typeof 1", "number"},
      {"direction_infinite", SET(direction, inf) GET(direction) "\ncall &typeof 1", "number"},
      {"layer_none", SET(layer, 77) GET(layer), "-1"},
      {"solid_two", SET(solid, 2) GET(solid), "1"},
      {"x_from_text", STR("12") "pop.v.v self.@x\n" GET(x), "12"},
  });
}

// Appends the character with code n to the text on top of the stack. It serves for line ends,
// which are awkward to write inside the quotes of an assembly string.
#define CHR(n) NUM(n) "call &chr 1\nadd.v.v\n"

// Text files written through handles end their lines with CR LF, skip a
// byte order mark when read as text, append to what is there and start
// empty when written.
TEST(BuiltinAnswersProgram, TextFileHandlesWriteLineEndsAndSkipTheByteOrderMark) {
  // Starts empty; every file the rows look at is written by the game itself.
  SaveFiles save;
  // The text is a, LF, b, CR LF, c, LF. A lone LF is written as two bytes and the existing CR LF
  // stays two, which makes 3 + 3 + 3 = 9 bytes, counted through a binary handle that changes
  // nothing. Appending two letters gives 11, so nothing is put between old and new text. For the
  // mark, the bytes 239, 187 and 191 are written in front of an x: reading as text gives x,
  // reading as binary gives 239.
  ExpectAnswers(
      {
          {"line_ends",
           STR("a") CHR(10) STR("b") "add.v.v\n" CHR(13) CHR(10) STR("c") "add.v.v\n" CHR(10) STR("t.txt")
           "call &file_text_open_write 1\n" KEEP(f) G(f) "call &file_text_write_string 2\npopz.v\n" G(f)
           "call &file_text_close 1\npopz.v\n" NUM(0) STR("t.txt") "call &file_bin_open 2\n" KEEP(b) G(b)
           "call &file_bin_size 1",
           "9"},
          {"mark_skipped",
           G(b) "call &file_bin_close 1\npopz.v\n" NUM(1) STR("bom.txt") "call &file_bin_open 2\n" KEEP(w) NUM(239)
               G(w) "call &file_bin_write_byte 2\npopz.v\n" NUM(187) G(w) "call &file_bin_write_byte 2\npopz.v\n" NUM(191)
                   G(w) "call &file_bin_write_byte 2\npopz.v\n" NUM(120) G(w) "call &file_bin_write_byte 2\npopz.v\n"
                       G(w) "call &file_bin_close 1\npopz.v\n" STR("bom.txt") "call &file_text_open_read 1\n" KEEP(r)
                           G(r) "call &file_text_read_string 1",
           "x"},
          {"mark_is_data_in_binary",
           G(r) "call &file_text_close 1\npopz.v\n" NUM(0) STR("bom.txt") "call &file_bin_open 2\n" KEEP(rb) G(rb)
               "call &file_bin_read_byte 1",
           "239"},
          {"appended",
           G(rb) "call &file_bin_close 1\npopz.v\n" STR("t.txt") "call &file_text_open_append 1\n" KEEP(ap) STR("zz")
               G(ap) "call &file_text_write_string 2\npopz.v\n" G(ap) "call &file_text_close 1\npopz.v\n" NUM(0)
                   STR("t.txt") "call &file_bin_open 2\ncall &file_bin_size 1",
           "11"},
          {"written_anew",
           STR("t.txt") "call &file_text_open_write 1\ncall &file_text_close 1\npopz.v\n" NUM(0) STR("t.txt")
                        "call &file_bin_open 2\ncall &file_bin_size 1",
           "0"},
      },
      {}, WithSave(&save));
}

// An object deleted while instances of it are alive, deactivated or not,
// leaves the table; the instances go on, are activated, destroyed and drawn
// in the frames after it.
TEST(BuiltinAnswersProgram, InstancesOutliveTheObjectDeletedUnderThem) {
  // The run goes on until the third step, because trouble with the deleted object would show only
  // when the instances are stepped and drawn afterwards. Both are deactivated when the object
  // goes; activating by the old object index must still find them. One is then destroyed and the
  // other is left alive for the steps to come.
  ExpectAnswers(
      {
          {"made",
           "call &object_add 0\n" KEEP(o) G(o) NUM(0) NUM(0) "call &instance_create 3\n" KEEP(i) G(o) NUM(0) NUM(0)
                                   "call &instance_create 3\n" KEEP(j) G(j) "call &instance_exists 1",
           "1"},
          {"deleted", G(o) "call &instance_deactivate_object 1\npopz.v\n" G(o) "call &object_delete 1", "1"},
          {"gone", G(o) "call &object_exists 1", "0"},
          {"activated", G(o) "call &instance_activate_object 1\npopz.v\n" G(i) "call &instance_exists 1", "1"},
          {"destroyed", G(j) "call &instance_destroy 1\npopz.v\n" G(j) "call &instance_exists 1", "0"},
      },
      {}, WithSave(nullptr, true));
}

}  // namespace

namespace {

// One kind of resource as the built-ins name it: how a script makes one at
// run time (code leaving its index), or nothing for a kind only the data
// file fills; the names the first and the second one made get; and whether
// the kind has a delete.
struct ResourceKindRow {
  // Forms the names of the built-ins, such as font_get_name, font_exists and font_delete, as well
  // as the labels and globals of the rows, so it must be spelled as the functions are.
  const char* kind;
  // Null skips all rows that need a made resource; those for indexes beyond the table are asked
  // all the same.
  const char* add;
  const char* made;
  // Asked once the first one is deleted, so it tells whether an index is used again: a new font
  // becomes __newfont1, while a new timeline takes 0 once more.
  const char* again;
  bool deletes;
};

// Every kind answers a name, a find by name, existence and a delete by the
// same rules: a made resource is found under the name it is given and
// nowhere once deleted; an index beyond the table has no name.
TEST(BuiltinAnswersProgram, ResourceTablesAnswerNamesFindsExistenceAndDeletesAlike) {
  // The numbers in the names are table indexes. Fonts, paths and the like start at 0 because the
  // data file has none, objects and rooms at 1 because it holds one of each.
  static const ResourceKindRow kinds[] = {
      {"font", NUM(0) NUM(0) NUM(0) NUM(0) NUM(12) STR("no_such_font.ttf") "call &font_add 6", "__newfont0",
       "__newfont1", true},
      {"background", NUM(255) NUM(4) NUM(4) "call &background_create_colour 3", "__newbackground0",
       "__newbackground1", true},
      {"path", "call &path_add 0", "__newpath0", "__newpath1", true},
      {"timeline", "call &timeline_add 0", "__newtimeline0", "__newtimeline0", true},
      {"object", "call &object_add 0", "__newobject1", "__newobject2", false},
      {"room", "call &room_add 0", "__newroom1", "__newroom2", false},
      {"sprite", nullptr, nullptr, nullptr, true},
      {"sound", nullptr, nullptr, nullptr, true},
      {"audio", nullptr, nullptr, nullptr, false},
      {"script", nullptr, nullptr, nullptr, false},
      {"shader", nullptr, nullptr, nullptr, false},
  };
  // Labels and code live as long as the probes that point at them.
  static std::deque<std::string> text;
  std::vector<Probe> probes;
  // Adds one probe from texts put together at run time. The probe stores only pointers, so label
  // and code are first moved into the deque.
  auto ask = [&](const std::string& label, const std::string& code, const char* answer) {
    // A deque does not move its elements when it grows at the end, so pointers taken earlier stay
    // good. In a vector the strings would move, and short ones carry their characters inside
    // themselves.
    text.push_back(label);
    const char* l = text.back().c_str();
    text.push_back(code);
    probes.push_back({l, text.back().c_str(), answer});
  };
  // Goes from what every kind can be asked to what fewer can, leaving the round by continue where
  // a kind has no more to offer.
  for (const ResourceKindRow& k : kinds) {
    // Each kind keeps the index and the name in globals of its own, so the kinds do not disturb
    // each other in the shared run. The newline at the end lets these pieces be strung together
    // directly.
    const std::string kind = k.kind, id = "global.@" + kind + "_id\n", name = "global.@" + kind + "_name\n";
    const std::string getName = "call &" + kind + "_get_name 1\n", exists = "call &" + kind + "_exists 1\n";
    ask(kind + "_find_missing", STR("no_such_resource") "call &asset_get_index 1", "-1");
    if (kind == "shader") continue;  // a shader index beyond the table is a fatal error
    // The index 9999 is pushed in front of the call and so becomes its only argument. An index
    // above the table and a negative one must give the same text.
    ask(kind + "_name_beyond", NUM(9999) + getName, "<undefined>");
    ask(kind + "_name_negative", NUM(-1) + getName, "<undefined>");
    ask(kind + "_exists_beyond", NUM(9999) + exists, "0");
    if (!k.add) continue;
    // Makes the resource, stores its index, asks its name and stores that as well. The name is
    // kept as a text of its own because it has to be looked up after the resource is gone.
    ask(kind + "_made", std::string(k.add) + "\npop.v.v " + id + "push.v " + id + getName + "pop.v.v " + name +
                            "push.v " + name,
        k.made);
    // Subtracts the stored index from the one found by name: 0 means the same resource, whatever
    // its index is.
    ask(kind + "_found", "push.v " + name + "call &asset_get_index 1\npush.v " + id + "sub.v.v", "0");
    ask(kind + "_exists", "push.v " + id + exists, "1");
    if (!k.deletes) continue;
    // Deletes and then asks for existence in the same row, so the rows after it can count on the
    // resource being gone.
    ask(kind + "_deleted", "push.v " + id + "call &" + kind + "_delete 1\npopz.v\npush.v " + id + exists, "0");
    ask(kind + "_name_deleted", "push.v " + id + getName, "<undefined>");
    // The lookup goes by the stored name, as the resource itself can no longer be asked for it.
    ask(kind + "_find_deleted", "push.v " + name + "call &asset_get_index 1", "-1");
    // Must stay behind the lookup above: a new timeline gets the deleted one's name again, and the
    // name would then be found.
    ask(kind + "_made_again", std::string(k.add) + "\n" + getName, k.again);
  }
  // Resources of the data file are found by their names in the same way, and are still at index 0
  // after all that was made and deleted above.
  ask("find_object", STR("obj_asker") "call &asset_get_index 1", "0");
  ask("find_room", STR("rm_ask") "call &asset_get_index 1", "0");
  // All kinds are asked in one run of the program.
  ExpectAnswers(probes);
}

}  // namespace
