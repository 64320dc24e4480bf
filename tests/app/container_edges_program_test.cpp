// container_edges_program_test.cpp -- container and buffer built-ins at their
// edges as a bytecode game sees them in the program: a queue's enqueue with
// the id alone, Base64 text with characters outside the alphabet, a fill and
// a digest running around a wrap buffer, a map nested in two lists, the
// older map text's type characters, and the grid's bounds and mixed-kind
// lines across a release-mode switch.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "tests/app/probe_game.h"

namespace {

using probe_game::Call;

using ContainerEdgesProgram = probe_game::ProgramTest;

size_t Count(const std::string& text, const std::string& what) {
  size_t n = 0;
  for (size_t at = 0; (at = text.find(what, at)) != std::string::npos; at += what.size()) ++n;
  return n;
}

// An enqueue given only an id looks nothing up, so even an id that names no
// queue says nothing; with a value the same id is refused.
TEST_F(ContainerEdgesProgram, AnEnqueueWithTheIdAloneSaysNothingWhateverTheId) {
  probe_game::Game game;
  game.calls = {
      {"", "ds_queue_create", {}, "q"},
      {"", "ds_queue_enqueue", {"@q"}},
      {"alone size", "ds_queue_size", {"@q"}},
      {"", "ds_queue_enqueue", {"7"}},
      {"", "show_debug_message", {"'<alone done>'"}},
      {"", "ds_queue_enqueue", {"7", "1"}},
      {"", "show_debug_message", {"'<with value done>'"}},
  };
  std::string log;
  const std::vector<std::string> lines = probe_game::Run(dir_, game, &log);
  ASSERT_EQ(lines.size(), 2u) << log;
  EXPECT_EQ(lines[0], "status 0") << log;
  EXPECT_EQ(lines[1], "alone size 0");
  const size_t alone = log.find("<alone done>"), value = log.find("<with value done>");
  ASSERT_NE(value, std::string::npos) << log;
  EXPECT_EQ(Count(log.substr(0, alone), "Data structure with index does not exist."), 0u) << log;
  EXPECT_EQ(Count(log.substr(alone, value - alone), "Data structure with index does not exist."), 1u) << log;
}

// Decoding runs up to the first character outside the alphabet ("=" and
// spaces included) and keeps what came before it; the new buffer holds the
// whole zero-filled block the text's length gives.
TEST_F(ContainerEdgesProgram, Base64TextDecodesUpToItsFirstCharacterOutsideTheAlphabet) {
  probe_game::Game game;
  const struct {
    const char* label;
    const char* text;
  } texts[] = {{"inner_pad", "YW=j"}, {"star", "no*good"}, {"space", "YWJj ZGVm"}, {"lead", "*abc"}};
  for (const auto& t : texts) {
    const std::string b = std::string("b_") + t.label;
    game.calls.push_back({"", "buffer_base64_decode", {std::string("'") + t.text + "'"}, b});
    game.calls.push_back({std::string(t.label) + "_size", "buffer_get_size", {"@" + b}});
    game.calls.push_back({std::string(t.label) + "_first", "buffer_peek", {"@" + b, "0", "1"}});
    game.calls.push_back({std::string(t.label) + "_third", "buffer_peek", {"@" + b, "2", "1"}});
  }
  // Into a buffer that holds bytes: the decoded byte lands at the offset.
  game.calls.push_back({"", "buffer_create", {"4", "0", "1"}, "f"});
  game.calls.push_back({"", "buffer_fill", {"@f", "0", "1", "46", "-1"}});
  game.calls.push_back({"", "buffer_base64_decode_ext", {"@f", "'eg=x'", "1"}});
  game.calls.push_back({"ext_1", "buffer_peek", {"@f", "1", "1"}});
  game.calls.push_back({"ext_2", "buffer_peek", {"@f", "2", "1"}});
  std::string log;
  const std::vector<std::string> lines = probe_game::Run(dir_, game, &log);
  const std::vector<std::string> expected = {
      "status 0",
      "inner_pad_size 7", "inner_pad_first 97", "inner_pad_third 0",  // "YW" is the one byte "a"
      "star_size 9",      "star_first 158",     "star_third 0",       // "no" is 0x9E
      "space_size 10",    "space_first 97",     "space_third 99",     // "abc" before the space
      "lead_size 7",      "lead_first 0",       "lead_third 0",       // nothing before the "*"
      "ext_1 122",        "ext_2 46",
  };
  EXPECT_EQ(lines, expected) << log;
  EXPECT_EQ(log.find("Cannot load buffer file"), std::string::npos) << log;
}

// A fill of a wrap buffer whose range runs around it more than once writes
// each turn in order, so the bytes of the last turn stay, elements included
// that straddle its end; a very long range ends all the same.
TEST_F(ContainerEdgesProgram, AFillRunningAroundAWrapBufferKeepsItsLastTurn) {
  const struct {
    const char* label;
    const char* alignment;
    const char* type;
    const char* value;
    const char* size;
    const char* bytes;  // the six bytes after the fill
  } cases[] = {
      {"u32_twice", "1", "5", "67305985", "12", "3 4 1 2 3 4"},  // 0x04030201 at 0, 4 and 8
      {"u8_aligned", "4", "1", "7", "12", "0 0 7 0 0 0"},       // 7 at 0, 4 and 8, zeros between
      {"u8_one_turn", "4", "1", "7", "6", "7 0 0 0 7 0"},
      {"u8_long", "1", "1", "7", "1000000000", "7 7 7 7 7 7"},
  };
  probe_game::Game game;
  for (const auto& c : cases) {
    const std::string b = std::string("b_") + c.label;
    game.calls.push_back({"", "buffer_create", {"6", "2", c.alignment}, b});
    game.calls.push_back({"", "buffer_fill", {"@" + b, "0", c.type, c.value, c.size}});
    for (int at = 0; at < 6; ++at)
      game.calls.push_back({std::string(c.label) + "_" + std::to_string(at), "buffer_peek",
                            {"@" + b, std::to_string(at), "1"}});
  }
  std::string log;
  const std::vector<std::string> lines = probe_game::Run(dir_, game, &log);
  std::vector<std::string> expected = {"status 0"};
  for (const auto& c : cases) {
    std::istringstream bytes(c.bytes);
    int at = 0;
    for (std::string byte; bytes >> byte; ++at)
      expected.push_back(std::string(c.label) + "_" + std::to_string(at) + " " + byte);
  }
  EXPECT_EQ(lines, expected) << log;
}

// A digest of a wrap buffer whose range is longer than the buffer runs
// around it as often as the size asks; a fixed buffer's range is cut to it.
TEST_F(ContainerEdgesProgram, ADigestRunsAroundAWrapBufferAsOftenAsItsSizeAsks) {
  probe_game::Game game;
  for (const char* kind : {"2", "0"}) {
    const std::string b = std::string("b") + kind;
    game.calls.push_back({"", "buffer_create", {"3", kind, "1"}, b});
    for (int at = 0; at < 3; ++at)
      game.calls.push_back({"", "buffer_poke", {"@" + b, std::to_string(at), "1", std::to_string(97 + at)}});
  }
  game.calls.push_back({"md5 around", "buffer_md5", {"@b2", "1", "7"}});
  game.calls.push_back({"sha1 around", "buffer_sha1", {"@b2", "1", "7"}});
  game.calls.push_back({"md5 long", "buffer_md5", {"@b2", "0", "200000"}});
  game.calls.push_back({"sha1 long", "buffer_sha1", {"@b2", "0", "200000"}});
  game.calls.push_back({"md5 fixed", "buffer_md5", {"@b0", "0", "7"}});
  std::string log;
  const std::vector<std::string> lines = probe_game::Run(dir_, game, &log);
  const std::vector<std::string> expected = {
      "status 0",
      "md5 around 34cf53991735fb9236029f2213367935",  // "bcabcab"
      "sha1 around e2ad6ac87ad889a4caa58159e689111ad2ad2dc1",
      "md5 long 430b4d97443c8887ccec3a266aabd3ff",  // "abc" over and over, 200000 bytes
      "sha1 long 57e2e4ac877d5c61f3fc0758b6074bfe5857301d",
      "md5 fixed 900150983cd24fb0d6963f7d28e17f72",  // "abc"
  };
  EXPECT_EQ(lines, expected) << log;
}

// A map marked as nested by two lists goes with the first of them that is
// destroyed; a map made since in its slot is not the second list's to
// destroy.
TEST_F(ContainerEdgesProgram, AMapMarkedByTwoListsGoesWithTheFirstDestroyed) {
  probe_game::Game game;
  game.calls = {
      {"", "ds_map_create", {}, "m"},
      {"", "ds_list_create", {}, "a"},
      {"", "ds_list_create", {}, "b"},
      {"", "ds_list_add", {"@a", "@m"}},
      {"", "ds_list_mark_as_map", {"@a", "0"}},
      {"", "ds_list_add", {"@b", "@m"}},
      {"", "ds_list_mark_as_map", {"@b", "0"}},
      {"", "ds_list_destroy", {"@a"}},
      {"after first", "ds_exists", {"@m", "1"}},
      {"", "ds_map_create", {}, "n"},
      {"reused id", "ds_exists", {"@m", "1"}},
      {"", "ds_list_destroy", {"@b"}},
      {"after second", "ds_exists", {"@n", "1"}},
  };
  std::string log;
  const std::vector<std::string> lines = probe_game::Run(dir_, game, &log);
  const std::vector<std::string> expected = {"status 0", "after first 0", "reused id 1", "after second 1"};
  EXPECT_EQ(lines, expected) << log;
}

// The older map text's type character is read by its two low bits (bit 0 a
// text key, bit 1 a text value), so characters past "3" still give an entry.
TEST_F(ContainerEdgesProgram, OldMapTextTypeCharactersAreReadByTheirLowTwoBits) {
  probe_game::Game game;
  game.calls.push_back({"", "ds_map_create", {}, "m"});
  const struct {
    const char* label;
    const char* text;
  } texts[] = {{"three", "3:41:6869"}, {"seven", "7:41:6869"}, {"nine", "9:41:00"}, {"five", "5:41:00"}};
  for (const auto& t : texts) {
    game.calls.push_back({"", "ds_map_read", {"@m", std::string("'") + t.text + "'"}});
    game.calls.push_back({std::string(t.label) + "_size", "ds_map_size", {"@m"}});
    game.calls.push_back({std::string(t.label) + "_A", "ds_map_find_value", {"@m", "'A'"}});
  }
  std::string log;
  const std::vector<std::string> lines = probe_game::Run(dir_, game, &log);
  const std::vector<std::string> expected = {"status 0", "three_size 1", "three_A hi", "seven_size 1", "seven_A hi",
                                             "nine_size 1",  "nine_A 0",    "five_size 1",  "five_A 0"};
  EXPECT_EQ(lines, expected) << log;
}

// Out-of-bounds grid sets and the mixed-kind lines are said in debug mode,
// not after release mode is switched on, and again once it is off (a
// single-cell add says so in both); a cell that holds no number ends the sum
// with the getter's fatal error. A grid id exists from its create to its
// destroy.
TEST_F(ContainerEdgesProgram, GridLinesFollowTheReleaseModeSwitch) {
  probe_game::Game game;
  game.calls = {
      {"exists before", "ds_exists", {"0", "5"}},
      {"", "ds_grid_create", {"2", "2"}, "g"},
      {"exists", "ds_exists", {"@g", "5"}},
      {"", "ds_grid_set", {"@g", "0", "0", "'s'"}},
      {"", "ds_grid_set", {"@g", "5", "5", "1"}},
      {"max", "ds_grid_get_max", {"@g", "0", "0", "1", "1"}},
      {"disk min", "ds_grid_get_disk_min", {"@g", "0", "0", "3"}},
      {"disk max", "ds_grid_get_disk_max", {"@g", "0", "0", "3"}},
      {"", "osl_release_mode", {"1"}},
      {"", "ds_grid_set", {"@g", "6", "6", "1"}},
      {"", "ds_grid_add", {"@g", "8", "8", "1"}},
      {"quiet max", "ds_grid_get_max", {"@g", "0", "0", "1", "1"}},
      {"", "osl_release_mode", {"0"}},
      {"", "ds_grid_set", {"@g", "7", "7", "1"}},
      {"", "ds_grid_destroy", {"@g"}},
      {"exists after", "ds_exists", {"@g", "5"}},
      {"", "ds_grid_create", {"2", "2"}, "g"},
      {"", "clipboard_get_text", {}, "u"},
      {"", "ds_grid_set", {"@g", "1", "1", "@u"}},
      {"sum", "ds_grid_get_sum", {"@g", "0", "0", "1", "1"}},
  };
  std::string log;
  const std::vector<std::string> lines = probe_game::Run(dir_, game, &log);
  const std::vector<std::string> expected = {"status 1",   "exists before 0", "exists 1",    "max s",
                                             "disk min 0", "disk max s",      "quiet max s", "exists after 0"};
  EXPECT_EQ(lines, expected) << log;
  EXPECT_NE(log.find("Grid 0, index out of bounds writing [5,5] - size is [2,2]\n"), std::string::npos) << log;
  EXPECT_EQ(log.find("[6,6]"), std::string::npos) << log;
  EXPECT_NE(log.find("Grid 0, index out of bounds writing [7,7] - size is [2,2]\n"), std::string::npos) << log;
  // A single-cell add says so in either mode.
  EXPECT_NE(log.find("Grid 0, index out of bounds writing [8,8] - size is [2,2]\n"), std::string::npos) << log;
  EXPECT_EQ(Count(log, "Warning:: ds_grid_get_max called on grid with mix of strings and numerical values\n"), 2u);
  EXPECT_EQ(Count(log, "Warning:: ds_grid_get_disk_min called on grid with mix of strings and numerical values\n"), 1u);
  EXPECT_NE(log.find("ds_grid_get_sum argument 1 incorrect type (undefined) expecting a Number (QXGR)\n"),
            std::string::npos)
      << log;
}

}  // namespace
