// vertex_format_test.cpp -- building user vertex formats, their ids and
// misuse messages, byte swapping, and drawing a batch in a user format.
#include <string>
#include <vector>

#include "engine/gfx/gfx_error.h"
#include "engine/gfx/vertex_format.h"
#include "gfx_fixture.h"

using gfxtest::GfxTest;

namespace {
// The hook gets its messages here, in file-level storage, because a plain function has no fixture
// to write to. SetUp empties the list so that a case compares only its own messages.
std::vector<std::string> g_messages;
void Record(const char* message, bool) { g_messages.emplace_back(message); }

class VertexFormats : public ::testing::Test {
 protected:
  void SetUp() override {
    g_messages.clear();
    GfxError_SetHook(&Record);
  }
  // Takes the hook off before the formats are torn down, so nothing reported from then on lands in
  // this file's list.
  void TearDown() override {
    GfxError_SetHook(nullptr);
    FINALIZE_VertexFormats();
  }
};
}  // namespace

TEST_F(VertexFormats, OffsetsStrideAndIdsFollowTheElements) {
  VertexFormat_Begin();
  VertexFormat_AddPosition3D();
  VertexFormat_AddColour();
  VertexFormat_AddTexcoord();
  // Ids count up from 0x1000000 over the process (earlier cases made some).
  int id = VertexFormat_End();
  EXPECT_GE(id, 0x1000000);
  const VertexFormat* f = GetVertexFormat(id);
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(f->elements[0].offset, 0);
  // Offsets are running sums of element sizes: three floats put the colour at 12, its four bytes
  // put the texcoord at 16, and two more floats bring the stride to 24.
  EXPECT_EQ(f->elements[1].offset, 12);
  EXPECT_EQ(f->elements[2].offset, 16);
  EXPECT_EQ(f->stride, 24);
  EXPECT_EQ(f->elementBits, 7u);
  EXPECT_EQ(f->usageMask, (1u << 1) | (1u << 2) | (1u << 4));
  VertexFormat_Delete(id);
  EXPECT_EQ(GetVertexFormat(id), nullptr);
  // A format with no elements is legal: ending it at once still takes the next id, and its stride
  // is 0.
  VertexFormat_Begin();
  EXPECT_EQ(VertexFormat_End(), id + 1);  // ids are never reused
  EXPECT_EQ(GetVertexFormat(id + 1)->stride, 0);
  VertexFormat_Delete(0x7777);  // unknown: silent
  EXPECT_TRUE(g_messages.empty());
}

TEST_F(VertexFormats, MisuseIsReportedAndChangesNothing) {
  EXPECT_FALSE(VertexFormat_AddNormal());
  EXPECT_FALSE(VertexFormat_AddCustom(VT_FLOAT2, 5));  // outside begin/end
  EXPECT_EQ(VertexFormat_End(), -1);
  VertexFormat_Begin();
  // The second begin is reported but leaves the first format open; the adds below go into that
  // one.
  VertexFormat_Begin();
  EXPECT_FALSE(VertexFormat_AddCustom(9, 1));
  EXPECT_FALSE(VertexFormat_AddCustom(1, 15));
  // The two refused customs above took no place, so all 32 still fit and the 33rd element is the
  // first refused for number.
  for (int i = 0; i < 32; ++i) ASSERT_TRUE(VertexFormat_AddPosition());
  EXPECT_FALSE(VertexFormat_AddPosition());
  // Type and usage are both valid here, so the message must be about the count.
  EXPECT_FALSE(VertexFormat_AddCustom(VT_FLOAT1, 1));
  const std::vector<std::string> expected = {
      "vertex_format_add_normal(): haven't started a new format.",
      "vertex_format_add_custom(): haven't started a new format.",
      "vertex_format_end(): Can't end format, you haven't started one yet.",
      "vertex_format_begin(): Can't start a new format, still creating another one.",
      "vertex_format_add_custom(): illegal types",
      "vertex_format_add_custom(): illegal usage",
      "vertex_format_add_position(): Too many elements",
      "vertex_format_add_custom(): Too many elements",
  };
  EXPECT_EQ(g_messages, expected);
  // Refused calls do not spoil the open format: it still ends normally, with just the 32 accepted
  // elements.
  EXPECT_EQ(GetVertexFormat(VertexFormat_End())->elementCount, 32);
}

TEST_F(VertexFormats, EndianSwapReversesEachComponent) {
  VertexFormat_Begin();
  VertexFormat_AddPosition();
  VertexFormat_AddColour();
  const VertexFormat* f = GetVertexFormat(VertexFormat_End());
  // Room for two vertices of 12 bytes, two floats and a colour each. Every byte holds its own
  // index, so after a swap its value tells where it came from.
  uint8_t data[24];
  for (int i = 0; i < 24; ++i) data[i] = static_cast<uint8_t>(i);
  f->EndianSwapBuffer(data, 2, 0, 24, false);
  EXPECT_EQ(data[0], 3);
  EXPECT_EQ(data[3], 0);
  EXPECT_EQ(data[8], 11);
  EXPECT_EQ(data[12], 15);
  EXPECT_EQ(data[23], 20);
  // Wrapping: a vertex starting at offset 16 of 24 bytes straddles the end.
  for (int i = 0; i < 24; ++i) data[i] = static_cast<uint8_t>(i);
  f->EndianSwapBuffer(data, 1, 16, 24, true);
  EXPECT_EQ(data[16], 19);
  EXPECT_EQ(data[20], 23);
  EXPECT_EQ(data[0], 3);  // colour component wrapped to bytes 0-3
}

TEST_F(GfxTest, UserFormatDrawsThroughTheBuiltInProgram) {
  VertexFormat_Begin();
  VertexFormat_AddPosition();
  VertexFormat_AddColour();
  int id = VertexFormat_End();
  // The fields must match the order and sizes of the elements added above, as vertices are written
  // straight into the batch memory.
  struct V { float x, y; uint32_t c; };
  ClearTo(0);
  auto* v = static_cast<V*>(Graphics::AllocVerts(PT_TRIANGLELIST, nullptr, id, 3));
  ASSERT_NE(v, nullptr);
  v[0] = {0, 0, 0xFFFF0000};
  v[1] = {40, 0, 0xFFFF0000};
  v[2] = {0, 40, 0xFFFF0000};
  EXPECT_TRUE(IsColour(5, 5, 0, 0, 255));
  // This case runs on the other fixture, whose name does not tie it to VertexFormats::TearDown, so
  // it drops its format itself.
  FINALIZE_VertexFormats();
}
