// animation_and_actions_program_test.cpp -- what a game sees of the
// animation stage for an instance without a sprite (an image count of 0:
// its index "wraps" unchanged and the animation ends every step), and of a
// legacy action's failure, reported as the actions' errors are while play
// goes on.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/app/probe_game.h"

namespace {

using probe_game::Call;

class AnimationAndActions : public probe_game::ProgramTest {};

TEST_F(AnimationAndActions, AnInstanceWithoutASpriteEndsItsAnimationEveryStep) {
  probe_game::Game game;
  game.layers = {probe_game::AssetLayer()};
  game.calls = {{"sprite", "variable_instance_get", {"100001", "'sprite_index'"}}};
  game.createEnds = false;
  game.events.push_back(
      {EVENT_OTHER, OTHER_ANIMATION_END, {{"end at", "variable_instance_get", {"100001", "'image_index'"}}}});
  // The frame limit ends the run; a user event nothing raises holds the end.
  game.events.push_back({EVENT_OTHER, 10, {}, true});
  std::string log;
  const std::vector<std::string> lines = probe_game::Run(dir_, game, &log);
  ASSERT_GE(lines.size(), 5u) << log;
  // The index moves on by the image speed and stays where it went.
  const std::vector<std::string> first(lines.begin(), lines.begin() + 5);
  EXPECT_EQ(first, (std::vector<std::string>{"status 0", "sprite -1", "end at 1", "end at 2", "end at 3"})) << log;
  for (size_t i = 2; i < lines.size(); ++i)
    EXPECT_EQ(lines[i], "end at " + std::to_string(i - 1)) << "one end each step\n" << log;
}

TEST_F(AnimationAndActions, AWebpageActionThatFailsReportsAsActionsDoAndPlayGoesOn) {
  probe_game::Game game;
  game.layers = {probe_game::AssetLayer()};
  game.calls = {
      {"", "action_webpage", {"''"}},
      {"", "action_webpage", {"'javascript:alert(1)'"}},
      {"goes on", "string_length", {"'abc'"}},
  };
  std::string log;
  const std::vector<std::string> lines = probe_game::Run(dir_, game, &log);
  EXPECT_EQ(lines, (std::vector<std::string>{"status 0", "goes on 3"})) << log;
  const std::string report = "ERROR in\naction number 0\nof Create Event\nfor object obj_probe:\n\n\nFailed to open the webpage.\n";
  const size_t first = log.find(report);
  ASSERT_NE(first, std::string::npos) << log;
  EXPECT_NE(log.find(report, first + 1), std::string::npos) << "both failures\n" << log;
  EXPECT_EQ(log.find("FATAL ERROR"), std::string::npos) << log;
}

}  // namespace
