// missing_entry_point_test.cpp -- the store client layer beside a client
// library that lacks one entry point (its per-step callbacks): the lookup
// says which and why, leaves the entry empty, and the layer runs without it.
#include <gtest/gtest.h>

#include <string>

#include "engine/builtins/store_client_builtins.h"
#include "store/fake_client/store_case.h"

namespace {

using store_test::Count;

using StoreWithoutAnEntryPoint = store_test::StoreCase;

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
