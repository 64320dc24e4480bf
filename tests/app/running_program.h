// running_program.h -- a game the test has written, started as the program
// starts one: the data file read from disk through the launch arguments,
// the game's compiled code registered, the start-up states run by the
// shell's tick, and then the program's run loop one turn at a time (the
// window's events, then the tick) on a shell clock the case moves.
#pragma once

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "engine/app/app_delegate.h"
#include "engine/app/command_line.h"
#include "engine/app/startup.h"
#include "engine/app/startup_states.h"
#include "engine/core/link_record.h"
#include "engine/core/memory_manager.h"
#include "engine/core/rvalue.h"
#include "engine/data/ds_map.h"
#include "engine/data/ds_tables.h"
#include "engine/data/save_paths.h"
#include "engine/datafile/data_file.h"
#include "engine/platform/window_system.h"
#include "engine/room/run_state.h"
#include "tests/app/fresh_shell.h"
#include "tests/app/shell_fakes.h"
#include "tests/support/written_game.h"
#include "tools/datafile/code_writer.h"
#include "tools/datafile/data_file_writer.h"
#include "tools/datafile/header_writer.h"
#include "tools/datafile/object_writer.h"
#include "tools/datafile/optn_writer.h"
#include "tools/datafile/room_writer.h"
#include "tools/datafile/sprt_writer.h"

namespace running_program {

// The numbers and texts a map of the running game (an event's async_load or
// event_data) holds under text keys.
inline void ReadMap(int map, std::map<std::string, double>* numbers, std::map<std::string, std::string>* texts) {
  CDS_Map* m = themaps.Get(map);
  for (MapStore* s = m ? m->FindFirst() : nullptr; s; s = m->FindNext(&s->m_key)) {
    if (RValue_Kind(&s->m_key) != VALUE_STRING || !s->m_key.pRefString) continue;
    const std::string key = s->m_key.pRefString->m_thing;
    if (RValue_Kind(&s->m_value) == VALUE_REAL) (*numbers)[key] = s->m_value.val;
    if (RValue_Kind(&s->m_value) == VALUE_STRING && s->m_value.pRefString)
      (*texts)[key] = s->m_value.pRefString->m_thing;
  }
}

// One room of 200 x 200 with `instances` instances (ids from 100001) at
// (0, 0) of one object whose box sprite (index 0) covers the room and that
// runs the compiled row `row` for each listed event; with `options`, an
// options chunk that sets no option.
inline std::vector<uint8_t> ListenerGame(const char* row, std::vector<datafile::ObjectRecord::Event> events,
                                         bool secondGeneration, int instances = 1, bool options = false) {
  using namespace datafile;
  DataFileWriter w;
  HeaderSpec header;
  header.majorVersion = secondGeneration ? 2 : 1;
  header.width = header.height = 200;
  header.lastInstanceId = 100000 + static_cast<uint32_t>(instances);
  header.roomOrder = {0};
  WriteHeaderChunk(w, header);
  if (options) WriteOptions(w, OptionsRecord{});
  WriteCodeChunk(w, {{row, {0}, 0, 0, 0, 0, true}});
  WriteSPRT(w, {written_game::BoxSprite("spr_box", 200)}, false);
  ObjectRecord listener;
  listener.name = "obj_listener";
  listener.sprite = 0;
  listener.visible = false;
  listener.events = std::move(events);
  WriteObjects(w, {listener}, header.version);
  RoomRecord room;
  room.name = "rm_only";
  room.width = room.height = 200;
  for (int i = 0; i < instances; ++i) room.instances.push_back({0, 0, 0, 100001 + i});
  WriteRoomChunk(w, {room});
  return w.Finish();
}

class RunningProgram : public ::testing::Test {
 protected:
  // Writes the game (and, when given, the "options.ini" beside it) into a
  // folder of the case's own, registers its compiled code and launches the
  // program on it; the game runs when this returns without a failure.
  void Launch(const std::vector<uint8_t>& game, void (*initLLVM)(SLLVMVars* record),
              const std::string& optionsIni = "") {
    Begin(game, initLLVM, optionsIni);
    if (HasFatalFailure()) return;
    for (int i = 0; i < 400 && g_AppDelegate.engineState != kStateRunning; ++i) Tick();
    ASSERT_EQ(g_AppDelegate.engineState, kStateRunning);
    ASSERT_TRUE(Run_Running);
    launched_ = true;
  }
  // The launch without waiting: the start-up states run as the case ticks
  // (a case that goes on sets launched_, so that the program quits after).
  void Begin(const std::vector<uint8_t>& game, void (*initLLVM)(SLLVMVars* record),
             const std::string& optionsIni = "") {
    shell_test::FreshShell();
    folder_ = std::filesystem::temp_directory_path() / ("tuffet_running_program_" + std::to_string(getpid()));
    std::filesystem::remove_all(folder_);
    std::filesystem::create_directories(folder_);
    setenv("XDG_DATA_HOME", folder_.c_str(), 1);
    g_ShellClock = {FakeNow, FakeSleep};
    g_fakeNow = 1000000;
    const std::string path = (folder_ / "game.ios").string();
    FILE* f = fopen(path.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    ASSERT_EQ(fwrite(game.data(), 1, game.size(), f), game.size());
    fclose(f);
    if (!optionsIni.empty()) {
      FILE* ini = fopen((folder_ / "options.ini").c_str(), "wb");
      ASSERT_NE(ini, nullptr);
      ASSERT_EQ(fwrite(optionsIni.data(), 1, optionsIni.size(), ini), optionsIni.size());
      fclose(ini);
    }
    LinkRecord_Register(initLLVM);
    argv_ = {"tuffet", "-game", path};
    static char* args[3];
    for (int i = 0; i < 3; ++i) args[i] = argv_[i].data();
    g_argc = 3;
    g_argv = args;
    g_CommandLineProcessed = false;  // an earlier case in the process launched too
    CommandLine_ProcessLaunchArguments(g_argc, g_argv);
    MEM_FREE(g_requestedExecutableFile);
    g_requestedExecutableFile = QXStrDup(g_pGameName);
    AppDelegate_Launch();
  }
  void TearDown() override {
    if (launched_) {
      AppDelegate_HandleWindowEvent(WindowEvent::QuitRequested, 0, 0);
      for (int i = 0; i < 400 && g_AppDelegate.engineState != kStateQuit; ++i) AppDelegate_TimerFunc();
    }
    g_ShellClock = shell_test::kProgramShellClock;
    LinkRecord_Register(nullptr);
    MEM_FREE(g_pGameName);
    g_pGameName = nullptr;
    std::error_code ec;
    std::filesystem::remove_all(folder_, ec);
  }

  // One turn of the program's run loop: the window's events, then the tick.
  static void Tick() {
    g_WindowSystem.pumpEvents(AppDelegate_HandleWindowEvent);
    AppDelegate_TimerFunc();
    g_fakeNow += 50000;
  }

  std::filesystem::path folder_;
  std::vector<std::string> argv_;
  bool launched_ = false;
};

}  // namespace running_program
