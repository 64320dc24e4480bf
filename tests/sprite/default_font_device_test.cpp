// default_font_device_test.cpp -- the default font and the debug sheet it
// draws from across ends and starts of the device: the texture table they
// hold rows of is emptied with each, so neither may be used or freed again
// through the next table.
#include <gtest/gtest.h>

#include "engine/gfx/debug_overlay.h"
#include "engine/sprite/font.h"
#include "engine/sprite/text.h"
#include "gfx/gfx_fixture.h"

namespace {

// The overlay's sheet as the program loads it at each device start: a
// texture of its own with a row that holds it.
int LoadSheet() {
  g_pDebugFont = Graphics::CreateTexture(256, 128, 1, 0, TF_RGBA8);
  return GR_Texture_Add(g_pDebugFont, 256, 128);
}

class DefaultFontAcrossDevices : public gfxtest::GfxTest {
 protected:
  void SetUp() override {
    g_DebugOverlayHooks.loadDebugFont = LoadSheet;
    GfxTest::SetUp();
  }
  void TearDown() override {
    FINALIZE_Graphics_Text();
    GfxTest::TearDown();
    g_DebugOverlayHooks.loadDebugFont = nullptr;
  }
  // The texture the default font's row holds, after a text measure made
  // the font; null when its row holds none.
  static Texture* DefaultFontSheet() {
    GR_Text_Set_Font(-1);
    GR_Text_Width("A", -1, -1);
    EXPECT_NE(Graphics_Text::deffont, nullptr);
    if (Graphics_Text::deffont == nullptr || Graphics_Text::deffont->m_pTPE == nullptr) return nullptr;
    return GR_Texture_Get_Surface(Graphics_Text::deffont->m_pTPE->tp);
  }
};

TEST_F(DefaultFontAcrossDevices, EachRestartDrawsFromTheNewSheetAndFreesNothingOfTheOldDevice) {
  ASSERT_NE(g_pDebugFont, nullptr);
  EXPECT_EQ(DefaultFontSheet(), g_pDebugFont);
  for (int restart = 0; restart < 2; ++restart) {
    SCOPED_TRACE(restart);
    // The device ends without the text layer being told: its sheet is freed
    // with the table. Text measured meanwhile neither takes that freed sheet
    // into the table nor keeps the old font's row.
    GR_D3D_End();
    EXPECT_EQ(DefaultFontSheet(), nullptr);
    EXPECT_EQ(g_pDebugFont, nullptr);
    // The next start loads its own sheet, and the default font draws from it.
    ASSERT_TRUE(GR_D3D_Init(nullptr, kSize, kSize, 0));
    ASSERT_NE(g_pDebugFont, nullptr);
    EXPECT_EQ(DefaultFontSheet(), g_pDebugFont);
  }
  // The end of the text layer frees only the row it made on this device.
  const int white = g_SolidWhiteTexture;
  ASSERT_TRUE(GR_Texture_Exists(white));
  FINALIZE_Graphics_Text();
  EXPECT_TRUE(GR_Texture_Exists(white));
  EXPECT_NE(GR_Texture_Get_Surface(white), nullptr);
}

// A font made on one device and still held when the device starts again
// does not draw through its old row index, which is another texture's row in
// the new table, and its end leaves that row alone.
TEST_F(DefaultFontAcrossDevices, AFontKeptOverARestartDrawsFromTheNewSheetAndLeavesTheNewRows) {
  ASSERT_NE(DefaultFontSheet(), nullptr);
  const int oldRow = Graphics_Text::deffont->m_pTPE->tp;
  ASSERT_TRUE(GR_D3D_Init(nullptr, kSize, kSize, 0));  // ends the running device first
  while (!GR_Texture_Exists(oldRow)) GR_Texture_Create_Empty(4, 4, false, false, 0);
  Texture* holder = GR_Texture_Get_Surface(oldRow);
  EXPECT_EQ(DefaultFontSheet(), g_pDebugFont);
  FINALIZE_Graphics_Text();
  EXPECT_TRUE(GR_Texture_Exists(oldRow));
  EXPECT_EQ(GR_Texture_Get_Surface(oldRow), holder);
}

}  // namespace
