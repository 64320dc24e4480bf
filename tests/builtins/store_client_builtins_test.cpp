// store_client_builtins_test.cpp -- the store client family as start-up
// registers it when the program's folder holds no client library (the
// usual case): one logged failure, then every built-in in its order with
// its argument count answering its fixed value.
#include "engine/builtins/store_client_builtins.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/console.h"
#include "engine/data/save_paths.h"
#include "engine/datafile/game_header.h"
#include "engine/store/store_client.h"
#include "support/recording_console.h"
#include "tests/builtins/builtin_call.h"
#include "tests/support/file_lock.h"

using namespace builtin_test;

namespace {

// How a built-in answers while the layer is off.
enum class Off { kZero, kMinusOne, kMinusOne64, kEmptyText, kNoResult };

// One expected registration: the name, the argument count the table must hold, and the kind and
// value of the answer while the layer is off.
struct OffRow {
  const char* name;
  int arguments;
  Off off;
};

// The order is part of the expectation. Row i is compared with the function at the first row's id
// plus i, so a row added to, removed from or moved within the family must change here at the same
// place.
const OffRow kRows[] = {
    {"steam_activate_overlay", 1, Off::kMinusOne},
    {"steam_is_overlay_enabled", 0, Off::kMinusOne},
    {"steam_is_overlay_activated", 0, Off::kMinusOne},
    {"steam_get_persona_name", 0, Off::kEmptyText},
    {"steam_initialised", 0, Off::kZero},
    {"steam_is_cloud_enabled_for_app", 0, Off::kMinusOne},
    {"steam_is_cloud_enabled_for_account", 0, Off::kMinusOne},
    {"steam_file_persisted", 1, Off::kMinusOne},
    {"steam_get_quota_total", 0, Off::kMinusOne},
    {"steam_get_quota_free", 0, Off::kMinusOne},
    {"steam_file_write", 3, Off::kMinusOne},
    {"steam_file_write_file", 2, Off::kMinusOne},
    {"steam_file_read", 1, Off::kEmptyText},
    {"steam_file_delete", 1, Off::kMinusOne},
    {"steam_file_exists", 1, Off::kMinusOne},
    {"steam_file_size", 1, Off::kMinusOne},
    {"steam_file_share", 1, Off::kMinusOne},
    {"steam_publish_workshop_file", 4, Off::kMinusOne},
    {"steam_is_screenshot_requested", 0, Off::kMinusOne},
    {"steam_send_screenshot", 3, Off::kMinusOne},
    {"steam_is_user_logged_on", 0, Off::kMinusOne},
    {"steam_get_user_steam_id", 0, Off::kMinusOne64},
    {"steam_current_game_language", 1, Off::kEmptyText},
    {"steam_available_languages", 1, Off::kEmptyText},
    {"steam_activate_overlay_browser", 1, Off::kZero},
    {"steam_activate_overlay_user", 2, Off::kZero},
    {"steam_activate_overlay_store", 1, Off::kZero},
    {"steam_get_user_persona_name", 1, Off::kZero},
    {"steam_set_achievement", 1, Off::kMinusOne},
    {"steam_get_achievement", 1, Off::kMinusOne},
    {"steam_clear_achievement", 1, Off::kMinusOne},
    {"steam_set_stat_int", 2, Off::kMinusOne},
    {"steam_set_stat_float", 2, Off::kMinusOne},
    {"steam_set_stat_avg_rate", 3, Off::kMinusOne},
    {"steam_get_stat_int", 1, Off::kMinusOne},
    {"steam_get_stat_float", 1, Off::kMinusOne},
    {"steam_get_stat_avg_rate", 1, Off::kMinusOne},
    {"steam_reset_all_stats", 0, Off::kNoResult},
    {"steam_reset_all_stats_achievements", 0, Off::kNoResult},
    {"steam_stats_ready", 0, Off::kMinusOne},
    {"steam_create_leaderboard", 3, Off::kMinusOne},
    {"steam_upload_score", 2, Off::kMinusOne},
    {"steam_download_scores_around_user", 3, Off::kMinusOne},
    {"steam_download_scores", 3, Off::kMinusOne},
    {"steam_download_friends_scores", 1, Off::kMinusOne},
    {"steam_upload_score_buffer", 3, Off::kMinusOne},
    {"steam_upload_score_ext", 3, Off::kMinusOne},
    {"steam_upload_score_buffer_ext", 4, Off::kMinusOne},
    {"steam_get_app_id", 0, Off::kMinusOne},
    {"steam_get_user_account_id", 0, Off::kMinusOne},
    {"steam_ugc_download", 2, Off::kMinusOne},
    {"steam_ugc_create_item", 2, Off::kMinusOne},
    {"steam_ugc_start_item_update", 2, Off::kNoResult},
    {"steam_ugc_set_item_title", 2, Off::kMinusOne},
    {"steam_ugc_set_item_description", 2, Off::kMinusOne},
    {"steam_ugc_set_item_visibility", 2, Off::kMinusOne},
    {"steam_ugc_set_item_tags", 2, Off::kMinusOne},
    {"steam_ugc_set_item_content", 2, Off::kMinusOne},
    {"steam_ugc_set_item_preview", 2, Off::kMinusOne},
    {"steam_ugc_submit_item_update", 2, Off::kMinusOne},
    {"steam_ugc_get_item_update_progress", 2, Off::kMinusOne},
    {"steam_ugc_subscribe_item", 1, Off::kMinusOne},
    {"steam_ugc_unsubscribe_item", 1, Off::kMinusOne},
    {"steam_ugc_num_subscribed_items", 0, Off::kMinusOne},
    {"steam_ugc_get_subscribed_items", 1, Off::kMinusOne},
    {"steam_ugc_get_item_install_info", 2, Off::kMinusOne},
    {"steam_ugc_get_item_update_info", 2, Off::kMinusOne},
    {"steam_ugc_request_item_details", 2, Off::kMinusOne},
    {"steam_ugc_create_query_user", 4, Off::kMinusOne64},
    {"steam_ugc_create_query_user_ex", 7, Off::kMinusOne64},
    {"steam_ugc_create_query_all", 3, Off::kMinusOne64},
    {"steam_ugc_create_query_all_ex", 5, Off::kMinusOne64},
    {"steam_ugc_query_set_cloud_filename_filter", 2, Off::kMinusOne},
    {"steam_ugc_query_set_match_any_tag", 2, Off::kMinusOne},
    {"steam_ugc_query_set_search_text", 2, Off::kMinusOne},
    {"steam_ugc_query_set_ranked_by_trend_days", 2, Off::kMinusOne},
    {"steam_ugc_query_add_required_tag", 2, Off::kMinusOne},
    {"steam_ugc_query_add_excluded_tag", 2, Off::kMinusOne},
    {"steam_ugc_query_set_return_long_description", 2, Off::kMinusOne},
    {"steam_ugc_query_set_return_total_only", 2, Off::kMinusOne},
    {"steam_ugc_query_set_allow_cached_response", 2, Off::kMinusOne},
    {"steam_ugc_send_query", 1, Off::kMinusOne},
};
// The loop below runs over kRows alone, so a row dropped from this table by mistake would
// otherwise just go unchecked.
static_assert(sizeof kRows / sizeof kRows[0] == 82, "every row of the family");

// Counts the places where part begins. The search resumes one character after each hit, so
// overlapping hits count too: "aa" is found twice in "aaa".
size_t Count(const std::string& text, const std::string& part) {
  size_t n = 0;
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
  return n;
}

// Each case starts from a client that has not been started, an empty function table and a
// recording console. The global app id and the console pointer are put back afterwards, since the
// cases overwrite both.
class StoreClientOff : public ::testing::Test {
 protected:
  void SetUp() override {
    // The id file lies beside the program, shared by every case of this
    // program and of the other store tests: one case at a time uses it.
    idLock_ = std::make_unique<testsupport::FileLock>(std::filesystem::path(GetExeName()).parent_path() /
                                                      "store_appid.lock");
    kept_ = dbg_csol;
    dbg_csol = &console_;
    // Kept because the cases set g_SteamAppId themselves, one to 4321 and one to 0.
    keptAppId_ = g_SteamAppId;
    // A failed start is remembered and a later one only logs that it was already made. Without
    // this reset, a start in an earlier case would keep InitSteamFunctions from trying again here.
    StoreClient_Forget();
    FINALIZE_Code_Function();
    idFile_ = std::filesystem::path(GetExeName()).parent_path() / "store_appid.txt";
  }
  void TearDown() override {
    StoreClient_Forget();
    FINALIZE_Code_Function();
    g_SteamAppId = keptAppId_;
    // The error_code overload reports trouble through ec instead of throwing, and a missing file
    // is no error at all. That matters for a case that ends without an id file.
    std::error_code ec;
    std::filesystem::remove(idFile_, ec);
    dbg_csol = kept_;
    // Released last, once the id file is gone. Another holder of the lock then finds neither this
    // case's file nor a removal still to come.
    idLock_.reset();
  }
  tagIConsole* kept_ = nullptr;
  uint32_t keptAppId_ = 0;
  ChunkConsole console_;
  std::filesystem::path idFile_;
  // Held from the first step of SetUp to the last step of TearDown, so it covers writing, checking
  // and removing the id file.
  std::unique_ptr<testsupport::FileLock> idLock_;
};

TEST_F(StoreClientOff, WithoutALibraryStartUpLogsOneFailureAndEveryBuiltInAnswersOff) {
  g_SteamAppId = 4321;  // the data file's header gave an app id
  InitSteamFunctions();
  // A copy of the start-up log, taken before the built-ins are called, so the counts below cover
  // registration and the start attempt only.
  const std::string log = console_.All();
  EXPECT_EQ(Count(log, "SteamInit failed: "), 1u) << log;
  EXPECT_EQ(Count(log, "Error: Failed to load " STORE_CLIENT_LIBRARY " from  "), 1u) << log;
  EXPECT_FALSE(StoreClient_IsInitialised());
  // The header's id is written beside the program for the client library.
  std::error_code ec;
  // With the error_code overload a file system error makes this false, which fails the expectation
  // instead of ending the case with an exception.
  EXPECT_TRUE(std::filesystem::exists(idFile_, ec));

  // The rows follow each other in this order from the family's first row.
  int first = -1;
  // Has to be an ASSERT: if the name were missing, first could stay -1 and the loop would index
  // the table from before its start.
  ASSERT_TRUE(Code_Function_Find(kRows[0].name, &first));
  for (size_t i = 0; i < sizeof kRows / sizeof kRows[0]; ++i) {
    const OffRow& row = kRows[i];
    SCOPED_TRACE(row.name);
    // For example steam_initialised is row 4 of kRows, so its entry is expected at first + 4.
    const FunctionTableEntry& entry = the_functions[first + static_cast<int>(i)];
    EXPECT_STREQ(entry.Name(), row.name);
    EXPECT_EQ(entry.argumentCount, row.arguments);
    // Passes exactly as many arguments as the row declares, all the number 7, even where a text
    // would be expected: the fixed answer does not depend on them. A row with 0 arguments gets an
    // empty vector.
    std::vector<QXRValue> args(static_cast<size_t>(row.arguments), QXRValue(7.0));
    // A new result for each row starts out undefined. The kNoResult rows rely on that: they pass
    // only if the function leaves the result as it was.
    QXRValue result;
    // Scratch strings made during the call are released straight after it, so they do not pile up
    // over the 82 calls.
    const size_t mark = QXGetString_ScratchMark();
    entry.function(result, nullptr, nullptr, row.arguments, args.data());
    QXGetString_ScratchRelease(mark);
    // The kind is checked along with the value, because -1 comes in two forms: most rows give it
    // as a real in val, while the rows that answer with a 64-bit id give it as an int64 in v64.
    switch (row.off) {
      case Off::kZero:
        EXPECT_EQ(RValue_Kind(&result), VALUE_REAL);
        EXPECT_EQ(result.val, 0);
        break;
      case Off::kMinusOne:
        EXPECT_EQ(RValue_Kind(&result), VALUE_REAL);
        EXPECT_EQ(result.val, -1);
        break;
      case Off::kMinusOne64:
        EXPECT_EQ(RValue_Kind(&result), VALUE_INT64);
        EXPECT_EQ(result.v64, -1);
        break;
      case Off::kEmptyText:
        EXPECT_EQ(TextOf(result), "");
        break;
      case Off::kNoResult:
        EXPECT_EQ(RValue_Kind(&result), VALUE_UNDEFINED);
        break;
    }
  }
  // A second start (the information text's) only says the first failed.
  console_.chunks.clear();
  // The first attempt failed and StoreClient_IsInitialised is false, yet this call logs "already
  // initialised". What blocks a second start is that one was attempted, not that it worked.
  StoreClient_InitFromText("480");
  EXPECT_EQ(Count(console_.All(), "Steam already initialised\n"), 1u);
  EXPECT_EQ(Count(console_.All(), "SteamInit failed"), 0u);
  // The step and the shutdown do nothing while the layer is off.
  StoreClient_Process();
  // Called with the layer off, so it must return before its log line; the search below finds no
  // trace of it.
  Steam_Shutdown();
  EXPECT_EQ(console_.All().find("Steam_Shutdown"), std::string::npos);
}

// An app id of 0 means no store. Neither the registration of the family nor the information text
// may then attempt a start, which would show as a failure line or as g_bStoreUse being set.
TEST_F(StoreClientOff, WithoutAnAppIdNothingStarts) {
  g_SteamAppId = 0;
  InitSteamFunctions();
  EXPECT_EQ(console_.All().find("SteamInit failed"), std::string::npos);
  EXPECT_FALSE(g_bStoreUse);
  StoreClient_InitFromText("abc");  // no digits: no id
  StoreClient_InitFromText("0");
  EXPECT_FALSE(g_bStoreUse);
  // Both texts come out as id 0 and each call logs the id it read, hence two lines.
  EXPECT_EQ(Count(console_.All(), "MacAppSteamInit 0\n"), 2u);
}

}  // namespace
