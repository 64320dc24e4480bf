// batch.cpp -- the vertex batch: requests, strip joining, flushing, the draw
// call with its attribute set-up and the built-in program choice.
#include "engine/gfx/batch.h"

#include <algorithm>
#include <chrono>
#include <cstring>

#include "engine/core/console.h"
#include "engine/gfx/device.h"
#include "engine/gfx/device_state.h"
#include "engine/gfx/drawn_tiles.h"
#include "engine/gfx/hand_over_choice.h"
#include "engine/gfx/render_states.h"
#include "engine/gfx/shader_manager.h"
#include "engine/gfx/texture.h"
#include "engine/gfx/transform.h"
#include "engine/gfx/vertex_format.h"
#include "engine/platform/gl_functions.h"

int g_DefaultTextureStage = 0;
int SV_Shader[4] = {-1, -1, -1, -1};
int SVN_Shader[4] = {-1, -1, -1, -1};
int SVN_Lit_Shader[16] = {-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1};
int SVS_Shader[4] = {-1, -1, -1, -1};
const int g_NumLightsToSet[9] = {1, 1, 2, 4, 4, 8, 8, 8, 8};
const int g_LightShaderVariation[9] = {0, 0, 1, 2, 2, 3, 3, 3, 3};

namespace {
enum : uint32_t { MASK_POSITION = 1, MASK_COLOUR = 2, MASK_NORMAL = 4, MASK_TEXCOORD = 8 };

alignas(16) uint8_t s_store[kBatchStoreBytes];
int s_kind = -1;
Texture* s_texture = nullptr;
int s_format = 0;
int s_vertexSize = 0;
int s_count = 0;  // vertices as the batch counts them (six a quad)
int s_joinStart = 0;
int s_batchCount = 0;

// Quads are stored as four corners and drawn through indices; the count
// above still holds six vertices a quad, so every limit and split is the
// same as for quads written as six vertices. s_stored is the number of
// vertices really in the store. A batch of quads only reads its indices
// from one fixed pattern; a triangle list that mixes quads and loose
// triangles keeps its own index list, one index per counted vertex.
enum IndexMode { INDEX_NONE, INDEX_QUADS, INDEX_LIST };
int s_stored = 0;
IndexMode s_indexMode = INDEX_NONE;
uint16_t s_indices[kBatchVertexLimit];

constexpr int kQuadPatternQuads = kBatchVertexLimit / 6;
const uint16_t* QuadPattern() {
  static const auto* pattern = [] {
    static uint16_t p[kQuadPatternQuads * 6];
    for (int q = 0; q < kQuadPatternQuads; ++q) {
      const int b = q * 4;
      uint16_t* o = p + q * 6;
      o[0] = static_cast<uint16_t>(b);
      o[1] = static_cast<uint16_t>(b + 1);
      o[2] = o[3] = static_cast<uint16_t>(b + 2);
      o[4] = static_cast<uint16_t>(b + 3);
      o[5] = static_cast<uint16_t>(b);
    }
    return p;
  }();
  return pattern;
}

// Turns the batch's indices into its own list (what the fixed pattern or the
// plain vertex order gave so far) before something else is appended.
void StartIndexList() {
  if (s_indexMode == INDEX_QUADS) {
    std::memcpy(s_indices, QuadPattern(), sizeof(uint16_t) * static_cast<size_t>(s_count));
  } else if (s_indexMode == INDEX_NONE) {
    for (int i = 0; i < s_count; ++i) s_indices[i] = static_cast<uint16_t>(i);
  }
  s_indexMode = INDEX_LIST;
}

// programFormat picks the program (the vertex format by default): a 24-byte
// batch drawn without its texture is drawn by the 16-byte layout's program.
void DrawVertices(int kind, int count, const void* vertices, int format, const uint16_t* indices,
                  int programFormat);

// Counted vertices a batch needs for its shortcuts (about 170 quads).
constexpr int kShortcutMinVertices = 1024;
// Counted vertices drawn before the driver is handed the work (glFlush), so
// that a driver drawing on other threads works on the first part of a frame
// while the rest is being made: a few hand-overs in a frame of sprites.
// Handing over every batch costs such a driver more in hand-overs than it
// gains by starting sooner. Nor is the work handed over while the driver is
// still drawing what it was last handed, where it can tell (a fence): it
// would not start any sooner, and each hand-over costs it a pass of its own.
// Whether a large frame hands over at every batch, in a few large parts or
// only at its end is chosen for its size by how fast frames of that size
// were each way (hand_over_choice.h).
constexpr int kSubmitVertices = 1000;
int s_sinceSubmit = 0;  // counted vertices drawn this frame since the last hand-over
long s_handOverEvery = kSubmitVertices;  // this frame's step between hand-overs
GLsync s_handedFence = nullptr;  // set after the last hand-over, until seen passed

using FrameClock = std::chrono::steady_clock;
Graphics::HandOverChoice s_choice;
long s_frameVertices = 0;      // counted vertices drawn since the last frame was drawn
long s_lastFrameVertices = 0;  // those of the last frame
FrameClock::time_point s_frameStart;  // the frame's first draw
int s_frameWay = -1;  // this frame's way of handing over (HandOverChoice::Way), -1 not yet asked

// Whether this frame hands over as it draws, and how often; chosen the
// first time it asks, for the larger of the last frame's size and its own
// so far.
bool FrameHandsOver() {
  if (s_frameWay < 0) {
    const long expected = std::max(s_lastFrameVertices, s_frameVertices);
    s_frameWay = s_choice.WayFor(expected);
    s_handOverEvery = s_frameWay == Graphics::HandOverChoice::kInParts
                          ? std::max<long>(kSubmitVertices, Graphics::HandOverChoice::PartOf(expected))
                          : kSubmitVertices;
  }
  return s_frameWay != Graphics::HandOverChoice::kAtTheEnd;
}

// valid: the fence is still the driver's to delete.
void ForgetHandedFence(bool valid) {
  if (s_handedFence == nullptr) return;
  if (valid && g_GL.DeleteSync != nullptr) g_GL.DeleteSync(s_handedFence);
  s_handedFence = nullptr;
}

// Whether the driver is still drawing the work of the last hand-over.
bool StillDrawingHandedWork() {
  if (s_handedFence == nullptr || g_GL.ClientWaitSync == nullptr) return false;
  const GLenum state = g_GL.ClientWaitSync(s_handedFence, 0, 0);
  if (state == GL_TIMEOUT_EXPIRED) return true;
  ForgetHandedFence(state != GL_WAIT_FAILED);
  return false;
}

// Hands everything drawn so far to the driver.
void HandOver() {
  g_GL.Flush();
  s_sinceSubmit = 0;
  ForgetHandedFence(true);
  if (g_GL.FenceSync != nullptr && g_GL.ClientWaitSync != nullptr && g_GL.DeleteSync != nullptr)
    s_handedFence = g_GL.FenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0);
}

int s_opaqueBatches = 0;
int s_untexturedBatches = 0;
int s_partBatches = 0;

// A batch drawing a target with a drawn-tile grid is drawn only over its
// drawn parts while it is this small: each part draws the whole batch again.
constexpr int kPartsMaxVertices = 96;
constexpr int kMaxParts = 48;

// Draws the batch once for each part, the scissor box cut to it; false,
// drawing nothing, when the batch is not drawn this way. The driver's
// scissor test and box are put back after.
bool DrawInParts(const uint16_t* indices) {
  if (!Graphics::g_BatchShortcuts.skipClearTexels || s_texture == nullptr || s_texture->drawnTiles == nullptr ||
      s_format != 24 || s_kind != PT_TRIANGLELIST || s_count > kPartsMaxVertices || !g_UsingGL2 ||
      !Shader_BuiltInProgramDraws())
    return false;
  Graphics::TexelRect parts[kMaxParts];
  const int n = Graphics::DrawnTiles_PartsToDraw(s_texture, s_count, s_store, indices, parts, kMaxParts);
  if (n < 0) return false;
  GLint on = 0, box[4] = {0, 0, 0, 0};
  g_GL.GetIntegerv(GL_SCISSOR_TEST, &on);
  g_GL.GetIntegerv(GL_SCISSOR_BOX, box);
  if (on == 0) g_GL.Enable(GL_SCISSOR_TEST);
  for (int i = 0; i < n; ++i) {
    g_GL.Scissor(parts[i].x0, parts[i].y0, parts[i].x1 - parts[i].x0, parts[i].y1 - parts[i].y0);
    DrawVertices(s_kind, s_count, s_store, s_format, indices, s_format);
  }
  g_GL.Scissor(box[0], box[1], box[2], box[3]);
  if (on == 0) g_GL.Disable(GL_SCISSOR_TEST);
  ++s_partBatches;
  return true;
}

// True when every vertex in the store has alpha 255.
bool StoreAllOpaque(int format, int stored) {
  int colourAt;
  if (format == 16 || format == 24) colourAt = 12;
  else if (format == 36) colourAt = 24;
  else return false;
  const uint8_t* a = s_store + colourAt + 3;
  for (int i = 0; i < stored; ++i, a += format)
    if (*a != 255) return false;
  return true;
}

void EmptyBatch() {
  s_kind = -1;
  s_count = 0;
  s_stored = 0;
  s_joinStart = 0;
  s_indexMode = INDEX_NONE;
}

// Attribute arrays enabled by the last StartShaderBlock.
int s_enabled[kMaxFormatElements];
int s_enabledCount = 0;
GLSLShader* s_blockShader = nullptr;
bool s_blockIsUser = false;

int FormatSize(int format) {
  if ((format & kUserFormatBit) == 0) return format;
  const VertexFormat* f = GetVertexFormat(format);
  if (f == nullptr) {
    dbg_csol->Output("Invalid vertex format: 0x%x\n", static_cast<unsigned>(format));
    return 1;
  }
  return f->stride;
}

void FillStripJoin() {
  int b = s_joinStart;
  if (b <= 0) return;
  uint8_t* base = s_store;
  const size_t size = static_cast<size_t>(s_vertexSize);
  std::memcpy(base + size * b, base + size * (b - 1), size);
  if ((b & 1) == 0) {
    std::memcpy(base + size * (b + 1), base + size * (b + 2), size);
  } else {
    std::memcpy(base + size * (b + 1), base + size * (b + 3), size);
    std::memcpy(base + size * (b + 2), base + size * (b + 3), size);
  }
  s_joinStart = 0;
}

GLenum GLMode(int kind) {
  switch (kind) {
    case PT_POINTLIST: return GL_POINTS;
    case PT_LINELIST: return GL_LINES;
    case PT_LINESTRIP: return GL_LINE_STRIP;
    case PT_TRIANGLESTRIP: return GL_TRIANGLE_STRIP;
    case PT_TRIANGLEFAN: return GL_TRIANGLE_FAN;
    default: return GL_TRIANGLES;
  }
}

uint32_t AttributeMask(int format) {
  if ((format & kUserFormatBit) == 0) {
    if (format == 16) return MASK_POSITION | MASK_COLOUR;
    if (format == 24) return MASK_POSITION | MASK_COLOUR | MASK_TEXCOORD;
    return MASK_POSITION | MASK_COLOUR | MASK_NORMAL | MASK_TEXCOORD;
  }
  const VertexFormat* f = GetVertexFormat(format);
  uint32_t mask = 0;
  if (f == nullptr) return 0;
  for (int i = 0; i < f->elementCount; ++i) {
    switch (f->elements[i].usage) {
      case VU_POSITION: mask |= MASK_POSITION; break;
      case VU_COLOUR: mask |= MASK_COLOUR; break;
      case VU_NORMAL: mask |= MASK_NORMAL; break;
      case VU_TEXCOORD: mask |= MASK_TEXCOORD; break;
      default: break;
    }
  }
  return mask;
}

void Enable(int location) {
  if (location < 0 || s_enabledCount >= kMaxFormatElements) return;
  g_GL.EnableVertexAttribArray(static_cast<GLuint>(location));
  s_enabled[s_enabledCount++] = location;
}

// Finds the element of a user format feeding a pre-parsed attribute.
const VertexElement* MatchElement(const VertexFormat* f, int usage, int usageIndex) {
  for (int i = 0; i < f->elementCount; ++i) {
    if (f->elements[i].usage == usage && f->native != nullptr && f->native[i].usageIndex == usageIndex)
      return &f->elements[i];
  }
  return nullptr;
}

void Pointer(int location, const VertexFormat* f, const VertexElement* e, const uint8_t* base) {
  if (location < 0 || e == nullptr) return;
  const NativeAttrib& a = f->native[e - f->elements];
  g_GL.VertexAttribPointer(static_cast<GLuint>(location), a.count, a.glType, a.normalised ? GL_TRUE : GL_FALSE,
                           f->stride, base + e->offset);
}
}  // namespace

namespace Graphics {

namespace {
// The flush rules of a request, and room for n more counted vertices: false
// (with a console line) when n vertices of the format can never fit.
bool MakeRoom(int kind, Texture* texture, int format, int n) {
  if (kind != s_kind || texture != s_texture || format != s_format || kind == PT_LINESTRIP ||
      kind == PT_TRIANGLEFAN || s_count + n > kBatchVertexLimit || g_States.AnyDirty() || g_ShaderDirtyM) {
    Flush();
    s_kind = kind;
    s_texture = texture;
    s_format = format;
    s_vertexSize = FormatSize(format);
  }
  if (s_kind == PT_TRIANGLESTRIP && s_joinStart > 0) FillStripJoin();
  // Room is counted in bytes as well as vertices: a wide user format reaches
  // the end of the store long before the vertex limit.
  int join = (kind == PT_TRIANGLESTRIP && s_count > 0) ? ((s_count & 1) == 0 ? 2 : 3) : 0;
  if (static_cast<long long>(s_count + join + n) * s_vertexSize > kBatchStoreBytes) {
    Flush();
    s_kind = kind;
    s_texture = texture;
    s_format = format;
    s_vertexSize = FormatSize(format);
    join = 0;
    if (static_cast<long long>(n) * s_vertexSize > kBatchStoreBytes || n < 0) {
      dbg_csol->Output("Vertex request of %d vertices of %d bytes exceeds the batch\n", n, s_vertexSize);
      s_kind = -1;
      return false;
    }
  }
  if (join != 0) {
    s_joinStart = s_count;
    s_count += join;
    s_stored = s_count;
  }
  return true;
}
}  // namespace

void* AllocVerts(int kind, Texture* texture, int format, int n) {
  if (!MakeRoom(kind, texture, format, n)) return nullptr;
  if (s_indexMode != INDEX_NONE) {
    if (s_indexMode == INDEX_QUADS) StartIndexList();
    for (int i = 0; i < n; ++i) s_indices[s_count + i] = static_cast<uint16_t>(s_stored + i);
  }
  void* address = s_store + static_cast<size_t>(s_vertexSize) * s_stored;
  s_count += n;
  s_stored += n;
  return address;
}

Vertex24* AllocQuads(Texture* texture, int n) {
  // As with vertices, one request never holds more than a batch can draw.
  if (n < 0 || n > kQuadPatternQuads) {
    dbg_csol->Output("Request of %d quads exceeds the batch\n", n);
    return nullptr;
  }
  if (!MakeRoom(PT_TRIANGLELIST, texture, 24, 6 * n)) return nullptr;
  if (s_indexMode == INDEX_NONE && s_count == 0) s_indexMode = INDEX_QUADS;
  if (s_indexMode != INDEX_QUADS) {
    if (s_indexMode == INDEX_NONE) StartIndexList();
    uint16_t* o = s_indices + s_count;
    for (int q = 0; q < n; ++q, o += 6) {
      const int b = s_stored + 4 * q;
      o[0] = static_cast<uint16_t>(b);
      o[1] = static_cast<uint16_t>(b + 1);
      o[2] = o[3] = static_cast<uint16_t>(b + 2);
      o[4] = static_cast<uint16_t>(b + 3);
      o[5] = static_cast<uint16_t>(b);
    }
  }
  auto* address = reinterpret_cast<Vertex24*>(s_store + 24 * static_cast<size_t>(s_stored));
  s_count += 6 * n;
  s_stored += 4 * n;
  return address;
}

void FreeVerts(int n) {
  s_count -= n;
  if (s_count < 0) s_count = 0;
  if (s_indexMode == INDEX_NONE) {
    s_stored = s_count;
    return;
  }
  // Indices only grow within a batch: the highest one left is among the last
  // request's, at most six back.
  int top = -1;
  for (int i = s_count > 6 ? s_count - 6 : 0; i < s_count; ++i) {
    int k = s_indexMode == INDEX_QUADS ? QuadPattern()[i] : s_indices[i];
    if (k > top) top = k;
  }
  s_stored = top + 1;
}

void Flush() {
  if (!g_GraphicsInitialised) {
    // No device yet: nothing can be drawn or sent; states stay pending.
    ResetVBuffers();
    return;
  }
  if (s_kind >= 0) {
    if (s_kind == PT_TRIANGLESTRIP) FillStripJoin();
    SetTexture(g_DefaultTextureStage, s_texture);
    if (s_count != 0) {
      const uint16_t* indices = nullptr;
      if (s_indexMode != INDEX_NONE) indices = s_indexMode == INDEX_QUADS ? QuadPattern() : s_indices;
      // The built-in programs sample their texture at stage 0. Switching
      // blending or the program costs the driver more than a few sprites'
      // fragments save, so small batches are always drawn the plain way.
      const bool builtIn = g_UsingGL2 && s_count >= kShortcutMinVertices && Shader_BuiltInProgramDraws();
      const eTextureContent texels = builtIn && s_format != 16 ? Texture_ContentAt(0) : TC_WHITE;
      const bool untextured = builtIn && g_BatchShortcuts.whiteWithoutTexture && s_format == 24 && texels == TC_WHITE;
      const bool opaque = builtIn && g_BatchShortcuts.opaqueWithoutBlend && texels != TC_UNKNOWN &&
                          BlendingKeepsOpaqueFragments() && StoreAllOpaque(s_format, s_stored);
      if (opaque) {
        g_GL.Disable(GL_BLEND);
        ++s_opaqueBatches;
      }
      if (untextured) ++s_untexturedBatches;
      if (s_frameVertices == 0) s_frameStart = FrameClock::now();
      if (!DrawInParts(indices)) DrawVertices(s_kind, s_count, s_store, s_format, indices, untextured ? 16 : s_format);
      if (opaque) g_GL.Enable(GL_BLEND);
      s_sinceSubmit += s_count;
      s_frameVertices += s_count;
      if (g_BatchShortcuts.submitLargeWork && s_sinceSubmit >= kSubmitVertices && FrameHandsOver() &&
          s_sinceSubmit >= s_handOverEvery && !StillDrawingHandedWork())
        HandOver();
    }
    EmptyBatch();
    ++s_batchCount;
  }
  g_States.Flush();
  if (g_UsingGL2) Shader_Commit();
}

void SubmitWork() {
  if (!g_GraphicsInitialised || !g_BatchShortcuts.submitLargeWork) return;
  Flush();
  if (FrameHandsOver()) HandOver();
}

void FrameDrawn() {
  if (s_frameVertices > 0 && s_frameWay >= 0) {
    const double ms = std::chrono::duration<double, std::milli>(FrameClock::now() - s_frameStart).count();
    s_choice.Note(s_frameVertices, ms, static_cast<HandOverChoice::Way>(s_frameWay));
  }
  s_lastFrameVertices = s_frameVertices;
  s_frameVertices = 0;
  s_frameWay = -1;
}

HandOverChoice& FrameHandOverChoice() { return s_choice; }

int GetMaxDynamicVertexCount() { return kBatchMaxVertices; }
int GetMaxDynamicVertexSpace() { return kBatchStoreBytes; }

void ResetVBuffers() {
  EmptyBatch();
  s_sinceSubmit = 0;
  // A frame's end or the device's: the fence goes with the frame, and a
  // device already gone took its fences with it.
  ForgetHandedFence(g_GraphicsInitialised);
}

void DrawArrayEx(int kind, int count, void* vertices, int format) {
  if (count == 0) return;
  _DrawArray(kind, count, vertices, format);
}

void DrawArrayFromVB(int kind, int count, int, int format, Texture* texture, VertexBuffer* buffer) {
  if (count <= 0 || buffer == nullptr || buffer->buffer == 0) return;
  Flush();
  SetTexture(g_DefaultTextureStage, texture);
  g_GL.BindBuffer(GL_ARRAY_BUFFER, buffer->buffer);
  _DrawArray(kind, count, nullptr, format);
  g_GL.BindBuffer(GL_ARRAY_BUFFER, 0);
}

int BatchCount() { return s_batchCount; }
int BatchesDrawnOpaque() { return s_opaqueBatches; }
int BatchesDrawnWithoutTexture() { return s_untexturedBatches; }
int BatchesDrawnInParts() { return s_partBatches; }
BatchShortcuts g_BatchShortcuts;
int BatchVertexCount() { return s_count; }
int BatchKind() { return s_kind; }

}  // namespace Graphics

GLSLShader* StartShaderBlock(int format) {
  s_enabledCount = 0;
  s_blockShader = nullptr;
  s_blockIsUser = false;
  uint32_t mask = AttributeMask(format);
  GLSLShader* program = nullptr;
  if (g_ActiveUserShaderM != -1 && (program = Shader_Get(g_ActiveUserShaderM)) != nullptr) {
    s_blockIsUser = true;
  } else {
    int variant = (g_FogState ? 1 : 0) + (g_AlphaTestEnable ? 2 : 0);
    int lights = -1;
    int index = -1;
    const uint32_t all = MASK_POSITION | MASK_COLOUR | MASK_NORMAL | MASK_TEXCOORD;
    if (mask == all) {
      if (g_LightingEnable) {
        int used = g_MaxUsedLights < 0 ? 0 : (g_MaxUsedLights > 8 ? 8 : g_MaxUsedLights);
        index = SVN_Lit_Shader[variant + 4 * g_LightShaderVariation[used]];
        lights = g_NumLightsToSet[used];
      } else {
        index = SVN_Shader[variant];
      }
    } else if (mask == (MASK_POSITION | MASK_COLOUR | MASK_TEXCOORD)) {
      index = SV_Shader[variant];
    } else if (mask == (MASK_POSITION | MASK_COLOUR)) {
      index = SVS_Shader[variant];
    }
    program = Shader_Get(index);
    if (program == nullptr || program->program <= 0) return nullptr;
    g_GL.UseProgram(static_cast<GLuint>(program->program));
    SetTransformUniforms(program);
    if (g_FogState) SetFogUniforms(program);
    if (g_AlphaTestEnable) SetAlphaTestUniforms(program);
    if (lights >= 0) SetLightingUniforms(program, lights);
  }
  s_blockShader = program;
  if ((format & kUserFormatBit) != 0) {
    const VertexFormat* f = GetVertexFormat(format);
    if (f != nullptr) {
      if (program->preParsedCount > 0) {
        for (int i = 0; i < program->preParsedCount; ++i)
          if (MatchElement(f, program->preParsedUsages[i], program->preParsedUsageIndices[i]) != nullptr)
            Enable(program->preParsedLocations[i]);
      } else {
        const int slots[4] = {program->attribs[SA_POSITION], program->attribs[SA_COLOUR], program->attribs[SA_NORMAL],
                              program->attribs[SA_TEXCOORD]};
        for (int i = 0; i < f->elementCount; ++i) {
          int usage = f->elements[i].usage;
          if (usage >= 1 && usage <= 4) Enable(slots[usage - 1]);
        }
      }
    }
  } else {
    if (mask & MASK_POSITION) Enable(program->attribs[SA_POSITION]);
    if (mask & MASK_NORMAL) Enable(program->attribs[SA_NORMAL]);
    if (mask & MASK_COLOUR) Enable(program->attribs[SA_COLOUR]);
    if (mask & MASK_TEXCOORD) Enable(program->attribs[SA_TEXCOORD]);
  }
  return program;
}

void EndShaderBlock() {
  for (int i = 0; i < s_enabledCount; ++i) g_GL.DisableVertexAttribArray(static_cast<GLuint>(s_enabled[i]));
  s_enabledCount = 0;
}

void _DrawArray(int kind, int count, const void* vertices, int format) {
  DrawVertices(kind, count, vertices, format, nullptr, format);
}

namespace {
// Draws count vertices in order, or, with indices, the count vertices the
// indices name (client memory, 16 bits each).
void DrawVertices(int kind, int count, const void* vertices, int format, const uint16_t* indices,
                  int programFormat) {
  if (!g_UsingGL2 || g_GL.DrawArrays == nullptr) return;
  GLenum mode = GLMode(kind);
  GLSLShader* program = StartShaderBlock(programFormat);
  if (program == nullptr) return;
  const auto* base = static_cast<const uint8_t*>(vertices);
  if ((format & kUserFormatBit) == 0) {
    GLsizei stride = format == 16 ? 16 : (format == 24 ? 24 : 36);
    int pos = program->attribs[SA_POSITION], col = program->attribs[SA_COLOUR];
    int tex = program->attribs[SA_TEXCOORD], nrm = program->attribs[SA_NORMAL];
    if (pos >= 0) g_GL.VertexAttribPointer(static_cast<GLuint>(pos), 3, GL_FLOAT, GL_FALSE, stride, base);
    if (stride == 36) {
      if (nrm >= 0) g_GL.VertexAttribPointer(static_cast<GLuint>(nrm), 3, GL_FLOAT, GL_FALSE, stride, base + 12);
      if (col >= 0) g_GL.VertexAttribPointer(static_cast<GLuint>(col), 4, GL_UNSIGNED_BYTE, GL_TRUE, stride, base + 24);
      if (tex >= 0) g_GL.VertexAttribPointer(static_cast<GLuint>(tex), 2, GL_FLOAT, GL_FALSE, stride, base + 28);
    } else {
      if (col >= 0) g_GL.VertexAttribPointer(static_cast<GLuint>(col), 4, GL_UNSIGNED_BYTE, GL_TRUE, stride, base + 12);
      if (stride == 24 && tex >= 0) g_GL.VertexAttribPointer(static_cast<GLuint>(tex), 2, GL_FLOAT, GL_FALSE, stride, base + 16);
    }
  } else {
    const VertexFormat* f = GetVertexFormat(format);
    if (f != nullptr && f->native != nullptr) {
      if (program->preParsedCount > 0) {
        for (int i = 0; i < program->preParsedCount; ++i)
          Pointer(program->preParsedLocations[i], f,
                  MatchElement(f, program->preParsedUsages[i], program->preParsedUsageIndices[i]), base);
      } else {
        const int slots[4] = {program->attribs[SA_POSITION], program->attribs[SA_COLOUR], program->attribs[SA_NORMAL],
                              program->attribs[SA_TEXCOORD]};
        for (int i = 0; i < f->elementCount; ++i) {
          int usage = f->elements[i].usage;
          if (usage >= 1 && usage <= 4) Pointer(slots[usage - 1], f, &f->elements[i], base);
        }
      }
    }
  }
  Texture_BeforeDraw();
  if (indices != nullptr) g_GL.DrawElements(mode, count, GL_UNSIGNED_SHORT, indices);
  else g_GL.DrawArrays(mode, 0, count);
  Graphics::DrawnTiles_NoteDraw(kind, count, vertices, format, indices, !s_blockIsUser);
  EndShaderBlock();
}
}  // namespace

void SetTransformUniforms(GLSLShader* s) {
  int loc = s->uniformLocations[SU_MATRICES];
  if (loc >= 0) g_GL.UniformMatrix4fv(loc, 5, GL_FALSE, m_CurrentMatrix[0].Data());
}

void SetFogUniforms(GLSLShader* s) {
  const int* u = s->uniformLocations;
  if (u[SU_VS_FOGENABLED] >= 0) g_GL.Uniform1i(u[SU_VS_FOGENABLED], g_FogState ? 1 : 0);
  if (u[SU_PS_FOGENABLED] >= 0) g_GL.Uniform1i(u[SU_PS_FOGENABLED], g_FogState ? 1 : 0);
  if (u[SU_FOGSTART] >= 0) g_GL.Uniform1f(u[SU_FOGSTART], g_FogStart);
  float range = g_FogEnd - g_FogStart;
  if (u[SU_RCPFOGRANGE] >= 0) g_GL.Uniform1f(u[SU_RCPFOGRANGE], range > 0.0f ? 1.0f / range : 1.0f);
  if (u[SU_FOGCOLOUR] >= 0) g_GL.Uniform4fv(u[SU_FOGCOLOUR], 1, g_FogCol);
}

void SetAlphaTestUniforms(GLSLShader* s) {
  const int* u = s->uniformLocations;
  if (u[SU_ALPHATESTENABLED] >= 0) g_GL.Uniform1i(u[SU_ALPHATESTENABLED], 1);
  if (u[SU_ALPHAREFVALUE] >= 0) g_GL.Uniform1f(u[SU_ALPHAREFVALUE], static_cast<float>(g_AlphaRef / 255.0));
}

void SetLightingUniforms(GLSLShader* s, int count) {
  if (count > 8) count = 8;
  float dirDir[8][4], dirCol[8][4], pointPos[8][4], pointCol[8][4];
  int nd = 0, np = 0;
  for (int i = 0; i < 8; ++i) {
    if ((g_LightFlags & (1u << i)) == 0) continue;
    if (g_LightTypes[i] == 0 && nd < count) {
      dirDir[nd][0] = g_LightPos[i][0]; dirDir[nd][1] = g_LightPos[i][1];
      dirDir[nd][2] = g_LightPos[i][2]; dirDir[nd][3] = g_LightRange[i];
      std::memcpy(dirCol[nd], g_LightColour[i], sizeof(dirCol[nd]));
      ++nd;
    } else if (g_LightTypes[i] == 1 && np < count) {
      pointPos[np][0] = g_LightPos[i][0]; pointPos[np][1] = g_LightPos[i][1];
      pointPos[np][2] = g_LightPos[i][2]; pointPos[np][3] = g_LightRange[i];
      std::memcpy(pointCol[np], g_LightColour[i], sizeof(pointCol[np]));
      ++np;
    }
  }
  const float pad[4] = {0, 1, 0, 1}, black[4] = {0, 0, 0, 0};
  for (; nd < count; ++nd) { std::memcpy(dirDir[nd], pad, sizeof(pad)); std::memcpy(dirCol[nd], black, sizeof(black)); }
  for (; np < count; ++np) { std::memcpy(pointPos[np], pad, sizeof(pad)); std::memcpy(pointCol[np], black, sizeof(black)); }
  const int* u = s->uniformLocations;
  if (u[SU_LIGHT_AMBIENT] >= 0) g_GL.Uniform4fv(u[SU_LIGHT_AMBIENT], 1, g_LightAmbient);
  if (u[SU_LIGHT_DIRDIR] >= 0) g_GL.Uniform4fv(u[SU_LIGHT_DIRDIR], count, &dirDir[0][0]);
  if (u[SU_LIGHT_DIRCOL] >= 0) g_GL.Uniform4fv(u[SU_LIGHT_DIRCOL], count, &dirCol[0][0]);
  if (u[SU_LIGHT_POSRANGE] >= 0) g_GL.Uniform4fv(u[SU_LIGHT_POSRANGE], count, &pointPos[0][0]);
  if (u[SU_LIGHT_POINTCOL] >= 0) g_GL.Uniform4fv(u[SU_LIGHT_POINTCOL], count, &pointCol[0][0]);
}

VertexBuffer::~VertexBuffer() {
  if (buffer != 0 && g_GL.DeleteBuffers != nullptr) g_GL.DeleteBuffers(1, &buffer);
}

bool VertexBuffer::Init(int fmt, int sz, int fl) {
  format = fmt;
  stride = FormatSize(fmt);
  size = sz;
  flags = fl;
  field = 0;
  if (!g_SupportVBOs || g_GL.GenBuffers == nullptr) return false;
  if (buffer != 0) g_GL.DeleteBuffers(1, &buffer);
  g_GL.GenBuffers(1, &buffer);
  return true;
}

void VertexBuffer::UpdateFromBuffer(const void* data, int bytes) {
  if (!IsValid()) return;
  g_GL.BindBuffer(GL_ARRAY_BUFFER, buffer);
  g_GL.BufferData(GL_ARRAY_BUFFER, bytes, data, (flags & 2) ? GL_STREAM_DRAW : GL_STATIC_DRAW);
  g_GL.BindBuffer(GL_ARRAY_BUFFER, 0);
}

bool VertexBuffer::IsValid() const { return g_SupportVBOs && buffer != 0; }
