// font_add_bench.cpp -- font_add of a TrueType font whose character map
// names N and 10 N code points (N = 6,000), each its own glyph kerned with
// the one before, timed in one run, beside the plain floor of opening the
// same face with FreeType, walking its map and loading its glyphs; and font_add of DejaVuSans.
// Ten times the characters may cost at most about twelve times the time.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include <unistd.h>

#include <ft2build.h>
#include FT_FREETYPE_H

#include "engine/core/memory_manager.h"
#include "engine/data/file_whitelist.h"
#include "engine/sprite/font.h"
#include "engine/sprite/font_glyph_cache.h"
#include "engine/sprite/font_table.h"
#include "tools/datafile/truetype_writer.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr uint32_t kCodes = 6000;
constexpr int kRepeats = 9;  // the fastest of these counts

// A font of `codes` code points written to a file the save area may read.
struct WideMapFile {
  std::string path;
  std::vector<uint8_t> bytes;
  explicit WideMapFile(uint32_t codes) {
    bytes = datafile::WriteTrueTypeFont(datafile::DistinctGlyphFontSpec(codes));
    path = "/tmp/tuffet_font_bench_" + std::to_string(getpid()) + "_" + std::to_string(codes) + ".ttf";
    FILE* f = std::fopen(path.c_str(), "wb");
    if (f == nullptr || std::fwrite(bytes.data(), 1, bytes.size(), f) != bytes.size()) std::abort();
    std::fclose(f);
    AddToWhiteList(&g_pSaveWhitelist, path.c_str(), false);
  }
  ~WideMapFile() { std::remove(path.c_str()); }
};

// Seconds of the fastest of kRepeats runs of `run`.
template <typename Run>
double Fastest(Run run) {
  double best = 1e30;
  for (int i = 0; i < kRepeats; ++i) {
    const Clock::time_point t0 = Clock::now();
    run();
    best = std::min(best, std::chrono::duration<double>(Clock::now() - t0).count());
  }
  return best;
}

// font_add of the file; false when it gave no font of `characters` glyphs.
bool AddAndDelete(const char* path, int characters) {
  const int id = Font_Add(path, 12, false, false, 32, 127);
  const bool ok = id >= 0 && Font_Data(id)->m_numGlyphs == characters + 1;
  Font_Delete(id);
  return ok;
}

// Opening the face, walking its map and loading each character's glyph:
// what any font_add of the file does.
void OpenWalkAndLoad(const std::vector<uint8_t>& bytes) {
  FT_Face face = nullptr;
  if (FT_New_Memory_Face(g_FreeTypeLibrary, bytes.data(), static_cast<FT_Long>(bytes.size()), 0, &face) != 0) return;
  FT_Set_Char_Size(face, 0, 12 * 64, 96, 96);
  FT_Select_Charmap(face, FT_ENCODING_UNICODE);
  FT_UInt g = 0;
  long sum = 0;
  for (FT_ULong c = FT_Get_First_Char(face, &g); g != 0; c = FT_Get_Next_Char(face, c, &g))
    if (FT_Load_Glyph(face, g, FT_LOAD_DEFAULT) == 0) sum += face->glyph->advance.x;
  benchmark::DoNotOptimize(sum);
  FT_Done_Face(face);
}

void BM_FontAddTenTimesTheCharacters(benchmark::State& state) {
  MemoryManager::Init();
  Font_Init();
  const WideMapFile small(kCodes), large(10 * kCodes);
  double n = 0, tenN = 0, floor = 0;
  bool ok = true;
  for (auto _ : state) {
    n = Fastest([&] { ok = AddAndDelete(small.path.c_str(), kCodes) && ok; });
    tenN = Fastest([&] { ok = AddAndDelete(large.path.c_str(), 10 * kCodes) && ok; });
    floor = Fastest([&] { OpenWalkAndLoad(large.bytes); });
  }
  state.counters["n_ms"] = n * 1e3;
  state.counters["10n_ms"] = tenN * 1e3;
  state.counters["10n_over_n"] = tenN / n;
  state.counters["plain_10n_ms"] = floor * 1e3;
  state.counters["10n_over_plain"] = tenN / floor;
  FINALIZE_Font_Main();
  if (!ok) state.SkipWithError("font_add did not give the font's characters");
  else if (tenN / n > 12) state.SkipWithError("ten times the characters cost more than twelve times the time");
}
BENCHMARK(BM_FontAddTenTimesTheCharacters)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_FontAddDejaVuSans(benchmark::State& state) {
  MemoryManager::Init();
  Font_Init();
  const char* path = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
  AddToWhiteList(&g_pSaveWhitelist, path, false);
  for (auto _ : state) {
    const int id = Font_Add(path, 12, false, false, 32, 127);
    if (id < 0) {
      state.SkipWithError("DejaVuSans did not load");
      break;
    }
    Font_Delete(id);
  }
  FINALIZE_Font_Main();
}
BENCHMARK(BM_FontAddDejaVuSans)->Unit(benchmark::kMillisecond);

}  // namespace
