// sprite_test_file.h -- builds small game data files with texture pages,
// page entries and sprites through the data-file writers, and loads them
// through the loader's second pass with the sprite and texture readers.
#pragma once

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/memory_in_wad.h"
#include "engine/data/full_path.h"
#include "engine/data/save_paths.h"
#include "engine/datafile/chunk_dispatch.h"
#include "engine/datafile/data_file.h"
#include "engine/datafile/game_header.h"
#include "engine/gfx/texture_chunk.h"
#include "engine/sprite/sprite_table.h"
#include "tests/support/temporary_save_area.h"
#include "tools/datafile/sprt_writer.h"
#include "tools/datafile/tpag_writer.h"
#include "tools/datafile/txtr_writer.h"

namespace spritetest {

constexpr uint32_t kRed = 0xFF0000FF, kGreen = 0xFF00FF00, kBlue = 0xFFFF0000, kWhite = 0xFFFFFFFF,
                   kYellow = 0xFF00FFFF, kClear = 0x00000000;

// An 8 x 8 page: at (0, 0) a 4 x 4 image of 2 x 2 quadrants red, green /
// blue, white; at (4, 0) a 4 x 4 yellow image; the lower half clear.
inline std::vector<uint32_t> TestPage() {
  std::vector<uint32_t> px(64, kClear);
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 8; ++x) {
      uint32_t c = x >= 4 ? kYellow : (y < 2 ? (x < 2 ? kRed : kGreen) : (x < 2 ? kBlue : kWhite));
      px[y * 8 + x] = c;
    }
  return px;
}

struct SpriteFile {
  std::vector<datafile::TexturePage> pages;
  std::vector<datafile::PageEntry> entries;
  // Sprites name their frames by entry index here; Build turns them into offsets.
  std::vector<std::optional<datafile::SpriteRecord>> sprites;
  std::vector<std::vector<int>> frameEntries;
  bool secondGeneration = true;

  std::vector<uint8_t> bytes;
  std::vector<uint32_t> entryOffsets, recordOffsets;

  void AddSprite(const datafile::SpriteRecord& s, std::vector<int> frames) {
    sprites.push_back(s);
    frameEntries.push_back(std::move(frames));
  }
  void AddEmptySlot() {
    sprites.push_back(std::nullopt);
    frameEntries.emplace_back();
  }

  std::vector<uint8_t>& Build() {
    datafile::DataFileWriter w;
    entryOffsets = datafile::WriteTPAG(w, entries);
    datafile::WriteTXTR(w, pages, secondGeneration);
    for (size_t i = 0; i < sprites.size(); ++i) {
      if (!sprites[i]) continue;
      sprites[i]->frames.clear();
      for (int e : frameEntries[i]) sprites[i]->frames.push_back(e < 0 ? 0 : entryOffsets[static_cast<size_t>(e)]);
    }
    recordOffsets = datafile::WriteSPRT(w, sprites, secondGeneration);
    bytes = w.Finish();
    return bytes;
  }

  bool Load() {
    if (bytes.empty()) Build();
    g_isVireo = secondGeneration;
    ChunkDispatch_Register(ChunkTag("SPRT"), nullptr, Sprite_Load);
    ChunkDispatch_Register(ChunkTag("TXTR"), nullptr, Texture_LoadChunk);
    g_pWADBaseAddress = bytes.data();
    g_pWADEndAddress = bytes.data() + bytes.size();
    Sprite_Init();
    return LoadGameData(bytes.data(), static_cast<int64_t>(bytes.size()));
  }

  void Put32(uint32_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<uint8_t>(v >> (8 * i));
  }
};

using testsupport::TemporarySaveArea;

inline datafile::SpriteRecord Record(const char* name, int w, int h, int ox, int oy) {
  datafile::SpriteRecord s;
  s.name = name;
  s.width = w;
  s.height = h;
  s.right = w - 1;
  s.bottom = h - 1;
  s.xOrigin = ox;
  s.yOrigin = oy;
  return s;
}

}  // namespace spritetest
