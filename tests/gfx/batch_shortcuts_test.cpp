// batch_shortcuts_test.cpp -- the faster ways the batch draws (blending off
// for opaque batches, no texel fetch for a white texture, full batches handed
// to the driver at once): the same pixels as the plain way, taken only where
// they cannot change a pixel, and the same batches and draw calls.
#include <cmath>
#include <cstring>
#include <functional>
#include <optional>
#include <tuple>
#include <vector>

#include "engine/gfx/hand_over_choice.h"
#include "engine/gfx/surface.h"
#include "gfx_fixture.h"
#include "tests/support/gl_flush_counter.h"
#include "tests/support/gl_sync_stub.h"

using gfxtest::g_drawCalls;
using gfxtest::GfxTest;

namespace {

class BatchShortcuts : public GfxTest {
 protected:
  void SetUp() override {
    GfxTest::SetUp();
    flushes_.emplace();
    syncs_.emplace();
  }
  void TearDown() override {
    Graphics::g_BatchShortcuts = {};
    syncs_.reset();
    flushes_.reset();
    GfxTest::TearDown();
  }
  std::optional<gltest::FlushCounter> flushes_;
  std::optional<gltest::SyncStub> syncs_;  // the driver has drawn all it was handed unless a test says otherwise

  // The whole target after drawing, on a background that is neither black
  // nor white, so blending with it would show.
  std::vector<uint8_t> Drawn(const std::function<void()>& draw) {
    ClearTo(0x305070);
    draw();
    Graphics::Flush();
    std::vector<uint8_t> px(static_cast<size_t>(kSize) * kSize * 4);
    EXPECT_TRUE(Graphics_GrabScreenRect(0, 0, kSize, kSize, px.data()));
    return px;
  }

  struct Taken {
    int opaque, untextured;
  };
  // Draws once the plain way and once with the shortcuts; both must give the
  // same pixels. Answers the batches that took each shortcut.
  Taken Compare(const std::function<void()>& draw) {
    Graphics::g_BatchShortcuts = {false, false, false};
    const int opaque0 = Graphics::BatchesDrawnOpaque(), untextured0 = Graphics::BatchesDrawnWithoutTexture();
    std::vector<uint8_t> plain = Drawn(draw);
    EXPECT_EQ(Graphics::BatchesDrawnOpaque(), opaque0);
    EXPECT_EQ(Graphics::BatchesDrawnWithoutTexture(), untextured0);
    Graphics::g_BatchShortcuts = {};
    std::vector<uint8_t> fast = Drawn(draw);
    int differing = 0, first = -1;
    for (size_t i = 0; i < plain.size() && i < fast.size(); i += 4) {
      if (std::memcmp(&plain[i], &fast[i], 4) == 0) continue;
      if (differing++ == 0) first = static_cast<int>(i / 4);
    }
    EXPECT_EQ(differing, 0) << "first at (" << first % kSize << ", " << first / kSize << ")";
    return {Graphics::BatchesDrawnOpaque() - opaque0, Graphics::BatchesDrawnWithoutTexture() - untextured0};
  }

  // 400 thin triangles about the centre: a batch large enough for the shortcuts.
  static constexpr int kFan = 400;
  static float FanX(int i, int k) { return 32 + (k == 0 ? 0 : 30 * std::cos(0.05f * static_cast<float>(i + k))); }
  static float FanY(int i, int k) { return 32 + (k == 0 ? 0 : 30 * std::sin(0.05f * static_cast<float>(i + k))); }
  static void Fan16(uint32_t colour) {
    auto* v = static_cast<Vertex16*>(Graphics::AllocVerts(PT_TRIANGLELIST, nullptr, 16, 3 * kFan));
    for (int i = 0; i < 3 * kFan; ++i) v[i] = {FanX(i / 3, i % 3), FanY(i / 3, i % 3), 0, colour};
  }
  static void Fan24(Texture* texture, uint32_t colour) {
    auto* v = static_cast<Vertex24*>(Graphics::AllocVerts(PT_TRIANGLELIST, texture, 24, 3 * kFan));
    for (int i = 0; i < 3 * kFan; ++i)
      v[i] = {FanX(i / 3, i % 3), FanY(i / 3, i % 3), 0, colour, static_cast<float>(i % 3) / 2, 0.5f};
  }
  static void Fan36(uint32_t colour) {
    auto* v = static_cast<Vertex36*>(Graphics::AllocVerts(PT_TRIANGLELIST, nullptr, 36, 3 * kFan));
    for (int i = 0; i < 3 * kFan; ++i)
      v[i] = {FanX(i / 3, i % 3), FanY(i / 3, i % 3), 0, 0, 0, -1, colour, 0, 0};
  }

  static int Fill(int w, int h, uint32_t colour) {
    std::vector<uint32_t> px(static_cast<size_t>(w) * h, colour);
    return GR_Texture_Create_And_Fill(w, h, px.data(), static_cast<uint32_t>(px.size() * 4));
  }
  // Rings of turned, scaled, tinted sprites of the texture, overlapping: 200
  // sprites, a batch large enough for the shortcuts.
  static constexpr int kRingSprites = 200;
  static void Sprites(int texture, float alpha, int n = kRingSprites) {
    for (int i = 0; i < n; ++i) {
      const float a = 0.5f * static_cast<float>(i);
      const uint32_t tint = 0xFFFF00u | static_cast<uint32_t>(255 * (i % 7) / 7);
      GR_Texture_Draw(texture, 4, 4, 32 + 18 * std::cos(a), 32 + 18 * std::sin(a), 2.5f, 1.5f, a, tint, alpha);
    }
  }
};

// Every case draws the same pixels both ways; the shortcuts are taken exactly
// where every fragment is known opaque (blending) or every texel white.
TEST_F(BatchShortcuts, SamePixelsAndTakenOnlyWhereNothingCanChange) {
  const int white = Fill(8, 8, 0xFFFFFFFF);
  const int opaque = Fill(8, 8, 0xFF2080C0);
  // Opaque but for one texel of alpha 128.
  std::vector<uint32_t> spot(64, 0xFFFFFFFF);
  spot[27] = 0x80FFFFFF;
  const int spotted = GR_Texture_Create_And_Fill(8, 8, spot.data(), 256);
  // White colour channels, alpha 0: not white.
  const int clear = Fill(8, 8, 0x00FFFFFF);
  struct Case {
    const char* what;
    std::function<void()> draw;
    int opaque, untextured;  // batches taking each shortcut
  } cases[] = {
      {"white texture, alpha 1", [&] { Sprites(white, 1.0f); }, 1, 1},
      {"opaque coloured texture, filtered", [&] { Sprites(opaque, 1.0f); }, 1, 0},
      {"white texture, alpha 0.5", [&] { Sprites(white, 0.5f); }, 0, 1},
      {"a batch of a few sprites", [&] { Sprites(white, 1.0f, 12); }, 0, 0},
      {"a translucent texel", [&] { Sprites(spotted, 1.0f); }, 0, 0},
      {"transparent white texels", [&] { Sprites(clear, 1.0f); }, 0, 0},
      {"additive blending",
       [&] {
         GR_D3D_Set_Blend(1);
         Sprites(white, 1.0f);
         GR_D3D_Set_Blend(0);
       },
       0, 1},
      {"blending off already",
       [&] {
         g_States.SetRenderState(RS_ALPHABLENDENABLE, 0);
         Sprites(opaque, 1.0f);
         g_States.SetRenderState(RS_ALPHABLENDENABLE, 1);
       },
       0, 0},
      {"fog",
       [&] {
         GR_D3D_Set_Fog(true, 0x00FF00, 0, 32000);
         Sprites(white, 1.0f);
         GR_D3D_Set_Fog(false, 0, 0, 1);
       },
       1, 1},
      {"alpha test, translucent vertices",
       [&] {
         GR_D3D_Set_Alpha_Test_Enable(true);
         GR_D3D_Set_Alpha_Test_Ref(100);
         Sprites(white, 0.6f);
         GR_D3D_Set_Alpha_Test_Enable(false);
       },
       0, 1},
      {"untextured primitives", [&] { Fan16(0xFF00C0FF); }, 1, 0},
      {"textured primitives without a texture: the blank one", [&] { Fan24(nullptr, 0xFF00C0FF); }, 1, 1},
      {"one translucent vertex among opaque ones",
       [&] {
         Sprites(white, 1.0f);
         auto* v = static_cast<Vertex24*>(Graphics::AllocVerts(PT_TRIANGLELIST, GR_Texture_Get_Surface(white), 24, 3));
         v[0] = {2, 2, 0, 0xFF00C0FF, 0, 0};
         v[1] = {60, 10, 0, 0xFF00C0FF, 1, 0};
         v[2] = {20, 60, 0, 0x7F00C0FF, 0, 1};
       },
       0, 1},
      {"lit and unlit normal format, opaque",
       [&] {
         Fan36(0xFF40C0FF);
         GR_3D_Set_Ambient(0x406080);
         GR_D3D_Set_Lighting(true);
         Fan36(0xFFFFFFFF);
         GR_D3D_Set_Lighting(false);
       },
       2, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Taken t = Compare(c.draw);
    EXPECT_EQ(t.opaque, c.opaque);
    EXPECT_EQ(t.untextured, c.untextured);
  }
}

TEST_F(BatchShortcuts, ATextureDrawnIntoOrUpdatedIsNoLongerKnownOpaqueOrWhite) {
  const int white = Fill(8, 8, 0xFFFFFFFF);
  Texture* t = GR_Texture_Get_Surface(white);
  EXPECT_EQ(Compare([&] { Sprites(white, 1.0f); }).untextured, 1);
  // A region upload writes a translucent texel the drawing must now show.
  t->pixels[9] = 0x40FFFFFF;
  ASSERT_TRUE(Graphics::UpdateRegion(t, 1, 1, 1, 1));
  Taken after = Compare([&] { Sprites(white, 1.0f); });
  EXPECT_EQ(after.opaque, 0);
  EXPECT_EQ(after.untextured, 0);

  // A surface starts cleared to transparent black and is drawn into.
  const int surface = GR_Surface_Create(16, 16, -1);
  ASSERT_GE(surface, 0);
  const int page = GR_Surface_Get_Texture(surface);
  Taken drawn = Compare([&] { Sprites(page, 1.0f); });
  EXPECT_EQ(drawn.opaque, 0);
  EXPECT_EQ(drawn.untextured, 0);
  GR_Surface_Free(surface, true);
}

TEST_F(BatchShortcuts, UserProgramDrawsItsOwnWay) {
  const char* vs =
      "attribute vec3 in_Position; attribute vec4 in_Colour; attribute vec2 in_TextureCoord;\n"
      "uniform mat4 zu_Matrices[5]; varying vec4 v_c;\n"
      "void main() { gl_Position = zu_Matrices[4] * vec4(in_Position, 1.0); v_c = in_Colour; }\n";
  // Half the alpha of the vertex: blending shows the background through.
  const char* fs = "varying vec4 v_c; void main() { gl_FragColor = vec4(v_c.rgb, v_c.a * 0.5); }\n";
  const int program = Shader_Add(vs, fs, nullptr, nullptr, 0, nullptr);
  ASSERT_GE(program, 0);
  const int white = Fill(8, 8, 0xFFFFFFFF);
  Taken t = Compare([&] {
    Shader_SetM(program);
    Sprites(white, 1.0f);
    Graphics::Flush();
    Shader_SetM(-1);
  });
  EXPECT_EQ(t.opaque, 0);
  EXPECT_EQ(t.untextured, 0);
}

// The shortcuts change how a batch is drawn, never where batches split: the
// same batches and draw calls either way; the work goes to the driver every
// 1,000 counted vertices.
TEST_F(BatchShortcuts, SameBatchesAndDrawCallsAndLargeWorkHandedOver) {
  const int white = Fill(8, 8, 0xFFFFFFFF), opaque = Fill(8, 8, 0xFF2080C0);
  auto frame = [&] {
    Graphics::ResetVBuffers();
    for (int i = 0; i < 6000; ++i) GR_Texture_Draw(white, 4, 4, i % 64, i % 61, 1, 1, 0, 0xFFFFFF, 1.0f);
    Sprites(opaque, 1.0f);
    GR_D3D_Set_Blend(1);
    Sprites(opaque, 1.0f);
    GR_D3D_Set_Blend(0);
    Sprites(white, 0.5f);
    Graphics::Flush();
  };
  int batches[2], draws[2], flushes[2];
  for (int on = 0; on < 2; ++on) {
    Graphics::g_BatchShortcuts = on != 0 ? Graphics::BatchShortcuts{} : Graphics::BatchShortcuts{false, false, false};
    const int before = Graphics::BatchCount();
    g_drawCalls = 0;
    flushes_->Reset();
    frame();
    batches[on] = Graphics::BatchCount() - before;
    draws[on] = g_drawCalls;
    flushes[on] = flushes_->Count();
  }
  // 2,730 sprites fill a batch: two full ones, the rest of the white ones,
  // then one batch for each texture or state change. Each holds 1,000 counted
  // vertices or more, so each is handed over.
  EXPECT_EQ(batches[0], 6);
  EXPECT_EQ(batches[1], batches[0]);
  EXPECT_EQ(draws[1], draws[0]);
  EXPECT_EQ(flushes[0], 0);
  EXPECT_EQ(flushes[1], 6);

  // Smaller batches are handed over together, once 1,000 counted vertices
  // were drawn since the last hand-over: 100 sprites are 600. The same
  // where the driver has no fences to tell whether it is still drawing.
  const auto fences = std::make_tuple(g_GL.FenceSync, g_GL.ClientWaitSync, g_GL.DeleteSync);
  for (bool withFences : {true, false}) {
    SCOPED_TRACE(withFences ? "with fences" : "without fences");
    if (!withFences) g_GL.FenceSync = nullptr;
    Graphics::ResetVBuffers();
    flushes_->Reset();
    for (int i = 0; i < 5; ++i) {
      GR_D3D_Set_Blend(i % 2);
      Sprites(opaque, 1.0f, 100);
    }
    Graphics::Flush();
    GR_D3D_Set_Blend(0);
    EXPECT_EQ(flushes_->Count(), 2);
    std::tie(g_GL.FenceSync, g_GL.ClientWaitSync, g_GL.DeleteSync) = fences;
  }
}

TEST_F(BatchShortcuts, LargeWorkWaitsWhileTheDriverDrawsWhatItWasHanded) {
  const int opaque = Fill(8, 8, 0xFF2080C0);
  auto batch = [&](int i) {
    GR_D3D_Set_Blend(i % 2);
    Sprites(opaque, 1.0f, 100);  // 600 counted vertices
  };
  Graphics::ResetVBuffers();
  flushes_->Reset();
  syncs_->SetDrawing(true);
  // The first 1,200 are handed over with a fence; the next 1,800 wait, the
  // driver still drawing.
  for (int i = 0; i < 5; ++i) batch(i);
  Graphics::Flush();
  EXPECT_EQ(flushes_->Count(), 1);
  EXPECT_EQ(syncs_->Made(), 1);
  // Once it has drawn them, the first batch after goes over with them.
  syncs_->SetDrawing(false);
  batch(5);
  Graphics::Flush();
  EXPECT_EQ(flushes_->Count(), 2);
  EXPECT_EQ(syncs_->Made(), 2);
  // Work handed over where the frame asks for it goes at once.
  syncs_->SetDrawing(true);
  batch(6);
  Graphics::SubmitWork();
  EXPECT_EQ(flushes_->Count(), 3);
  // The frame's end lets go of the fence it kept.
  EXPECT_EQ(syncs_->Live(), 1);
  GR_D3D_Set_Blend(0);
  Graphics::ResetVBuffers();
  EXPECT_EQ(syncs_->Live(), 0);
}

// Frames of a size where handing over was timed slower keep their work
// until the frame's end, the room's ground included; where it was faster
// they hand over, in a few large parts or at every batch, whichever was
// timed faster. The choice goes by the larger of
// the last frame's size and the frame's own so far. (Sizes timed from 2,048 counted
// vertices here, to keep the frames small.)
TEST_F(BatchShortcuts, FramesHandOverOnlyAtSizesWhereThatWasFaster) {
  const int opaque = Fill(8, 8, 0xFF2080C0);
  Graphics::HandOverChoice& choice = Graphics::FrameHandOverChoice();
  const Graphics::HandOverChoice kept = choice;
  choice = Graphics::HandOverChoice(2048);
  auto frame = [&](int sprites) {
    flushes_->Reset();
    for (int i = 0; i < sprites / 100; ++i) {
      GR_D3D_Set_Blend(i % 2);
      Sprites(opaque, 1.0f, 100);  // 600 counted vertices, a batch of their own
      if (i == 1) Graphics::SubmitWork();
    }
    Graphics::Flush();
    GR_D3D_Set_Blend(0);
    Graphics::ResetVBuffers();
    const int flushes = flushes_->Count();
    Graphics::FrameDrawn();
    return flushes;
  };
  using Choice = Graphics::HandOverChoice;
  // Time every way for frames of 600 sprites (3,600 counted vertices):
  // faster without hand-overs. Frames of 6,000 sprites were faster in parts.
  auto time = [&](long vertices, double atTheEnd, double everyBatch, double inParts) {
    for (int k = 0; k < Choice::kTries; ++k) {
      choice.Note(vertices, atTheEnd, Choice::kAtTheEnd);
      choice.Note(vertices, everyBatch, Choice::kEveryBatch);
      choice.Note(vertices, inParts, Choice::kInParts);
    }
  };
  // No frame drawn before this case counts as the last one.
  Graphics::ResetVBuffers();
  Graphics::FrameDrawn();
  Graphics::FrameDrawn();
  choice.Reset();
  time(3600, 6.0, 9.0, 9.0);
  time(36000, 6.0, 4.0, 3.0);
  // (The frames' own times join those, three of five kept a way: the
  // medians stay the ones given.)
  frame(600);  // the last frame's size
  EXPECT_EQ(frame(600), 0);
  // A large frame after a smaller one chooses at its first 1,000 counted
  // vertices by the last frame's size: no hand-overs.
  EXPECT_EQ(frame(6000), 0);
  // The last frame was large: the next hands over all through, in about
  // kParts parts (one more for the ground), not at each of its 60 batches.
  const int parts = frame(6000);
  EXPECT_GE(parts, Choice::kParts - 1);
  EXPECT_LE(parts, Choice::kParts + 1);
  // Where handing over at every batch was the fastest, it does so.
  choice.Reset();
  time(3600, 6.0, 9.0, 9.0);
  time(36000, 6.0, 3.0, 4.0);
  EXPECT_GE(frame(6000), 30);
  // After a small frame, the first 1,000 vertices of a frame are of a size
  // never timed: it hands over, as frames did before any was timed.
  frame(100);
  EXPECT_GE(frame(600), 2);
  choice = kept;
  Graphics::FrameDrawn();
}

TEST(TextureContent, WhiteOpaqueOrUnknown) {
  struct Case {
    std::vector<uint32_t> pixels;
    eTextureContent content;
  } cases[] = {
      {{0xFFFFFFFF, 0xFFFFFFFF}, TC_WHITE},
      {{0xFFFFFFFF, 0xFF000000}, TC_OPAQUE},
      {{0xFF102030, 0xFFFFFFFF}, TC_OPAQUE},
      {{0xFFFFFFFF, 0xFEFFFFFF}, TC_UNKNOWN},
      {{0x00FFFFFF, 0xFFFFFFFF}, TC_UNKNOWN},
  };
  for (const Case& c : cases) EXPECT_EQ(Texture_ClassifyPixels(c.pixels.data(), 2, 1), c.content);
  EXPECT_EQ(Texture_ClassifyPixels(nullptr, 2, 1), TC_UNKNOWN);
  EXPECT_EQ(Texture_ClassifyPixels(cases[0].pixels.data(), 0, 1), TC_UNKNOWN);
}

}  // namespace
