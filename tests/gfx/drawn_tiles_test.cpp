// drawn_tiles_test.cpp -- surfaces drawn only over the tiles drawn into since
// they were cleared to transparent black: the same pixels as drawing them
// whole, whatever wrote into them, taken only where that is so; whole
// copies that copy only drawn tiles; and the grid's rectangles.
#include <cmath>
#include <cstring>
#include <functional>
#include <random>
#include <vector>

#include "engine/core/memory_manager.h"
#include "engine/gfx/drawn_tiles.h"
#include "engine/gfx/surface.h"
#include "engine/gfx/surface_target.h"
#include "gfx_fixture.h"

using gfxtest::GfxTest;

namespace {

// Checks the drawn-tile records of surfaces by comparing two drawings of the same thing: one with
// the shortcut that leaves out clear texels switched off, one with it on. Both start from the same
// destination pattern and are read back and compared pixel by pixel, while a counter tells whether
// the shortcut was really taken. The tests vary how a surface is drawn, how it was written before,
// and how copies carry the record along. The last test leaves drawing aside and checks the
// rectangles of a grid against a texel map built by hand.
constexpr int kSourceW = 128, kSourceH = 96;  // 4 x 3 tiles
constexpr int kDestW = 160, kDestH = 128;

// Holds a destination larger than the sources, so that a source moved by some pixels still lands
// on it whole, and two 8 x 8 sprites, one half transparent and one opaque. The copies, draws and
// comparisons of the tests go through its helpers.
class DrawnTiles : public GfxTest {
 protected:
  void SetUp() override {
    GfxTest::SetUp();
    dest_ = GR_Surface_Create(kDestW, kDestH, -1);
    ASSERT_GE(dest_, 0);
    std::vector<uint32_t> translucent(64, 0x80E0A040u), opaque(64, 0xFF3060F0u);
    // The size is in bytes: 64 texels of 4 bytes are 256.
    translucent_ = GR_Texture_Create_And_Fill(8, 8, translucent.data(), 256);
    opaque_ = GR_Texture_Create_And_Fill(8, 8, opaque.data(), 256);
  }
  void TearDown() override {
    // The shortcut switches and render states are global. Setting them back here keeps a case that
    // stopped halfway from changing the tests that follow.
    Graphics::g_BatchShortcuts = {};
    GR_D3D_Set_Blend(0);
    GR_D3D_Set_Texture_Repeat(false);
    GfxTest::TearDown();
  }

  static Texture* TextureOf(int surface) { return GR_Texture_Get_Surface(GR_Surface_Get_Texture(surface)); }

  static std::vector<uint8_t> Grab(int surface) {
    Texture* t = TextureOf(surface);
    uint8_t* p = Graphics::Surface_GrabRect(t, 0, 0, t->width, t->height);
    std::vector<uint8_t> px(p, p + static_cast<size_t>(t->width) * t->height * 4);
    // The grabbed block belongs to the caller, so it is copied into the vector and then freed.
    MEM_FREE(p);
    return px;
  }

  // Draws into the surface, then resets the target.
  static void Into(int surface, const std::function<void()>& draw) {
    ASSERT_TRUE(QXOSL_surface_set_target_ext(0, surface));
    draw();
    // Vertices are only gathered until a flush. Without this one they could be drawn after the
    // reset, into the wrong target.
    Graphics::Flush();
    ASSERT_TRUE(QXOSL_surface_reset_target());
  }

  // A copy as surface_copy makes it: into the destination as the target,
  // without depth test or blending.
  static void CopyOf(int dst, int x, int y, int src, int sx, int sy, int w, int h) {
    ASSERT_TRUE(QXOSL_surface_set_target_ext(0, dst));
    // The states are saved before the two changes and restored after the copy, so later draws
    // blend as before. With blending off the texels replace what was there, alpha included.
    g_States.SaveStates();
    g_States.SetRenderState(RS_ZENABLE, 0);
    g_States.SetRenderState(RS_ALPHABLENDENABLE, 0);
    Graphics::SurfaceCopy(TextureOf(dst), x, y, TextureOf(src), sx, sy, w, h);
    g_States.RestoreStates();
    ASSERT_TRUE(QXOSL_surface_reset_target());
  }

  // A new source: cleared, with a translucent sprite in tile (1, 1) and an
  // opaque one across the corner of tiles (2, 1) to (3, 2).
  int Source() {
    const int id = GR_Surface_Create(kSourceW, kSourceH, -1);
    // A fatal assertion can only be used in a function returning void, so this one records the
    // failure and goes on.
    EXPECT_GE(id, 0);
    Into(id, [&] {
      // At twice its size the sprite covers 40 to 56 by 44 to 60, well inside the tile from 32 to
      // 64.
      GR_Texture_Draw(translucent_, 0, 0, 40, 44, 2, 2, 0, 0xFFFFFF, 1);
      // At 12 texels a side it spans about 90 to 102 by 58 to 70, crossing the tile borders at 96
      // and 64.
      GR_Texture_Draw(opaque_, 0, 0, 90, 58, 1.5f, 1.5f, 0.3f, 0xFFFFFF, 1);
    });
    return id;
  }

  // The destination with a pattern of many colours and alphas under what
  // draw puts there, read back; drawn the plain way when plain.
  std::vector<uint8_t> Drawn(const std::function<void()>& draw, bool plain) {
    // Colours and alphas change from pixel to pixel, with alpha from 128 to 255, so a fragment
    // wrongly left out or drawn twice is likely to show in the result.
    std::vector<uint32_t> pattern(static_cast<size_t>(kDestW) * kDestH);
    for (int y = 0; y < kDestH; ++y)
      for (int x = 0; x < kDestW; ++x)
        pattern[static_cast<size_t>(y) * kDestW + x] =
            static_cast<uint32_t>((x * 7) & 255) | static_cast<uint32_t>((y * 5) & 255) << 8 |
            static_cast<uint32_t>((x + y) * 3 & 255) << 16 | static_cast<uint32_t>(128 + (x ^ y) % 128) << 24;
    // Rewriting the whole destination gives both ways of drawing the same start, whatever the
    // previous run left.
    Graphics::Surface_SetRect(reinterpret_cast<const uint8_t*>(pattern.data()), TextureOf(dest_), 0, 0, kDestW, kDestH);
    Graphics::g_BatchShortcuts.skipClearTexels = !plain;
    // Into flushes before it returns, so the batch goes out while the switch set above still
    // holds.
    Into(dest_, draw);
    Graphics::g_BatchShortcuts.skipClearTexels = true;
    return Grab(dest_);
  }

  // Draws both ways; both must give the same pixels. Answers the batches
  // drawn in parts.
  int Compare(const std::function<void()>& draw) {
    std::vector<uint8_t> plain = Drawn(draw, true);
    // Read after the plain run, so that only batches of the second run are counted.
    const int before = Graphics::BatchesDrawnInParts();
    std::vector<uint8_t> fast = Drawn(draw, false);
    const int taken = Graphics::BatchesDrawnInParts() - before;
    int differing = 0, first = -1;
    for (size_t i = 0; i < plain.size(); i += 4) {
      if (std::memcmp(&plain[i], &fast[i], 4) == 0) continue;
      // Keeps the index of the first differing pixel, which the message turns back into a column
      // and a row.
      if (differing++ == 0) first = static_cast<int>(i / 4);
    }
    EXPECT_EQ(differing, 0) << "first at (" << first % kDestW << ", " << first / kDestW << ")";
    return taken;
  }

  int dest_ = -1, translucent_ = -1, opaque_ = -1;
};

TEST_F(DrawnTiles, SamePixelsAsDrawnWholeAndTakenOnlyWhereOtherFragmentsChangeNothing) {
  const int source = Source();
  const int empty = GR_Surface_Create(kSourceW, kSourceH, -1);
  const int full = GR_Surface_Create(kSourceW, kSourceH, -1);
  // The sprite grows to 112 x 80 and covers 4 to 116 by 4 to 84, which reaches all 12 tiles.
  // Leaving out clear tiles would then save nothing.
  Into(full, [&] { GR_Texture_Draw(translucent_, 0, 0, 4, 4, 14, 10, 0, 0xFFFFFF, 1); });
  // Only the translucent sprite in tile (1, 1), away from the edges.
  const int inner = GR_Surface_Create(kSourceW, kSourceH, -1);
  Into(inner, [&] { GR_Texture_Draw(translucent_, 0, 0, 40, 44, 2, 2, 0, 0xFFFFFF, 1); });
  auto draw = [](int id, float x, float y) { GR_Surface_Draw(id, x, y, 1, 1, 0, 0xFFFFFF, 1); };
  auto withStates = [&](const std::function<void()>& set, const std::function<void()>& reset) {
    // The two functions are captured by value because they are parameters that end when withStates
    // returns. What is captured by reference lives until the end of the test.
    return [&, set, reset] {
      set();
      draw(source, 0, 0);
      // The batch must be drawn while the changed state holds, so it is flushed before the reset.
      Graphics::Flush();
      reset();
    };
  };
  struct Case {
    const char* what;
    std::function<void()> draw;
    // The number of batches expected to be drawn in parts; 0 means the surface must be drawn
    // whole.
    int taken;
  } cases[] = {
      {"one to one", [&] { draw(source, 0, 0); }, 1},
      {"one to one, moved by whole pixels", [&] { draw(source, 7, -5); }, 1},
      {"tinted and translucent", [&] { GR_Surface_Draw(source, 3, 2, 1, 1, 0, 0xFFC080, 0.7f); }, 1},
      {"a part of it", [&] { QXOSL_draw_surface_part_ext(source, 0, 0, 96, 96, 5, 5, 1, 1, 0xFFFFFF, 1); }, 1},
      {"past its edges, clamped",
       [&] {
         // The quad reaches past the surface on every side. Clamping repeats the edge texels
         // there, and in this surface those are clear, so they add nothing.
         GR_Surface_DrawGeneral(inner, -20, -10, 170, 120, 0, 0, 1, 1, 0, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 1);
       },
       1},
      {"repeating",
       [&] {
         GR_D3D_Set_Texture_Repeat(true);
         draw(inner, 10, 10);
         Graphics::Flush();
         GR_D3D_Set_Texture_Repeat(false);
       },
       1},
      {"repeating, drawn at its edges",
       [&] {
         GR_D3D_Set_Texture_Repeat(true);
         // This source has drawn tiles in its last column and row, next to where the texture wraps
         // around, so it is expected to be drawn whole.
         draw(source, 10, 10);
         Graphics::Flush();
         GR_D3D_Set_Texture_Repeat(false);
       },
       0},
      {"moved by a fraction of a pixel", [&] { draw(source, 3.3f, -2.7f); }, 0},
      {"scaled", [&] { GR_Surface_Draw(source, 3, 2, 1.37f, 0.8f, 0, 0xFFFFFF, 1); }, 0},
      {"turned", [&] { GR_Surface_Draw(source, 60, 10, 1, 1, 30, 0xFFFFFF, 1); }, 0},
      {"corners of different colours",
       [&] { GR_Surface_DrawGeneral(source, 0, 0, 128, 96, 0, 0, 1, 1, 0, 0xFFFFFF, 0xFF8080, 0x80FF80, 0x8080FF, 1); },
       0},
      {"additive blending", withStates([] { GR_D3D_Set_Blend(1); }, [] { GR_D3D_Set_Blend(0); }), 1},
      {"a blend scaling the destination by the source",
       withStates([] { GR_D3D_Set_Blend_Ext(5, 3); }, [] { GR_D3D_Set_Blend(0); }), 0},
      {"blending off", withStates([] { g_States.SetRenderState(RS_ALPHABLENDENABLE, 0); },
                                  [] { g_States.SetRenderState(RS_ALPHABLENDENABLE, 1); }),
       0},
      {"fog", withStates([] { GR_D3D_Set_Fog(true, 0x00FF00, 0, 32000); }, [] { GR_D3D_Set_Fog(false, 0, 0, 1); }), 0},
      {"depth test with depth writes",
       withStates(
           [] {
             // A fully transparent fragment still writes depth, so leaving it out would change the
             // depth buffer even though the colours stay the same.
             g_States.SetRenderState(RS_ZENABLE, 1);
             g_States.SetRenderState(RS_ZWRITEENABLE, 1);
           },
           [] { g_States.SetRenderState(RS_ZENABLE, 0); }),
       0},
      {"a cleared surface: nothing drawn", [&] { draw(empty, 7, 7); }, 1},
      {"a surface drawn nearly all over", [&] { draw(full, 0, 0); }, 0},
      {"a batch of many draws of it",
       [&] {
         // All 20 draws share one batch, and such a batch is expected to go out whole.
         for (int i = 0; i < 20; ++i) GR_Surface_Draw(source, static_cast<float>(i), 0, 1, 1, 0, 0xFFFFFF, 0.2f);
       },
       0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(Compare(c.draw), c.taken);
  }
}

// Every way of writing into a surface is seen: drawing the surface in parts
// afterwards still shows what was written.
TEST_F(DrawnTiles, WhateverWritesIntoASurfaceIsDrawnAfter) {
  const int other = Source();
  // The program shifts everything 60 to the right of where its vertices say, so the positions in
  // the batch no longer tell which tiles are written.
  const char* vs =
      "attribute vec3 in_Position; attribute vec4 in_Colour; attribute vec2 in_TextureCoord;\n"
      "uniform mat4 zu_Matrices[5]; varying vec4 v_c;\n"
      "void main() { gl_Position = zu_Matrices[4] * vec4(in_Position.x + 60.0, in_Position.y, in_Position.z, 1.0);"
      " v_c = in_Colour; }\n";
  const char* fs = "varying vec4 v_c; void main() { gl_FragColor = v_c; }\n";
  const int moved = Shader_Add(vs, fs, nullptr, nullptr, 0, nullptr);
  ASSERT_GE(moved, 0);
  std::vector<uint32_t> block(12 * 10, 0xC020F020u);
  struct Case {
    const char* what;
    std::function<void(int)> write;  // given the surface, its target already left
    int taken;                       // drawn in parts after: what is written stays known
  } cases[] = {
      {"nothing more", [&](int) {}, 1},
      {"a whole clear to a colour", [&](int s) { Into(s, [] { Graphics::Clear(0x40102030u, 1, 0, 1); }); }, 0},
      {"a clear of a view port",
       [&](int s) {
         // The port spans 70 to 90 by 5 to 20 and so touches one tile only. The clear colour is
         // not transparent, but the rest of the surface stays known.
         Into(s, [] {
           GR_D3D_Set_View_Port(70, 5, 20, 15);
           Graphics::Clear(0x80FF00FFu, 1, 0, 1);
         });
       },
       1},
      {"a whole clear to transparent black, then a sprite",
       [&](int s) {
         Into(s, [&] {
           // The whole clear wipes out both sprites of the source, so afterwards only the tile of
           // the new sprite counts as drawn.
           Graphics::Clear(0, 1, 0, 1);
           GR_Texture_Draw(opaque_, 0, 0, 100, 10, 1, 1, 0, 0xFFFFFF, 1);
         });
       },
       1},
      {"pixels set",
       [&](int s) {
         Graphics::Surface_SetRect(reinterpret_cast<const uint8_t*>(block.data()), TextureOf(s), 3, 70, 12, 10);
       },
       1},
      {"a part copied from another surface", [&](int s) { CopyOf(s, 96, 64, other, 80, 50, 30, 30); }, 1},
      {"a part copied by drawing",
       [&](int s) {
         // With this shortcut off the copy is made by drawing a quad, a different way of writing
         // that must be recorded too. It is switched on again for the cases after it.
         Graphics::g_BatchShortcuts.copySurfaceTexels = false;
         Graphics::SurfaceCopy(TextureOf(s), 0, 0, TextureOf(other), 80, 50, 30, 30);
         Graphics::g_BatchShortcuts.copySurfaceTexels = true;
       },
       1},
      {"strips joined in one batch, lines and points",
       [&](int s) {
         Into(s, [] {
           // The two strips lie in the first and last tile of the bottom row, so a record that
           // covers only one of them would lose the other when the surface is drawn.
           for (float x : {5.0f, 100.0f}) {
             auto* v = static_cast<Vertex16*>(Graphics::AllocVerts(PT_TRIANGLESTRIP, nullptr, 16, 4));
             v[0] = {x, 80, 0, 0xFF0000FFu};
             v[1] = {x + 6, 80, 0, 0xFF0000FFu};
             v[2] = {x, 90, 0, 0xFF0000FFu};
             v[3] = {x + 6, 90, 0, 0xFF0000FFu};
           }
           auto* l = static_cast<Vertex16*>(Graphics::AllocVerts(PT_LINELIST, nullptr, 16, 2));
           l[0] = {2.5f, 2.5f, 0, 0xFF00FF00u};
           l[1] = {20.5f, 2.5f, 0, 0xFF00FF00u};
           Graphics::Flush();
           auto* p = static_cast<Vertex16*>(Graphics::AllocVerts(PT_POINTLIST, nullptr, 16, 1));
           // Lands in pixel (120, 90), in the last tile of the grid.
           p[0] = {120.5f, 90.5f, 0, 0xFFFFFFFFu};
         });
       },
       1},
      {"a frozen vertex buffer",
       [&](int s) {
         const Vertex16 quad[6] = {{4, 70, 0, 0xFF00FFFFu},  {14, 70, 0, 0xFF00FFFFu}, {14, 80, 0, 0xFF00FFFFu},
                                   {14, 80, 0, 0xFF00FFFFu}, {4, 80, 0, 0xFF00FFFFu},  {4, 70, 0, 0xFF00FFFFu}};
         VertexBuffer buffer;
         ASSERT_TRUE(buffer.Init(16, sizeof(quad), 0));
         buffer.UpdateFromBuffer(quad, sizeof(quad));
         // The vertices come from a buffer of their own and not from the batch. The surface is
         // expected to be unknown afterwards and drawn whole.
         Into(s, [&] { Graphics::DrawArrayFromVB(PT_TRIANGLELIST, 6, 0, 16, nullptr, &buffer); });
       },
       0},
      {"a program that moves what it draws",
       [&](int s) {
         Into(s, [&] {
           Shader_SetM(moved);
           // The vertices start at x 2, in the first tile column, but the sprite lands at 62 to
           // 70, across the second and third. Going by the vertices would mark the wrong tile.
           GR_Texture_Draw(opaque_, 0, 0, 2, 70, 1, 1, 0, 0xFFFFFF, 1);
           // Flushed before the program is left, or the sprite would be drawn unmoved.
           Graphics::Flush();
           Shader_SetM(-1);
         });
       },
       0},
      {"drawn into as an extra target of another surface",
       [&](int s) {
         if (g_maxColAttachments < 2) return;
         const int first = GR_Surface_Create(kSourceW, kSourceH, -1);
         ASSERT_TRUE(QXOSL_surface_set_target_ext(0, first));
         // The surface is written as the second target while another one is the first, and after
         // that it is expected to be drawn whole.
         ASSERT_TRUE(QXOSL_surface_set_target_ext(1, s));
         GR_Texture_Draw(opaque_, 0, 0, 10, 80, 1, 1, 0, 0xFFFFFF, 1);
         Graphics::Flush();
         ASSERT_TRUE(QXOSL_surface_reset_target());
         GR_Surface_Free(first, true);
       },
       0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A new source for each case, so that a write which makes a surface unknown cannot affect the
    // next case.
    const int source = Source();
    c.write(source);
    // The offsets are whole pixels and the scale is 1, so the way of drawing allows parts and the
    // count depends only on what the write left known.
    EXPECT_EQ(Compare([&] { GR_Surface_Draw(source, 10, 12, 1, 1, 0, 0xFFFFFF, 1); }), c.taken);
    GR_Surface_Free(source, true);
  }
}

// A whole copy between surfaces whose drawn tiles are known copies only
// those tiles, and leaves the copy's own earlier drawing cleared.
TEST_F(DrawnTiles, WholeCopyCopiesTheDrawnTilesOfEitherSurface) {
  const int source = Source();
  const int copy = GR_Surface_Create(kSourceW, kSourceH, -1);
  // This sprite lies in tile (0, 2), where the source has nothing. Copying only the source's drawn
  // tiles would leave it standing, so the copy must also clear the tiles drawn in its destination.
  Into(copy, [&] { GR_Texture_Draw(opaque_, 0, 0, 5, 70, 2, 2, 0, 0xFFFFFF, 1); });
  CopyOf(copy, 0, 0, source, 0, 0, kSourceW, kSourceH);
  EXPECT_EQ(Grab(copy), Grab(source));
  // The copy knows what the source knew: it is drawn in parts, the same.
  EXPECT_EQ(Compare([&] { GR_Surface_Draw(copy, 0, 0, 1, 1, 0, 0xFFFFFF, 1); }), 1);
}

// Seeded runs of writes into two surfaces, one copied into the other now
// and then, each drawn after every step: the same pixels both ways.
TEST_F(DrawnTiles, MixedWritesAndCopiesStayDrawnTheSame) {
  // The output of this generator is fixed by the C++ standard and the distributions are not, so
  // picks are made with a plain remainder to give the same run everywhere.
  std::mt19937 random(11);
  auto pick = [&](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
  const int a = GR_Surface_Create(kSourceW, kSourceH, -1), b = GR_Surface_Create(kSourceW, kSourceH, -1);
  std::vector<uint32_t> block(9 * 7, 0x9040C0E0u);
  int taken = 0;
  for (int step = 0; step < 60; ++step) {
    SCOPED_TRACE(step);
    const int s = pick(2) == 0 ? a : b, other = s == a ? b : a;
    switch (pick(6)) {
      case 0: {
        // Drawn from a local copy of each pick, in a set order.
        const int texture = pick(2) == 0 ? opaque_ : translucent_;
        // Declarators are evaluated in order, while function arguments need not be; picks made
        // inside the call could differ between compilers.
        const float x = static_cast<float>(pick(kSourceW)), y = static_cast<float>(pick(kSourceH));
        const float xs = 0.5f + static_cast<float>(pick(3)), ys = 0.5f + static_cast<float>(pick(3));
        const float angle = 0.1f * static_cast<float>(pick(30));
        Into(s, [&] { GR_Texture_Draw(texture, 0, 0, x, y, xs, ys, angle, 0xFFFFFF, 1); });
        break;
      }
      case 1: {
        // Starts between -4 and 123 across and -3 and 92 down, so the 9 x 7 block sometimes hangs
        // over an edge and has to be clipped.
        const int x = pick(kSourceW) - 4, y = pick(kSourceH) - 3;
        Graphics::Surface_SetRect(reinterpret_cast<const uint8_t*>(block.data()), TextureOf(s), x, y, 9, 7);
        break;
      }
      case 2: CopyOf(s, 0, 0, other, 0, 0, kSourceW, kSourceH); break;
      case 3: {
        // The largest start is 99 by 69, so the 24 x 20 part ends at 123 by 89 at most and stays
        // inside both surfaces.
        const int x = pick(100), y = pick(70), sx = pick(100), sy = pick(70);
        CopyOf(s, x, y, other, sx, sy, 24, 20);
        break;
      }
      case 4: Into(s, [] { Graphics::Clear(0, 1, 0, 1); }); break;
      default: {
        const int x = pick(100), y = pick(70);
        // Half of these clears use transparent black, so a clear of a part that leaves nothing
        // visible is tried as well as one in a solid colour.
        const uint32_t colour = pick(2) == 0 ? 0u : 0xFF00FF00u;
        Into(s, [&] {
          GR_D3D_Set_View_Port(x, y, 20, 16);
          Graphics::Clear(colour, 1, 0, 1);
        });
        break;
      }
    }
    // Both ways draw at the same place: the picks are made once.
    const float x = static_cast<float>(pick(40) - 20), y = static_cast<float>(pick(40) - 20);
    taken += Compare([&] { GR_Surface_Draw(s, x, y, 1, 1, 0, 0xFFFFFF, 1); });
  }
  // Most steps leave little drawn: the parts are drawn often.
  EXPECT_GT(taken, 20);
}

// The rectangles of a grid cover each drawn tile once and nothing else.
TEST_F(DrawnTiles, RectanglesCoverExactlyTheDrawnTiles) {
  const int id = GR_Surface_Create(300, 200, -1);  // 10 x 7 tiles, the last ones part-filled
  Texture* t = TextureOf(id);
  // Zero is the answer for a known surface with nothing drawn; an unknown one answers -1, as the
  // end of this test shows.
  ASSERT_EQ(Graphics::DrawnTiles_Rects(t, nullptr, 0), 0);  // a new surface: known, nothing drawn
  std::mt19937 random(7);
  for (int round = 0; round < 40; ++round) {
    Graphics::DrawnTiles_Cleared(t);
    // A map with one entry per texel, filled without the grid's own code, so both must arrive at
    // the same tiles separately.
    std::vector<int> drawn(300 * 200, 0);
    const int marks = 1 + round % 6;
    for (int m = 0; m < marks; ++m) {
      // Marks may start outside the surface, reach past it or have no size, so clipping and empty
      // marks are covered as well.
      const int x0 = static_cast<int>(random() % 320) - 10, y0 = static_cast<int>(random() % 220) - 10;
      const int x1 = x0 + static_cast<int>(random() % 90), y1 = y0 + static_cast<int>(random() % 70);
      // The end is exclusive: a mark from 40 to 64 stays in tile column 1, while one from 40 to 65
      // reaches column 2.
      Graphics::DrawnTiles_Mark(t, x0, y0, x1, y1);
      // Every texel of a tile the mark reaches may be drawn.
      for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 300; ++x)
          if (x1 > x0 && y1 > y0 && x / 32 >= std::max(x0, 0) / 32 && x / 32 <= (std::min(x1, 300) - 1) / 32 &&
              y / 32 >= std::max(y0, 0) / 32 && y / 32 <= (std::min(y1, 200) - 1) / 32 && x0 < 300 && y0 < 200 &&
              x1 > 0 && y1 > 0)
            drawn[static_cast<size_t>(y) * 300 + x] = 1;
    }
    Graphics::TexelRect rects[64];
    const int n = Graphics::DrawnTiles_Rects(t, rects, 64);
    ASSERT_GE(n, 0);
    std::vector<int> covered(300 * 200, 0);
    for (int i = 0; i < n; ++i)
      for (int y = rects[i].y0; y < rects[i].y1; ++y)
        for (int x = rects[i].x0; x < rects[i].x1; ++x) ++covered[static_cast<size_t>(y) * 300 + x];
    // Coverage is counted, not just set, so a texel in two rectangles gives 2 and fails. Drawn
    // twice, a translucent texel would be blended twice.
    ASSERT_EQ(covered, drawn) << "round " << round;
  }
  Graphics::DrawnTiles_Forget(t);
  EXPECT_EQ(Graphics::DrawnTiles_Rects(t, nullptr, 0), -1);
  GR_Surface_Free(id, true);
}

}  // namespace
