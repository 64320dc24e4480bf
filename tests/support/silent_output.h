// silent_output.h -- takes over the silent device that start-up opened when
// there is no sound card: its thread restarts on a clock the test moves, so
// blocks are mixed only when asked for, and the loudest sample of the blocks
// mixed since the last look is kept for the test to read.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <mutex>

#include "engine/audio/alc.h"
#include "engine/audio/mixer.h"
#include "engine/audio/mixer_device.h"
#include "engine/core/thread.h"

class SilentOutput {
 public:
  SilentOutput() = default;
  SilentOutput(const SilentOutput&) = delete;
  SilentOutput& operator=(const SilentOutput&) = delete;
  // The mixer's clock goes back to what it was before the takeover: a later
  // case's mixer places its starts by the engine clock again.
  ~SilentOutput() {
    if (m_taken) g_MixerClock = m_keptMixerClock;
  }

  // False when the current context does not mix into the silent device.
  bool Take() {
    ALCcontext* context = alcGetCurrentContext();
    m_device = context ? dynamic_cast<ALCdevice_null*>(alcGetContextsDevice(context)) : nullptr;
    if (!m_device) return false;
    m_device->stopPlayback();
    m_device->thread->WaitForExit();
    // Starts of sources are not placed inside blocks by the real clock.
    if (!m_taken) m_keptMixerClock = g_MixerClock;
    m_taken = true;
    g_MixerClock = [] { return int64_t{0}; };
    g_mixerTimestamp = 0;
    s_now = 0;
    m_device->clock = Now;
    m_device->observer = Keep;
    m_device->observerUser = this;
    m_base = m_device->BlocksMixed();
    m_mixed = 0;
    return m_device->startPlayback();
  }

  // Moves the clock on by count whole blocks and waits until they are mixed.
  void RunBlocks(uint64_t count) {
    m_mixed += count;
    const int64_t frequency = m_device->frequency;
    s_now = static_cast<int64_t>(m_mixed * m_device->updateSize) * 1000000 / frequency + 1;
    m_device->WaitForBlocks(m_base + m_mixed);
  }

  // The loudest sample (of 32767) mixed since the last call.
  int TakeLoudest() {
    std::lock_guard<std::mutex> hold(m_lock);
    int loudest = m_loudest;
    m_loudest = 0;
    return loudest;
  }

  // Seconds of output mixed since the takeover.
  double SecondsMixed() const {
    return static_cast<double>(m_mixed * m_device->updateSize) / m_device->frequency;
  }

 private:
  static int64_t Now() { return s_now.load(); }
  static void Keep(void* user, const void* block, uint32_t frames) {
    auto* self = static_cast<SilentOutput*>(user);
    const auto* samples = static_cast<const int16_t*>(block);  // the device mixes 16-bit stereo
    int loudest = 0;
    for (uint32_t i = 0; i < 2 * frames; ++i) loudest = std::max(loudest, std::abs(static_cast<int>(samples[i])));
    std::lock_guard<std::mutex> hold(self->m_lock);
    self->m_loudest = std::max(self->m_loudest, loudest);
  }

  static inline std::atomic<int64_t> s_now{0};
  bool m_taken = false;
  int64_t (*m_keptMixerClock)() = nullptr;
  ALCdevice_null* m_device = nullptr;
  uint64_t m_base = 0, m_mixed = 0;
  std::mutex m_lock;
  int m_loudest = 0;
};
