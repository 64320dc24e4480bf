// buffer_surface.cpp -- surface pixels read into and written from buffers.
#include "engine/gfx/buffer_surface.h"

#include <cstdint>
#include <cstring>

#include "engine/core/memory_manager.h"
#include "engine/data/buffer.h"
#include "engine/gfx/surface.h"
#include "engine/gfx/texture.h"
#include "engine/gfx/texture_table.h"

namespace {

// Copies whole surfaces to and from a buffer at four bytes a pixel, checking the surface, offset
// and full byte range before any pixel moves, so a refused call changes neither side.
Texture* SurfaceTexture(int surface) { return GR_Texture_Get_Surface(GR_Surface_Get_Texture(surface)); }

}  // namespace

bool Buffer_GetSurface(IBuffer& b, int surface, int, int offset, int rowGap) {
  if (!GR_Surface_Exists(surface) || offset < 0 || rowGap < 0) return false;
  int w = GR_Surface_Get_Width(surface), h = GR_Surface_Get_Height(surface);
  if (w <= 0 || h <= 0) return false;
  int64_t row = static_cast<int64_t>(w) * 4;
  // The gap after the last row counts too: a 2 by 2 surface with rowGap 4 needs (8 + 4) * 2 = 24
  // bytes from offset, though the final 4 are not written.
  if (offset + (row + rowGap) * h > b.m_Size) return false;
  uint8_t* pixels = Graphics::Surface_GrabRect(SurfaceTexture(surface), 0, 0, w, h);
  if (!pixels) return false;
  // The grabbed pixels are packed, so source and destination step by different strides; gap bytes
  // keep their old contents.
  for (int y = 0; y < h; ++y) memcpy(b.m_pData + offset + (row + rowGap) * y, pixels + row * y, static_cast<size_t>(row));
  MEM_FREE(pixels);
  b.CoverUsed(offset + (row + rowGap) * h);
  return true;
}

bool Buffer_SetSurface(IBuffer& b, int surface, int offset, int) {
  if (!GR_Surface_Exists(surface) || offset < 0) return false;
  int w = GR_Surface_Get_Width(surface), h = GR_Surface_Get_Height(surface);
  // Widening w first keeps the byte count from overflowing int and slipping past the size check.
  if (w <= 0 || h <= 0 || offset + static_cast<int64_t>(w) * h * 4 > b.m_Size) return false;
  Graphics::Surface_SetRect(b.m_pData + offset, SurfaceTexture(surface), 0, 0, w, h);
  return true;
}
