// texture.cpp -- lazy GL texture creation from blobs or CPU pixels, per-stage
// binding with sampler settings, CPU mipmaps, render-target framebuffers and
// the "TXTR" chunk.
#include "engine/core/byte_order.h"
#include "engine/gfx/texture.h"

#include <cstring>
#include <vector>

#include "engine/core/console.h"
#include "engine/core/memory_in_wad.h"
#include "engine/core/memory_manager.h"
#include "engine/gfx/batch.h"
#include "engine/gfx/device_state.h"
#include "engine/gfx/drawn_tiles.h"
#include "engine/gfx/render_states.h"
#include "engine/gfx/shader_manager.h"
#include "engine/gfx/surface_target.h"
#include "engine/gfx/texture_table.h"
#include "engine/gfx/transform.h"
#include "engine/image/image_png.h"
#include "engine/platform/gl_functions.h"
#include "engine/platform/pvrtc.h"

// PNG blobs decode through the image codec's decode slot. A blob inside the
// loaded data file is read no further than the file reaches (the size passed
// with data-file blobs is the chunk's length, not the blob's).
bool Texture_DecodePNG(const uint8_t* blob, uint32_t size, bool mayScale, int* width, int* height, uint32_t** pixels) {
  // For a blob that starts 100 bytes before the end of the data file, a passed size of 5000
  // becomes 100. A blob outside the file keeps its size. The comparison is done in 64 bits, so a
  // large distance to the end isn't cut off.
  if (g_pWADBaseAddress != nullptr && g_pWADEndAddress != nullptr && blob >= g_pWADBaseAddress &&
      blob < g_pWADEndAddress && size > static_cast<uint64_t>(g_pWADEndAddress - blob))
    size = static_cast<uint32_t>(g_pWADEndAddress - blob);
  // ReadPNGFile takes the size as an int, and a larger value would arrive there as a negative
  // number.
  if (size > 0x7FFFFFFFu) size = 0x7FFFFFFFu;
  unsigned char* px = ReadPNGFile(const_cast<uint8_t*>(blob), static_cast<int>(size), width, height, mayScale);
  *pixels = reinterpret_cast<uint32_t*>(px);
  return px != nullptr;
}
// The pointer is ignored, because the pixels belong to the codec's decode slot. Whoever decodes
// must be done with them before calling this.
void Texture_FreeDecodedPNG(uint32_t*) { FreePNGFile(); }

// Head of the singly linked list of all records. NewRecord pushes at the front and FreeTexture
// unlinks; flushing and the framebuffer lookup walk it.
Texture* Texture::ms_pFirst = nullptr;
int g_numTextureSwaps = 0;
// While set, SetTexture binds even when its cache says the texture is already on the stage.
bool g_ForceTextureSet = false;
bool g_SupportNPOT = true, g_Support24bitDepth = true, g_SupportPackedDepthStencil = true, g_SupportMinMaxLOD = true,
     g_SupportLODBias = true, g_SupportDepthStencilAttachment = true, g_SupportSeparate8bitStencil = false,
     g_SupportAniso = false;
int g_MaxAniso = 1;
int MAX_TEXTURE_SIZE = 2048;
// Drawing targets normally survive FlushTexture and a changed mip setting, since their texels
// exist only in GL. This switch lets both delete them.
bool g_bForceSurfaceFlush = false;
// Opaque white texture bound wherever a stage has no texture, so that sampling such a stage gives
// white.
Texture* g_pBlankTexture = nullptr;
unsigned g_CurrentFramebuffer = 0;

namespace {
// The texture last set on each stage. The pointer alone doesn't prove that GL still has it bound;
// s_boundValid says that. A null pointer with a valid flag means the blank texture is bound.
Texture* s_bound[kSamplerStages] = {};
bool s_boundValid[kSamplerStages] = {};
// Copy of GL's active texture unit. ActiveStage trusts it, so the unit must be switched through
// ActiveStage alone.
int g_CurrActiveTexture = 0;
int* s_pages = nullptr;
int s_pageCount = 0;
// The last framebuffer looked up by CurrentTarget and its target.
int s_targetFramebuffer = -1;
// Null next to a known framebuffer number means no texture owns that framebuffer, so a failed
// search isn't repeated for every draw.
Texture* s_targetOfFramebuffer = nullptr;

enum BlobKind { BLOB_NONE, BLOB_PNG, BLOB_RAW, BLOB_PVR };

// PNG headers store their numbers with the high byte first: bytes 0, 0, 1, 0 give 256. The cast on
// the first byte keeps its shift out of an int's sign bit.
uint32_t ReadU32BE(const uint8_t* p) { return (static_cast<uint32_t>(p[0]) << 24) | (p[1] << 16) | (p[2] << 8) | p[3]; }

// The minimum sizes cover the header fields that callers read once a kind is known, such as the
// PNG height in bytes 20 to 23. Callers therefore read those fields without checking the size
// again.
BlobKind KindOf(const uint8_t* blob, uint32_t size) {
  if (blob == nullptr) return BLOB_NONE;
  if (size >= 24 && blob[0] == 0x89 && blob[1] == 'P' && blob[2] == 'N' && blob[3] == 'G') return BLOB_PNG;
  if (size >= 16 && std::memcmp(blob, "RAW ", 4) == 0) return BLOB_RAW;
  if (size >= 52 && std::memcmp(blob + 44, "PVR!", 4) == 0) return BLOB_PVR;
  return BLOB_NONE;
}

// v & (v - 1) removes the lowest set bit, so only a power of two leaves zero: 64 & 63 is 0, but 96
// & 95 is 64.
bool IsPow2(int v) { return v > 0 && (v & (v - 1)) == 0; }
// Rounds up: 300 gives 512, 256 stays 256, and anything below 1 gives 1.
int NextPow2(int v) {
  int p = 1;
  while (p < v) p <<= 1;
  return p;
}

void ActiveStage(int stage) {
  if (g_CurrActiveTexture != stage) {
    g_GL.ActiveTexture(GL_TEXTURE0 + static_cast<GLenum>(stage));
    g_CurrActiveTexture = stage;
  }
}

// GL keeps these parameters in the texture object, not in the unit, so they are written again
// after each bind. The active stage's s_bound entry must already name the newly bound texture,
// because the choice of mipmap filters depends on its flags.
void SetCurrentTextureSettings() {
  const SamplerSettings& s = g_SamplerSettings[g_CurrActiveTexture];
  Texture* t = s_bound[g_CurrActiveTexture];
  g_GL.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, s.magFilter == 1 ? GL_LINEAR : GL_NEAREST);
  // A mipmap filter on a texture without its smaller levels makes it incomplete in GL, and it
  // would not sample its image. The plain filters are used until the levels are built.
  bool mips = t != nullptr && (t->flags & TEXF_MIPS_BUILT) != 0;
  if (!mips) {
    g_GL.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, s.minFilter == 1 ? GL_LINEAR : GL_NEAREST);
  } else {
    // Rows are the mip filter and columns the min filter: mip filter 0 with min filter 1 picks
    // GL_LINEAR_MIPMAP_NEAREST. Values outside 0 to 2 are treated as 1 below, which keeps the
    // index inside the table.
    static const GLint table[3][3] = {
        {GL_NEAREST_MIPMAP_NEAREST, GL_LINEAR_MIPMAP_NEAREST, GL_LINEAR_MIPMAP_NEAREST},
        {GL_NEAREST_MIPMAP_LINEAR, GL_LINEAR_MIPMAP_LINEAR, GL_LINEAR_MIPMAP_LINEAR},
        {GL_NEAREST_MIPMAP_LINEAR, GL_LINEAR_MIPMAP_LINEAR, GL_LINEAR_MIPMAP_LINEAR}};
    int mf = (s.mipFilter < 0 || s.mipFilter > 2) ? 1 : s.mipFilter;
    int mn = (s.minFilter < 0 || s.minFilter > 2) ? 1 : s.minFilter;
    g_GL.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, table[mf][mn]);
    if (g_SupportLODBias) g_GL.TexParameterf(GL_TEXTURE_2D, GL_TEXTURE_LOD_BIAS, s.mipBias);
    if (g_SupportAniso) {
      // With a device limit of 4 and a stage asking for 16, the result is 4. For other mip filters
      // 1 is written out, because the texture object would otherwise keep the value from an
      // earlier use.
      int aniso = s.mipFilter == 2 ? (g_MaxAniso < s.maxAniso ? g_MaxAniso : s.maxAniso) : 1;
      g_GL.TexParameterf(GL_TEXTURE_2D, GL_TEXTURE_MAX_ANISOTROPY_EXT, static_cast<float>(aniso));
    }
    if (g_SupportMinMaxLOD) {
      g_GL.TexParameterf(GL_TEXTURE_2D, GL_TEXTURE_MIN_LOD, s.minMip);
      g_GL.TexParameterf(GL_TEXTURE_2D, GL_TEXTURE_MAX_LOD, s.maxMip);
    }
  }
  g_GL.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, s.wrapU == 1 ? GL_CLAMP_TO_EDGE : GL_REPEAT);
  g_GL.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, s.wrapV == 1 ? GL_CLAMP_TO_EDGE : GL_REPEAT);
}

// Name 0 is the fallback while the blank texture has no GL name yet, which is the case while
// InitTextureResources is creating it.
void BindBlank() {
  GLuint name = (g_pBlankTexture != nullptr && g_pBlankTexture->glTexture > 0) ? static_cast<GLuint>(g_pBlankTexture->glTexture) : 0;
  g_GL.BindTexture(GL_TEXTURE_2D, name);
}

// Forgets what the active stage holds, so the next SetTexture there binds again. The entry is
// cleared before the settings are written, otherwise the old texture's mipmap filters would go
// onto the blank one.
void InvalidateActive() {
  s_bound[g_CurrActiveTexture] = nullptr;
  s_boundValid[g_CurrActiveTexture] = false;
  BindBlank();
  SetCurrentTextureSettings();
}

// Images keep their texels in blue-green-red-alpha order, as drawing targets
// do: a software renderer samples only that order on its fast path for
// upright rectangles. The RGBA rows are converted by the driver.
void UploadLevel(int level, int w, int h, const uint32_t* px) {
  g_GL.TexImage2D(GL_TEXTURE_2D, level, GL_RGBA, w, h, 0, GL_BGRA, GL_UNSIGNED_BYTE, nullptr);
  g_GL.TexSubImage2D(GL_TEXTURE_2D, level, 0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, px);
}

// Setting 1 builds levels for every texture that gets here, 2 only for those flagged
// TEXF_MIPS_WANTED. Other values, such as the -1 passed by the direct creation paths, build none.
void ApplyMipRule(Texture* t, const uint32_t* px, int mipSetting) {
  if (mipSetting == 1 || (mipSetting == 2 && (t->flags & TEXF_MIPS_WANTED) != 0)) {
    GenerateMips(px, t->width, t->height, &UploadLevel);
    t->flags |= TEXF_MIPS_BUILT;
  }
}

// Drops the GL side only. The record stays in the list with its blob or pixels, from which
// CreateIfInvalid can build the texture again.
void DeleteGLObjects(Texture* t) {
  Graphics::DrawnTiles_Forget(t);
  if (g_GL.DeleteTextures == nullptr) return;
  if (t->glTexture > 0) {
    GLuint n = static_cast<GLuint>(t->glTexture);
    g_GL.DeleteTextures(1, &n);
  }
  if (t->framebuffer > 0) {
    GLuint n = static_cast<GLuint>(t->framebuffer);
    g_GL.DeleteFramebuffers(1, &n);
  }
  if (t->depthBuffer > 0) {
    GLuint n = static_cast<GLuint>(t->depthBuffer);
    g_GL.DeleteRenderbuffers(1, &n);
  }
  if (t->stencilBuffer > 0) {
    GLuint n = static_cast<GLuint>(t->stencilBuffer);
    g_GL.DeleteRenderbuffers(1, &n);
  }
  // -1 means not created, which NeedsCreate looks for; 0 is kept for empty records that must never
  // be created.
  t->glTexture = t->framebuffer = t->depthBuffer = t->stencilBuffer = -1;
  // GL may hand the deleted framebuffer's number to another target, and the cached pair would then
  // name the wrong texture.
  if (s_targetOfFramebuffer == t) {
    s_targetOfFramebuffer = nullptr;
    s_targetFramebuffer = -1;
  }
  t->flags &= ~static_cast<uint32_t>(TEXF_MIPS_BUILT);
  t->content = TC_UNKNOWN;
  // Only the valid flag is dropped. The pointer remains, and the next SetTexture of this texture
  // creates and binds it afresh.
  for (int i = 0; i < kSamplerStages; ++i)
    if (s_bound[i] == t) s_boundValid[i] = false;
}

// Makes and attaches t's depth and stencil buffers; t's framebuffer is bound.
// They start as the target held them without buffers: depth 1 and the
// stencil value of its last whole clear everywhere.
void MakeDepthStencil(Texture* t) {
  const int w = t->width, h = t->height;
  GLuint depth = 0;
  g_GL.GenRenderbuffers(1, &depth);
  g_GL.BindRenderbuffer(GL_RENDERBUFFER, depth);
  if (g_SupportPackedDepthStencil) {
    g_GL.RenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, w, h);
    if (g_SupportDepthStencilAttachment) {
      g_GL.FramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, depth);
    } else {
      g_GL.FramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth);
      // The same renderbuffer is attached at both points when there is no combined one.
      g_GL.FramebufferRenderbuffer(GL_FRAMEBUFFER, GL_STENCIL_ATTACHMENT, GL_RENDERBUFFER, depth);
    }
  } else {
    // Without packed formats the stencil needs its own buffer. If the device lacks that too, the
    // target gets depth only.
    g_GL.RenderbufferStorage(GL_RENDERBUFFER, g_Support24bitDepth ? GL_DEPTH_COMPONENT24 : GL_DEPTH_COMPONENT16, w, h);
    g_GL.FramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth);
    if (g_SupportSeparate8bitStencil) {
      GLuint stencil = 0;
      g_GL.GenRenderbuffers(1, &stencil);
      g_GL.BindRenderbuffer(GL_RENDERBUFFER, stencil);
      g_GL.RenderbufferStorage(GL_RENDERBUFFER, GL_STENCIL_INDEX8, w, h);
      g_GL.FramebufferRenderbuffer(GL_FRAMEBUFFER, GL_STENCIL_ATTACHMENT, GL_RENDERBUFFER, stencil);
      t->stencilBuffer = static_cast<int>(stencil);
      dbg_csol->Output("StencilID: %d\n", t->stencilBuffer);
    }
  }
  // From here on the target counts as having its buffers, as callers test depthBuffer > 0. A
  // packed buffer is recorded here alone and stencilBuffer stays -1, so DeleteGLObjects deletes
  // the name once.
  t->depthBuffer = static_cast<int>(depth);
  // A GL clear obeys the write masks and the scissor test. They are read first, opened for a clear
  // of the whole buffer and put back afterwards, because this runs just before a draw or clear of
  // the caller's that relies on them.
  GLboolean depthMask = GL_TRUE;
  GLint stencilMask = 0, stencilClear = 0, scissor = 0;
  g_GL.GetBooleanv(GL_DEPTH_WRITEMASK, &depthMask);
  g_GL.GetIntegerv(GL_STENCIL_WRITEMASK, &stencilMask);
  g_GL.GetIntegerv(GL_STENCIL_CLEAR_VALUE, &stencilClear);
  g_GL.GetIntegerv(GL_SCISSOR_TEST, &scissor);
  g_GL.DepthMask(GL_TRUE);
  g_GL.StencilMask(0xFF);
  g_GL.Disable(GL_SCISSOR_TEST);
  g_GL.ClearDepth(1.0);  // what every depth clear of the engine writes
  g_GL.ClearStencil(t->heldStencil);
  g_GL.Clear(GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
  g_GL.DepthMask(depthMask);
  g_GL.StencilMask(static_cast<GLuint>(stencilMask));
  g_GL.ClearStencil(stencilClear);
  if (scissor != 0) g_GL.Enable(GL_SCISSOR_TEST);
}

// A drawing target's framebuffer, with its colour cleared to transparent
// black. Its depth and stencil buffers are made on first use
// (Texture_BeforeDraw, Texture_BeforeDepthClear), holding what they would
// have held from the start: a target without them draws faster in a
// software renderer.
void SetupRenderTargetFBO(Texture* t, int w, int h) {
  // Creation may have failed to give a name, and there is nothing to attach then.
  if (t->glTexture <= 0) return;
  g_GL.BindTexture(GL_TEXTURE_2D, static_cast<GLuint>(t->glTexture));
  g_GL.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  g_GL.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  g_GL.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  g_GL.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  GLuint fbo = 0;
  g_GL.GenFramebuffers(1, &fbo);
  g_GL.BindFramebuffer(GL_FRAMEBUFFER, fbo);
  g_GL.FramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, static_cast<GLuint>(t->glTexture), 0);
  t->framebuffer = static_cast<int>(fbo);
  t->heldStencil = 0;
  int vx, vy, vw, vh;
  // The view port is read before GL's own is changed below, and is set again once the previous
  // framebuffer is back.
  Graphics::GetViewPort(&vx, &vy, &vw, &vh);
  g_GL.Viewport(0, 0, w, h);
  g_GL.Scissor(0, 0, w, h);
  g_GL.ClearColor(0, 0, 0, 0);
  // With the scissor test on, texels outside the box would keep undefined contents, as the storage
  // was allocated without data.
  g_GL.Disable(GL_SCISSOR_TEST);
  g_GL.Clear(GL_COLOR_BUFFER_BIT);
  g_GL.Enable(GL_SCISSOR_TEST);
  Graphics::DrawnTiles_Cleared(t);
  // An incomplete framebuffer is only logged; the texture keeps it.
  GLenum status = g_GL.CheckFramebufferStatus(GL_FRAMEBUFFER);
  if (status != GL_FRAMEBUFFER_COMPLETE)
    dbg_csol->Output("CreateTexture(): Ooops frame buffer Kaput(1) 0x%04x (%d)\n", status, status);
  g_GL.BindFramebuffer(GL_FRAMEBUFFER, g_CurrentFramebuffer);
  // A view port without area means there was nothing to restore.
  if (vw > 0 && vh > 0) Graphics::SetViewPort(vx, vy, vw, vh);
}

// Picks the source in order: the blob, then the CPU pixels, and with neither the texture becomes a
// drawing target. When a blob can't be decoded, the new name is deleted and glTexture returns to
// -1, so the next SetTexture or prefetch tries again.
void CreateGLTexture(Texture* t, bool resetBinding, int mipSetting) {
  if (resetBinding) InvalidateActive();
  GLuint name = 0;
  g_GL.GenTextures(1, &name);
  g_GL.BindTexture(GL_TEXTURE_2D, name);
  t->glTexture = static_cast<int>(name);
  t->flags &= ~static_cast<uint32_t>(TEXF_MIPS_BUILT);
  t->content = TC_UNKNOWN;
  BlobKind kind = KindOf(t->blob, t->blobSize);
  if (t->blob != nullptr) {
    if (kind == BLOB_PNG) {
      dbg_csol->Output("Texture #3 %d,%d\n", t->width, t->height);
      int w = 0, h = 0;
      uint32_t* px = nullptr;
      if (!Texture_DecodePNG(t->blob, t->blobSize, (t->flags & TEXF_NOSCALE) == 0, &w, &h, &px)) {
        dbg_csol->Output("LoadTextureFromPNG :: a PNG error occured");
        g_GL.DeleteTextures(1, &name);
        t->glTexture = -1;
        return;
      }
      // The decoder's size replaces the one read from the header, because a picture that may be
      // scaled can come out with other dimensions.
      t->width = w;
      t->height = h;
      UploadLevel(0, w, h, px);
      t->content = Texture_ClassifyPixels(px, w, h);
      t->flags |= TEXF_FROM_8BIT;
      ApplyMipRule(t, px, mipSetting);
      // Uploading, classifying and building mipmaps all read the decoded pixels, so the release
      // has to come after them.
      Texture_FreeDecodedPNG(px);
      t->format = TF_RGBA8;
    } else if (kind == BLOB_RAW) {
      // The header holds width at byte 4, height at 8 and the pixel layout at 12; the rows begin
      // at 16. Layout 1 is 16 bits per pixel, uploaded as it is, so it gets neither a content
      // class nor mipmaps.
      t->width = static_cast<int>(ReadU32(t->blob + 4));
      t->height = static_cast<int>(ReadU32(t->blob + 8));
      const uint8_t* rows = t->blob + 16;
      if (ReadU32(t->blob + 12) == 1) {
        t->format = TF_RGBA4444;
        g_GL.TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, t->width, t->height, 0, GL_RGBA, GL_UNSIGNED_SHORT_4_4_4_4, rows);
      } else {
        t->format = TF_RGBA8;
        UploadLevel(0, t->width, t->height, reinterpret_cast<const uint32_t*>(rows));
        t->content = Texture_ClassifyPixels(reinterpret_cast<const uint32_t*>(rows), t->width, t->height);
        t->flags |= TEXF_FROM_8BIT;
        ApplyMipRule(t, reinterpret_cast<const uint32_t*>(rows), mipSetting);
      }
    } else if (kind == BLOB_PVR) {
      // This header stores the height before the width, and its first word is its own length,
      // which is where the compressed data starts.
      t->width = static_cast<int>(ReadU32(t->blob + 8));
      t->height = static_cast<int>(ReadU32(t->blob + 4));
      t->format = TF_RGBA8;
      const uint32_t header = ReadU32(t->blob);
      const bool twoBit = ReadU32(t->blob + 24) == 2;
      std::vector<uint32_t> px;
      // The limits are checked before memory is reserved: the largest size accepted takes 1 GiB as
      // 32-bit pixels. Requiring header <= blobSize also keeps the unsigned subtraction for the
      // data length from wrapping round.
      const bool sized = t->width > 0 && t->height > 0 && t->width <= 16384 && t->height <= 16384 &&
                         header >= 52 && header <= t->blobSize;
      if (sized) px.resize(static_cast<size_t>(t->width) * static_cast<size_t>(t->height));
      if (!sized || !PVRTC_Decompress(t->blob + header, t->blobSize - header, twoBit, t->width, t->height,
                                      reinterpret_cast<uint8_t*>(px.data()))) {
        dbg_csol->Output("PVRTC texture data could not be decoded\n");
        g_GL.DeleteTextures(1, &name);
        t->glTexture = -1;
        return;
      }
      UploadLevel(0, t->width, t->height, px.data());
      t->content = Texture_ClassifyPixels(px.data(), t->width, t->height);
    } else {
      dbg_csol->Output("FAILED\n");
      g_GL.DeleteTextures(1, &name);
      t->glTexture = -1;
      return;
    }
  } else {
    dbg_csol->Output("Texture #1 %d,%d\n", t->width, t->height);
    if (t->pixels != nullptr) {
      dbg_csol->Output("Texture #2 %d,%d\n", t->width, t->height);
      UploadLevel(0, t->width, t->height, t->pixels);
      t->content = Texture_ClassifyPixels(t->pixels, t->width, t->height);
      t->flags |= TEXF_FROM_8BIT;
      ApplyMipRule(t, t->pixels, mipSetting);
      dbg_csol->Output("finished(2)!!\n");
    } else {
      // Drawing targets keep their texels in blue-green-red-alpha order, the
      // order window framebuffers use: drawing, blending and copying to the
      // window then move bytes without reordering them. Reads and uploads
      // still speak RGBA; the driver converts.
      g_GL.TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, t->width, t->height, 0, GL_BGRA, GL_UNSIGNED_BYTE, nullptr);
      // Marks the texels as existing only in GL, which is why CreateIfInvalid and FlushTexture
      // leave such a texture alone.
      t->renderTarget = true;
      SetupRenderTargetFBO(t, t->width, t->height);
    }
  }
  if (!IsPow2(t->width) || !IsPow2(t->height)) t->flags |= TEXF_NPOT;
}

// Tells whether the GL texture is absent or was built under another mip setting. Setting 0 rejects
// a texture that has levels. Settings 1 and 2 compare masked flags with a single flag, so they ask
// for a rebuild only if that flag is set and the other bit of the mask is clear.
bool NeedsCreate(const Texture* t, int mipSetting) {
  if (t->glTexture < 0) return true;
  if (mipSetting == 0) return (t->flags & TEXF_MIPS_BUILT) != 0;
  if (mipSetting == 2) return (t->flags & 0x30) == TEXF_MIPS_WANTED;
  if (mipSetting == 1) return (t->flags & 0x60) == TEXF_FROM_8BIT;
  return false;
}

void CreateIfInvalid(Texture* t, bool resetBinding, int mipSetting) {
  if (!NeedsCreate(t, mipSetting)) return;
  // A texture with a blob or CPU pixels can be deleted and built again with the new mip setting. A
  // drawing target would lose its picture, so it is kept.
  if (t->glTexture >= 0 && (!t->renderTarget || g_bForceSurfaceFlush)) DeleteGLObjects(t);
  if (t->glTexture >= 0) return;  // a kept render target
  CreateGLTexture(t, resetBinding, mipSetting);
}

// The record comes zeroed, so its pointers, size and flags start empty. Only the GL names need a
// different start value, as 0 has a meaning of its own.
Texture* NewRecord() {
  auto* t = static_cast<Texture*>(MEM_ALLOC_CLEAR(sizeof(Texture)));
  if (t == nullptr) return nullptr;
  t->glTexture = t->framebuffer = t->depthBuffer = t->stencilBuffer = -1;
  t->next = Texture::ms_pFirst;
  Texture::ms_pFirst = t;
  return t;
}

// Copies the part that source and texture share. When 100x60 pixels go into a texture rounded up
// to 128x64, 60 rows of 400 bytes are copied at a step of 512 bytes, and the memset leaves the
// remaining texels zero.
void CopyRows(Texture* t, int width, int height, const uint32_t* src) {
  if (t->pixels == nullptr || src == nullptr) return;
  if (t->width > width || t->height > height) std::memset(t->pixels, 0, static_cast<size_t>(t->width) * t->height * 4);
  int w = width < t->width ? width : t->width;
  int h = height < t->height ? height : t->height;
  for (int y = 0; y < h; ++y)
    std::memcpy(t->pixels + static_cast<size_t>(y) * t->width, src + static_cast<size_t>(y) * width, static_cast<size_t>(w) * 4);
}
}  // namespace

// Halves the picture until it is 1x1, averaging each channel by itself, and passes each level to
// upload, starting at level 1. Returns the number of levels made: 256x64 gives 8. Null pixels, an
// empty size or a 1x1 picture give 0.
int GenerateMips(const uint32_t* pixels, int width, int height, void (*upload)(int, int, int, const uint32_t*)) {
  if (pixels == nullptr || width <= 0 || height <= 0 || (width == 1 && height == 1)) return 0;
  int w1 = width > 1 ? width / 2 : 1, h1 = height > 1 ? height / 2 : 1;
  // The first level is the largest one, so buffers of its size hold all the later ones.
  size_t scratch = static_cast<size_t>(w1) * h1;
  auto* a = static_cast<uint32_t*>(MEM_ALLOC(scratch * 4));
  auto* b = static_cast<uint32_t*>(MEM_ALLOC(scratch * 4));
  if (a == nullptr || b == nullptr) {  // the texture goes without its smaller levels
    MEM_FREE(a);
    MEM_FREE(b);
    return 0;
  }
  const uint32_t* src = pixels;
  uint32_t* dst = a;
  int sw = width, sh = height, levels = 0;
  while (sw > 1 || sh > 1) {
    // An odd size drops its last row or column: 5 texels become 2, made from texels 0 to 3. A side
    // that has reached 1 stays there while the other goes on shrinking.
    int dw = sw > 1 ? sw / 2 : 1, dh = sh > 1 ? sh / 2 : 1;
    for (int y = 0; y < dh; ++y) {
      for (int x = 0; x < dw; ++x) {
        uint32_t out = 0;
        for (int c = 0; c < 4; ++c) {
          int shift = c * 8;
          unsigned sum;
          if (sw > 1 && sh > 1) {
            const uint32_t* r0 = src + static_cast<size_t>(2 * y) * sw + 2 * x;
            const uint32_t* r1 = r0 + sw;
            // The average is cut to a whole number: 255, 255, 255 and 254 add up to 1019 and give
            // 254.
            sum = (((r0[0] >> shift) & 255) + ((r0[1] >> shift) & 255) + ((r1[0] >> shift) & 255) + ((r1[1] >> shift) & 255)) / 4;
          } else if (sw > 1) {
            const uint32_t* r0 = src + 2 * x;
            sum = (((r0[0] >> shift) & 255) + ((r0[1] >> shift) & 255)) / 2;
          } else {
            // The source is one texel wide here, so the next element in memory is the texel of the
            // row below.
            const uint32_t* r0 = src + static_cast<size_t>(2 * y);
            sum = (((r0[0] >> shift) & 255) + ((r0[1] >> shift) & 255)) / 2;
          }
          out |= (sum & 255u) << shift;
        }
        dst[static_cast<size_t>(y) * dw + x] = out;
      }
    }
    ++levels;
    if (upload != nullptr) upload(levels, dw, dh, dst);
    src = dst;
    // Each level is read from the one before, so the two buffers swap roles. The upload must take
    // what it needs before it returns, as its buffer is overwritten two levels later.
    dst = (dst == a) ? b : a;
    sw = dw;
    sh = dh;
  }
  MEM_FREE(a);
  MEM_FREE(b);
  return levels;
}

namespace Graphics {

// A drawing target is created in GL at once, if GL is loaded. Other textures only get zeroed CPU
// pixels here, and their GL texture is made on first use.
Texture* CreateTexture(int width, int height, int mipLevels, int flags, int format) {
  Texture* t = NewRecord();
  if (t == nullptr) return nullptr;
  t->format = format;
  if (width <= 0 || height <= 0) {
    // An empty record: GL names 0, so it is never created; binding binds name 0.
    t->glTexture = t->framebuffer = t->depthBuffer = t->stencilBuffer = 0;
    return t;
  }
  if (!g_SupportNPOT) {
    // The cap follows the rounding: with a limit of 2048, a width of 3000 becomes 4096 and then
    // 2048. Callers must read the real size from the record.
    width = NextPow2(width);
    height = NextPow2(height);
    if (width > MAX_TEXTURE_SIZE) width = MAX_TEXTURE_SIZE;
    if (height > MAX_TEXTURE_SIZE) height = MAX_TEXTURE_SIZE;
  }
  t->width = width;
  t->height = height;
  t->mipLevels = mipLevels;
  if (g_GraphicsInitialised && g_GL.BindTexture != nullptr) InvalidateActive();
  if ((flags & TEX_RENDER_TARGET) != 0) {
    t->mipLevels = 1;
    t->renderTarget = true;
    if (!IsPow2(width) || !IsPow2(height)) t->flags |= TEXF_NPOT;
    if (g_GL.GenTextures != nullptr) CreateGLTexture(t, false, 0);
  } else {
    size_t bytes = static_cast<size_t>(width) * height * 4 + 16;
    // ownedBlock is what FreeTexture releases; pixels points to the same memory.
    t->ownedBlock = MEM_ALLOC_CLEAR(bytes);
    t->pixels = static_cast<uint32_t*>(t->ownedBlock);
  }
  return t;
}

// Reads just enough of the header to know the size and format. Decoding waits until the texture is
// first bound or prefetched. An unrecognised blob still gives a record, with size 0.
Texture* CreateTextureFromFile(const void* blob, uint32_t size, ImageInfo* info, int format, bool scalable) {
  Texture* t = NewRecord();
  if (t == nullptr) return nullptr;
  // The blob is referred to, not copied, and FreeTexture doesn't release it. It must stay in
  // memory as long as the record does.
  t->blob = static_cast<const uint8_t*>(blob);
  t->blobSize = size;
  t->format = format;
  if (!scalable) t->flags |= TEXF_NOSCALE;
  switch (KindOf(t->blob, size)) {
    case BLOB_PNG:
      t->width = static_cast<int>(ReadU32BE(t->blob + 16));
      t->height = static_cast<int>(ReadU32BE(t->blob + 20));
      t->format = TF_RGBA8;
      break;
    case BLOB_RAW:
      t->width = static_cast<int>(ReadU32(t->blob + 4));
      t->height = static_cast<int>(ReadU32(t->blob + 8));
      t->format = ReadU32(t->blob + 12) == 1 ? TF_RGBA4444 : TF_RGBA8;
      break;
    case BLOB_PVR:
      t->width = static_cast<int>(ReadU32(t->blob + 8));
      t->height = static_cast<int>(ReadU32(t->blob + 4));
      t->format = TF_RGBA8;
      break;
    default: break;
  }
  if (info != nullptr) *info = {t->width, t->height, t->format == TF_RGBA8 ? 32 : 16, t->format};
  return t;
}

Texture* CreateTextureFromData(const uint32_t* pixels, int width, int height, ImageInfo* info, int) {
  Texture* t = CreateTexture(width, height, 0, 0, TF_RGBA8);
  if (t == nullptr) return nullptr;
  CopyRows(t, width, height, pixels);
  if (t->pixels != nullptr && g_GL.GenTextures != nullptr) CreateGLTexture(t, true, -1);
  // Reports the record's size, which can differ from the one asked for after rounding.
  if (info != nullptr) *info = {t->width, t->height, 32, TF_RGBA8};
  return t;
}

bool CopySurface(Texture* t, int, int width, int height, const uint32_t* pixels) {
  if (t == nullptr) return true;
  CopyRows(t, width, height, pixels);
  // Creates the GL texture if there is none yet. One that exists is not touched here; UpdateRegion
  // is what sends changed pixels to it.
  if (t->glTexture < 0 && t->pixels != nullptr && g_GL.GenTextures != nullptr) CreateGLTexture(t, true, -1);
  return true;
}

bool UpdateRegion(Texture* t, int x, int y, int width, int height) {
  if (t == nullptr || t->pixels == nullptr) return false;
  // Nothing to send yet: creating the texture later uploads all of its pixels.
  if (t->glTexture <= 0) return true;
  // Clips the rectangle to the texture. With x = -5 and width 20 it becomes x = 0 and width 15, so
  // the right edge stays in place.
  if (x < 0) { width += x; x = 0; }
  if (y < 0) { height += y; y = 0; }
  if (x + width > t->width) width = t->width - x;
  if (y + height > t->height) height = t->height - y;
  if (width <= 0 || height <= 0) return true;
  g_GL.BindTexture(GL_TEXTURE_2D, static_cast<GLuint>(t->glTexture));
  // The new texels may break an earlier finding that the picture is white or opaque.
  t->content = TC_UNKNOWN;
  Graphics::DrawnTiles_Mark(t, x, y, x + width, y + height);
  // The rectangle's rows lie a full texture width apart in the CPU pixels. The setting is global
  // in GL and goes back to 0 so that later uploads read tightly packed rows.
  g_GL.PixelStorei(GL_UNPACK_ROW_LENGTH, t->width);
  g_GL.TexSubImage2D(GL_TEXTURE_2D, 0, x, y, width, height, GL_RGBA, GL_UNSIGNED_BYTE,
                     t->pixels + static_cast<size_t>(y) * t->width + x);
  g_GL.PixelStorei(GL_UNPACK_ROW_LENGTH, 0);
  s_boundValid[g_CurrActiveTexture] = false;  // the GL binding changed under the cache
  return true;
}

void SetTexture(int stage, Texture* t) {
  if (stage < 0 || stage >= kSamplerStages) return;
  // A texture without a GL name isn't skipped even if the cache matches, since it still has to be
  // created.
  if (!g_ForceTextureSet && s_boundValid[stage] && s_bound[stage] == t &&
      (t == nullptr || t->glTexture >= 0))
    return;
  if (!g_GraphicsInitialised || g_GL.BindTexture == nullptr) return;
  ActiveStage(stage);
  // GL leaves the result undefined when a texture is read while it is being drawn into. The stage
  // keeps its previous texture.
  if (t != nullptr && SurfaceTarget_IsCurrent(t)) {
    dbg_csol->Output("Trying to set texture that is also bound as surface - bailing...\n");
    return;
  }
  if (t != nullptr) {
    int mip = static_cast<int>(g_States.GetSamplerState(stage, SS_MIPENABLE));
    // Creation binds other textures to this stage along the way, so the real bind has to follow
    // it.
    CreateIfInvalid(t, true, mip);
    ActiveStage(stage);
    ++g_numTextureSwaps;
    g_GL.BindTexture(GL_TEXTURE_2D, t->glTexture > 0 ? static_cast<GLuint>(t->glTexture) : 0);
  } else {
    ++g_numTextureSwaps;
    BindBlank();
  }
  // Recorded before the settings are written, because SetCurrentTextureSettings takes the texture
  // from this entry.
  s_bound[stage] = t;
  s_boundValid[stage] = true;
  SetCurrentTextureSettings();
}

void PrefetchTexture(Texture* t) {
  if (t == nullptr || g_GL.GenTextures == nullptr) return;
  // Uses the mip setting of stage 0. A later bind to a stage with a different setting can make the
  // texture be built again.
  CreateIfInvalid(t, true, static_cast<int>(g_States.GetSamplerState(0, SS_MIPENABLE)));
}

void FlushTexture(Texture* t) {
  // An empty record must keep its name 0. Deleting would turn it into -1, and the next bind would
  // try to create it.
  if (t == nullptr || t->glTexture == 0) return;
  if (t->renderTarget && !g_bForceSurfaceFlush) return;
  DeleteGLObjects(t);
}

void TextureFlush(bool all) {
  // Without all, textures uploaded from 32-bit pixels keep their GL objects.
  for (Texture* t = Texture::ms_pFirst; t != nullptr; t = t->next)
    if (all || (t->flags & TEXF_FROM_8BIT) == 0) FlushTexture(t);
}

void FreeTexture(Texture* t) {
  if (t == nullptr) return;
  Graphics::Flush();  // the batch may still hold vertices of this texture
  DeleteGLObjects(t);
  // Here the pointers go too, not just the valid flags, because the record itself is about to be
  // freed.
  for (int i = 0; i < kSamplerStages; ++i)
    if (s_bound[i] == t) {
      s_bound[i] = nullptr;
      s_boundValid[i] = false;
    }
  if (t->ownedBlock != nullptr) MEM_FREE(t->ownedBlock);
  // Walks the links rather than the records, so removing the head needs no case of its own.
  Texture** link = &Texture::ms_pFirst;
  while (*link != nullptr && *link != t) link = &(*link)->next;
  if (*link == t) *link = t->next;
  MEM_FREE(t);
}

int GetMaxTextureSize() { return MAX_TEXTURE_SIZE; }
void PreLoadTexture(Texture*) {}
void SetTexturePriority(Texture*, int) {}
void SetTextureBlending(bool) {}

}  // namespace Graphics

void InitTextureResources() {
  FreeTextureResources();
  g_pBlankTexture = Graphics::CreateTexture(16, 16, 1, 0, TF_RGBA8);
  // The pixels must be white before the creation below, which uploads and classifies them.
  for (int i = 0; i < 16 * 16; ++i) g_pBlankTexture->pixels[i] = 0xFFFFFFFFu;
  CreateGLTexture(g_pBlankTexture, true, -1);
  // Stages may still count an older blank texture as bound, so each one has to bind again.
  for (bool& v : s_boundValid) v = false;
}

void FreeTextureResources() {
  if (g_pBlankTexture == nullptr) return;
  Texture* blank = g_pBlankTexture;
  // Cleared first, so that a BindBlank reached during the free uses name 0 instead of the texture
  // being deleted.
  g_pBlankTexture = nullptr;
  Graphics::FreeTexture(blank);
}

void _InvalidateTextureState() {
  if (g_GL.BindTexture == nullptr) return;
  InvalidateActive();
}

void UpdateCurrentTextureSettings(int stage) {
  if (stage < 0 || stage >= kSamplerStages || g_GL.BindTexture == nullptr || !g_GraphicsInitialised) return;
  ActiveStage(stage);
  // A stage without a valid binding is left alone; the SetTexture that fills it writes the
  // settings itself.
  if (s_boundValid[stage]) SetCurrentTextureSettings();
}

// The binding is read back from GL: a surface copy binds its target itself.
Texture* Texture_CurrentTarget() {
  if (g_GL.GetIntegerv == nullptr) return nullptr;
  GLint framebuffer = 0;
  g_GL.GetIntegerv(GL_FRAMEBUFFER_BINDING, &framebuffer);
  // Framebuffer 0 is the window, which no texture owns.
  if (framebuffer <= 0) return nullptr;
  if (framebuffer != s_targetFramebuffer) {
    s_targetOfFramebuffer = nullptr;
    for (Texture* t = Texture::ms_pFirst; t != nullptr && s_targetOfFramebuffer == nullptr; t = t->next)
      if (t->framebuffer == framebuffer) s_targetOfFramebuffer = t;
    s_targetFramebuffer = framebuffer;
  }
  return s_targetOfFramebuffer;
}

// A target whose buffers are not made yet takes the software renderer's
// fast path for upright rectangles, which hands a user program's fragment
// stage the texture coordinate as the colour when its vertex stage declares
// the coordinate first. A user program therefore never draws into a target
// without them.
void Texture_BeforeDraw() {
  if (!DepthOrStencilTestOn() && Shader_BuiltInProgramDraws()) return;
  Texture* t = Texture_CurrentTarget();
  // MakeDepthStencil attaches to the bound framebuffer. That is this target's, as the lookup has
  // just read the binding from GL.
  if (t != nullptr && t->depthBuffer <= 0) MakeDepthStencil(t);
}

// Must run before the clear it announces. Say a target holds stencil 0: a whole clear to 5 only
// records 5, and a clear of a part to 5 changes nothing. A clear of a part to 0 makes the buffers,
// filled with 5, and the caller's clear then writes 0 into its box.
void Texture_BeforeDepthClear(int stencil) {
  Texture* t = Texture_CurrentTarget();
  if (t == nullptr || t->depthBuffer > 0) return;
  GLint box[4] = {0, 0, t->width, t->height};
  GLint scissor = 0;
  g_GL.GetIntegerv(GL_SCISSOR_TEST, &scissor);
  if (scissor != 0) g_GL.GetIntegerv(GL_SCISSOR_BOX, box);
  // For a 64x64 target, a box at 0,0 of 64x64 is whole, while one at 1,0 of 63x64 misses a column.
  const bool whole = box[0] <= 0 && box[1] <= 0 && box[0] + box[2] >= t->width && box[1] + box[3] >= t->height;
  const auto value = static_cast<uint8_t>(stencil & 0xFF);
  if (whole) t->heldStencil = value;
  else if (value != t->heldStencil) MakeDepthStencil(t);  // the clear leaves two stencil values
}

Texture* Texture_BoundAt(int stage) { return (stage >= 0 && stage < kSamplerStages) ? s_bound[stage] : nullptr; }

eTextureContent Texture_ContentAt(int stage) {
  if (stage < 0 || stage >= kSamplerStages || !s_boundValid[stage]) return TC_UNKNOWN;
  // A valid stage with no texture samples the blank one, so that one's content class is the
  // answer.
  const Texture* t = s_bound[stage] != nullptr ? s_bound[stage] : g_pBlankTexture;
  if (t == nullptr || t->glTexture <= 0) return TC_UNKNOWN;
  return static_cast<eTextureContent>(t->content);
}

// One pass over the pixels: the second loop goes on where the first stopped, as the white pixels
// before that point are opaque already. A single pixel with alpha below 255 gives TC_UNKNOWN.
eTextureContent Texture_ClassifyPixels(const uint32_t* pixels, int width, int height) {
  if (pixels == nullptr || width <= 0 || height <= 0) return TC_UNKNOWN;
  const size_t n = static_cast<size_t>(width) * static_cast<size_t>(height);
  size_t i = 0;
  while (i < n && pixels[i] == 0xFFFFFFFFu) ++i;
  if (i == n) return TC_WHITE;
  while (i < n && (pixels[i] >> 24) == 0xFFu) ++i;
  return i == n ? TC_OPAQUE : TC_UNKNOWN;
}

// Returns the pixels as 32-bit values, or null when there are none in that form, as with 16-bit,
// PVR and drawing-target textures. When release comes back true, the caller must hand the pixels
// to Texture_FreeDecodedPNG.
const uint32_t* _GetCPUSideTextureData(Texture* t, bool* release) {
  if (release != nullptr) *release = false;
  if (t == nullptr) return nullptr;
  if (t->blob == nullptr) return t->pixels;
  switch (KindOf(t->blob, t->blobSize)) {
    case BLOB_PNG: {
      int w = 0, h = 0;
      uint32_t* px = nullptr;
      if (!Texture_DecodePNG(t->blob, t->blobSize, false, &w, &h, &px))
        return nullptr;
      if (release != nullptr) *release = true;
      return px;
    }
    case BLOB_RAW:
      return ReadU32(t->blob + 12) == 1 ? nullptr : reinterpret_cast<const uint32_t*>(t->blob + 16);
    case BLOB_PVR: return nullptr;
    default:
      dbg_csol->Output("FAILED\n");
      return nullptr;
  }
}

bool Texture_Load(const uint8_t* chunk, uint32_t length, const uint8_t* base) {
  if (chunk == nullptr || length < 4) return false;
  uint32_t count = ReadU32(chunk);
  // Limits the count to the offsets that fit after the first word: a chunk of 20 bytes holds at
  // most 4.
  if (count > (length - 4) / 4) count = (length - 4) / 4;
  Texture_FreePages();
  s_pages = static_cast<int*>(MEM_ALLOC_CLEAR_IN_CHUNK(sizeof(int) * (count > 0 ? count : 1)));
  s_pageCount = static_cast<int>(count);
  for (uint32_t i = 0; i < count; ++i) {
    const uint8_t* entry = base + ReadU32(chunk + 4 + 4 * i);
    uint32_t flags = ReadU32(entry);
    // The g_isVireo layout has an extra word for the mip count, which moves the blob offset from
    // byte 4 of the entry to byte 8.
    uint32_t mips = g_isVireo ? ReadU32(entry + 4) : 0;
    uint32_t blobOffset = ReadU32(entry + (g_isVireo ? 8 : 4));
    const uint8_t* blob = blobOffset != 0 ? base + blobOffset : nullptr;
    int index = GR_Texture_Create(blob, length, false, (flags & 1) != 0);
    s_pages[i] = index;
    if (mips != 0) {
      Texture* t = GR_Texture_Get_Surface(index);
      if (t != nullptr) {
        t->flags |= TEXF_MIPS_WANTED;
        t->mipLevels = static_cast<int>(mips);
      }
    }
  }
  // Runs after the loop because it needs the complete table from page number to texture index.
  TPageEntries_RewritePages(s_pageCount, s_pages);
  return true;
}

int Texture_PageCount() { return s_pageCount; }
int Texture_PageIndex(int page) { return (page >= 0 && page < s_pageCount) ? s_pages[page] : -1; }
// Releases the page table only; the textures it refers to live on.
void Texture_FreePages() {
  if (s_pages != nullptr) MEM_FREE(s_pages);
  s_pages = nullptr;
  s_pageCount = 0;
}
