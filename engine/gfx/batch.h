// batch.h -- the one dynamic vertex batch every immediate draw appends to, the
// built-in shader programs that draw it, and buffer objects for frozen buffers.
#pragma once

#include <cstdint>

struct Texture;
struct GLSLShader;

enum ePrimType : int {
  PT_POINTLIST = 1, PT_LINELIST = 2, PT_LINESTRIP = 3, PT_TRIANGLELIST = 4, PT_TRIANGLESTRIP = 5, PT_TRIANGLEFAN = 6
};

constexpr int kBatchStoreBytes = 589824;
constexpr int kBatchMaxVertices = 16384;
constexpr int kBatchVertexLimit = 16381;

// Built-in vertex layouts, named by their size in bytes.
struct Vertex16 { float x, y, z; uint32_t colour; };
struct Vertex24 { float x, y, z; uint32_t colour; float u, v; };
struct Vertex36 { float x, y, z, nx, ny, nz; uint32_t colour; float u, v; };

extern int g_DefaultTextureStage;
extern int SV_Shader[4], SVN_Shader[4], SVN_Lit_Shader[16], SVS_Shader[4];
extern const int g_NumLightsToSet[9];
extern const int g_LightShaderVariation[9];

// Texts the built-in programs are generated from (also used by file shaders).
extern const char* const VS_Preamble_GL;
extern const char* const PS_Preamble_GL;
extern const char* const VS_Common;
extern const char* const PS_Common;

namespace Graphics {
// Room for n vertices; null (with a console line) when n vertices of the
// format cannot fit in the store at all.
void* AllocVerts(int kind, Texture* texture, int format, int n);
// Room for n quads (at most 2,730, a full batch; null with a console line
// otherwise) of the 24-byte layout in a triangle-list batch: four
// corners a quad (top-left, top-right, bottom-right, bottom-left, or any
// order whose triangles 0-1-2 and 2-3-0 are wanted). The batch counts and
// splits them exactly as six vertices a quad from AllocVerts, and draws them
// as those two triangles through an index list, so only four vertices a quad
// are written and shaded.
Vertex24* AllocQuads(Texture* texture, int n);
// Gives back the last n vertices reserved by AllocVerts.
void FreeVerts(int n);
void Flush();
// Draws the batch and hands everything drawn so far to the driver (glFlush),
// while submitLargeWork is on; called where a frame has drawn a large part
// of its picture, such as the ground of a view before its instances.
void SubmitWork();
// The frame has been drawn (called once the frame's end has waited for the
// driver): its size and time go to the choice of whether frames of its size
// hand their work over as they draw (hand_over_choice.h).
void FrameDrawn();
class HandOverChoice;
HandOverChoice& FrameHandOverChoice();
int GetMaxDynamicVertexCount();
int GetMaxDynamicVertexSpace();
void ResetVBuffers();
void DrawArrayEx(int kind, int count, void* vertices, int format);
// Batch statistics: batches drawn so far, and the batch's current fill.
int BatchCount();
int BatchVertexCount();
int BatchKind();
}  // namespace Graphics

namespace Graphics {
// Ways of drawing a batch faster that give exactly the pixels of the plain
// way. Each is taken only where that is known, all are on by default, and
// tests and benchmarks turn them off to compare with the plain way.
// A batch of fewer than 1,024 counted vertices takes neither of the first
// two: switching blending or the program would cost more than its fragments
// save.
struct BatchShortcuts {
  // A batch whose every fragment is opaque (vertex alpha 255 and a texture of
  // opaque texels under the built-in programs) is drawn with blending off.
  bool opaqueWithoutBlend = true;
  // A 24-byte batch whose texture is white everywhere is drawn by the
  // position and colour program, skipping the texel fetch that multiplies by
  // one.
  bool whiteWithoutTexture = true;
  // The work is handed to the driver (glFlush) wherever SubmitWork is called
  // and, once the driver has drawn what it was handed last (where it has
  // fences to tell), after some 1,000 counted vertices, so a driver that
  // draws on other threads starts while the next batches are filled. Frames
  // below 131,072 counted vertices do so at every batch; larger ones at every
  // batch, in eight parts or only at the frame's end, whichever their size
  // was timed fastest at (hand_over_choice.h).
  bool submitLargeWork = true;
  // A surface drawn one texel to one pixel into the window, with nothing that
  // could change its texels on the way, is copied by a framebuffer blit
  // rather than drawn as a textured quad.
  bool blitWholeSurface = true;
  // A surface copied into another the same way goes by the driver's copy
  // between images.
  bool copySurfaceTexels = true;
  // A small batch drawing a surface of which only some tiles were drawn into
  // since it was cleared to transparent black is drawn over those tiles only
  // (drawn_tiles.h), where its other fragments could not change a pixel.
  bool skipClearTexels = true;
  // A whole clear of the window waits until the window is next used, and is
  // dropped for the colour a copy then replaces (window_clear.h).
  bool deferWindowClear = true;
};
extern BatchShortcuts g_BatchShortcuts;
// Batches drawn so far with blending off, and by the position and colour
// program in place of the textured one.
int BatchesDrawnOpaque();
int BatchesDrawnWithoutTexture();
// Batches drawn over the drawn parts of their texture only.
int BatchesDrawnInParts();
}  // namespace Graphics

void _DrawArray(int kind, int count, const void* vertices, int format);
GLSLShader* StartShaderBlock(int format);
void EndShaderBlock();
void InitVertexBuilderResources();
void DeleteVertexBuilderResources();
void FreeVertexBuilderResources();
void FreeAllVertexData();
// Owned by the caller (MEM_FREE).
char* GenerateShaderVariation(int index, const char* preamble, const char* common, const char* body, bool lit);
void SetFogUniforms(GLSLShader* shader);
void SetLightingUniforms(GLSLShader* shader, int count);
void SetAlphaTestUniforms(GLSLShader* shader);
void SetTransformUniforms(GLSLShader* shader);

// The OpenGL buffer behind a frozen vertex buffer.
struct VertexBuffer {
  int flags = 0;           // bit 1: contents change often
  unsigned buffer = 0;     // GL name, 0 until made
  int format = 0;
  int stride = 0;
  int size = 0;
  uint64_t field = 0;

  VertexBuffer() = default;
  VertexBuffer(const VertexBuffer&) = delete;
  VertexBuffer& operator=(const VertexBuffer&) = delete;
  ~VertexBuffer();
  bool Init(int format, int size, int flags);
  void UpdateFromBuffer(const void* data, int bytes);
  bool IsValid() const;
  void Lock() {}
  void Unlock() {}
};

namespace Graphics {
void DrawArrayFromVB(int kind, int count, int ignored, int format, Texture* texture, VertexBuffer* buffer);
}
