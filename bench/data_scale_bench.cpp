// data_scale_bench.cpp -- hostile-sized inputs to the data built-ins, each
// timed at a size N and at 10N in one run: json_decode of an array of many
// empty maps and lists, unzipping an archive of many tiny entries into the
// save area, buffer_decompress of zeros that inflate a thousandfold, and
// ds_map_read and json_decode of maps whose keys all share one hash.
// The cost must grow linearly: the time at 10N may be at most 12 times the
// time at N (or, where the plain floor itself grows faster on the machine,
// at most 1.2 times the floor's ratio). The plain floor does the same work
// without the engine (json-c's parse alone, the same files written with
// write(), zlib inflating into a block of the right size); both ratios and
// the engine's time over the floor's are reported.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <json-c/json.h>
#include <malloc.h>
#include <unistd.h>
#include <zip.h>
#include <zlib.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "bench_save_area.h"
#include "scale_report.h"
#include "engine/core/memory_manager.h"
#include "engine/core/rvalue.h"
#include "engine/data/archive_unpack.h"
#include "engine/data/buffer.h"
#include "engine/data/ds_family.h"
#include "engine/data/ds_map.h"
#include "engine/data/ds_map_hash.h"
#include "engine/data/ds_tables.h"
#include "engine/data/json_convert.h"
#include "tests/support/colliding_keys.h"

namespace {

double Seconds(const std::function<void()>& work) {
  const auto t0 = std::chrono::steady_clock::now();
  work();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

// The C library maps a block above its moving threshold afresh and keeps
// smaller ones in its heap for reuse, so a 25 MB block would come back
// already touched while a 250 MB one is faulted in page by page. A fixed
// threshold of 1 MB maps every large block afresh at both sizes.
void SteadyHeap() {
  MemoryManager::Init();
  static const bool steady = [] {
    mallopt(M_MMAP_THRESHOLD, 1 << 20);
    mallopt(M_TRIM_THRESHOLD, 256 << 20);
    return true;
  }();
  (void)steady;
}

// The least of runs of a measurement (three unless told): a busy machine
// only adds time.
double Least(const std::function<double(int)>& run, int runs = 3) {
  double least = run(0);
  for (int i = 1; i < runs; ++i) least = std::min(least, run(i));
  return least;
}

// Reports both sizes' times, their ratio and the floor's, and fails the
// benchmark when the engine's ratio passes the most it may.
void Report(benchmark::State& state, double atN, double at10N, double plainN, double plain10N) {
  scale_report::Report(state, atN, at10N, plainN, plain10N, "the cost", "the plain floor");
}

// Times the engine's work and the floor's at N and at 10N (each the least of
// three runs, after one run of the engine at N that warms the tables and the
// heap alike) and reports them.
void TimeBothSizes(benchmark::State& state, const std::function<double(bool tenfold)>& engine,
                   const std::function<double(bool tenfold)>& plain) {
  double atN = 0, at10N = 0, plainN = 0, plain10N = 0;
  for (auto _ : state) {
    engine(false);
    atN = Least([&](int) { return engine(false); });
    at10N = Least([&](int) { return engine(true); });
    plainN = Least([&](int) { return plain(false); });
    plain10N = Least([&](int) { return plain(true); });
  }
  Report(state, atN, at10N, plainN, plain10N);
}

// ---- json_decode of many small containers ----

std::string ManyContainers(int n) {
  std::string text = "[";
  for (int i = 0; i < n; ++i) text += i == 0 ? "{}" : i % 2 ? ",[]" : ",{}";
  return text + "]";
}

double DecodeSeconds(const std::string& text) {
  FreeAllDataStructures();
  int id = -1;
  const double s = Seconds([&] { id = JSON_DecodeText(text.c_str()); });
  if (id < 0) std::abort();  // the scene must decode
  FreeAllDataStructures();
  return s;
}

double ParseSeconds(const std::string& text) {
  return Seconds([&] {
    json_object* tree = json_tokener_parse(text.c_str());
    if (!tree) std::abort();
    json_object_put(tree);
  });
}

void BM_JsonDecodeManySmallContainers(benchmark::State& state) {
  SteadyHeap();
  const int n = static_cast<int>(state.range(0));
  const std::string small = ManyContainers(n), large = ManyContainers(10 * n);
  TimeBothSizes(
      state, [&](bool tenfold) { return DecodeSeconds(tenfold ? large : small); },
      [&](bool tenfold) { return ParseSeconds(tenfold ? large : small); });
}
BENCHMARK(BM_JsonDecodeManySmallContainers)->Arg(30000)->Iterations(1)->Unit(benchmark::kMillisecond);

// ---- unzip of many tiny entries ----

std::string TinyArchive(const BenchSaveArea& area, int n) {
  const std::string path = area.root + "/tiny" + std::to_string(n) + ".zip";
  int error = 0;
  zip_t* zip = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
  std::vector<std::string> bodies(static_cast<size_t>(n));
  for (int i = 0; i < n; ++i) {
    bodies[size_t(i)] = "entry " + std::to_string(i);
    zip_source_t* src = zip_source_buffer(zip, bodies[size_t(i)].data(), bodies[size_t(i)].size(), 0);
    std::string name(1, 'd');
    name += std::to_string(i % 100) + "/f" + std::to_string(i);
    zip_file_add(zip, name.c_str(), src, 0);
  }
  if (zip_close(zip) != 0) std::abort();
  return path;
}

double UnzipSeconds(const BenchSaveArea& area, const std::string& archive, int n, int run) {
  const std::string out = area.save + "out" + std::to_string(run);
  int written = 0;
  const double s = Seconds([&] { written = Command_Unzip(archive.c_str(), out.c_str(), 0, 0, nullptr); });
  if (written != n) std::abort();  // every entry must be a file
  return s;
}

// The same files, folders made first, written with one write() each.
double PlainWriteSeconds(const BenchSaveArea& area, int n, int run) {
  const std::string out = area.save + "plain" + std::to_string(run) + "/";
  return Seconds([&] {
    for (int d = 0; d < 100 && d < n; ++d) std::filesystem::create_directories(out + "d" + std::to_string(d));
    for (int i = 0; i < n; ++i) {
      const std::string body = "entry " + std::to_string(i);
      const std::string name = out + "d" + std::to_string(i % 100) + "/f" + std::to_string(i);
      const int fd = open(name.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
      if (fd < 0 || write(fd, body.data(), body.size()) != ssize_t(body.size())) std::abort();
      close(fd);
    }
  });
}

void BM_UnzipManyEntries(benchmark::State& state) {
  SteadyHeap();
  const int n = static_cast<int>(state.range(0));
  BenchSaveArea area("tuffet_unzip_bench");  // archives lie beside the save area
  const std::string small = TinyArchive(area, n), large = TinyArchive(area, 10 * n);
  double atN = 0, at10N = 0, plainN = 0, plain10N = 0;
  for (auto _ : state) {
    UnzipSeconds(area, small, n, 0);  // the folder cache warmed alike
    // Once each at 10N: a run writes 100,000 files.
    atN = Least([&](int run) { return UnzipSeconds(area, small, n, 1 + run); });
    at10N = Least([&](int run) { return UnzipSeconds(area, large, 10 * n, 4 + run); }, 1);
    plainN = Least([&](int run) { return PlainWriteSeconds(area, n, 1 + run); });
    plain10N = Least([&](int run) { return PlainWriteSeconds(area, 10 * n, 4 + run); }, 1);
  }
  Report(state, atN, at10N, plainN, plain10N);
}
BENCHMARK(BM_UnzipManyEntries)->Arg(10000)->Iterations(1)->Unit(benchmark::kMillisecond);

// ---- buffer_decompress ----

std::string ZlibZeros(size_t n) {
  std::vector<unsigned char> zeros(n, 0);
  uLongf length = compressBound(uLong(n));
  std::string out(length, '\0');
  if (compress2(reinterpret_cast<Bytef*>(out.data()), &length, zeros.data(), uLong(n), 9) != Z_OK) std::abort();
  out.resize(length);
  return out;
}

// Both sizes well past the processor's caches, so that what is measured is
// the growth of the work and not the cache: 64 MB and 640 MB, past the
// built-in's 256 MB limit, through the same function given a limit of 1 GB.
constexpr int64_t kBenchInflateLimit = int64_t(1) << 30;

double DecompressSeconds(const std::string& packed, size_t inflated) {
  auto* block = static_cast<uint8_t*>(MEM_ALLOC(packed.size()));
  std::memcpy(block, packed.data(), packed.size());
  Buffer_Standard buffer(block, int(packed.size()), buffer_fixed, 1, true);
  int length = 0;
  uint8_t* out = nullptr;
  const double s = Seconds([&] { out = buffer.Decompress(&length, kBenchInflateLimit); });
  if (!out || size_t(length) != inflated) std::abort();
  MEM_FREE(out);
  return s;
}

// The floor knows the size: one fresh block, inflated into once.
double PlainInflateSeconds(const std::string& packed, size_t inflated) {
  return Seconds([&] {
    auto* out = static_cast<Bytef*>(malloc(inflated));
    uLongf length = uLongf(inflated);
    if (!out || uncompress(out, &length, reinterpret_cast<const Bytef*>(packed.data()), uLong(packed.size())) != Z_OK)
      std::abort();
    free(out);
  });
}

void BM_BufferDecompressZeros(benchmark::State& state) {
  SteadyHeap();
  const size_t n = size_t(state.range(0)) << 20;
  const std::string small = ZlibZeros(n), large = ZlibZeros(10 * n);
  TimeBothSizes(
      state, [&](bool tenfold) { return tenfold ? DecompressSeconds(large, 10 * n) : DecompressSeconds(small, n); },
      [&](bool tenfold) { return tenfold ? PlainInflateSeconds(large, 10 * n) : PlainInflateSeconds(small, n); });
}
BENCHMARK(BM_BufferDecompressZeros)->Arg(64)->Iterations(1)->Unit(benchmark::kMillisecond);

// ---- maps of keys sharing one hash ----

// The keys of both sizes have one length: the small scene takes the first
// tenth of the large one's. The scene must hold what it claims: every key
// of one hash, all different.
std::vector<std::string> CollidingKeys(size_t n) {
  std::vector<std::string> keys = colliding::Texts(n);
  const uint32_t hash = DS_MapCrc(keys[0].data(), keys[0].size());
  for (const std::string& k : keys)
    if (DS_MapCrc(k.data(), k.size()) != hash) std::abort();
  return keys;
}

// The map's text, written by the map itself.
std::string MapText(const std::vector<std::string>& keys, size_t n) {
  CDS_Map map;
  for (size_t i = 0; i < n; ++i) map.Add(keys[i].c_str(), double(i), nullptr);
  if (size_t(map.Size()) != n) std::abort();  // the keys are different
  char* text = nullptr;
  map.WriteToString(&text);
  std::string s(text);
  MEM_FREE(text);
  return s;
}

std::string JsonText(const std::vector<std::string>& keys, size_t n) {
  std::string json = "{";
  for (size_t i = 0; i < n; ++i) json += (i ? ",\"" : "\"") + keys[i] + "\":" + std::to_string(i);
  return json + "}";
}

double MapReadSeconds(const std::string& text, size_t n) {
  CDS_Map map;
  const double s = Seconds([&] { map.ReadFromString(text.c_str(), false); });
  if (size_t(map.Size()) != n) std::abort();
  return s;
}

double JsonMapSeconds(const std::string& json, size_t n) {
  FreeAllDataStructures();
  int id = -1;
  const double s = Seconds([&] { id = JSON_DecodeText(json.c_str()); });
  CDS_Map* map = themaps.Get(id);
  if (!map || size_t(map->Size()) != n) std::abort();
  FreeAllDataStructures();
  return s;
}

// Keys of the same lengths whose hashes differ: the first block of each
// spells its number.
std::vector<std::string> OrdinaryKeys(const std::vector<std::string>& colliding) {
  std::vector<std::string> keys = colliding;
  for (size_t i = 0; i < keys.size(); ++i) {
    size_t v = i;
    for (size_t c = 0; c < 8; ++c, v /= 26) keys[i][c] = char('a' + v % 26);
  }
  return keys;
}

// The floor is the same built-in given ordinary keys of the same lengths:
// what the machine's caches and the texts' sizes cost at both sizes, so the
// ratio over it is what the shared hash costs.
using TextOf = std::string (*)(const std::vector<std::string>&, size_t);
void CollidingKeysBench(benchmark::State& state, TextOf textOf, double (*seconds)(const std::string&, size_t)) {
  SteadyHeap();
  const size_t n = size_t(state.range(0));
  const std::vector<std::string> keys = CollidingKeys(10 * n), ordinary = OrdinaryKeys(keys);
  const std::string small = textOf(keys, n), large = textOf(keys, 10 * n);
  const std::string plainSmall = textOf(ordinary, n), plainLarge = textOf(ordinary, 10 * n);
  TimeBothSizes(
      state, [&](bool tenfold) { return tenfold ? seconds(large, 10 * n) : seconds(small, n); },
      [&](bool tenfold) { return tenfold ? seconds(plainLarge, 10 * n) : seconds(plainSmall, n); });
}

void BM_MapReadCollidingKeys(benchmark::State& state) { CollidingKeysBench(state, MapText, MapReadSeconds); }
BENCHMARK(BM_MapReadCollidingKeys)->Arg(6000)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_JsonDecodeCollidingKeys(benchmark::State& state) { CollidingKeysBench(state, JsonText, JsonMapSeconds); }
BENCHMARK(BM_JsonDecodeCollidingKeys)->Arg(6000)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
