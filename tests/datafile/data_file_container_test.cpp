// The container's frame and its two chunk passes: which reader each chunk
// reaches, the chunks the loader keeps itself, and every broken frame
// failing the load instead of reading outside the file.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/core/script.h"
#include "engine/datafile/chunk_dispatch.h"
#include "engine/datafile/data_file.h"
#include "tools/datafile/data_file_writer.h"

using datafile::DataFileWriter;

namespace {

// The file routines the program starts with (the hooks are constant-initialised).
const DataFileHooks kProgramDataFileHooks = g_DataFileHooks;

// Log of reader and hook calls in the order they happen, shared by all tests here. RegisterAll
// empties it, and tests that run several loads clear it between them when they compare exact
// contents.
std::vector<std::string> g_calls;
int g_versionSeenByHeader = 0;

// Adds an entry such as "first:GEN8:4", made of reader label, chunk name and data length. It
// returns true, so a recording reader does not itself fail a load.
bool Record(const char* what, DataChunk& chunk) {
  g_calls.push_back(std::string(what) + ":" + chunk.name + ":" + std::to_string(chunk.length));
  return true;
}
bool First(DataChunk& c) { return Record("first", c); }
bool Second(DataChunk& c) { return Record("second", c); }
bool Header(DataChunk& c) {
  // The version is captured while the reader runs, which shows whether the loader had set it by
  // then.
  g_versionSeenByHeader = g_fileVersion;
  return Record("header", c);
}
bool NewAudio(DataChunk& c) { return Record("audio", c); }
bool OldSound(DataChunk& c) { return Record("sound", c); }
// A reader that follows an offset out of the file, as a broken file makes it.
bool Wild(DataChunk& c) {
  ChunkCursor cur(c);
  // The chunk's first four bytes are taken as a file offset, and four bytes are then requested at
  // that place. The reader never returns false itself, so a failed load has to come from the
  // cursor's range check.
  cur.At(cur.U32(), 4).U32();
  return Record("wild", c);
}
// Logged in the same list as the readers, so its place between the header and the code chunk can
// be compared.
void AfterHeader() { g_calls.push_back("functions"); }

std::vector<uint8_t> Chunks(std::initializer_list<std::pair<const char*, std::string>> chunks) {
  DataFileWriter w;
  for (auto& [tag, data] : chunks) {
    // The writer wants a reference to an array of five characters, which a plain pointer from the
    // list cannot give. The tag is copied into a zero-filled one, leaving its last byte as the
    // terminator; each tag must have at least four characters.
    char t[5] = {};
    memcpy(t, tag, 4);
    w.Chunk(reinterpret_cast<const char(&)[5]>(t), data.data(), data.size());
  }
  return w.Finish();
}

// Every case's readers and no others; no calls recorded yet (an earlier
// case may have left readers and calls).
void RegisterAll() {
  ChunkDispatch_Clear();
  // This restores every hook, so it has to come before afterHeader is set at the end; in the other
  // order the recording hook would be lost.
  g_DataFileHooks = kProgramDataFileHooks;
  g_calls.clear();
  for (const char* tag : {"GEN8", "GEN7", "GENL"}) {
    char t[5] = {};
    memcpy(t, tag, 4);
    // ASSERT macros leave the enclosing function with a bare return, which is why this helper
    // returns void.
    ASSERT_TRUE(ChunkDispatch_Register(ChunkTag(reinterpret_cast<const char(&)[5]>(t)), First, Header));
  }
  ASSERT_TRUE(ChunkDispatch_Register(ChunkTag("CODE"), First, Second));
  ASSERT_TRUE(ChunkDispatch_Register(ChunkTag("STRG"), First, nullptr));
  ASSERT_TRUE(ChunkDispatch_Register(ChunkTag("VARI"), First, nullptr));
  ASSERT_TRUE(ChunkDispatch_Register(ChunkTag("OBJT"), nullptr, Second));
  // ROOM gets the offset-following reader, so a test that includes a ROOM chunk must give it at
  // least four bytes that form an offset.
  ASSERT_TRUE(ChunkDispatch_Register(ChunkTag("ROOM"), nullptr, Wild));
  for (const char* tag : {"SOND", "AGRP", "AUDO"}) {
    char t[5] = {};
    memcpy(t, tag, 4);
    // Each sound tag gets both readers, AGRP included. When AGRP is skipped under the older
    // system, that is the loader's decision and not a missing reader.
    ASSERT_TRUE(ChunkDispatch_RegisterSound(ChunkTag(reinterpret_cast<const char(&)[5]>(t)), NewAudio, OldSound));
  }
  g_DataFileHooks.afterHeader = AfterHeader;
}

TEST(DataFileDispatch, RegistrationAcceptsOnlyKnownTagsInTheirPass) {
  // The reader left on SPRT here is removed by the ChunkDispatch_Clear at the start of
  // RegisterAll.
  EXPECT_TRUE(ChunkDispatch_Register(ChunkTag("SPRT"), nullptr, Second));
  EXPECT_FALSE(ChunkDispatch_Register(ChunkTag("XXXX"), nullptr, Second));
  EXPECT_FALSE(ChunkDispatch_Register(ChunkTag("SPRT"), First, nullptr));  // second pass only
  EXPECT_FALSE(ChunkDispatch_Register(ChunkTag("VARI"), nullptr, Second));  // first pass only
  EXPECT_FALSE(ChunkDispatch_Register(ChunkTag("HELP"), nullptr, Second));
  // Sound tags and ordinary tags have separate registration calls, and each call refuses the
  // other's tags.
  EXPECT_FALSE(ChunkDispatch_Register(ChunkTag("SOND"), nullptr, Second));
  EXPECT_FALSE(ChunkDispatch_RegisterSound(ChunkTag("SPRT"), NewAudio, OldSound));
  EXPECT_FALSE(ChunkDispatch_Register(ChunkTag("GLOB"), nullptr, Second));  // kept by the loader
}

TEST(DataFileDispatch, ASoundChunksReadersAreForgottenTogetherAndOnlyThere) {
  ASSERT_TRUE(ChunkDispatch_RegisterSound(ChunkTag("AUDO"), NewAudio, OldSound));
  ASSERT_TRUE(ChunkDispatch_Register(ChunkTag("SPRT"), nullptr, Second));
  // Registering null keeps a reader; forgetting drops both.
  ASSERT_TRUE(ChunkDispatch_RegisterSound(ChunkTag("AUDO"), nullptr, nullptr));
  // The new audio reader sits in the ordinary second-pass slot, while the older system's reader
  // has a slot of its own.
  EXPECT_EQ(ChunkDispatch_Find(ChunkTag("AUDO"))->secondPass, NewAudio);
  EXPECT_TRUE(ChunkDispatch_ForgetSound(ChunkTag("AUDO")));
  EXPECT_EQ(ChunkDispatch_Find(ChunkTag("AUDO"))->secondPass, nullptr);
  EXPECT_EQ(ChunkDispatch_Find(ChunkTag("AUDO"))->oldSound, nullptr);
  EXPECT_FALSE(ChunkDispatch_ForgetSound(ChunkTag("SPRT")));
  EXPECT_EQ(ChunkDispatch_Find(ChunkTag("SPRT"))->secondPass, Second);
  ChunkDispatch_Clear();
}

TEST(DataFileFirstPass, ReadsHeaderCodeStringsAndVariablesOnly) {
  RegisterAll();
  // OBJT has only a second-pass reader and ZZZZ is unknown. The first pass steps over both without
  // failing, whereas an unknown tag with data fails the second pass.
  auto file = Chunks({{"GEN8", "hhhh"}, {"OBJT", "oo"}, {"CODE", "cc"}, {"STRG", "s"}, {"VARI", "vvv"},
                      {"ZZZZ", "z"}});
  EXPECT_TRUE(GetResolution(file.data(), static_cast<int64_t>(file.size())));
  EXPECT_EQ(g_calls, (std::vector<std::string>{"first:GEN8:4", "functions", "first:CODE:2", "first:STRG:1",
                                               "first:VARI:3"}));
  EXPECT_EQ(g_fileVersion, 800);
  EXPECT_TRUE(g_fCompiledToVM);
  EXPECT_EQ(g_pWADBaseAddress, file.data());
  // The end address is one past the last byte of the image.
  EXPECT_EQ(g_pWADEndAddress, file.data() + file.size());
}

TEST(DataFileSecondPass, DispatchesInFileOrderAndIgnoresFirstPassAndKnownTags) {
  RegisterAll();
  // VARI and STRG have readers for the first pass only, and SPRT is a known tag with no reader
  // registered. Such chunks are passed over without failing the load.
  auto file = Chunks({{"GEN8", "hhhh"}, {"VARI", "v"}, {"STRG", "s"}, {"OBJT", "oo"}, {"HELP", "x"},
                      {"STAT", "x"}, {"RASP", "x"}, {"PSPS", "x"}, {"DAFL", "x"}, {"CODE", "c"},
                      {"SPRT", "no owner yet"}});
  // As in the program, the first pass has read the header (and set the
  // version the header's second reader sees).
  ASSERT_TRUE(GetResolution(file.data(), static_cast<int64_t>(file.size())));
  // The first pass has logged its own calls, which would otherwise precede the ones compared
  // below.
  g_calls.clear();
  EXPECT_TRUE(LoadGameData(file.data(), static_cast<int64_t>(file.size())));
  EXPECT_EQ(g_calls, (std::vector<std::string>{"header:GEN8:4", "second:OBJT:2", "second:CODE:1"}));
  EXPECT_EQ(g_versionSeenByHeader, 800);
}

TEST(DataFileSecondPass, OlderHeaderTagsReadWithFileVersion700) {
  RegisterAll();
  for (const char* tag : {"GEN7", "GENL"}) {
    // Reset to 800 on each round, so the 700 seen by the header reader must have been set by this
    // load and not left by the previous tag.
    g_fileVersion = 800;
    // Comparing the raw pointers with == would compare addresses, so the tag becomes a string
    // first.
    std::string t(tag);
    auto file = t == "GEN7" ? Chunks({{"GEN7", "h"}}) : Chunks({{"GENL", "h"}});
    EXPECT_TRUE(LoadGameData(file.data(), static_cast<int64_t>(file.size()))) << tag;
    EXPECT_EQ(g_versionSeenByHeader, 700) << tag;
  }
}

TEST(DataFileSecondPass, ZeroLengthChunksReachNoReaderInEitherPass) {
  RegisterAll();
  // QQQQ is unknown, yet with no data it does not fail the second pass. The empty header does not
  // trigger the afterHeader hook either, since the log stays empty.
  auto file = Chunks({{"GEN8", ""}, {"OBJT", ""}, {"QQQQ", ""}});
  EXPECT_TRUE(GetResolution(file.data(), static_cast<int64_t>(file.size())));
  EXPECT_TRUE(LoadGameData(file.data(), static_cast<int64_t>(file.size())));
  EXPECT_TRUE(g_calls.empty());
}

TEST(DataFileSecondPass, SoundChunksFollowTheAudioEngineChoice) {
  RegisterAll();
  auto file = Chunks({{"SOND", "s"}, {"AGRP", "a"}, {"AUDO", "w"}});
  g_UseNewAudio = true;
  EXPECT_TRUE(LoadGameData(file.data(), static_cast<int64_t>(file.size())));
  EXPECT_EQ(g_calls, (std::vector<std::string>{"audio:SOND:1", "audio:AGRP:1", "audio:AUDO:1"}));
  g_calls.clear();
  g_UseNewAudio = false;  // the older sound system has no audio groups
  EXPECT_TRUE(LoadGameData(file.data(), static_cast<int64_t>(file.size())));
  EXPECT_EQ(g_calls, (std::vector<std::string>{"sound:SOND:1", "sound:AUDO:1"}));
}

TEST(DataFileSecondPass, UnknownTagFailsTheLoadButTheWalkGoesOn) {
  RegisterAll();
  auto file = Chunks({{"OBJT", "a"}, {"WHAT", "b"}, {"OBJT", "cc"}});
  testing::internal::CaptureStdout();
  EXPECT_FALSE(LoadGameData(file.data(), static_cast<int64_t>(file.size())));
  std::string out = testing::internal::GetCapturedStdout();
  EXPECT_EQ(g_calls, (std::vector<std::string>{"second:OBJT:1", "second:OBJT:2"}));
  // The message prints the tag as a signed number, hence the cast to int when the expected text is
  // built.
  uint32_t tag = ChunkTag("WHAT");
  EXPECT_NE(out.find("unknown Chunk WHAT:" + std::to_string(static_cast<int>(tag)) + "\n"), std::string::npos) << out;
  EXPECT_NE(out.find("Process Chunk: OBJT   2\n"), std::string::npos);
}

TEST(DataFileSecondPass, ReaderFollowingAnOffsetOutOfTheFileFailsTheLoad) {
  RegisterAll();
  std::string inside(4, '\0');  // offset 0: the file's first bytes, inside
  // Read as little-endian, ff ff 00 00 is 65535, far beyond a file of a few dozen bytes. The
  // explicit length keeps the zero bytes in the string.
  std::string outside("\xff\xff\0\0", 4);
  auto good = Chunks({{"ROOM", inside}});
  EXPECT_TRUE(LoadGameData(good.data(), static_cast<int64_t>(good.size())));
  auto bad = Chunks({{"ROOM", outside}, {"OBJT", "o"}});
  testing::internal::CaptureStdout();
  EXPECT_FALSE(LoadGameData(bad.data(), static_cast<int64_t>(bad.size())));
  std::string out = testing::internal::GetCapturedStdout();
  EXPECT_NE(out.find("chunk ROOM: record outside the file at offset 65535"), std::string::npos) << out;
  EXPECT_EQ(g_calls.back(), "second:OBJT:1");  // the walk went on
}

// RegisterAll is not called, because the loader handles these two chunks without registered
// readers. The texture page pointer refers into the image itself, so the image has to outlive any
// use of it.
TEST(DataFileSecondPass, KeepsGlobalScriptsAndTexturePagesInPlace) {
  DataFileWriter w;
  w.BeginChunk("GLOB");
  // The first word is the count, followed by that many code indices: 7, 0 and 42.
  w.U32(3);
  w.U32(7);
  w.U32(0);
  w.U32(42);
  w.EndChunk();
  w.BeginChunk("TPAG");
  w.Zeros(22);
  w.EndChunk();
  auto file = w.Finish();
  EXPECT_TRUE(LoadGameData(file.data(), static_cast<int64_t>(file.size())));
  EXPECT_EQ(g_numGlobalScripts, 3u);
  EXPECT_EQ(GlobalScript_CodeIndex(0), 7u);
  EXPECT_EQ(GlobalScript_CodeIndex(2), 42u);
  // Index 3 is one past the last entry and yields 0. Entry 1 also holds 0, so the value alone does
  // not tell a missing entry from a stored one.
  EXPECT_EQ(GlobalScript_CodeIndex(3), 0u);
  // The sum is the 8-byte file header, the 8-byte GLOB header, its 16 data bytes (four words) and
  // the 8-byte TPAG header, which puts the data at offset 40.
  EXPECT_EQ(g_pTexturePageChunk, file.data() + 8 + 8 + 16 + 8);
  EXPECT_EQ(g_TexturePageChunkLength, 22u);
}

TEST(DataFileSecondPass, GlobalScriptCountBeyondItsChunkFailsAndKeepsNothing) {
  DataFileWriter w;
  w.BeginChunk("GLOB");
  // The chunk claims 1000 entries but holds one. The count must end at 0 even if an earlier load
  // had left another value, so a failed load does not keep old scripts.
  w.U32(1000);
  w.U32(1);
  w.EndChunk();
  auto file = w.Finish();
  EXPECT_FALSE(LoadGameData(file.data(), static_cast<int64_t>(file.size())));
  EXPECT_EQ(g_numGlobalScripts, 0u);
  EXPECT_EQ(GlobalScript_CodeIndex(0), 0u);
}

// Every broken frame fails both passes with a message naming where.
TEST(DataFileFrame, BrokenFramesFailBothPasses) {
  RegisterAll();
  // The cases below rely on this layout: file length at offset 4, OBJT header at 8 with its length
  // at 12, data at 16, and the CODE header at 20.
  auto good = Chunks({{"OBJT", "abcd"}, {"CODE", "ef"}});
  struct Case {
    const char* name;
    std::vector<uint8_t> file;
    const char* message;
  };
  std::vector<Case> cases;
  {
    auto f = good;
    f[4] += 1;  // length field one too large
    cases.push_back({"length field too large", f, "the length field at offset 4 holds"});
  }
  {
    auto f = good;
    // The same mismatch from the other side: the field is unchanged and the file has grown, so the
    // size must match exactly and not merely be large enough.
    f.push_back(0);  // file one byte longer than its field says
    cases.push_back({"trailing byte", f, "the length field at offset 4 holds"});
  }
  {
    auto f = good;
    // The low length byte becomes 240 where four data bytes follow. The file's own length field is
    // still right, so only the check on the chunk can catch this.
    f[12] = 0xF0;  // first chunk claims far more than the file holds
    cases.push_back({"chunk past the end", f, "chunk OBJT at offset 8 has length"});
  }
  {
    DataFileWriter w;
    w.Chunk("OBJT", "abcd", 4);
    // These bytes follow a complete OBJT chunk of 8 + 4 bytes, so the broken header starts at 8 +
    // 12 = 20.
    w.Bytes("CO", 2);  // a chunk header cut short
    cases.push_back({"truncated chunk header", w.Finish(), "chunk header at offset 20 runs past the end"});
  }
  cases.push_back({"truncated file header", {'F', 'O', 'R', 'M', 0}, "shorter than its 8-byte header"});
  for (const Case& c : cases) {
    g_calls.clear();
    testing::internal::CaptureStdout();
    // Both passes take a pointer to non-const data, while the case is const in this loop.
    EXPECT_FALSE(GetResolution(const_cast<uint8_t*>(c.file.data()), static_cast<int64_t>(c.file.size()))) << c.name;
    EXPECT_FALSE(LoadGameData(const_cast<uint8_t*>(c.file.data()), static_cast<int64_t>(c.file.size()))) << c.name;
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find(c.message), std::string::npos) << c.name << ": " << out;
    // In that case a whole OBJT chunk comes before the break, so its reader may run before the
    // walk reaches offset 20. The other frames are broken at or before the first chunk, and no
    // reader may see them.
    if (std::string(c.name) != "truncated chunk header") {
      EXPECT_TRUE(g_calls.empty()) << c.name;
    }
  }
}

TEST(DataFileFrame, EightByteFileHoldsNoChunkAndNoImageFailsTheLoad) {
  RegisterAll();
  DataFileWriter w;
  auto file = w.Finish();
  // A header alone is a valid file with zero chunks, so both passes succeed; a null image of
  // length 0 is refused.
  ASSERT_EQ(file.size(), 8u);
  EXPECT_TRUE(GetResolution(file.data(), 8));
  EXPECT_TRUE(LoadGameData(file.data(), 8));
  EXPECT_TRUE(g_calls.empty());
  EXPECT_FALSE(LoadGameData(nullptr, 0));
}

TEST(DataFileFrame, MagicIsNotRequired) {
  RegisterAll();
  auto file = Chunks({{"OBJT", "a"}});
  // Only the first four bytes are replaced. The length field after them still has to match the
  // file.
  memcpy(file.data(), "MROF", 4);
  EXPECT_TRUE(LoadGameData(file.data(), static_cast<int64_t>(file.size())));
  memcpy(file.data(), "JUNK", 4);
  EXPECT_TRUE(LoadGameData(file.data(), static_cast<int64_t>(file.size())));
  // One OBJT call from each of the two loads, which shows that the chunks were really walked under
  // both magics.
  EXPECT_EQ(g_calls.size(), 2u);
}

}  // namespace
