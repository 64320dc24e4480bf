// fatal_error_status_program_test.cpp -- the program's exit status after a
// game's error: a fatal report through the action form ends the game once
// its step stops and the process with status 1, as a script error does; a
// non-fatal one lets the game go on to its own end with status 0.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/app/probe_game.h"

namespace {

class FatalErrorStatusProgram : public probe_game::ProgramTest {};

TEST_F(FatalErrorStatusProgram, AFatalReportEndsTheProcessWithAFailureOnceTheStepStops) {
  struct Row {
    const char* what;
    std::vector<probe_game::Call> calls;
    std::string status;
    const char* heading;  // a line the report's heading opens with
  } rows[] = {
      {"an illegal texture",
       {{"", "draw_primitive_begin_texture", {"4", "12345"}}, {"after", "string", {"1"}}},
       "status 1",
       "FATAL ERROR in\n"},
      {"the room before the first",
       {{"", "room_goto_previous", {}}, {"after", "string", {"1"}}},
       "status 1",
       "FATAL ERROR in\n"},
      {"a fatal error the script shows",
       {{"", "show_error", {"'out of sheep'", "1"}}, {"after", "string", {"1"}}},
       "status 1",
       "FATAL ERROR in\n"},
      // The plain form's fatal report: a fixture bound without a shape.
      {"a fixture with no shape",
       {{"", "physics_world_create", {"0.1"}},
        {"", "physics_fixture_create", {}, "fix"},
        {"", "physics_fixture_bind", {"@fix", "-1"}},
        {"after", "string", {"1"}}},
       "status 1",
       "ERROR!!! :: No fixture shape data present for obj_probe"},
      // Not fatal: the headless run shows no window, so the game goes on.
      {"a second vertex format begun",
       {{"", "vertex_format_begin", {}}, {"", "vertex_format_begin", {}}, {"after", "string", {"1"}}},
       "status 0",
       "ERROR!!! :: ####"},
  };
  for (const Row& row : rows) {
    probe_game::Game game;
    game.calls = row.calls;
    std::string log;
    const std::vector<std::string> lines = probe_game::Run(dir_ / row.what, game, &log);
    // The step runs on to its end either way; the fatal error then stops it.
    EXPECT_EQ(lines, (std::vector<std::string>{row.status, "after 1"})) << row.what << "\n" << log;
    EXPECT_NE(log.find(row.heading), std::string::npos) << row.what << "\n" << log;
    // The game ran: its end is no refusal to start.
    EXPECT_EQ(log.find("did not run"), std::string::npos) << row.what << "\n" << log;
  }
}

}  // namespace
