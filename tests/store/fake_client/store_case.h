// store_case.h -- what the store client layer's cases share: a sandbox with
// the debug console recorded, the fake client reset, the layer forgotten and
// the start-up's wiring installed, all put back after the case.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "data/sandbox_fixture.h"
#include "engine/app/wiring.h"
#include "engine/core/console.h"
#include "engine/core/function_table.h"
#include "engine/data/async_requests.h"
#include "engine/datafile/game_header.h"
#include "engine/store/store_client.h"
#include "store/fake_client/fake_client.h"
#include "support/recording_console.h"

namespace store_test {

// How often part stands in text.
inline size_t Count(const std::string& text, const std::string& part) {
  size_t n = 0;
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
  return n;
}

class StoreCase : public Sandbox {
 protected:
  void SetUp() override {
    Sandbox::SetUp();
    kept_ = dbg_csol;
    dbg_csol = &console_;
    keptAppId_ = g_SteamAppId;
    fake_client_reset();
    StoreClient_Forget();
    AsyncRequests_Clear();
    FINALIZE_Code_Function();
    Wiring_Install();
  }
  void TearDown() override {
    StoreClient_Forget();
    AsyncRequests_Clear();
    FINALIZE_Code_Function();
    g_SteamAppId = keptAppId_;
    dbg_csol = kept_;
    Sandbox::TearDown();
  }

  tagIConsole* kept_ = nullptr;
  uint32_t keptAppId_ = 0;
  ChunkConsole console_;
};

}  // namespace store_test
