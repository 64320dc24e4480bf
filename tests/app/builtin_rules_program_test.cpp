// builtin_rules_program_test.cpp -- built-ins as a bytecode game sees them in
// the program: the 16-bit digests read characters with the engine's own
// reader, wrapped lines start at their first non-space, a container's text
// with a stray character still decodes its valid pairs, the ordering of
// values of different kinds decides a priority queue's ends, and a buffer
// file that cannot be loaded is a fatal error.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/app/probe_game.h"

namespace {

using probe_game::Call;

using BuiltinRulesProgram = probe_game::ProgramTest;

TEST_F(BuiltinRulesProgram, DigestsWrappingContainerTextsAndOrderingAnswerAsTheGameSeesThem) {
  probe_game::Game game;
  game.calls = {
      // chr(55296) is the three bytes ED A0 80, read back as the unit D800.
      {"", "chr", {"55296"}, "c"},
      {"unicode md5", "md5_string_unicode", {"@c"}},
      {"wrapped", "string_width_ext", {"'AB  CD'", "-1", "30"}},
      {"leading spaces", "string_width_ext", {"'  AB'", "-1", "30"}},
      {"AB", "string_width", {"'AB'"}},
      // A list's text with one more character behind it.
      {"", "ds_list_create", {}, "l"},
      {"", "ds_list_add", {"@l", "5"}},
      {"", "ds_list_write", {"@l"}, "t"},
      {"", "string_insert", {"'0'", "@t", "100000"}, "t"},
      {"", "ds_list_create", {}, "m"},
      {"", "ds_list_read", {"@m", "@t"}},
      {"read size", "ds_list_size", {"@m"}},
      {"read value", "ds_list_find_value", {"@m", "0"}},
      // Priorities undefined, then a text: a text against undefined is
      // larger, and so is undefined against a text.
      {"", "ds_priority_create", {}, "p"},
      {"", "clipboard_get_text", {}, "u"},
      {"", "ds_priority_add", {"@p", "'U'", "@u"}},
      {"", "ds_priority_add", {"@p", "'S'", "'abc'"}},
      {"max", "ds_priority_find_max", {"@p"}},
      {"min", "ds_priority_find_min", {"@p"}},
      {"", "buffer_load", {"'missing.bin'"}},
  };
  std::string log;
  const std::vector<std::string> lines = probe_game::Run(dir_, game, &log);
  ASSERT_EQ(lines.size(), 9u) << log;
  // lines[0] is the exit status: the fatal error at the end decides it.
  EXPECT_EQ(lines[1], "unicode md5 edcd2cc0bd7e607a4512f5c0683f4fb2") << log;  // MD5 of 00 D8
  EXPECT_EQ(lines[2], "wrapped 22") << log;
  ASSERT_EQ(lines[4].rfind("AB ", 0), 0u);
  EXPECT_EQ(lines[3], "leading spaces " + lines[4].substr(3)) << log;
  EXPECT_EQ(lines[5], "read size 1") << log;
  EXPECT_EQ(lines[6], "read value 5") << log;
  EXPECT_EQ(lines[7], "max S") << log;
  EXPECT_EQ(lines[8], "min U") << log;
  const std::string heading = "ERROR in\naction number 0\nof Create Event\nfor object obj_probe:\n\n\n";
  EXPECT_NE(log.find("FATAL " + heading + "Cannot load buffer file missing.bin\n"), std::string::npos) << log;
}

}  // namespace
