// skeleton_scale_bench.cpp -- reading a wide skeleton document and its
// atlas (n bones, n slots on the last bone, n regions each attached to the
// last slot, n events and an animation raising the last one n times, so
// every name looked up is the last of its kind), timed at n = 6,554 and at
// 10n = 65,536 in one run. The reading must grow linearly: the time at 10n
// may be at most 12 times the time at n (or, where the plain floor itself
// grows faster on the machine, at most 1.2 times the floor's ratio). The
// plain floor parses the same two documents with json-c, puts the names of
// the regions, bones, slots and events in hash tables and looks each one up
// once, and lets the documents go, as the reader does (a table of 65,536
// names outgrows the processor's caches where one of 6,554 does not, which
// the floor's ratio shows); both ratios
// and the reader's time over the floor's are reported, and the benchmark
// fails when a read does not hold what the document says.
#include <benchmark/benchmark.h>
#include <json-c/json.h>
#include <malloc.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <string>
#include <unordered_map>

#include "bench_save_area.h"
#include "scale_report.h"
#include "engine/sprite/skeleton_kit.h"
#include "tests/sprite/skeleton_fixture.h"

namespace {

constexpr int kSmall = 6554;
constexpr int kLarge = 65536;

struct Documents {
  std::string atlas, json;
  int n = 0;
};

const Documents& Wide(bool tenfold) {
  static Documents small, large;
  Documents& d = tenfold ? large : small;
  if (d.n == 0) {
    d.n = tenfold ? kLarge : kSmall;
    d.json = spritetest::WideSkeletonDocument(d.n, &d.atlas);
  }
  return d;
}

// The reader's time; negative when what it read is not the document.
double ReadSeconds(const Documents& d) {
  std::string error;
  const auto t0 = std::chrono::steady_clock::now();
  std::unique_ptr<skel::Atlas> atlas(skel::ReadAtlas(d.atlas.data(), d.atlas.size(), &error));
  std::unique_ptr<skel::SkeletonData> data(
      atlas ? skel::ReadSkeletonData(d.json.data(), d.json.size(), *atlas, &error) : nullptr);
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  const size_t n = static_cast<size_t>(d.n);
  const bool whole = data && atlas->regions.size() == n && data->bones.size() == n && data->slots.size() == n &&
                     data->slots.back().bone == d.n - 1 && data->defaultSkin != nullptr &&
                     data->defaultSkin->attachments.size() == n && data->events.size() == n &&
                     data->animations.size() == 1 && data->animations[0].events.size() == n &&
                     data->animations[0].events[0].data == data->events.back().get();
  return whole ? seconds : -1;
}

// The names of the objects of an array field, into a hash table (their
// index by name), each then looked up once: what any reader that finds
// names by hash does at the least.
size_t IndexAndLookUp(json_object* root, const char* key) {
  json_object* list = nullptr;
  if (!json_object_object_get_ex(root, key, &list) || !json_object_is_type(list, json_type_array)) return 0;
  std::unordered_map<std::string, size_t> index;
  const size_t n = json_object_array_length(list);
  index.reserve(n);
  for (size_t i = 0; i < n; ++i) {
    json_object* name = nullptr;
    if (json_object_object_get_ex(json_object_array_get_idx(list, i), "name", &name))
      index.emplace(json_object_get_string(name), i);
  }
  size_t found = 0;
  for (size_t i = 0; i < n; ++i) {
    json_object* name = nullptr;
    if (json_object_object_get_ex(json_object_array_get_idx(list, i), "name", &name))
      found += index.count(json_object_get_string(name));
  }
  return found;
}

double ParseSeconds(const Documents& d) {
  const auto t0 = std::chrono::steady_clock::now();
  json_object* a = json_tokener_parse(d.atlas.c_str());
  json_object* j = json_tokener_parse(d.json.c_str());
  size_t found = 0;
  json_object* pages = nullptr;
  if (a != nullptr && json_object_object_get_ex(a, "pages", &pages) && json_object_array_length(pages) > 0)
    found += IndexAndLookUp(json_object_array_get_idx(pages, 0), "regions");
  for (const char* key : {"bones", "slots", "events"}) found += IndexAndLookUp(j, key);
  const bool parsed = a != nullptr && j != nullptr && found == 4 * static_cast<size_t>(d.n);
  // The reader lets go of its parsed documents before it answers: so does the floor.
  json_object_put(a);
  json_object_put(j);
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  return parsed ? seconds : -1;
}

// The least of runs: a busy machine only adds time. A failed read stays
// negative.
void TakeLeast(double* least, double t) { *least = std::min(*least, t); }

void BM_SkeletonDocumentAtTenfoldSize(benchmark::State& state) {
  static BenchSaveArea area("tuffet_bench_skeleton");  // the page image is looked for there
  // The C library gives the top of its heap back to the system past a
  // threshold and faults it in afresh at the next run, more often the
  // larger the run; a threshold above both sizes keeps the heap between runs.
  static const bool steady = [] {
    mallopt(M_MMAP_THRESHOLD, 1 << 20);
    mallopt(M_TRIM_THRESHOLD, 1 << 30);
    return true;
  }();
  (void)steady;
  constexpr double kNone = 1e30;
  double atN = kNone, at10N = kNone, plainN = kNone, plain10N = kNone;
  for (auto _ : state) {
    ReadSeconds(Wide(false));
    ReadSeconds(Wide(true));
    // Five rounds, each size and each reader in turn, so that a busy spell
    // of the machine falls on both sides of every ratio.
    for (int round = 0; round < 5; ++round) {
      TakeLeast(&atN, ReadSeconds(Wide(false)));
      TakeLeast(&plainN, ParseSeconds(Wide(false)));
      TakeLeast(&at10N, ReadSeconds(Wide(true)));
      TakeLeast(&plain10N, ParseSeconds(Wide(true)));
    }
  }
  if (atN < 0 || at10N < 0 || plainN < 0 || plain10N < 0) {
    state.SkipWithError("a read document did not hold its bones, slots, attachments and events");
    return;
  }
  scale_report::Report(state, atN, at10N, plainN, plain10N, "reading", "json-c alone");
  // The larger document is more than ten times the bytes (its names are
  // longer): the time's growth beside the input's.
  const double bytes = static_cast<double>(Wide(true).json.size() + Wide(true).atlas.size()) /
                       static_cast<double>(Wide(false).json.size() + Wide(false).atlas.size());
  state.counters["bytes_ratio_10n"] = bytes;
  state.counters["ratio_per_byte_10n"] = atN > 0 ? at10N / atN / bytes : 0;
}
BENCHMARK(BM_SkeletonDocumentAtTenfoldSize)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
