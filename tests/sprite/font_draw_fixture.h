// font_draw_fixture.h -- the headless device with one data-file font loaded:
// solid white glyphs "A" (4 x 6, advance 5) and "B" (3 x 7, advance 4,
// offset 1) on a texture page, nearest-texel sampling, a black frame.
#pragma once

#include "engine/gfx/render_states.h"
#include "engine/sprite/font.h"
#include "engine/sprite/font_table.h"
#include "font_data_file.h"
#include "gfx/gfx_fixture.h"
#include "tools/datafile/font_writer.h"

namespace fonttest {

class FontDraw : public gfxtest::GfxTest {
 protected:
  void SetUp() override {
    GfxTest::SetUp();
    Font_Init();
    auto solid = [](uint16_t code, int w, int h, int16_t shift, int16_t offset) {
      return datafile::GlyphImage{code, w, h, std::vector<uint32_t>(static_cast<size_t>(w) * h, 0xFFFFFFFFu), shift,
                                  offset};
    };
    datafile::GlyphSheet sheet = datafile::PackGlyphSheet({solid('A', 4, 6, 5, 0), solid('B', 3, 7, 4, 1)}, 16);
    file_ = PageFile::Make(sheet.width, sheet.height, sheet.pixels, [&](datafile::DataFileWriter& w, uint32_t entry) {
      datafile::FontRecord f;
      f.name = "fnt_test";
      f.displayName = "Test";
      f.pageEntry = entry;
      f.glyphs = sheet.glyphs;
      datafile::WriteFontChunk(w, {f});
    });
    ASSERT_TRUE(file_.Load("FONT", Font_Load));
    font_ = Font_Data(0);
    ASSERT_NE(font_, nullptr);
    GR_D3D_Set_Texture_Interpolation(false);
    ClearTo(0);
  }
  void TearDown() override {
    FINALIZE_Font_Main();
    GfxTest::TearDown();
  }
  bool Lit(int x, int y) { return Pixel(x, y).r > 128 || Pixel(x, y).g > 128 || Pixel(x, y).b > 128; }

  PageFile file_;
  CFontZU* font_ = nullptr;
};

}  // namespace fonttest
