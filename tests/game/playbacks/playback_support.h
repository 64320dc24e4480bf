// playback_support.h -- input scripts of tests/game/playbacks turned into
// recorded input by the input_script tool, and the program run on the game
// with such a recording played back, its room's instances read from the
// state dump it writes when its frame limit ends the run.
#pragma once

#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "engine/input/keyboard_mouse.h"
#include "tests/support/run_program.h"
#include "tests/support/temp_dir.h"

namespace playback {

using testsupport::ReadAll;


// A folder of the test's own, removed with it.
struct TempDir : testsupport::TempDir {
  TempDir() : testsupport::TempDir("tuffet_playback") {}
};

// The script tests/game/playbacks/<name>.txt turned into the recording at
// record by the input_script tool; the steps it holds, -1 (with the tool's
// complaint in error) when the tool refused it.
inline int Record(const std::string& name, const std::filesystem::path& record, std::string* error) {
  const std::filesystem::path err = record.string() + ".err";
  int status = testsupport::RunProgram({TUFFET_INPUT_SCRIPT, std::string(TUFFET_PLAYBACKS_DIR) + "/" + name + ".txt", record.string()},
                   "/dev/null", err);
  if (status != 0) {
    *error = ReadAll(err);
    return -1;
  }
  return static_cast<int>(std::filesystem::file_size(record) / kInputFrameSize);
}

// One instance of the state dump: its id, its object's name and its
// variables (built-in ones under their i_ names) as their texts.
struct Instance {
  int id = 0;
  std::string object;
  std::map<std::string, std::string> vars;
  double Number(const std::string& name) const {
    auto it = vars.find(name);
    return it == vars.end() ? std::nan("") : std::strtod(it->second.c_str(), nullptr);
  }
};

inline std::vector<Instance> ParseDump(const std::string& text) {
  std::vector<Instance> out;
  std::istringstream lines(text);
  for (std::string line; std::getline(lines, line);) {
    if (line.rfind("instance ", 0) == 0) {
      Instance inst;
      std::istringstream words(line.substr(9));
      words >> inst.id >> inst.object;
      out.push_back(inst);
      continue;
    }
    size_t eq = line.find(" = ");
    if (out.empty() || eq == std::string::npos) continue;
    std::string key = line.substr(0, eq);
    key.erase(key.find_last_not_of(" \t") + 1);
    out.back().vars[key] = line.substr(eq + 3);
  }
  return out;
}

// The program's run on the game's data file with a recording played back,
// headless, for so many frames, in a folder and with a save folder of its
// own; its status, standard error and the room's instances at the end.
struct ProgramRun {
  int status = -1;
  std::string err;
  std::vector<Instance> instances;
  const Instance* First(const std::string& object) const {
    for (const Instance& i : instances)
      if (i.object == object) return &i;
    return nullptr;
  }
};

inline ProgramRun PlayInProgram(const std::filesystem::path& dir, const std::filesystem::path& record, int frames) {
  const std::filesystem::path dump = dir / "state.txt";
  setenv("XDG_DATA_HOME", (dir / "data").c_str(), 1);
  setenv("TUFFET_FRAME_LIMIT", std::to_string(frames).c_str(), 1);
  setenv("TUFFET_STATE_DUMP", dump.c_str(), 1);
  // The game reseeds from the clock after placing the level: a fixed clock
  // makes the run the same every time.
  setenv("TUFFET_RANDOMIZE_CLOCK", "1", 1);
  ProgramRun run;
  // A time limit only a hang reaches.
  run.status = testsupport::RunProgram({"/usr/bin/timeout", "-s", "KILL", "250", TUFFET_PROGRAM, "-headless", "-game", TUFFET_GAME_FILE,
                    "-playback", record.string()},
                   dir / "out.txt", dir / "err.txt");
  unsetenv("TUFFET_FRAME_LIMIT");
  unsetenv("TUFFET_STATE_DUMP");
  unsetenv("TUFFET_RANDOMIZE_CLOCK");
  run.err = ReadAll(dir / "err.txt");
  run.instances = ParseDump(ReadAll(dump));
  return run;
}

}  // namespace playback
