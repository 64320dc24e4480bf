// debug_overlay.cpp -- timing blocks and frame statistics, and drawing the
// debug overlay (bars, banner, menu, text) into the vertex batch.
#include "engine/gfx/debug_overlay.h"

#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "engine/core/timing.h"
#include "engine/datafile/game_header.h"
#include "engine/datafile/game_options.h"
#include "engine/gfx/batch.h"
#include "engine/gfx/device.h"
#include "engine/gfx/device_state.h"
#include "engine/gfx/general_font_table.h"
#include "engine/gfx/matrix.h"
#include "engine/gfx/render_states.h"
#include "engine/gfx/texture.h"
#include "engine/gfx/texture_table.h"
#include "engine/gfx/transform.h"
#include "engine/input/keyboard_mouse.h"

// Times named blocks within a frame, works out frame rates, and draws bars, banner, menu and text
// over the picture. BeginFrame opens "Total" as block 0, Push and Pop nest further blocks inside
// it, and EndFrame closes it, computes the rates, reads the pointer and draws if a display flag is
// set. The blocks and their stack are static and hold one frame at a time, in microseconds.
// EndFrame draws through the shared vertex batch between BeginDebugDraw and EndDebugDraw, which
// set up the overlay's matrices and states and then put the previous ones back.
DebugOverlayHooks g_DebugOverlayHooks;
float g_curRoomFPS = 0;
int64_t g_totalRenderTime = 0;
int g_PerfDebugCount = 0;

int GraphicsPerf::ms_DisplayFlags = 0;
int GraphicsPerf::ms_frameCount = 0;
int64_t GraphicsPerf::ms_Time = 0;
int64_t GraphicsPerf::ms_TimingOverflow = 0;
// Microseconds shown across the full width: four frames of 1/60 second, one for each quarter
// marked in DrawBars.
float GraphicsPerf::ms_Resolution = 66666.664f;
// Minimum and maximum start at opposite extremes, so the first counted frame replaces both.
int GraphicsPerf::ms_minFPS = 2147483647;
int GraphicsPerf::ms_maxFPS = -2147483647 - 1;
int GraphicsPerf::ms_avgFPS = 30;
int GraphicsPerf::ms_heightFont = 15;

namespace {

TimingBlock s_blocks[kPerfMaxBlocks];
// A null entry stands for an open block that is not timed.
TimingBlock* s_stack[kPerfStackDepth];
int s_sp = 0;          // open blocks
int s_used = 0;        // blocks used this frame
bool s_begun = false;  // a frame has begun
int s_frameSerial = 0;  // raised by every frame begun, to tell the frames apart
int s_batchesAtStart = 0;
int s_debugFont = -1;  // texture-table index, -1 none
int s_debugFontGeneration = -1;  // the texture table's generation that row belongs to
float s_posX = 0, s_posY = 0;

// The debug font's glyphs: GeneralFontTable's rectangles on the 256 x 128
// sheet.
struct Glyph {
  uint8_t u, v, w, h;
};
constexpr int kFirstGlyph = kGeneralFontFirst, kLastGlyph = kGeneralFontLast;
// Four bytes a glyph. The code must lie from kFirstGlyph to kLastGlyph, which Print and strwidth
// see to.
Glyph GlyphOf(int code) {
  const unsigned char* g = GeneralFontTable + 4 * (code - kFirstGlyph);
  return {g[0], g[1], g[2], g[3]};
}

// The banner sequence (7 steps) and the menu sequence (8 steps).
constexpr PerfSequenceStep kBannerSequence[7] = {{0, 0, 1}, {9, 0, 1}, {9, 9, 1}, {0, 9, 1},
                                                 {0, 0, 1}, {5, 5, 1}, {9, 9, 1}};
constexpr PerfSequenceStep kMenuSequence[8] = {{0, 0, 1}, {9, 0, 1}, {0, 0, 1}, {9, 0, 1},
                                               {0, 9, 1}, {9, 9, 1}, {0, 9, 1}, {9, 9, 1}};

Texture* White() { return g_SolidWhiteTexturePtr != nullptr ? g_SolidWhiteTexturePtr->texture : nullptr; }

void Put(Vertex24& v, float x, float y, float z, uint32_t c, float u, float w) {
  v = {x, y, z, c, u, w};
}

// Two triangles (0,1,2) (2,3,0) of a rectangle.
void Quad(Vertex24* v, float x1, float y1, float x2, float y2, float z, uint32_t c, float u1 = 0, float v1 = 0,
          float u2 = 0, float v2 = 0) {
  Put(v[0], x1, y1, z, c, u1, v1);
  Put(v[1], x2, y1, z, c, u2, v1);
  Put(v[2], x2, y2, z, c, u2, v2);
  Put(v[3], x2, y2, z, c, u2, v2);
  Put(v[4], x1, y2, z, c, u1, v2);
  Put(v[5], x1, y1, z, c, u1, v1);
}

int VPrint(float x, float y, uint32_t colour, const char* format, va_list args) {
  char text[1024];
  // Longer text is cut at 1023 characters. The argument list is used up here, so a caller that
  // needs it twice has to start it again, as cprintf does.
  vsnprintf(text, sizeof text, format, args);
  return GraphicsPerf::Print(x, y, 1, 1, colour, text, static_cast<int>(strlen(text)));
}

int TextWidth(const char* format, va_list args) {
  char text[1024];
  vsnprintf(text, sizeof text, format, args);
  return GraphicsPerf::strwidth(text, static_cast<int>(strlen(text)));
}

// A microsecond is width / ms_Resolution pixels: at 1280 wide, a block of 5000 covers 96. Blocks
// lie in the order they were pushed and depth testing is off, so an inner block paints over the
// one around it.
void DrawBars() {
  int width = g_DeviceWidth;
  float scale = static_cast<float>(width) / GraphicsPerf::ms_Resolution;
  int bars = 1 + s_used;
  auto* v = static_cast<Vertex24*>(Graphics::AllocVerts(PT_TRIANGLELIST, White(), 24, bars * 6));
  if (v == nullptr) return;
  Quad(v, 0, 10, static_cast<float>(g_totalRenderTime) * scale, 20, 0.5f, 0xFFFFFFFFu);
  for (int i = 0; i < s_used; ++i) {
    const TimingBlock& b = s_blocks[i];
    Quad(v + 6 * (i + 1), static_cast<float>(b.start - GraphicsPerf::ms_Time) * scale, 10,
         static_cast<float>(b.end - GraphicsPerf::ms_Time) * scale, 20, 0.5f, b.colour);
  }
  auto* t = static_cast<Vertex24*>(Graphics::AllocVerts(PT_LINELIST, White(), 24, 10));
  if (t == nullptr) return;
  int q = width / 4;
  for (int i = 0; i < 5; ++i) {
    float x = static_cast<float>(i * q);
    Put(t[2 * i], x, 8, 0.4f, 0xFFFFFFFFu, 0, 0);
    Put(t[2 * i + 1], x, 20, 0.4f, 0xFFFFFFFFu, 0, 0);
  }
}

void DrawBanner() {
  int width = g_DeviceWidth;
  auto* v = static_cast<Vertex24*>(Graphics::AllocVerts(PT_TRIANGLESTRIP, White(), 24, 4));
  if (v != nullptr) {
    Put(v[0], 0, 0, 0.6f, 0xC0000000u, 0, 0);
    Put(v[1], static_cast<float>(width), 0, 0.6f, 0xC0000000u, 0, 0);
    Put(v[2], 0, 100, 0.6f, 0xC0000000u, 0, 0);
    Put(v[3], static_cast<float>(width), 100, 0.6f, 0xC0000000u, 0, 0);
  }
  GraphicsPerf::cprintf(40, width, 0xFFFFFFFFu, "Kopa Games Runner v%d.%d(%d)[%s]%c", 1, 0, 9999, "r45043", ' ');
  if (g_pGameProjectName != nullptr) {
    GraphicsPerf::cprintf(54, width, 0xFFFFFFFFu, "Game : %s v%d.%d", g_pGameProjectName, g_GameVersionMajor,
                          g_GameVersionMinor);
  }
  // HandleInput tests fixed boxes around this text and the two menu lines, so moving a text means
  // moving its box.
  GraphicsPerf::printf(static_cast<float>(width - 80), 80, 0xFFFFFFFFu, "CLOSE");
  if (GraphicsPerf::ms_DisplayFlags & kPerfShowMenu) {
    bool fps = (GraphicsPerf::ms_DisplayFlags & kPerfShowTimings) != 0;
    bool audio = (GraphicsPerf::ms_DisplayFlags & kPerfAudioDebug) != 0;
    GraphicsPerf::printf(10, 10, 0xFFFFFFFFu, "FPS : %s", fps ? "ON" : "OFF");
    GraphicsPerf::printf(10, 30, 0xFFFFFFFFu, "AUDIO : %s", audio ? "ON" : "OFF");
  }
}

// There is one set of saved values, so BeginDebugDraw cannot be nested.
qxMatrix s_savedView, s_savedProjection;
uint32_t s_savedZ, s_savedCull, s_savedLighting, s_savedFog;

}  // namespace

void GraphicsPerf::Init() {
  ms_Resolution = 66666.664f;
  s_sp = 0;
  // A device started anew has an empty texture table: the font of the
  // previous device is gone and is loaded again.
  if (s_debugFont >= 0 && (s_debugFontGeneration != GR_Texture_Generation() || !GR_Texture_Exists(s_debugFont)))
    s_debugFont = -1;
  if (s_debugFont < 0 && g_DebugOverlayHooks.loadDebugFont != nullptr) {
    s_debugFont = g_DebugOverlayHooks.loadDebugFont();
    s_debugFontGeneration = GR_Texture_Generation();
  }
  s_begun = false;
  ms_heightFont = GlyphOf('@').h + 2;
}

// s_begun must be set before Push, which would otherwise call back here without end. s_used must
// be cleared before it, so that "Total" becomes block 0, the one EndFrame reads.
void GraphicsPerf::BeginFrame() {
  s_sp = 0;
  s_begun = true;
  // Masked to stay at 0 or above, as PushShown returns -1 for a block it did not open.
  s_frameSerial = (s_frameSerial + 1) & 0x7FFFFFFF;
  ms_Time = Timing_Time();
  s_used = 0;
  g_numTextureSwaps = 0;
  s_batchesAtStart = Graphics::BatchCount();
  Push(0xFF000080u, "Total");
}

void GraphicsPerf::Push(uint32_t colour, const char* name) {
  if (!s_begun) BeginFrame();
  // Nesting deeper than the stack keeps the outer blocks; the extra ones are
  // not timed.
  if (s_used >= kPerfMaxBlocks || s_sp >= kPerfStackDepth) {
    // s_sp counts untimed blocks too, so that their Pop calls pair up. The null keeps such a Pop
    // from writing an end time into a block pushed earlier.
    if (s_sp < kPerfStackDepth) s_stack[s_sp] = nullptr;
    ++s_sp;
    return;
  }
  TimingBlock& b = s_blocks[s_used++];
  b.start = Timing_Time();
  b.end = b.start;
  b.colour = colour;
  b.name = name;
  s_stack[s_sp++] = &b;
}

// The result is a ticket for PopShown. A block skipped while timings were off gives -1, so its
// PopShown does nothing even if they were switched on in between.
int GraphicsPerf::PushShown(uint32_t colour, const char* name) {
  if (!s_begun || !(ms_DisplayFlags & kPerfShowTimings)) return -1;
  Push(colour, name);
  return s_frameSerial;
}

void GraphicsPerf::PopShown(int frame) {
  // A ticket from an earlier frame is ignored, since popping would close a block of the current
  // one.
  if (frame >= 0 && frame == s_frameSerial && s_begun) Pop();
}

void GraphicsPerf::Pop() {
  if (s_sp <= 0) return;
  --s_sp;
  if (s_sp < kPerfStackDepth && s_stack[s_sp] != nullptr) {
    s_stack[s_sp]->end = Timing_Time();
    s_stack[s_sp] = nullptr;
  }
}

void GraphicsPerf::EndFrame() {
  // Without a begun frame an empty one is started, so block 0 belongs to this frame.
  if (!s_begun) BeginFrame();
  // Closes a single block, which has to be "Total": other blocks need their Pop before this, or
  // the innermost is closed instead and "Total" keeps its length of 0.
  Pop();
  s_sp = 0;
  const TimingBlock& total = s_blocks[0];
  // ms_TimingOverflow counts here but not in g_curRoomFPS: with 4000 drawn and 6000 overflow, fps
  // is 100 and g_curRoomFPS 250.
  int64_t frame = total.end + ms_TimingOverflow - total.start;
  float fps = frame > 0 ? 1000000.0f / static_cast<float>(frame) : 0.0f;
  // Leaves out the first 101 frames. The newest frame has half the weight in the average: 30
  // followed by 60 makes 45.
  if (ms_frameCount > 100) {
    int f = static_cast<int>(fps);
    if (f < ms_minFPS) ms_minFPS = f;
    if (f > ms_maxFPS) ms_maxFPS = f;
    ms_avgFPS = (f + ms_avgFPS) / 2;
  }
  ++ms_frameCount;
  // Runs before the flags are tested, so a click takes effect in the same frame.
  HandleInput();
  int64_t drawn = total.end - total.start;
  g_curRoomFPS = drawn > 0 ? 1000000.0f / static_cast<float>(drawn) : 0.0f;
  if (ms_DisplayFlags != 0 && g_GraphicsInitialised) {
    BeginDebugDraw();
    if (ms_DisplayFlags & kPerfShowTimings) {
      bool paused = g_DebugOverlayHooks.gamePaused != nullptr && g_DebugOverlayHooks.gamePaused();
      if (!paused) DrawBars();
      oprintf(0, 0, 0xFF000000u, 0xFFFFFFFFu, "%dfps\t\t(%d)(%d)", static_cast<int>(fps), g_numTextureSwaps,
              Graphics::BatchCount() - s_batchesAtStart);
    }
    if (ms_DisplayFlags & kPerfShowBanner) DrawBanner();
    if ((ms_DisplayFlags & kPerfAudioDebug) && g_DebugOverlayHooks.audioDebugDraw) g_DebugOverlayHooks.audioDebugDraw();
    if ((ms_DisplayFlags & kPerfAudioSyncDebug) && g_DebugOverlayHooks.audioSyncDebugDraw)
      g_DebugOverlayHooks.audioSyncDebugDraw();
    EndDebugDraw();
  }
  s_begun = false;
}

// Flushes first, so that vertices already waiting are drawn under the states they were meant for.
void GraphicsPerf::BeginDebugDraw() {
  Graphics::Flush();
  g_States.SaveStates();
  s_savedZ = g_States.GetRenderState(RS_ZENABLE);
  s_savedCull = g_States.GetRenderState(RS_CULLMODE);
  s_savedLighting = g_States.GetRenderState(RS_LIGHTING);
  s_savedFog = g_States.GetRenderState(RS_FOGENABLE);
  Graphics::GetMatrix(MATRIX_VIEW, &s_savedView.m[0][0]);
  Graphics::GetMatrix(MATRIX_PROJECTION, &s_savedProjection.m[0][0]);
  float w = static_cast<float>(g_DeviceWidth > 0 ? g_DeviceWidth : 1);
  float h = static_cast<float>(g_DeviceHeight > 0 ? g_DeviceHeight : 1);
  qxMatrix view, projection;
  view.SetIdentity();
  // Together with the negative height below, this puts pixel (0, 0) at the top left of clip space
  // and (w, h) at the bottom right, but for a tiny offset. 16000 sets small z values midway
  // between near and far.
  view.m[3][0] = -(w / 2) - 1 / w;
  view.m[3][1] = 1 / h - h / 2;
  view.m[3][2] = 16000;
  qxMatrix::OrthoLH(&projection, w, -h, 1, 32000);
  Graphics::SetMatrix(MATRIX_VIEW, view.Data());
  Graphics::SetMatrix(MATRIX_PROJECTION, projection.Data());
  g_States.SetRenderState(RS_CULLMODE, 1);
  g_States.SetRenderState(RS_ZENABLE, 0);
  g_States.SetRenderState(RS_LIGHTING, 0);
  g_States.SetRenderState(RS_FOGENABLE, 0);
  g_States.SetRenderState(RS_ALPHABLENDENABLE, 1);
}

// Flushes while the overlay's states still hold, then undoes BeginDebugDraw. RestoreStates pairs
// with its SaveStates.
void GraphicsPerf::EndDebugDraw() {
  Graphics::Flush();
  g_States.SetRenderState(RS_CULLMODE, s_savedCull);
  g_States.SetRenderState(RS_ZENABLE, s_savedZ);
  g_States.SetRenderState(RS_LIGHTING, s_savedLighting);
  g_States.SetRenderState(RS_FOGENABLE, s_savedFog);
  Graphics::SetMatrix(MATRIX_VIEW, s_savedView.Data());
  Graphics::SetMatrix(MATRIX_PROJECTION, s_savedProjection.Data());
  g_States.RestoreStates();
}

int GraphicsPerf::printf(float x, float y, uint32_t colour, const char* format, ...) {
  va_list args;
  va_start(args, format);
  int w = VPrint(x, y, colour, format, args);
  va_end(args);
  return w;
}

int GraphicsPerf::cprintf(float y, int width, uint32_t colour, const char* format, ...) {
  va_list args;
  va_start(args, format);
  // Measures first, then centres: text 200 pixels wide in a width of 1280 starts at (1281 - 200) /
  // 2 = 540.
  int textWidth = TextWidth(format, args);
  va_end(args);
  va_start(args, format);
  int w = VPrint(static_cast<float>((width + 1 - textWidth) / 2), y, colour, format, args);
  va_end(args);
  return w;
}

// The four outline copies, one pixel off along each diagonal, go first so that the text covers
// their middle.
int GraphicsPerf::oprintf(float x, float y, uint32_t outline, uint32_t colour, const char* format, ...) {
  char text[1024];
  va_list args;
  va_start(args, format);
  vsnprintf(text, sizeof text, format, args);
  va_end(args);
  int n = static_cast<int>(strlen(text));
  Print(x - 1, y - 1, 1, 1, outline, text, n);
  Print(x + 1, y - 1, 1, 1, outline, text, n);
  Print(x - 1, y + 1, 1, 1, outline, text, n);
  Print(x + 1, y + 1, 1, 1, outline, text, n);
  return Print(x, y, 1, 1, colour, text, n);
}

// Reserves six vertices for each character, packs the drawn glyphs at the front and hands back the
// rest. Codes above the last glyph count as a space. Without a font or vertices nothing is drawn,
// yet the width is still returned.
int GraphicsPerf::Print(float x, float y, float xscale, float yscale, uint32_t colour, const char* text, int maxChars) {
  if (text == nullptr) return 0;
  int n = static_cast<int>(strlen(text));
  if (maxChars < n) n = maxChars;
  if (n <= 0) return 0;
  Texture* font = s_debugFont >= 0 ? GR_Texture_Get_Surface(s_debugFont) : nullptr;
  Vertex24* v = font != nullptr ? static_cast<Vertex24*>(Graphics::AllocVerts(PT_TRIANGLELIST, font, 24, n * 6)) : nullptr;
  int used = 0;
  float start = x;
  for (int i = 0; i < n; ++i) {
    int c = static_cast<unsigned char>(text[i]);
    if (c == '\t') {
      // Tab stops lie every 64 pixels from x = 0, not from the start of the text: both 64 and 70
      // go to 128.
      x = static_cast<float>((static_cast<int>(x) / 64 + 1) * 64);
      continue;
    }
    if (c < kFirstGlyph) continue;
    Glyph g = GlyphOf(c > kLastGlyph ? ' ' : c);
    if (c != ' ' && c <= kLastGlyph && v != nullptr) {
      // Rounded to the nearest pixel on both sides of 0: an outline copy at
      // x - 1 = -1 stays one pixel left of the text.
      float gx = std::floor(x + 0.5f), gy = std::floor(y + 0.5f);
      Quad(v + 6 * used, gx, gy, gx + g.w * xscale, gy + g.h * yscale, 0.7f, colour, g.u / 256.0f, g.v / 128.0f,
           (g.u + g.w) / 256.0f, (g.v + g.h) / 128.0f);
      ++used;
    }
    x += g.w * xscale;
  }
  if (v != nullptr && used < n) Graphics::FreeVerts((n - used) * 6);
  return static_cast<int>(x - start);
}

void GraphicsPerf::RenderRectangle(float x, float y, float w, float h, uint32_t colour) {
  auto* v = static_cast<Vertex24*>(Graphics::AllocVerts(PT_TRIANGLELIST, White(), 24, 6));
  if (v != nullptr) Quad(v, x, y, x + w, y + h, 0, colour);
}

// Applies no tab stops, so it agrees with Print only for text without tabs at scale 1.
int GraphicsPerf::strwidth(const char* text, int n) {
  int w = 0;
  for (int i = 0; text != nullptr && i < n && text[i] != '\0'; ++i) {
    int c = static_cast<unsigned char>(text[i]);
    if (c >= kFirstGlyph) w += GlyphOf(c > kLastGlyph ? ' ' : c).w;
  }
  return w;
}

// The position is tracked on each call, but flags change only when the left button is released.
// Clicks feed the banner sequence while the banner is hidden, and the menu sequence while it is
// shown without the menu.
void GraphicsPerf::HandleInput() {
  int spaceW = g_DeviceWidth, spaceH = g_DeviceHeight;
  if (g_DebugOverlayHooks.pointerSpace) g_DebugOverlayHooks.pointerSpace(&spaceW, &spaceH);
  if (g_DeviceWidth > 0 && g_DeviceHeight > 0) {
    s_posX = static_cast<float>(g_MousePosX[0]) * spaceW / g_DeviceWidth;
    s_posY = static_cast<float>(g_MousePosY[0]) * spaceH / g_DeviceHeight;
  }
  if (!_IO_ButtonReleased[0]) return;  // device 0, left button
  int width = g_DeviceWidth;
  if (ms_DisplayFlags & kPerfShowBanner) {
    float fromRight = width - s_posX;
    if (fromRight > 16 && fromRight < 80 && s_posY >= 81 && s_posY <= 95) {
      // Returns at once, so the closing click is no step of a sequence. The timing and audio flags
      // stay as they are.
      ms_DisplayFlags &= ~(kPerfShowBanner | kPerfShowMenu);
      return;
    }
    if ((ms_DisplayFlags & kPerfShowMenu) && s_posX >= 11 && s_posX <= 73) {
      if (s_posY >= 11 && s_posY <= 25) ms_DisplayFlags ^= kPerfShowTimings;
      if (s_posY >= 31 && s_posY <= 45) ms_DisplayFlags ^= kPerfAudioDebug;
    }
    if (!(ms_DisplayFlags & kPerfShowMenu) &&
        Perf_CheckSequence(kMenuSequence, 8, s_posX, s_posY, spaceW, spaceH))
      ms_DisplayFlags |= kPerfShowMenu;
  } else if (Perf_CheckSequence(kBannerSequence, 7, s_posX, s_posY, spaceW, spaceH)) {
    ms_DisplayFlags |= kPerfShowBanner;
  }
}

int GraphicsPerf::BlockCount() { return s_used; }
// index is not checked and must be below BlockCount. The reference points to storage that the next
// frame reuses.
const TimingBlock& GraphicsPerf::Block(int index) { return s_blocks[index]; }
int GraphicsPerf::OpenBlocks() { return s_sp; }

// Splits the region into 10 x 10 cells and compares the click with the next expected step. For
// column 5, row 5 and tolerance 1 in a region of 1280 x 720, x from 512 up to 896 and y from 288
// up to 504 pass.
bool Perf_CheckSequence(const PerfSequenceStep* steps, int count, float x, float y, int regionW, int regionH) {
  if (regionW <= 0 || regionH <= 0 || count <= 0) return false;
  int column = static_cast<int>(x / regionW * 10), row = static_cast<int>(y / regionH * 10);
  // Negative positions need their own test, because the cast turns a small negative x into column
  // 0. A click outside leaves the progress as it was.
  if (x < 0 || y < 0 || column > 9 || row > 9) return false;
  // Both sequences share this counter, and 7 steps done in the longer one would lie past the end
  // of the shorter.
  if (g_PerfDebugCount >= count) g_PerfDebugCount = 0;
  const PerfSequenceStep& s = steps[g_PerfDebugCount];
  int dc = column - s.column, dr = row - s.row;
  if (dc < 0) dc = -dc;
  if (dr < 0) dr = -dr;
  if (dc > s.tolerance || dr > s.tolerance) {
    // A wrong click starts the sequence over and is not itself tried as the first step.
    g_PerfDebugCount = 0;
    return false;
  }
  if (++g_PerfDebugCount < count) return false;
  g_PerfDebugCount = 0;
  return true;
}
