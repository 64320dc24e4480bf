// file_digest_bench.cpp -- md5_file and sha1_file of a 64 MiB save-area file
// against the core digests of the same bytes in memory, in the same run, so
// the cost of the 2048-byte reads shows as the ratio of the two.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "bench_save_area.h"
#include "engine/core/memory_manager.h"
#include "engine/core/rvalue.h"
#include "engine/data/full_path.h"
#include "engine/data/save_paths.h"
#include "engine/services/text_digests.h"

namespace {

constexpr size_t kFileBytes = size_t{64} << 20;

// A save area in a temporary folder holding "digest.bin" of kFileBytes.
struct DigestFile {
  BenchSaveArea area{"tuffet_digest_bench"};
  std::vector<unsigned char> bytes;
  DigestFile() {
    bytes.resize(kFileBytes);
    uint32_t x = 12345;
    for (unsigned char& b : bytes) {
      x = x * 1103515245u + 12345u;
      b = static_cast<unsigned char>(x >> 24);
    }
    std::ofstream(area.save + "digest.bin", std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  }
};

DigestFile& File() {
  static DigestFile file;
  return file;
}

void BM_DigestOfSaveAreaFile(benchmark::State& state) {
  const DigestKind kind = state.range(0) == 0 ? DigestKind::kMd5 : DigestKind::kSha1;
  DigestFile& f = File();
  std::string hex;
  for (auto _ : state) {
    if (!DigestOfFile(kind, "digest.bin", &hex)) state.SkipWithError("file missing");
    benchmark::DoNotOptimize(hex);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * f.bytes.size()));
  state.SetLabel(state.range(0) == 0 ? "md5_file" : "sha1_file");
}

void BM_DigestOfSameBytesInMemory(benchmark::State& state) {
  const DigestKind kind = state.range(0) == 0 ? DigestKind::kMd5 : DigestKind::kSha1;
  DigestFile& f = File();
  for (auto _ : state) {
    std::string hex = DigestHex(kind, f.bytes.data(), f.bytes.size());
    benchmark::DoNotOptimize(hex);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * f.bytes.size()));
  state.SetLabel(state.range(0) == 0 ? "md5 in memory" : "sha1 in memory");
}

}  // namespace

BENCHMARK(BM_DigestOfSaveAreaFile)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DigestOfSameBytesInMemory)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
