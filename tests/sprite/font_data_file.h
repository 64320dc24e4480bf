// font_data_file.h -- test data files holding one RAW texture page with its
// page entry ("TPAG", "TXTR") and chunks of fonts or backgrounds that name
// that entry, loaded through the data-file loader's second pass.
#pragma once

#include <cstring>
#include <functional>
#include <vector>

#include "engine/datafile/chunk_dispatch.h"
#include "engine/datafile/data_file.h"
#include "engine/datafile/game_header.h"
#include "engine/gfx/texture.h"
#include "engine/gfx/texture_table.h"
#include "tools/datafile/data_file_writer.h"

namespace fonttest {

// The least texture-page bytes the engine reads: a TPAG chunk with one entry
// covering the page, and a TXTR chunk with one RAW page of the pixels.
struct PageFile {
  std::vector<uint8_t> bytes;
  uint32_t entryOffset = 0;

  // Writes the page chunks, then whatever more the caller writes.
  static PageFile Make(int width, int height, const std::vector<uint32_t>& pixels,
                       const std::function<void(datafile::DataFileWriter&, uint32_t entry)>& more,
                       int16_t trimX = 0, int16_t trimY = 0, int16_t fullW = 0, int16_t fullH = 0) {
    PageFile f;
    datafile::DataFileWriter w;
    w.BeginChunk("TPAG");
    w.U32(1);
    uint32_t slot = w.Reserve32();
    w.PatchHere(slot);
    f.entryOffset = w.Position();
    const int16_t e[11] = {0, 0, static_cast<int16_t>(width), static_cast<int16_t>(height), trimX, trimY,
                           static_cast<int16_t>(width), static_cast<int16_t>(height),
                           static_cast<int16_t>(fullW ? fullW : width), static_cast<int16_t>(fullH ? fullH : height), 0};
    w.Bytes(e, sizeof(e));
    w.Align(4);
    w.EndChunk();
    w.BeginChunk("TXTR");
    w.U32(1);
    uint32_t pageSlot = w.Reserve32();
    w.PatchHere(pageSlot);
    w.U32(0);  // flags
    w.U32(0);  // no mip levels
    uint32_t blobSlot = w.Reserve32();
    w.PatchHere(blobSlot);
    w.Bytes("RAW ", 4);
    w.U32(static_cast<uint32_t>(width));
    w.U32(static_cast<uint32_t>(height));
    w.U32(0);
    w.Bytes(pixels.data(), pixels.size() * 4);
    w.EndChunk();
    more(w, f.entryOffset);
    f.bytes = w.Finish();
    return f;
  }

  // The second pass with the page readers and the given chunk reader.
  bool Load(const char (&tag)[5], ChunkReader reader) {
    g_isVireo = true;
    ChunkDispatch_Register(ChunkTag("TXTR"), nullptr, [](DataChunk& c) {
      TPageEntries_Load(g_pTexturePageChunk, g_TexturePageChunkLength, c.image);
      return Texture_Load(c.Data(), c.length, c.image);
    });
    ChunkDispatch_Register(ChunkTag(tag), nullptr, reader);
    return LoadGameData(bytes.data(), static_cast<int64_t>(bytes.size()));
  }
};

}  // namespace fonttest
