// program_refusal_test.cpp -- the program run on broken data files: each one
// is refused with status 1, without a crash or a hang, and the one-line
// reason reaches standard error, with -headless (which silences standard
// output) as without it.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "engine/input/keyboard_mouse.h"
#include "tests/support/run_program.h"
#include "tools/datafile/bytecode_game.h"
#include "tools/datafile/data_file_writer.h"
#include "tools/datafile/draw_fixture_game.h"
#include "tools/datafile/test_game_file.h"
#include "tests/app/fresh_shell.h"

namespace {

using testsupport::ReadAll;
using Bytes = std::vector<uint8_t>;

uint32_t U32At(const Bytes& b, size_t at) {
  uint32_t v;
  memcpy(&v, b.data() + at, 4);
  return v;
}
void PutU32(Bytes& b, size_t at, uint32_t v) { memcpy(b.data() + at, &v, 4); }

// Offset of the header of the first chunk with that tag.
size_t ChunkAt(const Bytes& file, const char* tag) {
  for (size_t pos = 8; pos + 8 <= file.size(); pos += 8 + U32At(file, pos + 4))
    if (memcmp(file.data() + pos, tag, 4) == 0) return pos;
  ADD_FAILURE() << "no chunk " << tag;
  return 0;
}

Bytes Fixture() { return datafile::WriteDrawFixture(datafile::LayeredDrawFixture(), false); }

struct Outcome {
  int status = -1;  // exit status; 124 when the time limit ended it, 128 + n for signal n
  std::string out, err;
};

class ProgramRefusal : public testing::Test {
 protected:
  void SetUp() override {
    shell_test::FreshShell();
    char pattern[] = "/tmp/tuffet_refusal_XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    dir_ = pattern;
  }
  void TearDown() override {
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
  }

  // Runs the program on the game file under a time limit that only a hang
  // reaches, in a folder and with a save folder of this test's own.
  Outcome Start(const std::string& game, bool headless, const std::vector<std::string>& more = {}) {
    std::filesystem::path out = dir_ / "out.txt", err = dir_ / "err.txt";
    std::vector<std::string> args = {"/usr/bin/timeout", "-s", "KILL", "100", TUFFET_PROGRAM};
    if (headless) args.push_back("-headless");
    args.insert(args.end(), {"-game", game});
    args.insert(args.end(), more.begin(), more.end());
    setenv("XDG_DATA_HOME", (dir_ / "data").c_str(), 1);
    setenv("TUFFET_FRAME_LIMIT", "3", 1);
    Outcome run;
    run.status = testsupport::RunProgram(args, out, err);
    if (run.status == -1) {
      ADD_FAILURE() << "cannot start " << TUFFET_PROGRAM;
      return run;
    }
    run.out = ReadAll(out);
    run.err = ReadAll(err);
    return run;
  }

  std::string Write(const std::string& name, const Bytes& bytes) {
    std::string path = (dir_ / name).string();
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    EXPECT_TRUE(out.good()) << path;
    return path;
  }

  std::filesystem::path dir_;
};

TEST_F(ProgramRefusal, TheUnbrokenFixtureRuns) {
  Outcome run = Start(Write("game.ios", Fixture()), true);
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out, "");
}

struct BrokenFile {
  const char* what;
  std::function<Bytes()> make;  // empty bytes make an empty file
  const char* reason;           // part of the line on standard error
};

const BrokenFile kBrokenFiles[] = {
    {"EmptyFile", [] { return Bytes(); }, "the file is shorter than its 8-byte header (0 bytes)"},
    // A file of another kind, framed as a container would be.
    // The container alone: no chunk, so no header and no room to start in.
    {"ContainerWithoutChunks", [] { return Bytes{'F', 'O', 'R', 'M', 0, 0, 0, 0}; }, "The game has no room to start in"},
    {"NotAGameDataFile",
     [] {
       Bytes b = Fixture();
       memcpy(b.data(), "TEXT", 4);
       return b;
     },
     "it does not begin with FORM, it is not a game data file"},
    {"CutFile",
     [] {
       Bytes b = Fixture();
       b.resize(b.size() / 2);
       return b;
     },
     "the length field at offset 4 holds"},
    {"ChunkLongerThanTheFile",
     [] {
       Bytes b = Fixture();
       PutU32(b, ChunkAt(b, "SPRT") + 4, static_cast<uint32_t>(b.size()));
       return b;
     },
     "past the end of the file"},
    {"UnknownChunk",
     [] {
       Bytes b = Fixture();
       const uint8_t chunk[] = {'Z', 'Z', 'Z', 'Z', 4, 0, 0, 0, 1, 2, 3, 4};
       b.insert(b.end(), chunk, chunk + sizeof chunk);
       PutU32(b, 4, static_cast<uint32_t>(b.size() - 8));
       return b;
     },
     "unknown Chunk ZZZZ:"},
    {"StringEntryOutsideTheFile",
     [] {
       Bytes b = Fixture();
       PutU32(b, ChunkAt(b, "STRG") + 12, static_cast<uint32_t>(b.size() + 64));
       return b;
     },
     "Data file error in chunk STRG: "},
    {"TexturePageEntryNamingAMissingPage",
     [] {
       Bytes b = Fixture();
       uint32_t entry = U32At(b, ChunkAt(b, "TPAG") + 12);
       int16_t page = 7;
       memcpy(b.data() + entry + 20, &page, 2);
       return b;
     },
     "entry 0 names texture page 7, the file has 1"},
    {"FunctionChainThatLoops",
     [] { return datafile::BuildTestGameFile(datafile::TestGameFault::FunctionChainLoops).bytes; },
     "Data file error in chunk FUNC"},
    // A function reference no built-in, script or extension answers.
    {"FunctionNotFound",
     [] {
       Bytes b = datafile::BuildBytecodeGame();
       b[U32At(b, ChunkAt(b, "FUNC") + 12)] = 'Q';
       return b;
     },
     "Unable to find function Q"},
    // Another game's file runs its own bytecode: an entry without any, and
    // without a compiled function of its own, has nothing to run.
    {"CodeEntryWithoutBytecode",
     [] {
       Bytes b = datafile::BuildBytecodeGame();
       uint32_t record = U32At(b, ChunkAt(b, "CODE") + 12 + 4 * 4);
       PutU32(b, record + 4, 0);
       return b;
     },
     "the code entry osl_Object_obj_controller_Step_0 (4) has no bytecode"},
};

void PrintTo(const BrokenFile& file, std::ostream* out) { *out << file.what; }

class BrokenFileRefusal : public ProgramRefusal, public testing::WithParamInterface<BrokenFile> {};

TEST_P(BrokenFileRefusal, IsRefusedWithItsReasonOnStandardError) {
  const BrokenFile& file = GetParam();
  std::string game = Write("game.ios", file.make());
  for (bool headless : {false, true}) {
    SCOPED_TRACE(headless ? "with -headless" : "without -headless");
    Outcome run = Start(game, headless);
    EXPECT_EQ(run.status, 1) << run.err;
    std::string line = "tuffet: the game \"" + game + "\" did not run: ";
    size_t at = run.err.find(line);
    ASSERT_NE(at, std::string::npos) << run.err;
    std::string reason = run.err.substr(at + line.size());
    EXPECT_NE(reason.find(file.reason), std::string::npos) << reason;
    EXPECT_EQ(reason.find('\n'), reason.size() - 1) << "one line: " << reason;
    if (headless) {
      EXPECT_EQ(run.out, "");
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Files, BrokenFileRefusal, testing::ValuesIn(kBrokenFiles),
                         [](const testing::TestParamInfo<BrokenFile>& info) { return std::string(info.param.what); });

TEST_F(ProgramRefusal, AMissingFileIsNamed) {
  std::string game = (dir_ / "missing.ios").string();
  for (bool headless : {false, true}) {
    Outcome run = Start(game, headless);
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find("\"" + game + "\" did not run: The game data file " + game + " does not exist"),
              std::string::npos)
        << run.err;
    EXPECT_EQ(run.err.find("TUFFET_DEV_DOWNLOAD"), std::string::npos) << run.err;
  }
}

// Recorded input: a file that cannot be played back or written is named,
// with the reason, before the game starts, and the program ends with
// status 1, with -headless as without it.
struct UnusableRecording {
  const char* what;
  const char* option;
  const char* file;  // under the test's folder; "" is the folder itself
  const char* reason;
};

const UnusableRecording kUnusableRecordings[] = {
    {"PlaybackOfAMissingFile", "-playback", "missing.rec", "cannot play back the recorded input"},
    {"PlaybackOfAFolder", "-playback", "", "cannot play back the recorded input"},
    {"RecordIntoAMissingFolder", "-record", "no folder/keys.rec", "cannot record the input into"},
    {"RecordOntoAFolder", "-record", "", "cannot record the input into"},
};

void PrintTo(const UnusableRecording& file, std::ostream* out) { *out << file.what; }

class UnusableRecordingRefusal : public ProgramRefusal, public testing::WithParamInterface<UnusableRecording> {};

TEST_P(UnusableRecordingRefusal, NamesTheFileAndItsReasonBeforeTheGameStarts) {
  const UnusableRecording& file = GetParam();
  const std::string game = Write("game.ios", Fixture());
  const std::string path = (dir_ / file.file).string();
  const std::string why = file.file[0] ? "No such file or directory" : "Is a directory";
  for (bool headless : {false, true}) {
    SCOPED_TRACE(headless ? "with -headless" : "without -headless");
    Outcome run = Start(game, headless, {file.option, path});
    EXPECT_EQ(run.status, 1) << run.err;
    EXPECT_NE(run.err.find(std::string("tuffet: ") + file.reason + " \"" + path + "\": " + why + "\n"),
              std::string::npos)
        << run.err;
    // Nothing of the game was loaded or run.
    EXPECT_EQ(run.out.find("Run_Start"), std::string::npos) << run.out;
    EXPECT_EQ(run.err.find("did not run"), std::string::npos) << run.err;
  }
}

INSTANTIATE_TEST_SUITE_P(Files, UnusableRecordingRefusal, testing::ValuesIn(kUnusableRecordings),
                         [](const testing::TestParamInfo<UnusableRecording>& info) {
                           return std::string(info.param.what);
                         });

// A recording the program writes plays back through the same start-up.
TEST_F(ProgramRefusal, ARecordingItWroteIsPlayedBack) {
  const std::string game = Write("game.ios", Fixture());
  const std::string record = (dir_ / "keys.rec").string();
  Outcome run = Start(game, true, {"-record", record});
  ASSERT_EQ(run.status, 0) << run.err;
  std::error_code ec;
  EXPECT_EQ(std::filesystem::file_size(record, ec), 3u * kInputFrameSize);
  run = Start(game, true, {"-playback", record});
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.err, "");
}

// A recording whose steps cannot be written (the disk is full) is said once
// on standard error with the reason; the game runs on to its end.
TEST_F(ProgramRefusal, ARecordingThatCannotBeWrittenIsSaidOnceAndTheGameRunsOn) {
  if (!std::filesystem::exists("/dev/full")) GTEST_SKIP() << "no /dev/full on this machine";
  const std::string game = Write("game.ios", Fixture());
  Outcome run = Start(game, true, {"-record", "/dev/full"});
  EXPECT_EQ(run.status, 0) << run.err;
  const std::string line = "tuffet: cannot record the input into \"/dev/full\": No space left on device\n";
  size_t at = run.err.find(line);
  ASSERT_NE(at, std::string::npos) << run.err;
  EXPECT_EQ(run.err.find(line, at + 1), std::string::npos) << "said once: " << run.err;
}

// An output file the consoles cannot write is said once on standard error,
// with the reason; the game runs on to its end.
TEST_F(ProgramRefusal, AnOutputFileThatCannotBeWrittenIsSaidOnce) {
  const std::string game = Write("game.ios", Fixture());
  const std::string log = (dir_ / "no folder" / "log.txt").string();
  Outcome run = Start(game, true, {"-debugoutput", log});
  EXPECT_EQ(run.status, 0) << run.err;
  const std::string line = "tuffet: cannot write the output file \"" + log + "\": No such file or directory\n";
  size_t at = run.err.find(line);
  ASSERT_NE(at, std::string::npos) << run.err;
  EXPECT_EQ(run.err.find(line, at + 1), std::string::npos) << "said once: " << run.err;
  // A file it can write takes the lines and nothing is said.
  const std::string good = (dir_ / "log.txt").string();
  run = Start(game, true, {"-debugoutput", good});
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.err.find("cannot write the output file"), std::string::npos) << run.err;
  std::error_code ec;
  EXPECT_GT(std::filesystem::file_size(good, ec), 0u);
}

// A debug file beside the game that cannot be read (its length field does
// not match its size, or a table runs past its chunk) is optional: the game
// runs without it and nothing is said of its frame, and a game refused for a
// fault of its own is refused with that fault's reason.
TEST_F(ProgramRefusal, ABrokenDebugFileIsNoReasonToRefuseTheGame) {
  Bytes broken = Fixture();
  const uint8_t chunk[] = {'Z', 'Z', 'Z', 'Z', 4, 0, 0, 0, 1, 2, 3, 4};
  broken.insert(broken.end(), chunk, chunk + sizeof chunk);
  PutU32(broken, 4, static_cast<uint32_t>(broken.size() - 8));
  const struct {
    const char* what;
    Bytes debug;
  } kDebugFiles[] = {
      {"length field off", {'F', 'O', 'R', 'M', 9, 0, 0, 0}},
      {"table past its chunk", {'F', 'O', 'R', 'M', 16, 0, 0, 0, 'I', 'N', 'S', 'T', 8, 0, 0, 0, 100, 0, 0, 0, 0, 0, 0, 0}},
  };
  for (const auto& d : kDebugFiles) {
    SCOPED_TRACE(d.what);
    Write("game.qxdebug", d.debug);
    Outcome run = Start(Write("game.ios", Fixture()), false);
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out.find("the length field"), std::string::npos) << run.out;
    const std::string game = Write("game.ios", broken);
    run = Start(game, true);
    EXPECT_EQ(run.status, 1) << run.err;
    EXPECT_NE(run.err.find("tuffet: the game \"" + game + "\" did not run: unknown Chunk ZZZZ:"), std::string::npos)
        << run.err;
  }
}

}  // namespace
