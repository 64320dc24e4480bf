// voice_table_program_test.cpp -- the voice table as a bytecode game sees it
// in the program: the channel count a request gives and the line it writes,
// and the answers of the play routines for a sound that does not exist,
// with the newer audio switched on by the options chunk and without it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/app/probe_game.h"

namespace {

using probe_game::Call;

using VoiceTableProgram = probe_game::ProgramTest;

std::vector<Call> Calls() {
  return {
      {"", "show_debug_message", {"'<five>'"}},
      {"", "audio_channel_num", {"5"}},
      {"", "show_debug_message", {"'<six>'"}},
      {"", "audio_channel_num", {"6"}},
      {"", "show_debug_message", {"'<eight>'"}},
      {"", "audio_channel_num", {"8"}},
      {"", "show_debug_message", {"'<one>'"}},
      {"", "audio_channel_num", {"1"}},
      {"", "show_debug_message", {"'<two>'"}},
      {"", "audio_channel_num", {"2"}},
      {"", "show_debug_message", {"'<three>'"}},
      {"", "audio_channel_num", {"3"}},
      {"", "show_debug_message", {"'<plays>'"}},
      {"play", "audio_play_sound", {"99", "1", "0"}},
      {"play at", "audio_play_sound_at", {"99", "0", "0", "0", "100", "300", "1", "0", "1"}},
      {"playing", "audio_is_playing", {"400001"}},
  };
}

// What the log holds between two markers.
std::string Between(const std::string& log, const std::string& from, const std::string& to) {
  const size_t a = log.find(from), b = log.find(to);
  if (a == std::string::npos || b == std::string::npos || b < a) return "(markers missing)";
  return log.substr(a + from.size() + 1, b - a - from.size() - 1);
}

// A request is raised to at least 2 and then by its two low bits (5 and 6
// give 6 and 8; 2 stays 2); a request that gives the count there is now
// writes nothing. A sound that does not exist answers 0 with its line.
TEST_F(VoiceTableProgram, ChannelCountsRoundUpAndAMissingSoundAnswersZero) {
  probe_game::Game game;
  game.options.emplace();
  game.options->flags = datafile::kOptNewAudio;
  game.calls = Calls();
  std::string log;
  const std::vector<std::string> lines = probe_game::Run(dir_, game, &log);
  EXPECT_EQ(lines, (std::vector<std::string>{"status 0", "play 0", "play at 0", "playing 0"})) << log;
  EXPECT_EQ(Between(log, "<five>", "<six>"), "Audio setting channel count to 6\n");
  EXPECT_EQ(Between(log, "<six>", "<eight>"), "Audio setting channel count to 8\n");
  EXPECT_EQ(Between(log, "<eight>", "<one>"), "");
  EXPECT_EQ(Between(log, "<one>", "<two>"), "Audio setting channel count to 2\n");
  EXPECT_EQ(Between(log, "<two>", "<three>"), "");
  EXPECT_EQ(Between(log, "<three>", "<plays>"), "Audio setting channel count to 6\n");
  const std::string plays = log.substr(log.find("<plays>"));
  EXPECT_NE(plays.find("Error: no sound exists for soundid 99\ngame: play 0\n"
                       "Error: no sound exists for soundid 99\ngame: play at 0\n"),
            std::string::npos)
      << log;
}

// Under the older sound system the channel count is left alone and both
// play routines answer -1 without a line.
TEST_F(VoiceTableProgram, WithoutTheNewerAudioTheTableIsLeftAlone) {
  probe_game::Game game;
  game.calls = Calls();
  std::string log;
  const std::vector<std::string> lines = probe_game::Run(dir_, game, &log);
  EXPECT_EQ(lines, (std::vector<std::string>{"status 0", "play -1", "play at -1", "playing 0"})) << log;
  EXPECT_EQ(log.find("Audio setting channel count"), std::string::npos) << log;
  EXPECT_EQ(log.find("Error: no sound exists"), std::string::npos) << log;
}

}  // namespace
