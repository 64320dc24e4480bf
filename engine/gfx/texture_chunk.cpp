// texture_chunk.cpp -- bounded reading of the "TXTR" chunk and of the "TPAG"
// chunk the loader kept, before the texture table is filled from them.
#include "engine/gfx/texture_chunk.h"

#include <cstddef>
#include <cstdio>
#include <cstring>

#include "engine/datafile/chunk_cursor.h"
#include "engine/datafile/chunk_dispatch.h"
#include "engine/datafile/data_file.h"
#include "engine/gfx/texture.h"
#include "engine/gfx/texture_table.h"

namespace {

// An image blob must hold what the texture code reads of it: the PNG image
// header, the raw header and its rows, or the 52 bytes of a PVR header (the
// kind test reads up to there for blobs of any other kind).
void CheckBlob(ChunkCursor& c, uint32_t blob) {
  const uint8_t* head = c.Range(blob, 4);
  if (head == nullptr) return;
  if (head[0] == 0x89 && head[1] == 'P' && head[2] == 'N' && head[3] == 'G') {
    c.Range(blob, 24);
    return;
  }
  if (std::memcmp(head, "RAW ", 4) == 0) {
    const uint8_t* h = c.Range(blob, 16);
    if (h == nullptr) return;
    uint32_t w, hgt, format;
    std::memcpy(&w, h + 4, 4);
    std::memcpy(&hgt, h + 8, 4);
    std::memcpy(&format, h + 12, 4);
    uint64_t rows = static_cast<uint64_t>(w) * hgt * (format == 1 ? 2u : 4u);
    if (rows > 0xFFFFFFFFull - 16 || c.Range(blob, static_cast<uint32_t>(16 + rows)) == nullptr) return;
    return;
  }
  c.Range(blob, 52);
}

// Every entry must lie inside the file and name one of the file's pages.
bool CheckPageEntries(DataChunk& txtr, uint32_t pages) {
  if (g_pTexturePageChunk == nullptr) return true;
  DataChunk tpag;
  tpag.tag = ChunkTag("TPAG");
  std::memcpy(tpag.name, "TPAG", 5);
  tpag.image = txtr.image;
  tpag.imageLength = txtr.imageLength;
  tpag.offset = static_cast<uint32_t>(g_pTexturePageChunk - txtr.image);
  tpag.length = g_TexturePageChunkLength;
  ChunkCursor c(tpag);
  uint32_t count = c.Count(4);
  for (uint32_t i = 0; i < count && c.Ok(); ++i) {
    uint32_t offset = c.U32();
    if (offset == 0) continue;
    const uint8_t* entry = c.Range(offset, sizeof(QXTPageEntry));
    if (entry == nullptr) break;
    int16_t page;
    std::memcpy(&page, entry + offsetof(QXTPageEntry, tp), sizeof page);
    if (page < 0 || static_cast<uint32_t>(page) >= pages) {
      char what[96];
      std::snprintf(what, sizeof what, "entry %u names texture page %d, the file has %u", i, page, pages);
      c.Fail(what, offset);
    }
  }
  if (tpag.failed) txtr.failed = true;
  return !tpag.failed;
}

}  // namespace

bool Texture_LoadChunk(DataChunk& chunk) {
  ChunkCursor c(chunk);
  uint32_t count = c.Count(4);
  for (uint32_t i = 0; i < count && c.Ok(); ++i) {
    uint32_t offset = c.U32();
    ChunkCursor page = c.At(offset, g_isVireo ? 12 : 8);
    page.U32();                  // flags
    if (g_isVireo) page.U32();   // mip levels
    uint32_t blob = page.U32();
    if (blob != 0 && page.Ok()) CheckBlob(page, blob);
  }
  if (chunk.failed || !CheckPageEntries(chunk, count)) return false;
  if (g_pTexturePageChunk != nullptr) TPageEntries_Load(g_pTexturePageChunk, g_TexturePageChunkLength, chunk.image);
  return Texture_Load(chunk.Data(), chunk.length, chunk.image);
}

bool EmbeddedImages_LoadChunk(DataChunk& chunk) {
  ChunkCursor c(chunk);
  if (c.U32() != 1 || !c.Ok()) return true;  // only version 1 is read
  uint32_t count = c.Count(8);
  for (uint32_t i = 0; i < count && c.Ok(); ++i) {
    uint32_t name = c.U32(), entry = c.U32();
    if (name != 0) c.String(name);
    if (entry != 0) c.Range(entry, sizeof(QXTPageEntry));
  }
  if (chunk.failed || !c.Ok()) return false;
  return EmbeddedImages_Load(chunk.Data(), chunk.length, chunk.image);
}
