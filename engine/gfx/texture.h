// texture.h -- GL texture records: made lazily from a data-file image blob or
// CPU pixels, bound per sampler stage with the stage's settings, mipmapped on
// the CPU; plus render-target textures with their framebuffer.
#pragma once

#include <cstdint>

enum eTextureFormat : int { TF_RGBA8 = 6, TF_RGBA4444 = 11, TF_SURFACE_A = 12, TF_SURFACE_B = 13 };
// TEX_DEPTH (surface depth buffers on) is passed along but changes nothing:
// every render target gets depth and stencil buffers.
enum eTextureFlags : int { TEX_RENDER_TARGET = 2, TEX_DEPTH = 4, TEX_EXPLICIT_FORMAT = 8 };
enum eTextureRecordFlags : uint32_t {
  TEXF_NOSCALE = 0x02, TEXF_NPOT = 0x04, TEXF_MIPS_WANTED = 0x10, TEXF_MIPS_BUILT = 0x20, TEXF_FROM_8BIT = 0x40
};

// What the drawing may assume of every texel of a texture's OpenGL image:
// nothing, alpha 255 everywhere, or 0xFFFFFFFF everywhere. Learnt when the
// image is uploaded whole from CPU pixels; anything else that writes the
// image (a region upload, drawing into it) forgets it.
enum eTextureContent : uint8_t { TC_UNKNOWN = 0, TC_OPAQUE = 1, TC_WHITE = 2 };

struct Texture {
  int format;
  int width, height;
  int mipLevels;
  uint32_t flags;
  int glTexture;      // -1 when not created
  int framebuffer;    // -1 unless a render target
  int depthBuffer;
  int stencilBuffer;
  void* ownedBlock;
  uint32_t* pixels;   // CPU copy, width x height, or null
  const uint8_t* blob;
  uint32_t blobSize;
  bool renderTarget;
  uint8_t heldStencil;  // a drawing target's stencil everywhere while its depth and stencil buffers are not made
  uint8_t content;    // eTextureContent of the uploaded image
  uint8_t extraTargetOf;  // framebuffers it is attached to as an extra colour target
  uint8_t* drawnTiles;    // a drawing target's drawn tiles, null when not known (drawn_tiles.h)
  Texture* next;

  static Texture* ms_pFirst;
};

struct ImageInfo {
  int width, height, bitsPerPixel, format;
};

// The PNG blobs of the data file decode through the PNG decoder of
// engine/image; sizes before decoding come from the image header.
// Decodes a PNG blob to RGBA rows top to bottom; *pixels released by
// Texture_FreeDecodedPNG.
bool Texture_DecodePNG(const uint8_t* blob, uint32_t size, bool mayScale, int* width, int* height, uint32_t** pixels);
void Texture_FreeDecodedPNG(uint32_t* pixels);

extern int g_numTextureSwaps;
extern bool g_ForceTextureSet;
extern bool g_SupportNPOT, g_Support24bitDepth, g_SupportPackedDepthStencil, g_SupportMinMaxLOD, g_SupportLODBias,
    g_SupportDepthStencilAttachment, g_SupportSeparate8bitStencil, g_SupportAniso;
extern int g_MaxAniso;
extern int MAX_TEXTURE_SIZE;
extern bool g_bForceSurfaceFlush;
extern Texture* g_pBlankTexture;
// The framebuffer drawing goes to (0 for the window), rebound after set-up.
extern unsigned g_CurrentFramebuffer;

namespace Graphics {
Texture* CreateTexture(int width, int height, int mipLevels, int flags, int format);
Texture* CreateTextureFromFile(const void* blob, uint32_t size, ImageInfo* info, int format, bool scalable);
Texture* CreateTextureFromData(const uint32_t* pixels, int width, int height, ImageInfo* info, int format);
bool CopySurface(Texture* texture, int unused, int width, int height, const uint32_t* pixels);
bool UpdateRegion(Texture* texture, int x, int y, int width, int height);
void SetTexture(int stage, Texture* texture);
void PrefetchTexture(Texture* texture);
void FlushTexture(Texture* texture);
void TextureFlush(bool all);
void FreeTexture(Texture* texture);
int GetMaxTextureSize();
void PreLoadTexture(Texture* texture);
void SetTexturePriority(Texture* texture, int priority);
void SetTextureBlending(bool on);
}  // namespace Graphics

void InitTextureResources();
void FreeTextureResources();
void _InvalidateTextureState();
void UpdateCurrentTextureSettings(int stage);
// Every drawing target has depth and stencil buffers, made when first
// needed. Called before every draw call, with the render states and the
// program in effect sent: makes them for the current target when the draw
// tests depth or stencil, or a user program draws.
void Texture_BeforeDraw();
// The drawing target whose framebuffer is bound, or null (the window's).
Texture* Texture_CurrentTarget();
// Called before clearing the current target's depth to 1 and stencil to the
// value, within the scissor test: a target without its buffers notes the
// value, or makes them when the clear leaves them uneven.
void Texture_BeforeDepthClear(int stencil);
// The texture bound at a stage (null: the blank texture).
Texture* Texture_BoundAt(int stage);
// What every texel at a stage is known to hold: the bound texture's content
// (the blank texture's for none), TC_UNKNOWN when the binding is not known.
eTextureContent Texture_ContentAt(int stage);
// The content of w x h RGBA pixels (0xAABBGGRR).
eTextureContent Texture_ClassifyPixels(const uint32_t* pixels, int width, int height);
const uint32_t* _GetCPUSideTextureData(Texture* texture, bool* release);
// Builds and uploads mip levels 1.. of a w x h image; answers the level count built.
int GenerateMips(const uint32_t* pixels, int width, int height, void (*upload)(int level, int w, int h, const uint32_t*));

// Reads the "TXTR" chunk: one texture-table row per page.
bool Texture_Load(const uint8_t* chunk, uint32_t length, const uint8_t* base);
int Texture_PageCount();
int Texture_PageIndex(int page);
void Texture_FreePages();
