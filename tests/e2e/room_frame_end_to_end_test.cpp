// room_frame_end_to_end_test.cpp -- whole frames of the two drawing fixture
// games (a room with layers, a first-generation room without them), each
// written as a data file, loaded and run headless on the window's GL
// context frame after frame. The fixture's compiled event code records the
// draw passes as they run; the window's pixels, read back before each frame
// is presented, must equal the frame painted on the CPU from the fixture's
// own description.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "engine/app/app_delegate.h"
#include "engine/app/frame_loop.h"
#include "engine/app/game_chunks.h"
#include "engine/app/room_switch.h"
#include "engine/app/startup.h"
#include "engine/core/builtin_variables.h"
#include "engine/core/compiled_calls.h"
#include "engine/core/link_record.h"
#include "engine/core/memory_manager.h"
#include "engine/core/timing.h"
#include "engine/datafile/data_file.h"
#include "engine/datafile/game_header.h"
#include "engine/gfx/device.h"
#include "engine/gfx/gl_view.h"
#include "engine/gfx/surface.h"
#include "engine/gfx/texture_table.h"
#include "engine/image/image_png_write.h"
#include "engine/object/event.h"
#include "engine/object/instance.h"
#include "engine/object/object.h"
#include "engine/platform/gl_functions.h"
#include "engine/room/room_registry.h"
#include "engine/room/run_state.h"
#include "tests/e2e/reference_frame.h"
#include "tests/support/written_game.h"
#include "tools/datafile/draw_fixture_game.h"

namespace {

using datafile::DrawFixture;

const DrawFixture* g_fixture = nullptr;
std::vector<std::string> g_record;
std::vector<e2e::Frame> g_frames;       // the window before each present
std::vector<e2e::Frame> g_appSurfaces;  // the application surface then (empty without one)

LinkFunctionRecord g_FUNC_draw_self = {"draw_self", 0};
LinkFunctionRecord g_FUNC_draw_sprite = {"draw_sprite", 0};
LinkFunctionRecord* g_funcs[] = {&g_FUNC_draw_self, &g_FUNC_draw_sprite, nullptr};

const char* PassName(int subtype) {
  switch (subtype) {
    case 76: return "PreDraw";
    case 72: return "DrawBegin";
    case 0: return "Draw";
    case 73: return "DrawEnd";
    case 77: return "PostDraw";
    case 74: return "GUIBegin";
    case 64: return "GUI";
    case 75: return "GUIEnd";
    default: return "?";
  }
}

void Record(CInstance* self) {
  std::string pass = Current_Event_Type == EVENT_DRAW ? PassName(Current_Event_Number) : "not a draw event";
  g_record.push_back(pass + " " + (self && self->m_pObject ? Object_Name(self->m_pObject->m_index) : "?"));
}

// ---- compiled event code, as generated code calls in
void osl_DrawFixture_Pass(CInstance* self, CInstance*) {
  QXStackTraceNode trace("osl_DrawFixture_Pass");
  Record(self);
}
void osl_DrawFixture_Draw(CInstance* self, CInstance* other) {
  QXStackTraceNode trace("osl_DrawFixture_Draw");
  Record(self);
  QXRValue result;
  QXOSL_CallLegacyFunction(self, other, result, 0, g_FUNC_draw_self.index, nullptr);
}
void osl_DrawFixture_Gui(CInstance* self, CInstance* other) {
  QXStackTraceNode trace("osl_DrawFixture_Gui");
  Record(self);
  QXRValue sprite(static_cast<double>(g_fixture->guiSprite)), frame(0.0), x(static_cast<double>(g_fixture->guiX)),
      y(static_cast<double>(g_fixture->guiY));
  QXRValue* args[] = {&sprite, &frame, &x, &y};
  QXRValue result;
  QXOSL_CallLegacyFunction(self, other, result, 4, g_FUNC_draw_sprite.index, args);
}

CompiledFunctionEntry g_rows[] = {
    {datafile::kFixtureCodeNames[datafile::kFixtureRowPass], CompiledFunction(&osl_DrawFixture_Pass)},
    {datafile::kFixtureCodeNames[datafile::kFixtureRowDraw], CompiledFunction(&osl_DrawFixture_Draw)},
    {datafile::kFixtureCodeNames[datafile::kFixtureRowGui], CompiledFunction(&osl_DrawFixture_Gui)},
};

void InitLLVM(SLLVMVars* record) {
  written_game::FillRecord(record, g_rows, datafile::kFixtureRowCount, written_game::g_NoVariables, g_funcs, 1);
}

// The finished back buffer, rows from the top, as the window shows it.
void CaptureBeforePresent(int width, int height) {
  e2e::Frame frame;
  frame.width = width;
  frame.height = height;
  std::vector<uint32_t> rows(static_cast<size_t>(width) * height);
  g_GL.PixelStorei(GL_PACK_ALIGNMENT, 1);
  g_GL.ReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rows.data());
  frame.pixels.resize(rows.size());
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
      frame.At(x, y) = rows[static_cast<size_t>(height - 1 - y) * width + x] | 0xFF000000u;
  g_frames.push_back(std::move(frame));

  e2e::Frame surface;
  if (RSurface* s = GR_Surface_Exists(g_ApplicationSurface) ? GR_Surface_Get(g_ApplicationSurface) : nullptr) {
    uint8_t* pixels = Graphics::Surface_GrabRect(GR_Texture_Get_Surface(s->texture), 0, 0, s->width, s->height);
    if (pixels != nullptr) {
      surface.width = s->width;
      surface.height = s->height;
      surface.pixels.resize(static_cast<size_t>(s->width) * s->height);
      memcpy(surface.pixels.data(), pixels, surface.pixels.size() * 4);
      for (uint32_t& p : surface.pixels) p |= 0xFF000000u;
      MEM_FREE(pixels);
    }
  }
  g_appSurfaces.push_back(std::move(surface));
}

void SavePNG(const e2e::Frame& frame, const std::string& path) {
  FILE* f = fopen(path.c_str(), "wb");
  if (!f) return;
  PNG_WriteRGBAFile(f, reinterpret_cast<const unsigned char*>(frame.pixels.data()), frame.width, frame.height);
  fclose(f);
}

int Channel(uint32_t c, int i) { return static_cast<int>((c >> (8 * i)) & 255); }

// Pixels whose red, green or blue differ by more than the tolerance; the
// first few are described in *first.
int Differences(const e2e::Frame& got, const e2e::Frame& want, int tolerance, std::string* first) {
  int count = 0;
  for (int y = 0; y < want.height; ++y)
    for (int x = 0; x < want.width; ++x) {
      uint32_t a = got.At(x, y), b = want.At(x, y);
      bool same = true;
      for (int i = 0; i < 3; ++i) same = same && std::abs(Channel(a, i) - Channel(b, i)) <= tolerance;
      if (same) continue;
      if (++count <= 8) {
        char line[96];
        snprintf(line, sizeof line, "(%d, %d) is %06X, expected %06X\n", x, y, a & 0xFFFFFF, b & 0xFFFFFF);
        *first += line;
      }
    }
  return count;
}

struct Case {
  const char* name;
  DrawFixture (*make)();
  std::vector<std::string> passes;  // one frame's record
};
void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

const Case kCases[] = {
    {"Layers", datafile::LayeredDrawFixture,
     {"PreDraw obj_rec", "DrawBegin obj_rec", "DrawBegin obj_front", "Draw obj_rec", "DrawEnd obj_rec",
      "DrawEnd obj_front", "PostDraw obj_rec", "GUIBegin obj_rec", "GUI obj_rec", "GUIEnd obj_rec"}},
    {"NoLayers", datafile::LegacyDrawFixture,
     {"PreDraw obj_rec", "DrawBegin obj_rec", "DrawBegin obj_near", "Draw obj_rec", "DrawEnd obj_rec",
      "DrawEnd obj_near", "PostDraw obj_rec", "GUIBegin obj_rec", "GUI obj_rec", "GUIEnd obj_rec"}},
};

class RoomFrameEndToEnd : public ::testing::TestWithParam<Case> {
 protected:
  void SetUp() override {
    fixture_ = GetParam().make();
    g_fixture = &fixture_;
    g_record.clear();
    g_frames.clear();
    g_appSurfaces.clear();
    image_ = datafile::WriteDrawFixture(fixture_, true);

    // Start-up as the program runs it: the header, the window at its size
    // with the device on it, then the second pass over the chunks.
    written_game::Start(InitLLVM);
    g_ForceSleepTiming = true;  // no wait for the vertical blank
    ASSERT_TRUE(written_game::LoadInWindow(image_));
    Variable_Global_Init();
    g_pGLViewBeforePresent = CaptureBeforePresent;
  }
  void TearDown() override {
    g_pGLViewBeforePresent = nullptr;
    Run_FreeRooms();
    // The room resources keep names inside this test's data file: free
    // them while it is still the loaded one.
    Room_Init();
    GR_D3D_End();  // with the application surface
    GLView_Destroy();
    g_fixture = nullptr;
  }

  // One tick of the shell's running state: the view's bracket around the
  // frame, presenting what the frame flipped.
  void Tick() {
    g_fFlip = false;
    GLView_BeginRender(false);
    MainLoop_Process();
    GLView_EndRender(g_fFlip);
  }

  // Every pixel as the reference has it; on a difference both images are
  // written beside the test's temporary files.
  void ExpectFrame(const e2e::Frame& got, const e2e::Frame& want, const char* what) {
    SCOPED_TRACE(what);
    ASSERT_EQ(got.width, want.width);
    ASSERT_EQ(got.height, want.height);
    std::string first;
    int differing = Differences(got, want, 0, &first);
    if (differing != 0) {
      std::string base = testing::TempDir() + "room_frame_" + GetParam().name + "_" + what;
      SavePNG(got, base + "_drawn.png");
      SavePNG(want, base + "_expected.png");
    }
    EXPECT_EQ(differing, 0) << first << "(images written to " << testing::TempDir() << ")";
  }

  DrawFixture fixture_;
  std::vector<uint8_t> image_;
};

TEST_P(RoomFrameEndToEnd, DrawPassesRunInOrderAndTheWindowShowsTheReferenceFrame) {
  Run_Start();
  ASSERT_TRUE(Run_Running);
  Tick();
  Tick();
  // The passes of each frame in their fixed order, once per frame.
  std::vector<std::string> expected = GetParam().passes;
  expected.insert(expected.end(), GetParam().passes.begin(), GetParam().passes.end());
  EXPECT_EQ(g_record, expected);

  // The room is drawn into the application surface, the size of the
  // window here, and the window shows it with the GUI on top.
  const e2e::Frame room = e2e::ReferenceFrame(fixture_, false);
  const e2e::Frame window = e2e::ReferenceFrame(fixture_, true);
  ASSERT_EQ(g_frames.size(), 2u) << "each frame is presented once";
  for (size_t n = 0; n < g_frames.size(); ++n) {
    SCOPED_TRACE("frame " + std::to_string(n + 1));
    ExpectFrame(g_appSurfaces[n], room, "application_surface");
    ExpectFrame(g_frames[n], window, "window");
  }
  Run_EndGame();
}

// The probes the window test checks in the program's screenshot agree with
// the reference (which they must, being read off the same layout by hand).
TEST_P(RoomFrameEndToEnd, ProbesAgreeWithTheReferenceFrame) {
  const e2e::Frame want = e2e::ReferenceFrame(fixture_, false);
  ASSERT_FALSE(fixture_.probes.empty());
  for (const datafile::FixtureProbe& p : fixture_.probes) {
    SCOPED_TRACE(p.what);
    EXPECT_EQ(want.At(p.x, p.y) & 0xFFFFFF, p.colour & 0xFFFFFF);
    // Not under the GUI sprite, which a game without code does not draw.
    EXPECT_EQ(want.At(p.x, p.y), e2e::ReferenceFrame(fixture_, true).At(p.x, p.y));
  }
}

INSTANTIATE_TEST_SUITE_P(Fixtures, RoomFrameEndToEnd, ::testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

}  // namespace
