// game_file_binding_test.cpp -- the game's compiled code runs only for the
// data file it was built from: the built file binds every code entry, and a
// copy whose code entry names or header were changed is not run with the
// game's functions. Its entries carry no bytecode, so the loader refuses it,
// naming the changed entry, and the shipped program ends with status 1.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "engine/builtins/variables_registration.h"
#include "engine/core/function_table.h"
#include "engine/core/link_record.h"
#include "engine/datafile/data_file.h"
#include "game/link/game_link.h"
#include "generated/game_ids.h"
#include "tests/support/run_program.h"
#include "tests/support/written_game.h"
#include "tools/gamegen/game_data_file.h"

namespace {

using Bytes = std::vector<uint8_t>;

Bytes GameFile() {
  std::ifstream in(TUFFET_GAME_FILE, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Changes the last letter of a code entry's name to 'X'.
void Rename(Bytes& b, const std::string& name) {
  const std::string text = name + '\0';
  auto at = std::search(b.begin(), b.end(), text.begin(), text.end());
  ASSERT_NE(at, b.end()) << name;
  at[static_cast<long>(name.size()) - 1] = 'X';
}

// Gives the header (the file's first chunk) another game id.
void ChangeGameId(Bytes& b) {
  uint32_t id = gamegen::kGameId, other = gamegen::kGameId + 1, length = 0;
  memcpy(&length, b.data() + 12, 4);
  auto start = b.begin() + 16, end = start + length;
  auto at = std::search(start, end, reinterpret_cast<uint8_t*>(&id), reinterpret_cast<uint8_t*>(&id) + 4);
  ASSERT_NE(at, end);
  memcpy(&*at, &other, 4);
}

struct Change {
  const char* what;
  std::function<void(Bytes&)> apply;
  const char* named;  // the entry the refusal names, with its index
};

const Change kChanges[] = {
    {"AScriptRenamed", [](Bytes& b) { Rename(b, "osl_Script_create_obj"); },
     "the code entry osl_Script_create_obX (88) has no bytecode"},
    {"AnEventRenamed", [](Bytes& b) { Rename(b, "osl_Object_world_Create_0"); },
     "the code entry osl_Object_world_Create_X ("},
    {"AnotherGameIdInTheHeader", ChangeGameId, "the code entry osl_Script_"},
};

void PrintTo(const Change& c, std::ostream* out) { *out << c.what; }

// The first pass as start-up runs it, with the game's registration.
bool FirstPass(Bytes& image) {
  written_game::Start(Game_InitLLVM);
  Game_RegisterCompiledCode();
  INITIALIZE_Variable_BuiltIn();
  written_game::FillLinkRecord();
  DataFile_ClearError();
  return GetResolution(image.data(), static_cast<int64_t>(image.size()));
}

TEST(GameFileBinding, TheBuiltFileBindsEveryCodeEntryToItsRow) {
  Bytes image = GameFile();
  ASSERT_FALSE(image.empty()) << TUFFET_GAME_FILE;
  EXPECT_TRUE(FirstPass(image)) << DataFile_ErrorReason();
  EXPECT_TRUE(g_fQXC);
  EXPECT_EQ(LinkRecord_FirstUnmatchedEntry(), -1);
  EXPECT_STREQ(LinkRecord_Row(game_ids::kScript_create_obj)->pName, "osl_Script_create_obj");
}

class ChangedGameFile : public testing::TestWithParam<Change> {};

TEST_P(ChangedGameFile, IsNotBoundAndIsRefusedNamingTheChangedEntry) {
  Bytes image = GameFile();
  ASSERT_FALSE(image.empty()) << TUFFET_GAME_FILE;
  GetParam().apply(image);
  EXPECT_FALSE(FirstPass(image));
  EXPECT_FALSE(g_fQXC);
  std::string reason = DataFile_ErrorReason();
  EXPECT_NE(reason.find(GetParam().named), std::string::npos) << reason;
  EXPECT_NE(reason.find("not bound to this data file"), std::string::npos) << reason;
}

TEST_P(ChangedGameFile, TheShippedProgramRefusesIt) {
  char pattern[] = "/tmp/tuffet_changed_game_XXXXXX";
  ASSERT_NE(mkdtemp(pattern), nullptr);
  const std::filesystem::path dir = pattern;
  Bytes image = GameFile();
  ASSERT_FALSE(image.empty()) << TUFFET_GAME_FILE;
  GetParam().apply(image);
  const std::string game = (dir / "changed.ios").string();
  {
    std::ofstream out(game, std::ios::binary);
    out.write(reinterpret_cast<const char*>(image.data()), static_cast<std::streamsize>(image.size()));
  }
  setenv("XDG_DATA_HOME", (dir / "data").c_str(), 1);
  setenv("TUFFET_FRAME_LIMIT", "3", 1);
  const int status = testsupport::RunProgram(
      {"/usr/bin/timeout", "-s", "KILL", "100", TUFFET_PROGRAM, "-headless", "-game", game}, dir / "out.txt",
      dir / "err.txt");
  unsetenv("TUFFET_FRAME_LIMIT");
  const std::string err = testsupport::ReadAll(dir / "err.txt");
  EXPECT_EQ(status, 1) << err;
  EXPECT_NE(err.find("\"" + game + "\" did not run: Data file error: " + GetParam().named), std::string::npos)
      << err;
  std::error_code ec;
  std::filesystem::remove_all(dir, ec);
}

INSTANTIATE_TEST_SUITE_P(Changes, ChangedGameFile, testing::ValuesIn(kChanges),
                         [](const testing::TestParamInfo<Change>& info) { return std::string(info.param.what); });

}  // namespace
