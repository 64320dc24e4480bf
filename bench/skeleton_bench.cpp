// skeleton_bench.cpp -- 200 skeleton instances drawn each frame when their
// pose has not changed (only the world transform and bounds are updated)
// against the same instances re-posed every frame, timed in the same run;
// the counter "reposed_over_unchanged" is the ratio of the two times.
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <vector>

#include "bench_gl.h"
#include "engine/sprite/skeleton_sprite.h"
#include "tests/sprite/skeleton_fixture.h"

namespace {

constexpr int kInstances = 200;

std::unique_ptr<CSkeletonSprite> MakeSprite() {
  const std::string json = spritetest::SkeletonJson(), atlas = spritetest::kAtlas;
  std::vector<uint8_t> j(json.begin(), json.end()), a(atlas.begin(), atlas.end());
  datafile::ScrambleSkeletonText(j.data(), j.size());
  datafile::ScrambleSkeletonText(a.data(), a.size());
  // The constructor takes one buffer and three lengths: skeleton text, atlas text, page image, in
  // that order without gaps. buf copies j after the scrambling, so both texts go in scrambled and
  // the image as it is.
  std::vector<uint8_t> png = datafile::PNGPage(spritetest::SkeletonPage(), 16, 16).blob, buf = j;
  buf.insert(buf.end(), a.begin(), a.end());
  buf.insert(buf.end(), png.begin(), png.end());
  return std::make_unique<CSkeletonSprite>(buf.data(), static_cast<unsigned>(j.size()), static_cast<unsigned>(a.size()),
                                           static_cast<unsigned>(png.size()), 16, 16);
}

void DrawAll(std::vector<std::unique_ptr<CSkeletonInstance>>& states, int frame) {
  for (size_t i = 0; i < states.size(); ++i) {
    CSkeletonInstance* s = states[i].get();
    // Twenty to a row: instance 199 lands at x = 20 + 19 * 35 = 685, y = 20 + 9 * 50 = 470, inside
    // the 800 x 600 opened below.
    const float x = static_cast<float>(20 + (i % 20) * 35), y = static_cast<float>(20 + (i / 20) * 50);
    s->SetAnimationTransform(frame, x, y, 1, 1, 0, nullptr);
    CSkeletonSprite::DrawSkeleton(s->m_pSkeleton, 0xFFFFFF, 1);
  }
  // Flushed here so that drawing still pending counts in this set's time and not in the next
  // one's.
  Graphics::Flush();
}

void BM_SkeletonUnchangedAgainstReposed(benchmark::State& state) {
  if (!bench_gl::Open(800, 600)) {
    state.SkipWithError("no device");
    return;
  }
  g_SkeletonHooks.framesPerSecond = [] { return 30; };
  std::unique_ptr<CSkeletonSprite> sprite = MakeSprite();
  // Separate instances, so that posing one set does not change the other's frame. Both point to
  // the sprite, which is declared before them and so destroyed after them.
  std::vector<std::unique_ptr<CSkeletonInstance>> still, moving;
  for (int i = 0; i < kInstances; ++i) {
    still.push_back(std::make_unique<CSkeletonInstance>(sprite.get()));
    moving.push_back(std::make_unique<CSkeletonInstance>(sprite.get()));
  }
  double unchanged = 0, reposed = 0;
  int frame = 0;
  for (auto _ : state) {
    auto t0 = std::chrono::steady_clock::now();
    // The still set asks for frame 3 each time, a new pose only in the first iteration; the moving
    // set gets 1, 2, 3 and so on.
    DrawAll(still, 3);
    auto t1 = std::chrono::steady_clock::now();
    DrawAll(moving, ++frame);
    auto t2 = std::chrono::steady_clock::now();
    unchanged += std::chrono::duration<double>(t1 - t0).count();
    reposed += std::chrono::duration<double>(t2 - t1).count();
  }
  state.counters["reposed_over_unchanged"] = unchanged > 0 ? reposed / unchanged : 0;
  g_SkeletonHooks = SkeletonHooks{};
}
BENCHMARK(BM_SkeletonUnchangedAgainstReposed)->Unit(benchmark::kMillisecond);

}  // namespace
