// Legacy 3D models: every entry kind through the text format (file and
// buffer) and back, damaged text refused, the recorder's colour and texture
// rules, recordings dropped when the model changes, drawing on the headless
// device, the d3d_model_ front ends over a temporary save area and bundle,
// and models whose recordings would pass their vertex limit refused.
#include <unistd.h>

#include <cstdarg>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "support/address_cap.h"
#include "support/draw_recorder.h"
#include "engine/app/startup.h"
#include "engine/core/console.h"
#include "engine/core/memory_manager.h"
#include "engine/data/buffer.h"
#include "engine/data/buffer_table.h"
#include "engine/data/full_path.h"
#include "engine/draw/graphics_recorder.h"
#include "engine/draw/model_3d.h"
#include "engine/draw/prim_builder_3d.h"
#include "engine/draw/transform_3d_builtins.h"
#include "engine/gfx/draw.h"
#include "engine/gfx/texture_table.h"
#include "tests/support/line_console.h"

using namespace drawtest;

namespace {

// Gives each test a private directory tree with a bundle and a save area, points the engine's file
// globals at it and swaps in a console that keeps its lines for the checks.
class Model3D : public DrawTest {
 protected:
  void SetUp() override {
    DrawTest::SetUp();
    // mkdtemp writes the final name into this buffer, so it must be a writable array.
    char tmpl[] = "/tmp/tuffet_models_XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    // Resolves symbolic links, so the strings compared below are built from the real path.
    root_ = std::filesystem::canonical(tmpl).string();
    bundle_ = root_ + "/game/";
    save_ = root_ + "/xdg/tuffet/";
    std::filesystem::create_directories(bundle_);
    // Set before the prefixes are asked for, because the save area lies under XDG_DATA_HOME.
    setenv("XDG_DATA_HOME", (root_ + "/xdg").c_str(), 1);
    MEM_FREE(g_pGameName);
    g_pGameName = QXStrDup((bundle_ + "game.dat").c_str());
    // Makes the engine work out both prefixes again from the new name and environment; the two
    // checks below fail if it kept those of an earlier test.
    g_InitFilePathBuffer = false;
    ASSERT_EQ(std::string(GetFilePrePend()), bundle_);
    ASSERT_EQ(std::string(GetSavePrePend()), save_);
    g_pWorkingDirectory = QXStrDup(bundle_.c_str());
    saved_ = dbg_csol;
    dbg_csol = &console_;
  }
  void TearDown() override {
    // Models live in a global table, and FrontEndsFindFilesAndReportTheirResults expects its first
    // model to get id 0, so none may be left over.
    GR_3DM_FreeAll();
    for (int b : buffers_) FreeIBuffer(b);
    // console_ goes away with the fixture, so the global pointer must not keep pointing at it.
    dbg_csol = saved_;
    MEM_FREE(g_pWorkingDirectory);
    g_pWorkingDirectory = nullptr;
    MEM_FREE(g_pGameName);
    g_pGameName = nullptr;
    g_InitFilePathBuffer = false;
    std::error_code ec;
    // With an error code passed in, a failed removal does not throw out of TearDown.
    std::filesystem::remove_all(root_, ec);
    DrawTest::TearDown();
  }
  // Makes the folders on the way, since SetUp creates the bundle folder but not the save area.
  static void Put(const std::string& path, const std::string& bytes) {
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream(path, std::ios::binary) << bytes;
  }
  // A file that cannot be opened gives an empty string, which then fails the comparison.
  static std::string Get(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  // Starts at 64 bytes and grows, so longer texts fit; TearDown frees it through buffers_.
  int Buffer() {
    const int b = CreateBuffer(64, buffer_grow, 1);
    buffers_.push_back(b);
    return b;
  }
  // A model holding one entry of every kind.
  int EveryKind() {
    // The order matters to tests that pick entries by index: begin is 0, the eight vertex forms 1
    // to 8, end 9, block 10, cylinder 11, cone 12, ellipsoid 13, wall 14 and floor 15, which makes
    // 16 entries.
    const int m = GR_3DM_Create();
    GR_3DM_Primitive_Begin(m, 4);
    // The fractions used in this model have at most four decimals. The file keeps no more than
    // that, so a round trip can be compared exactly.
    GR_3DM_Vertex(m, 1.5f, -2.25f, 3);
    GR_3DM_Vertex_Color(m, 1, 2, 3, static_cast<int32_t>(0xFF8040u), 0.5f);
    GR_3DM_Vertex_Texture(m, 1, 2, 3, 0.25f, 0.75f);
    GR_3DM_Vertex_Texture_Color(m, 1, 2, 3, 0.5f, 1, -1, 1);
    GR_3DM_Vertex_N(m, 1, 2, 3, 0, 0, 1);
    GR_3DM_Vertex_N_Color(m, 1, 2, 3, 0, 1, 0, 255, 0.125f);
    GR_3DM_Vertex_N_Texture(m, 1, 2, 3, 1, 0, 0, 2, 3);
    GR_3DM_Vertex_N_Texture_Color(m, 1, 2, 3, 1, 0, 0, 2, 3, 0x123456, 0.75f);
    GR_3DM_Primitive_End(m);
    GR_3DM_Block(m, 0, 0, 0, 10, 10, 10, 1, 2);
    GR_3DM_Cylinder(m, 0, 0, 0, 10, 10, 10, 1, 1, true, 24);
    GR_3DM_Cone(m, 0, 0, 0, 10, 10, 10, 1, 1, false, 7);
    GR_3DM_Ellipsoid(m, 0, 0, 0, 10, 10, 10, 1, 1, 12);
    GR_3DM_Wall(m, 0, 0, 0, 10, 0, 10, 1, 1);
    GR_3DM_Floor(m, 0, 0, 0, 10, 10, 0, 1, 1);
    return m;
  }
  std::string root_, bundle_, save_;
  LineConsole console_;
  tagIConsole* saved_ = nullptr;
  std::vector<int> buffers_;
};

TEST_F(Model3D, EveryKindRoundTripsThroughFilesAndBuffers) {
  const int m = EveryKind();
  ASSERT_EQ(GR_3DM_Get(m)->Entries().size(), 16u);
  const std::string path = root_ + "/every.d3d";
  ASSERT_TRUE(GR_3DM_SaveToFile(m, path.c_str()));
  const std::string first = Get(path);
  // The first line is the header 100, the second the number of entries.
  EXPECT_EQ(first.substr(0, 7), "100\n16\n");
  EXPECT_NE(first.find("\n11     0.0000     0.0000"), std::string::npos);  // kind "%d", values " %10.4f"
  const int copy = GR_3DM_Create();
  ASSERT_TRUE(GR_3DM_LoadFromFile(copy, path.c_str()));
  ASSERT_TRUE(GR_3DM_SaveToFile(copy, (path + "2").c_str()));
  // Saving what was loaded must give the same bytes, which covers all 16 entries at once.
  EXPECT_EQ(Get(path + "2"), first);

  const int b = Buffer();
  ASSERT_TRUE(GR_3DM_SaveToBuffer(m, b));
  EXPECT_EQ(GetIBuffer(b)->m_Cursor, 0);
  const int fromBuffer = GR_3DM_Create();
  ASSERT_TRUE(GR_3DM_LoadFromBuffer(fromBuffer, b));
  ASSERT_TRUE(GR_3DM_SaveToFile(fromBuffer, (path + "3").c_str()));
  EXPECT_EQ(Get(path + "3"), first);
  // Without padding, values are separated by a single blank, where the file pads them to a width
  // of ten.
  const std::string text = GR_3DM_Get(m)->Text(false);
  EXPECT_NE(text.find("\n11 0.0000 0.0000 0.0000 10.0000 "), std::string::npos);

  // Integers come back as integers: the closed cylinder of 24 steps, colours.
  const std::vector<ModelEntry>& e = GR_3DM_Get(copy)->Entries();
  EXPECT_EQ(e[11].kind, 11);
  // Here v[8] is the closed flag and v[9] the steps. Had the load stored 1 as a float, the integer
  // member would read 1065353216.
  EXPECT_EQ(e[11].v[8].i, 1);
  EXPECT_EQ(e[11].v[9].i, 24);
  EXPECT_EQ(e[2].v[3].i, 0xFF8040);
  // The colour -1 has all bits set and keeps its sign through the text.
  EXPECT_EQ(e[4].v[5].i, -1);
  EXPECT_FLOAT_EQ(e[1].v[1].f, -2.25f);
  // SaveToFile makes no folders, unlike d3d_model_save further down. The lines after it try an
  // unknown buffer and an unknown model, which also answer false.
  EXPECT_FALSE(GR_3DM_SaveToFile(m, (root_ + "/no/such/folder/x.d3d").c_str()));
  EXPECT_FALSE(GR_3DM_SaveToBuffer(m, 9999));
  EXPECT_FALSE(GR_3DM_SaveToFile(777, path.c_str()));
}

// Each text goes through both loaders. A load takes all the entries the count promises or leaves
// none, so one bad line is enough to empty the model.
TEST_F(Model3D, DamagedTextIsRefusedAndLeavesTheModelEmpty) {
  // One complete entry: the kind, here 2 for a plain vertex, and then ten values, of which this
  // kind needs the first three.
  const std::string good = "2 1.0 2.0 3.0 0 0 0 0 0 0 0";
  struct Case {
    const char* what;
    std::string text;
    bool loads;
    size_t entries;
  };
  const Case cases[] = {
      {"well formed", "100\n1\n" + good + "\n", true, 1},
      {"CR LF and NUL line ends, no last end", "100\r\n2\r\n" + good + "\r\n\0" + good, true, 2},
      {"lines past the count are ignored", "100\n1\n" + good + "\n" + good + "\n", true, 1},
      {"no entries", "100\n0\n", true, 0},
      {"header with a blank", "100 \n1\n" + good + "\n", false, 0},
      {"other header", "101\n1\n" + good + "\n", false, 0},
      {"empty", "", false, 0},
      {"no count", "100\n", false, 0},
      {"negative count", "100\n-1\n" + good + "\n", false, 0},
      {"count past the lines", "100\n3\n" + good + "\n" + good + "\n", false, 0},
      {"count not a number", "100\nabc\n", false, 0},
      {"short line", "100\n1\n2 1.0 2.0 3.0\n", false, 0},
      {"unknown kind", "100\n1\n16 0 0 0 0 0 0 0 0 0 0\n", false, 0},
      {"negative kind", "100\n1\n-1 0 0 0 0 0 0 0 0 0 0\n", false, 0},
      {"not a number", "100\n1\n2 nan 0 0 0 0 0 0 0 0 0\n", false, 0},
      {"infinite", "100\n1\n2 inf 0 0 0 0 0 0 0 0 0\n", false, 0},
      {"past a float", "100\n1\n2 1e300 0 0 0 0 0 0 0 0 0\n", false, 0},
      {"colour past 32 bits", "100\n1\n3 0 0 0 5000000000 1 0 0 0 0 0\n", false, 0},
      {"steps past 32 bits", "100\n1\n11 0 0 0 1 1 1 1 1 1 3000000000\n", false, 0},
      {"trailing text", "100\n1\n" + good + " x\n", false, 0},
      {"glued numbers", "100\n1\n2 1.0-2.0 3.0 0 0 0 0 0 0 0 0\n", false, 0},
  };
  const std::string path = root_ + "/case.d3d";
  for (const Case& c : cases) {
    const int m = GR_3DM_Create();
    GR_3DM_Vertex(m, 9, 9, 9);  // replaced or emptied by the load
    Put(path, c.text);
    EXPECT_EQ(GR_3DM_LoadFromFile(m, path.c_str()), c.loads) << c.what;
    EXPECT_EQ(GR_3DM_Get(m)->Entries().size(), c.entries) << c.what;
    const int b = Buffer();
    IBuffer* buf = GetIBuffer(b);
    buf->Write(c.text.data(), 1, static_cast<int>(c.text.size()));
    EXPECT_EQ(GR_3DM_LoadFromBuffer(m, b), c.loads) << c.what << " (buffer)";
    EXPECT_EQ(GR_3DM_Get(m)->Entries().size(), c.entries) << c.what;
  }
  // A buffer is read only up to its used size.
  const int b = Buffer();
  const std::string two = "100\n2\n" + good + "\n" + good + "\n";
  GetIBuffer(b)->Write(two.data(), 1, static_cast<int>(two.size()));
  // Cuts off the last line and the line breaks on both sides of it. The bytes are still in the
  // buffer but count as unused, so one of the two promised entries is missing and the load must
  // fail.
  GetIBuffer(b)->m_UsedSize = static_cast<int>(two.size() - good.size() - 2);
  const int m = GR_3DM_Create();
  EXPECT_FALSE(GR_3DM_LoadFromBuffer(m, b));
  EXPECT_FALSE(GR_3DM_LoadFromFile(m, (root_ + "/missing.d3d").c_str()));
  EXPECT_FALSE(GR_3DM_LoadFromBuffer(m, 4242));
}

// A freed id is handed out again before the table grows: with a, b and c in a row and b destroyed,
// the next model gets b, and the one after it c + 1.
TEST_F(Model3D, IdsReuseFreedSlots) {
  const int a = GR_3DM_Create(), b = GR_3DM_Create(), c = GR_3DM_Create();
  EXPECT_EQ(b, a + 1);
  GR_3DM_Destroy(b);
  EXPECT_EQ(GR_3DM_Get(b), nullptr);
  EXPECT_EQ(GR_3DM_Create(), b);
  EXPECT_EQ(GR_3DM_Create(), c + 1);
  // Neither -1 here nor 500 below names a model, and both calls must return without effect.
  GR_3DM_Vertex(-1, 0, 0, 0);  // ignored
  GR_3DM_Draw(500, 0, 0, 0, -1);
}

TEST_F(Model3D, RecordersFollowTheDrawColourUnlessTheirColoursAreFixed) {
  const int plain = GR_3DM_Create();
  GR_3DM_Primitive_Begin(plain, 4);
  // The positions do not matter, since only the recorded colours are examined.
  for (float x : {0.0f, 1.0f, 0.0f}) GR_3DM_Vertex(plain, x, x, 0);
  GR_3DM_Primitive_End(plain);
  const int own = GR_3DM_Create();
  GR_3DM_Primitive_Begin(own, 4);
  for (float x : {0.0f, 1.0f, 0.0f}) GR_3DM_Vertex_Color(own, x, x, 0, 0x00FF00, 1);
  GR_3DM_Primitive_End(own);
  for (int m : {plain, own}) {
    // Colours are written blue, green, red from the top byte down: 0x0000FF is red and 0xFF0000 is
    // blue.
    CallNumbers("draw_set_colour", {0x0000FF});
    GR_3DM_Draw(m, 0, 0, 0, -1);
    CallNumbers("draw_set_colour", {0xFF0000});
    GR_3DM_Draw(m, 0, 0, 0, -1);
  }
  // Two draws in different colours leave one recording: the second draw recolours the vertices
  // instead of recording again.
  ASSERT_EQ(GR_3DM_Get(plain)->RecorderCount(), 1);
  ASSERT_EQ(GR_3DM_Get(own)->RecorderCount(), 1);
  Recorder_Take();
  // Recorded in red, drawn in blue: the plain vertices turned blue.
  const GraphicsRecorder* p = GR_3DM_Get(plain)->FirstRecorder();
  // Bit 0 of a recorded colour serves as a mark: cleared where the vertex follows the draw colour,
  // set where the colour is its own. That changes a channel by one step at most.
  EXPECT_EQ(p->colour, Draw_Color & ~1u);
  ASSERT_EQ(p->triangles.size(), 3u);
  for (const SVertexNormal_Float& v : p->triangles) EXPECT_EQ(v.colour, Draw_Color & ~1u);
  // Only coloured vertices: the colours are fixed and stay green.
  const GraphicsRecorder* o = GR_3DM_Get(own)->FirstRecorder();
  // Here the recording carries 1 in place of a draw colour, and its vertices have the mark bit
  // set.
  EXPECT_EQ(o->colour, 1u);
  for (const SVertexNormal_Float& v : o->triangles) EXPECT_EQ(v.colour, 0xFF00FF00u | 1u);
}

TEST_F(Model3D, DrawnModelsShowTheirColours) {
  // Without the recorder the draws reach the device, so pixels can be read back.
  Recorder_Uninstall();
  ClearTo(0);
  Number("d3d_start");
  // One unit is one pixel in a 64 x 64 view, so the coordinates below are pixel positions.
  CallNumbers("d3d_set_projection_ortho", {0, 0, 64, 64, 0});
  const int plain = GR_3DM_Create();
  GR_3DM_Block(plain, 4, 4, 0, 28, 28, 10, 1, 1);
  const int own = GR_3DM_Create();
  // The triangle's long side runs where x + y is 96, so the probe at (40, 40) with a sum of 80
  // lies inside.
  GR_3DM_Primitive_Begin(own, 4);
  GR_3DM_Vertex_Color(own, 36, 36, 0, 0x00FF00, 1);
  GR_3DM_Vertex_Color(own, 60, 36, 0, 0x00FF00, 1);
  GR_3DM_Vertex_Color(own, 36, 60, 0, 0x00FF00, 1);
  GR_3DM_Primitive_End(own);
  CallNumbers("draw_set_colour", {0x0000FF});  // red
  GR_3DM_Draw(plain, 0, 0, 0, -1);
  GR_3DM_Draw(own, 0, 0, 0, -1);
  EXPECT_TRUE(IsColour(16, 16, 255, 0, 0));
  EXPECT_TRUE(IsColour(40, 40, 0, 255, 0));
  // Drawn again in blue from the recordings, one of them moved by (32, 0).
  ClearTo(0);
  CallNumbers("draw_set_colour", {0xFF0000});
  // The block from 4 to 28 now covers x from 36 to 60, so (48, 16) is lit and its old place at
  // (16, 16) stays black. The move is applied when drawing and needs no new recording.
  GR_3DM_Draw(plain, 32, 0, 0, -1);
  GR_3DM_Draw(own, 0, 0, 0, -1);
  EXPECT_TRUE(IsColour(48, 16, 0, 0, 255));
  EXPECT_TRUE(IsColour(16, 16, 0, 0, 0));
  EXPECT_TRUE(IsColour(40, 40, 0, 255, 0));
  EXPECT_EQ(GR_3DM_Get(plain)->RecorderCount(), 1);
  // An added entry leaves the recording as it was: the model keeps drawing
  // its old shape until it is cleared, and a clear model records anew.
  GR_3DM_Block(plain, 4, 36, 0, 28, 60, 10, 1, 1);
  EXPECT_EQ(GR_3DM_Get(plain)->RecorderCount(), 1);
  ClearTo(0);
  GR_3DM_Draw(plain, 0, 0, 0, -1);
  // The first block fills y from 4 to 28 and the added one 36 to 60, so the probes at y = 16 and y
  // = 48 tell the old shape from the new.
  EXPECT_TRUE(IsColour(16, 16, 0, 0, 255));
  EXPECT_TRUE(IsColour(16, 48, 0, 0, 0));
  // Drops the recordings along with the entries, which is why the next draw shows the block in its
  // new place.
  GR_3DM_Clear(plain);
  GR_3DM_Block(plain, 4, 36, 0, 28, 60, 10, 1, 1);
  ClearTo(0);
  GR_3DM_Draw(plain, 0, 0, 0, -1);
  EXPECT_TRUE(IsColour(16, 16, 0, 0, 0));
  EXPECT_TRUE(IsColour(16, 48, 0, 0, 255));
  Number("d3d_end");
}

TEST_F(Model3D, EachTextureKeepsItsRecordingUntilTheTextureGoes) {
  std::vector<uint32_t> px(16 * 16, 0xFFFFFFFFu);
  const int t1 = GR_Texture_Create_And_Fill(16, 16, px.data(), static_cast<uint32_t>(px.size() * 4));
  const int t2 = GR_Texture_Create_And_Fill(16, 16, px.data(), static_cast<uint32_t>(px.size() * 4));
  const int m = GR_3DM_Create();
  GR_3DM_Wall(m, 0, 0, 0, 10, 0, 10, 1, 1);
  GR_3DM_Draw(m, 0, 0, 0, t1);
  GR_3DM_Draw(m, 0, 0, 0, t2);
  GR_3DM_Draw(m, 0, 0, 0, t1);
  // Recordings are kept per texture number: t1 and t2 made one each, and the second draw with t1
  // reused the first.
  EXPECT_EQ(GR_3DM_Get(m)->RecorderCount(), 2);
  GR_Texture_Free(t2);
  GR_3DM_Draw(m, 0, 0, 0, t2);  // records anew, untextured now
  // Still 2, because the recording made for t2 went with its texture and the new one took its
  // place.
  EXPECT_EQ(GR_3DM_Get(m)->RecorderCount(), 2);
  // Numbers that name nothing record as untextured and never as an address.
  GR_3DM_Draw(m, 0, 0, 0, 0x5000);
  // The unknown number gets a recording of its own and does not share the untextured one made for
  // t2.
  EXPECT_EQ(GR_3DM_Get(m)->RecorderCount(), 3);
  Recorder_Take();
  GR_3DM_Clear(m);
  EXPECT_EQ(GR_3DM_Get(m)->RecorderCount(), 0);
}

// Splitting must keep three rules: no draw holds more than the batch limit, no line is cut between
// its two vertices, and, by the sums at the end, no vertex is lost or sent twice.
TEST_F(Model3D, RecordingKeepsLinesAndPointsInBatchSizedChunks) {
  const int m = GR_3DM_Create();
  GR_3DM_Primitive_Begin(m, 2);
  for (int i = 0; i < 40000; ++i) GR_3DM_Vertex(m, static_cast<float>(i % 64), 0, 0);
  GR_3DM_Primitive_End(m);
  GR_3DM_Primitive_Begin(m, 1);
  for (int i = 0; i < 17000; ++i) GR_3DM_Vertex(m, 1, 1, 0);
  GR_3DM_Primitive_End(m);
  GR_3DM_Draw(m, 0, 0, 0, -1);
  std::vector<RecordedDraw> draws = Recorder_Take();
  size_t lines = 0, points = 0;
  for (const RecordedDraw& d : draws) {
    EXPECT_LE(d.vertices.size(), static_cast<size_t>(kBatchVertexLimit));
    if (d.mode == 1) {  // GL_LINES
      EXPECT_EQ(d.vertices.size() % 2, 0u);
      lines += d.vertices.size();
    } else if (d.mode == 0) {
      points += d.vertices.size();
    }
  }
  EXPECT_EQ(lines, 40000u);
  EXPECT_EQ(points, 17000u);
}

// Follows model 0 through the d3d_model_ built-ins. The steps build on each other: each works with
// what the ones before left in the model and on disk.
TEST_F(Model3D, FrontEndsFindFilesAndReportTheirResults) {
  EXPECT_EQ(Number("d3d_model_create"), 0);
  // The two texts differ in their number of entries, so the model's size after a load tells which
  // file was read.
  const std::string one = "100\n1\n2 1 2 3 0 0 0 0 0 0 0\n";
  const std::string two = "100\n2\n2 1 2 3 0 0 0 0 0 0 0\n1 0 0 0 0 0 0 0 0 0 0\n";
  // Not found anywhere: 0 and a console line.
  EXPECT_EQ(Number("d3d_model_load", {0, 0}), 0);
  // The string made here has to be freed by the caller, as call does with args[1].
  auto name = [](const char* text) {
    RValue v;
    v.pRefString = RefString::Create(text);
    v.flags = 0;
    v.kind = VALUE_STRING;
    return v;
  };
  auto call = [&](const char* fn, int model, const char* file) {
    std::vector<RValue> args = {Num(model), name(file)};
    // Takes the number out of the result before the argument is freed.
    const double r = CallVector(fn, args).val;
    FREE_RValue(&args[1]);
    return r;
  };
  EXPECT_EQ(call("d3d_model_load", 0, "nowhere.d3d"), 0);
  EXPECT_EQ(console_.lines.back(), "d3d_model_load - unable to find file nowhere.d3d\n");
  // The bundle alone, then the save area before the bundle.
  Put(bundle_ + "m.d3d", one);
  EXPECT_EQ(call("d3d_model_load", 0, "m.d3d"), 1);
  EXPECT_EQ(GR_3DM_Get(0)->Entries().size(), 1u);
  // The name now exists in both places, and two entries prove that the save area is searched
  // first.
  Put(save_ + "m.d3d", two);
  EXPECT_EQ(call("d3d_model_load", 0, "m.d3d"), 1);
  EXPECT_EQ(GR_3DM_Get(0)->Entries().size(), 2u);
  // A damaged file is found but does not load: 0.
  Put(save_ + "bad.d3d", "100\n5\n");
  // The header promises 5 entries and none follow. The failed load also empties the model, so the
  // block added below is its only entry and the saved count is 1.
  EXPECT_EQ(call("d3d_model_load", 0, "bad.d3d"), 0);
  // Saving goes to the save area, its folders made; too long a name is refused whole.
  CallNumbers("d3d_model_block", {0, 0, 0, 0, 1, 1, 1, 1, 1});
  EXPECT_EQ(call("d3d_model_save", 0, "sub/out.d3d"), 1);
  EXPECT_EQ(Get(save_ + "sub/out.d3d").substr(0, 6), "100\n1\n");
  const std::string longName(2000, 'a');
  EXPECT_EQ(call("d3d_model_save", 0, longName.c_str()), 0);
  // Had the name been cut to fit, a shorter file of the same letters would exist; this looks for
  // one of 200.
  EXPECT_FALSE(std::filesystem::exists(save_ + longName.substr(0, 200)));
  // The buffer forms.
  const int b = Buffer();
  CallNumbers("d3d_model_save_buffer", {0, static_cast<double>(b)});
  // Emptied in between, so the entry found after the load must have come from the buffer.
  CallNumbers("d3d_model_clear", {0});
  EXPECT_TRUE(GR_3DM_Get(0)->Entries().empty());
  CallNumbers("d3d_model_load_buffer", {0, static_cast<double>(b)});
  EXPECT_EQ(GR_3DM_Get(0)->Entries().size(), 1u);
  CallNumbers("d3d_model_destroy", {0});
  EXPECT_EQ(GR_3DM_Get(0), nullptr);
}

// A model text of count copies of one entry line.
std::string Repeated(int count, const std::string& line) {
  // The count in the header matches the lines that follow, so a refusal cannot be put down to a
  // wrong count.
  std::string text = "100\n" + std::to_string(count) + "\n";
  for (int i = 0; i < count; ++i) text += line + "\n";
  return text;
}

// An ellipsoid of 128 steps: 6 vertices for each of 128 x 64 patches.
const char* const kRoundest = "13 0 0 0 10 10 10 1 1 128 0";  // 49,152 recorded vertices

// Files whose recordings would pass kModelMaxVertices are refused by the
// load before their entries are taken (the 300 ellipsoids of 128 steps made
// half a gigabyte of vertices and crashed the draw), the model stays empty
// and draws nothing, and play goes on: the largest model allowed loads.
TEST_F(Model3D, ModelsPastTheirVertexLimitAreNotLoaded) {
  // Checks that formula on the ellipsoid of 12 steps, entry 13 of EveryKind: 6 * 12 * 6 = 432
  // vertices.
  ASSERT_EQ(ModelEntry_ShapeVertices(GR_3DM_Get(EveryKind())->Entries()[13]), 6 * 12 * 6);
  // 4,194,304 / 49,152 is 85.3, so 85 ellipsoids fit, while 86 would need 4,227,072 vertices.
  const int most = static_cast<int>(kModelMaxVertices / 49152);
  // The refused cases range from far past the limit to just past it: 300 ellipsoids make
  // 14,745,600 vertices, while 2,731 cylinders at 12 x 128 = 1,536 each make 4,194,816, only 512
  // too many.
  struct Case {
    const char* what;
    std::string text;
    int loads;
  } cases[] = {
      {"300 round ellipsoids", Repeated(300, kRoundest), 0},
      {"1000 round ellipsoids", Repeated(1000, kRoundest), 0},
      {"one ellipsoid past the most", Repeated(most + 1, kRoundest), 0},
      {"closed cylinders", Repeated(static_cast<int>(kModelMaxVertices / (12 * 128)) + 1, "11 0 0 0 1 1 1 1 1 1 500"), 0},
      {"a strip of single vertices", Repeated(static_cast<int>(kModelMaxVertices / 3), "2 1 2 3 0 0 0 0 0 0 0"), 0},
      {"the most ellipsoids", Repeated(most, kRoundest), 1},
      {"100 open cones", Repeated(100, "12 0 0 0 1 1 1 1 1 0 64"), 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Put(save_ + "big.d3d", c.text);
    const int m = static_cast<int>(Number("d3d_model_create"));
    // Emptied for each case, so the last line read below can only come from this one.
    console_.lines.clear();
    // Loads through the built-in with at most 768 MB where the cap applies, so a load that took
    // far too much memory would fail here. The load is repeated below for the checks on the model
    // itself.
    const bool held = HoldsUnderAddressCapWhereItApplies(size_t{768} << 20, [&] {
      auto arg = [](const char* text) {
        RValue v;
        v.pRefString = RefString::Create(text);
        v.flags = 0;
        v.kind = VALUE_STRING;
        return v;
      };
      std::vector<RValue> args = {Num(m), arg("big.d3d")};
      const double loaded = CallVector("d3d_model_load", args).val;
      FREE_RValue(&args[1]);
      return loaded == c.loads;
    });
    EXPECT_TRUE(held);
    // In this process: the answer, the message and an empty model.
    const bool loaded = GR_3DM_LoadFromFile(m, (save_ + "big.d3d").c_str());
    EXPECT_EQ(loaded, c.loads == 1);
    EXPECT_LE(GR_3DM_Get(m)->MostVertices(), kModelMaxVertices);
    if (c.loads == 0) {
      EXPECT_TRUE(GR_3DM_Get(m)->Entries().empty());
      // Stops the test first, because back() on an empty list is undefined.
      ASSERT_FALSE(console_.lines.empty());
      EXPECT_EQ(console_.lines.back(), "3D model: the recording would hold more than 4194304 vertices; it is not loaded\n");
      CallNumbers("d3d_model_draw", {static_cast<double>(m), 0, 0, 0, -1});
      EXPECT_TRUE(Recorder_Take().empty());
    }
    // Gives the entries back before the next case, so the large models do not pile up.
    CallNumbers("d3d_model_destroy", {static_cast<double>(m)});
  }
}

// Entries a script adds past the limit are left out (told once), and a
// recording memory cannot hold is dropped with a message instead of ending
// the program; the model stays and draws nothing.
TEST_F(Model3D, AddedEntriesStopAtTheLimitAndARecordingWithoutMemoryIsDropped) {
  const int m = GR_3DM_Create();
  const int most = static_cast<int>(kModelMaxVertices / 49152);
  // Makes 88 attempts with room for 85, so the last three must be left out.
  for (int i = 0; i < most + 3; ++i) CallNumbers("d3d_model_ellipsoid", {static_cast<double>(m), 0, 0, 0, 10, 10, 10, 1, 1, 128});
  EXPECT_EQ(GR_3DM_Get(m)->Entries().size(), static_cast<size_t>(most));
  // Counts the exact message: three entries left out must produce only one line.
  size_t told = 0;
  for (const std::string& line : console_.lines)
    told += line == "3D model: the recording would hold more than 4194304 vertices; what is added past it is left out\n";
  EXPECT_EQ(told, 1u);
  // A block still fits beside them; the clear empties the count as well.
  GR_3DM_Block(m, 0, 0, 0, 1, 1, 1, 1, 1);
  EXPECT_EQ(GR_3DM_Get(m)->Entries().size(), static_cast<size_t>(most) + 1);
  GR_3DM_Clear(m);
  EXPECT_EQ(GR_3DM_Get(m)->MostVertices(), 0);
  // All 85 fit again only if the clear set the running vertex count back to 0.
  for (int i = 0; i < most; ++i) GR_3DM_Ellipsoid(m, 0, 0, 0, 10, 10, 10, 1, 1, 128);
  EXPECT_EQ(GR_3DM_Get(m)->Entries().size(), static_cast<size_t>(most));

  // The checks above need no cap and have already run, so only the part about memory is skipped.
  if (!kAddressCapApplies) GTEST_SKIP() << "the sanitizer's shadow memory defeats the cap";
  // Drops earlier messages, so the count taken inside the lambda starts from nothing.
  console_.lines.clear();
  // The lambda's number comes back as the code: 3 means there is no emptied recording marked as
  // out of memory, 4 means its message did not appear exactly once.
  const int code = RunUnderAddressCapCode(size_t{48} << 20, [&] {
    GR_3DM_Draw(m, 0, 0, 0, -1);
    GR_3DM_Draw(m, 0, 0, 0, -1);  // the empty recording is kept: told once
    // The failed recording stays with the model, marked and without triangles. If it were removed,
    // the second draw would try again and repeat the message.
    const GraphicsRecorder* r = GR_3DM_Get(m)->FirstRecorder();
    if (r == nullptr || !r->outOfMemory || !r->triangles.empty()) return 3;
    size_t n = 0;
    for (const std::string& line : console_.lines) n += line == "3D model: out of memory for its recording; it is not drawn\n";
    return n == 1 ? 0 : 4;
  });
  EXPECT_EQ(code, 0);
}

}  // namespace
