// particle_fixture.h -- a clean particle state for each case: empty type and
// system tables, first-generation data, the default cap, a seeded
// generator, script errors kept from ending the program, and the debug and
// release consoles captured for the lines they read.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "engine/core/console.h"
#include "engine/core/game_format.h"
#include "engine/core/random.h"
#include "engine/particles/particle_system.h"
#include "engine/particles/particle_types.h"
#include "support/script_errors.h"

namespace parttest {

class ParticleTest : public test_errors::ScriptErrors {
 protected:
  void SetUp() override {
    test_errors::ScriptErrors::SetUp();
    savedConsole_ = dbg_csol;
    dbg_csol = &log_;
    savedRelease_ = rel_csol;
    rel_csol = &log_;
    savedVireo_ = g_isVireo;
    g_isVireo = false;
    g_ParticleSystemCap = kParticleSystemCapDefault;
    InitRandom(12345);
    INITIALIZE_Particle_Main();
  }
  void TearDown() override {
    INITIALIZE_Particle_Main();
    g_ParticleSystemCap = kParticleSystemCapDefault;
    g_isVireo = savedVireo_;
    dbg_csol = savedConsole_;
    rel_csol = savedRelease_;
    test_errors::ScriptErrors::TearDown();
  }

  // How often text appears in what the debug console received.
  int Count(const std::string& text) const {
    std::string all = log_.Text() ? log_.Text() : "";
    int n = 0;
    for (size_t at = all.find(text); at != std::string::npos; at = all.find(text, at + text.size())) ++n;
    return n;
  }

  // The particle at index of system s.
  RParticle P(int s, int index) const { return ParticleSystem_Particle(s, index); }

  TErrStreamConsole log_;
  tagIConsole* savedConsole_ = nullptr;
  tagIConsole* savedRelease_ = nullptr;
  bool savedVireo_ = false;
};

}  // namespace parttest
