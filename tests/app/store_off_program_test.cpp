// store_off_program_test.cpp -- the store client's built-ins as the shipped
// program offers them to a game without a store app id: the layer never
// starts, so each built-in answers its own fixed value without a client.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/app/probe_game.h"

namespace {

using probe_game::Call;

class StoreOffProgram : public probe_game::ProgramTest {};

TEST_F(StoreOffProgram, EachBuiltInAnswersItsOwnOffValueWhileTheLayerIsNotStarted) {
  struct Row {
    const char* function;
    std::vector<std::string> arguments;
    const char* answer;
  };
  // One row per kind of off answer: 0, -1, a 64-bit -1, the empty text, and
  // the openers and persona request that answer 0 rather than -1.
  const std::vector<Row> rows = {
      {"steam_initialised", {}, "0"},
      {"steam_is_user_logged_on", {}, "-1"},
      {"steam_get_user_steam_id", {}, "-1"},
      {"steam_get_persona_name", {}, ""},
      {"steam_get_user_persona_name", {"76561197960265728"}, "0"},
      {"steam_activate_overlay", {"5"}, "-1"},
      {"steam_activate_overlay_browser", {"'http://localhost/'"}, "0"},
      {"steam_activate_overlay_store", {"480"}, "0"},
      {"steam_current_game_language", {"0"}, ""},
      {"steam_file_read", {"'a.txt'"}, ""},
      {"steam_send_screenshot", {"'shot.png'", "64", "64"}, "-1"},
      {"steam_upload_score_ext", {"'board'", "10", "1"}, "-1"},
      {"steam_ugc_set_item_tags", {"0", "0"}, "-1"},
      {"steam_ugc_create_query_all", {"0", "0", "1"}, "-1"},
  };
  probe_game::Game game;
  game.layers = {probe_game::AssetLayer()};
  std::vector<std::string> expected = {"status 0"};
  for (const Row& r : rows) {
    game.calls.push_back(Call(r.function, r.function, r.arguments));
    expected.push_back(std::string(r.function) + " " + r.answer);
  }
  std::string log;
  const std::vector<std::string> lines = probe_game::Run(dir_, game, &log);
  EXPECT_EQ(lines, expected) << log;
  // Without an app id the layer does not even try to start.
  EXPECT_EQ(log.find("Steam_Init\n"), std::string::npos) << log;
}

}  // namespace
