// renderer_errors_program_test.cpp -- the renderer's reports of script
// misuse in the program: each misuse of the vertex formats is a run-time
// error naming the object and event, after which the game goes on;
// a primitive begun with a number that names no texture is a fatal one,
// which ends the game after the event and the process with status 1.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/app/probe_game.h"

namespace {

using RendererErrorsProgram = probe_game::ProgramTest;

TEST_F(RendererErrorsProgram, MisuseIsARunTimeErrorAndAnIllegalTextureEndsTheGame) {
  using probe_game::Call;
  // Each misuse of the vertex formats, with the report it gives.
  struct Misuse {
    Call call;
    const char* report;
  };
  const Misuse misuses[] = {
      {{"", "vertex_format_add_position", {}}, "vertex_format_add_position(): haven't started a new format."},
      {{"", "vertex_format_end", {}}, "vertex_format_end(): Can't end format, you haven't started one yet."},
      {{"", "vertex_format_begin", {}}, nullptr},
      {{"", "vertex_format_begin", {}}, "vertex_format_begin(): Can't start a new format, still creating another one."},
      {{"", "vertex_format_add_custom", {"7", "1"}}, "vertex_format_add_custom(): illegal types"},
      {{"", "vertex_format_add_custom", {"1", "15"}}, "vertex_format_add_custom(): illegal usage"},
  };
  probe_game::Game game;
  game.header.majorVersion = 1;
  for (const Misuse& m : misuses) game.calls.push_back(m.call);
  game.calls.push_back({"goes on", "vertex_format_end", {}});
  game.calls.push_back({"", "draw_primitive_begin_texture", {"4", "12345"}});
  game.createEnds = false;
  game.events.push_back({EVENT_STEP, STEP_NORMAL, {{"stepped", "vertex_format_begin", {}}}, true});
  std::string log;
  const std::vector<std::string> lines = probe_game::Run(dir_, game, &log);
  ASSERT_GE(lines.size(), 2u) << log;
  // The illegal texture's fatal error ends the game, and the process with a
  // failure status.
  EXPECT_EQ(lines[0], "status 1") << log;
  EXPECT_EQ(std::vector<std::string>(lines.begin() + 1, lines.end()),
            std::vector<std::string>{"goes on " + std::to_string(0x1000000)})
      << log;
  const std::string heading = "ERROR in\naction number 0\nof Create Event\nfor object obj_probe:\n\n\n";
  for (const Misuse& m : misuses) {
    if (m.report == nullptr) continue;
    EXPECT_NE(log.find(heading + m.report + "\n"), std::string::npos) << m.report << "\n" << log;
  }
  EXPECT_NE(log.find("FATAL " + heading + "Illegal texture supplied.\n"), std::string::npos) << log;
}

}  // namespace
