// missing_entry_point_test.cpp -- the store client layer beside a client
// library that lacks one entry point (its per-step callbacks): the lookup
// says which and why, leaves the entry empty, and the layer runs without it.
#include <gtest/gtest.h>

#include <string>

#include "data/sandbox_fixture.h"
#include "engine/app/wiring.h"
#include "engine/builtins/store_client_builtins.h"
#include "engine/core/console.h"
#include "engine/core/function_table.h"
#include "engine/data/async_requests.h"
#include "engine/datafile/game_header.h"
#include "engine/store/store_client.h"
#include "store/fake_client/fake_client.h"
#include "support/recording_console.h"

namespace {

size_t Count(const std::string& text, const std::string& part) {
  size_t n = 0;
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
  return n;
}

class StoreWithoutAnEntryPoint : public Sandbox {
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

TEST_F(StoreWithoutAnEntryPoint, TheLookupSaysWhichAndWhyAndTheLayerRunsWithoutIt) {
  g_SteamAppId = 0;
  InitSteamFunctions();
  StoreClient_InitFromText("480");  // an id of the information text: no id file
  ASSERT_TRUE(StoreClient_IsInitialised()) << console_.All();
  const std::string log = console_.All();
  EXPECT_EQ(Count(log, "ERROR: Failed to find function "), 1u) << log;
  // The reason is the system's: the symbol it could not find.
  EXPECT_NE(log.find("ERROR: Failed to find function StoreClient_RunCallbacks :error "), std::string::npos) << log;
  EXPECT_NE(log.find("undefined symbol: StoreClient_RunCallbacks\n"), std::string::npos) << log;
  EXPECT_EQ(g_StoreEntry.runCallbacks, nullptr);
  EXPECT_NE(g_StoreEntry.initSafe, nullptr);
  // Steps without the entry: nothing is delivered, nothing breaks.
  StoreClient_Process();
  StoreClient_Process();
  Steam_Shutdown();
  EXPECT_FALSE(StoreClient_IsInitialised());
  EXPECT_NE(std::string(fake_client_calls()).find("shutdown"), std::string::npos);
}

}  // namespace
