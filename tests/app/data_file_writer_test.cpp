// The data-file writer: the exact bytes of the container, chunk framing and
// string pool, and files it writes read back through the loader's passes.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/datafile/chunk_cursor.h"
#include "engine/datafile/chunk_dispatch.h"
#include "engine/datafile/data_file.h"
#include "tools/datafile/data_file_writer.h"

using datafile::DataFileWriter;

namespace {

// Copies with memcpy because an offset need not be aligned for a uint32_t. There is no bounds
// check, so the caller must know that at + 4 lies within the file.
uint32_t At32(const std::vector<uint8_t>& f, size_t at) {
  uint32_t v;
  memcpy(&v, f.data() + at, 4);
  return v;
}

TEST(DataFileWriter, ContainerAndChunkBytes) {
  DataFileWriter w;
  w.BeginChunk("OPTN");
  w.U16(0x0201);
  w.U8(3);
  w.EndChunk();
  auto f = w.Finish();
  // The 11 after FORM counts what follows it: the 8-byte OPTN header plus 3 bytes of payload. The
  // payload gets no padding, and 0x0201 comes out low byte first as 1, 2.
  const uint8_t expected[] = {'F', 'O', 'R', 'M', 11, 0, 0, 0, 'O', 'P', 'T', 'N', 3, 0, 0, 0, 1, 2, 3};
  EXPECT_EQ(f, std::vector<uint8_t>(expected, expected + sizeof expected));
}

TEST(DataFileWriter, StringsAreStoredOnceAndReferencedByTheirTextOffset) {
  DataFileWriter w;
  w.BeginChunk("SCPT");
  w.String("alpha");
  w.String("beta");
  w.String("alpha");
  w.EndChunk();
  auto f = w.Finish();
  // SCPT: 8 + 8 header, three refs; then STRG at 28.
  ASSERT_EQ(std::string(reinterpret_cast<const char*>(f.data()) + 28, 4), "STRG");
  // STRG's own header takes 28 to 35, so the count is at 36 and the two record offsets are at 40
  // and 44.
  uint32_t count = At32(f, 36);
  ASSERT_EQ(count, 2u);
  uint32_t alphaRecord = At32(f, 40);
  uint32_t betaRecord = At32(f, 44);
  EXPECT_EQ(At32(f, alphaRecord), 5u);  // {u32 length, text}
  EXPECT_STREQ(reinterpret_cast<const char*>(f.data()) + alphaRecord + 4, "alpha");
  EXPECT_EQ(At32(f, betaRecord), 4u);
  // The references in SCPT point at the text, 4 bytes past the record start, while STRG's table
  // points at the length. The first and third are equal because "alpha" is pooled.
  EXPECT_EQ(At32(f, 16), alphaRecord + 4);
  EXPECT_EQ(At32(f, 20), betaRecord + 4);
  EXPECT_EQ(At32(f, 24), alphaRecord + 4);
  EXPECT_EQ(At32(f, 4), f.size() - 8);
}

TEST(DataFileWriter, MisuseIsRefused) {
  DataFileWriter w;
  w.BeginChunk("ROOM");
  EXPECT_THROW(w.BeginChunk("OBJT"), std::logic_error);
  EXPECT_THROW(w.Finish(), std::logic_error);
  // The refused calls above must leave ROOM open, otherwise this first EndChunk would throw too.
  w.EndChunk();
  EXPECT_THROW(w.EndChunk(), std::logic_error);
  EXPECT_THROW(w.Patch32(1000, 1), std::out_of_range);
}

// A reader of the usual resource chunk that records what it found.
std::vector<std::string> g_names;
bool ReadNames(DataChunk& chunk) {
  ChunkCursor c(chunk);
  uint32_t count = c.Count(4);
  for (uint32_t i = 0; i < count; ++i) {
    uint32_t offset = c.U32();
    // A zero offset marks an empty slot. It has no record to read, but still gets an entry so that
    // later names keep their positions.
    if (!offset) {
      g_names.push_back("<empty>");
      continue;
    }
    // The 8 bytes are the string reference and the u32 value, read in the order the test's
    // callback writes them.
    ChunkCursor rec = c.At(offset, 8);
    const char* name = rec.ReadString();
    uint32_t value = rec.U32();
    g_names.push_back(std::string(name ? name : "?") + "=" + std::to_string(value));
  }
  return c.Ok();
}

TEST(DataFileWriter, ResourceChunksReadBackThroughTheSecondPass) {
  ASSERT_TRUE(ChunkDispatch_Register(ChunkTag("OBJT"), nullptr, ReadNames));
  DataFileWriter w;
  w.ResourceChunk("OBJT", 3, [](DataFileWriter& out, uint32_t i) {
    // Writing nothing leaves a zero offset for this slot. Slot 2 still gets 102, which shows that
    // the index is not closed up over the gap.
    if (i == 1) return;  // an empty slot
    out.String(i == 0 ? "obj_player" : "obj_tree");
    out.U32(100 + i);
  });
  auto f = w.Finish();
  EXPECT_TRUE(LoadGameData(f.data(), static_cast<int64_t>(f.size())));
  EXPECT_EQ(g_names, (std::vector<std::string>{"obj_player=100", "<empty>", "obj_tree=102"}));
}

}  // namespace
