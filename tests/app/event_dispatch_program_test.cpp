// event_dispatch_program_test.cpp -- events raised by a bytecode game while
// a room change is pending: a plain instance in a plain room gets none of
// them but Clean Up, which runs also then.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/app/probe_game.h"

namespace {

using probe_game::Call;

class EventDispatchProgram : public probe_game::ProgramTest {};

TEST_F(EventDispatchProgram, APendingRoomChangeLetsOnlyCleanUpReachAPlainInstance) {
  probe_game::Game game;
  auto ran = [](const char* label) { return std::vector<Call>{{label, "string", {"'ran'"}}}; };
  game.events = {{EVENT_OTHER, 10, ran("user 0")},
                 {EVENT_STEP, 0, ran("step")},
                 {EVENT_ALARM, 0, ran("alarm 0")},
                 {EVENT_CLEANUP, 0, ran("clean up")}};
  game.calls = {
      {"", "event_perform", {"7", "10"}},
      {"", "room_restart", {}},
      {"", "event_perform", {"7", "10"}},
      {"", "event_perform", {"3", "0"}},
      {"", "event_perform", {"2", "0"}},
      {"", "event_perform", {"12", "0"}},
  };
  std::string log;
  const std::vector<std::string> lines = probe_game::Run(dir_, game, &log);
  // Before the change the user event runs; after it only Clean Up does, and
  // once more when the game ends.
  const std::vector<std::string> expected = {"status 0", "user 0 ran", "clean up ran", "clean up ran"};
  EXPECT_EQ(lines, expected) << log;
}

}  // namespace
