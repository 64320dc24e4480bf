// virtual_key_draw_test.cpp -- the shown virtual keys as the frame draws
// them: one opaque white rectangle of two triangles per shown key, and
// nothing while the GUI has no width or height (no vertex is left unset).
#include <gtest/gtest.h>

#include <vector>

#include "engine/builtins/platform_builtins.h"
#include "engine/input/keyboard_mouse.h"
#include "engine/room/gui_view.h"
#include "engine/room/virtual_key_draw.h"
#include "tests/support/draw_recorder.h"

namespace {

using drawtest::Num;
using drawtest::RecordedDraw;

class VirtualKeyDraw : public drawtest::DrawTest {
 protected:
  void SetUp() override {
    DrawTest::SetUp();
    IO_Init();
  }
  void TearDown() override {
    IO_Quit();
    RValue ignored{};
    F_Kopa_SetGUIMaximise(ignored, nullptr, nullptr, 0, nullptr);
    DrawTest::TearDown();
  }
  // Through the built-ins' own entries: the GUI size, then a shown key.
  static void ShowKeyAtGuiSize(int w, int h) {
    RValue result{};
    RValue size[2] = {Num(w), Num(h)};
    F_Kopa_SetGUISize(result, nullptr, nullptr, 2, size);
    RValue key[5] = {Num(10), Num(20), Num(30), Num(40), Num(32)};
    F_IO_AddVirtualKey(result, nullptr, nullptr, 5, key);
    ASSERT_EQ(result.val, 1);
    RValue handle = Num(result.val);
    F_IO_ShowVirtualKey(result, nullptr, nullptr, 1, &handle);
  }
};

TEST_F(VirtualKeyDraw, AShownKeyIsAWhiteRectangleUnlessTheGuiHasNoSize) {
  struct Case {
    int w, h;
    bool drawn;
  } cases[] = {{-1, -1, true}, {100, 100, true}, {0, 0, false}, {0, 100, false}, {100, 0, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "GUI " << c.w << " x " << c.h);
    DeleteAllVirtualKeys();
    ShowKeyAtGuiSize(c.w, c.h);
    drawtest::Recorder_Take();
    IO_Render();
    std::vector<RecordedDraw> draws = drawtest::Recorder_Take();
    if (!c.drawn) {
      EXPECT_TRUE(draws.empty());
      continue;
    }
    ASSERT_EQ(draws.size(), 1u);
    ASSERT_EQ(draws[0].vertices.size(), 6u);
    for (const auto& v : draws[0].vertices) {
      EXPECT_EQ(v.colour, 0xFFFFFFFFu);
      EXPECT_FLOAT_EQ(v.z, 0.5f);
    }
  }
}

}  // namespace
