// store_client_test.cpp -- the store client layer against the fake client
// library beside this program: start-up from either app id, failures,
// missing interfaces, the per-step callbacks and shutdown through the
// start-up's hooks, and the user, cloud-file, workshop and leaderboard
// operations through the registered built-ins.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <memory>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "data/sandbox_fixture.h"
#include "engine/app/frame_loop.h"
#include "engine/app/wiring.h"
#include "engine/builtins/store_client_builtins.h"
#include "engine/core/base64.h"
#include "engine/core/console.h"
#include "engine/data/async_requests.h"
#include "engine/data/buffer_table.h"
#include "engine/data/ds_map.h"
#include "engine/data/ds_native.h"
#include "engine/core/ref_array.h"
#include "engine/data/save_paths.h"
#include "engine/datafile/game_header.h"
#include "engine/store/store_client.h"
#include "engine/store/store_cloud.h"
#include "engine/store/store_stats.h"
#include "store/fake_client/fake_client.h"
#include "store/fake_client/store_case.h"
#include "support/async_events.h"
#include "support/recording_console.h"
#include "tests/builtins/builtin_call.h"
#include "tests/support/file_lock.h"

using namespace builtin_test;

namespace {

using store_test::Count;

// Fixture of every case in this program. Start drives the start-up, Step runs one step's store
// work, and N and T call a registered built-in by name for its number or its text. The cases then
// compare what the fake client was asked (Calls) with what the console was told (Log). The lock
// lies in a pointer because it is taken in SetUp and given up at a chosen point of TearDown.
class StoreFake : public store_test::StoreCase {
 protected:
  void SetUp() override {
    // The id file lies beside the program, shared by every case of this
    // program and of the other store tests: one case at a time uses it.
    idLock_ = std::make_unique<testsupport::FileLock>(std::filesystem::path(GetExeName()).parent_path() /
                                                      "store_appid.lock");
    // The lock is held by now, so everything from the base set-up on, including a start that
    // writes the id file, runs while no other case uses that file.
    StoreCase::SetUp();
    // Only the path is kept here. The file itself appears when a case starts from a header id, so
    // most cases end without one.
    idFile_ = std::filesystem::path(GetExeName()).parent_path() / "store_appid.txt";
  }
  // Undoes SetUp in a fixed order: the layer is forgotten first, then the id file goes, and the
  // lock is released last. Releasing it earlier would let this removal hit a file that the next
  // holder had just written.
  void TearDown() override {
    StoreCase::TearDown();
    std::error_code ec;
    // The error_code form does not throw when the file can't be removed, and a file that was never
    // written is no error, so cases without an id file pass through here too.
    std::filesystem::remove(idFile_, ec);
    idLock_.reset();
  }

  // Start-up as the program runs it, with an id from the information text.
  void Start(const char* text = "480") {
    // With a header id of 0, registration starts nothing and the text alone decides the start. A
    // nonzero id left here would start the client inside InitSteamFunctions.
    g_SteamAppId = 0;
    InitSteamFunctions();
    StoreClient_InitFromText(text);
    // A fatal assertion in a helper leaves only the helper. When the start fails, the case is
    // marked failed but its body still goes on after Start().
    ASSERT_TRUE(StoreClient_IsInitialised()) << console_.All();
  }
  // One step's store work, as the frame's step runs it.
  void Step() { StoreClient_Process(); }
  // Calls a built-in that answers a number. A 64-bit integer result is converted to double, which
  // is exact up to 2^53, so handles such as 0x100000007 still compare equal. Text answers go
  // through T.
  double N(const char* name, std::initializer_list<QXRValue> args = {}) {
    QXRValue r = Call(Fn(name), args);
    return RValue_Kind(&r) == VALUE_INT64 ? static_cast<double>(r.v64) : r.val;
  }
  std::string T(const char* name, std::initializer_list<QXRValue> args = {}) {
    QXRValue r = Call(Fn(name), args);
    return TextOf(r);
  }
  // Returns a copy of the record so far. A copy held in a variable does not grow with later calls,
  // so a case that wants newer calls must ask again.
  std::string Calls() const { return fake_client_calls(); }
  std::string Log() const { return console_.All(); }

  std::filesystem::path idFile_;
  std::unique_ptr<testsupport::FileLock> idLock_;
};

// ---- start-up (loading, app ids, failures, interfaces) ----

TEST_F(StoreFake, AppIdTextsFromTheInformationListStartOnlyWithDigits) {
  struct Row {
    const char* text;
    bool starts;
  };
  // Both signs of a nonzero number start the client; a zero and a text that is no number do not.
  const Row rows[] = {{"-480", true}, {"480", true}, {"0", false}, {"abc", false}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.text);
    // Each row needs a layer that has not tried to start yet, since a second attempt is refused.
    // The fake's record and the console are emptied too, so the counts below belong to this row
    // alone.
    StoreClient_Forget();
    fake_client_reset();
    console_.chunks.clear();
    g_SteamAppId = 0;
    StoreClient_InitFromText(row.text);
    EXPECT_EQ(StoreClient_IsInitialised(), row.starts);
    std::error_code ec;
    EXPECT_FALSE(std::filesystem::exists(idFile_, ec));  // only a header id is written
    if (row.starts) {
      // An id from the text is kept negated, whichever sign it was written with: "480" and "-480"
      // both leave -480, which the unsigned variable holds as 4294966816. The console line still
      // names 480.
      EXPECT_EQ(static_cast<int32_t>(g_SteamAppId), -480);
      EXPECT_EQ(Count(Log(), "Steam being initialised with appId 480\n"), 1u);
      EXPECT_NE(Log().find("LoadSteamLib and _steamInit both ok\n"), std::string::npos);
    } else {
      EXPECT_EQ(g_SteamAppId, 0u);
      // A refused text is dropped before the client is touched: the safe start is not even tried,
      // and the id variable stays 0.
      EXPECT_EQ(Calls().find("initSafe"), std::string::npos);
    }
  }
}

TEST_F(StoreFake, AHeaderIdStartsDuringRegistrationAndTheInformationIdOnlyLogs) {
  // A nonzero header id must be in place before InitSteamFunctions, because the registration
  // itself starts the client from it.
  g_SteamAppId = 1234;
  InitSteamFunctions();
  ASSERT_TRUE(StoreClient_IsInitialised());
  std::ifstream in(idFile_);
  std::string written((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // The file holds the bare digits, with no line end or other text around them.
  EXPECT_EQ(written, "1234");
  console_.chunks.clear();
  StoreClient_InitFromText("480");
  // The console was emptied just before, so this compares everything the second start printed: the
  // request and its refusal, with no further start-up lines.
  EXPECT_EQ(Log(), "MacAppSteamInit 480\nSteam already initialised\n");
  EXPECT_EQ(Count(Calls(), "initSafe"), 1u);
  // Interfaces asked with the user and pipe handles, utilities with the pipe alone.
  EXPECT_NE(Calls().find("getInterface 1 2 StoreUser018\n"), std::string::npos);
  EXPECT_NE(Calls().find("getInterface 0 2 StoreUtils007\n"), std::string::npos);
  EXPECT_EQ(N("steam_initialised"), 1);
}

TEST_F(StoreFake, AFailedStartIsFinalForTheRun) {
  // The script is changed before registration, as the answer is used during the start. Start()
  // can't serve here because it asserts that the start succeeded.
  fake_client_script()->initResult = 0;
  g_SteamAppId = 0;
  InitSteamFunctions();
  StoreClient_InitFromText("480");
  EXPECT_FALSE(StoreClient_IsInitialised());
  EXPECT_EQ(Count(Log(), "SteamInit failed: StoreClient_InitSafe() returned false\n"), 1u);
  StoreClient_InitFromText("480");
  // The second attempt never reaches the client. It prints the same line as after a good start, so
  // that line alone does not tell that the client is usable; steam_initialised below still answers
  // 0.
  EXPECT_EQ(Count(Calls(), "initSafe"), 1u);
  EXPECT_EQ(Count(Log(), "Steam already initialised\n"), 1u);
  EXPECT_EQ(N("steam_initialised"), 0);
  EXPECT_EQ(N("steam_get_app_id"), -1);
}

TEST_F(StoreFake, InterfacesTheClientDoesNotSupplyAnswerOff) {
  fake_client_script()->interfaces = 3;  // user, friends and utilities only
  Start();
  EXPECT_NE(Log().find("SteamUGC is NULL, stopping init\n"), std::string::npos);
  // The layer counts as started although interfaces are absent. Operations on the supplied ones
  // give real answers, while the numeric ones below answer -1 and the text ones an empty string.
  EXPECT_EQ(N("steam_is_user_logged_on"), 1);
  EXPECT_EQ(N("steam_get_app_id"), 480);
  EXPECT_EQ(N("steam_file_exists", {Str("a")}), -1);
  EXPECT_EQ(N("steam_file_share", {Str("a")}), -1);
  EXPECT_EQ(T("steam_file_read", {Str("a")}), "");
  EXPECT_EQ(N("steam_set_achievement", {Str("won")}), -1);
  EXPECT_EQ(N("steam_upload_score", {Str("board"), Num(5)}), -1);
  EXPECT_EQ(N("steam_ugc_create_item", {Num(480), Num(0)}), -1);
  EXPECT_EQ(N("steam_ugc_create_query_all", {Num(0), Num(0), Num(1)}), -1);
  EXPECT_EQ(N("steam_send_screenshot", {Str("shot.png"), Num(1), Num(1)}), -1);
  EXPECT_EQ(T("steam_current_game_language", {Num(0)}), "");
  Step();  // nothing there to call is called
  EXPECT_EQ(Calls().find("requestCurrentStats"), std::string::npos);

  StoreClient_Forget();
  fake_client_reset();
  // The reset puts the script back to its defaults, so the interface count has to be set after it
  // and before Start.
  fake_client_script()->interfaces = 0;
  Start();
  // With no interface at all the start still succeeds, and the fallbacks differ by operation: a
  // fixed name, 0 for the overlay calls and for the name request, and -1 for the logged-on query.
  EXPECT_EQ(T("steam_get_persona_name"), "Unknown");
  EXPECT_EQ(N("steam_activate_overlay", {Num(0)}), 0);
  EXPECT_EQ(N("steam_is_overlay_enabled"), 0);
  EXPECT_EQ(N("steam_is_user_logged_on"), -1);
  EXPECT_EQ(N("steam_get_user_persona_name", {Int64(5)}), 0);
}

TEST_F(StoreFake, CallbacksRunOncePerStepAndShutdownReleasesEveryListener) {
  Start();
  // Exactly one listener per id: a second registration would handle each callback twice, and one
  // that was not released would show up in the shutdown check below.
  EXPECT_EQ(fake_client_listeners(STORE_CB_OVERLAY_ACTIVATED), 1);
  EXPECT_EQ(fake_client_listeners(STORE_CB_STATS_RECEIVED), 1);
  EXPECT_EQ(fake_client_listeners(STORE_CB_ITEM_INSTALLED), 1);
  EXPECT_NE(Calls().find("hookScreenshots 1"), std::string::npos);
  // The payload is posted with its size and waits in the fake until the next callback run, which
  // Step causes. That gap lets the case look at the state on both sides of the step.
  StoreOverlayActivated on{1};
  fake_client_post(STORE_CB_OVERLAY_ACTIVATED, &on, sizeof on);
  EXPECT_EQ(N("steam_is_overlay_activated"), 0);  // not before the step
  Step();
  EXPECT_EQ(N("steam_is_overlay_activated"), 1);
  EXPECT_NE(Log().find("Steam overlay now active\n"), std::string::npos);
  // Two screenshot requests before a query are reported once.
  StoreScreenshotRequested shot{};
  fake_client_post(STORE_CB_SCREENSHOT_REQUESTED, &shot, sizeof shot);
  fake_client_post(STORE_CB_SCREENSHOT_REQUESTED, &shot, sizeof shot);
  Step();
  EXPECT_EQ(N("steam_is_screenshot_requested"), 1);
  // Asking takes the request away: the first query answers 1 and clears it, so the next answers 0
  // until another callback comes.
  EXPECT_EQ(N("steam_is_screenshot_requested"), 0);
  fake_client_warn("careful");
  EXPECT_NE(Log().find("careful"), std::string::npos);

  Steam_Shutdown();
  EXPECT_NE(Log().find("Steam_Shutdown\n"), std::string::npos);
  EXPECT_NE(Calls().find("shutdown\n"), std::string::npos);
  // Listeners are counted per id in the fake, so one that shutdown forgot is named by the id
  // printed on failure.
  for (int id : {STORE_CB_OVERLAY_ACTIVATED, STORE_CB_SCREENSHOT_REQUESTED, STORE_CB_STATS_RECEIVED,
                 STORE_CB_STATS_STORED, STORE_CB_ACHIEVEMENT_STORED, STORE_CB_ITEM_SUBSCRIBED,
                 STORE_CB_ITEM_UNSUBSCRIBED, STORE_CB_ITEM_INSTALLED})
    EXPECT_EQ(fake_client_listeners(id), 0) << id;
  EXPECT_EQ(fake_client_awaited(), 0);
  EXPECT_EQ(N("steam_initialised"), 0);
  // The record is emptied first, so the comparison with an empty text covers the step after
  // shutdown alone: it must make no client call at all.
  fake_client_clear_calls();
  Step();
  EXPECT_EQ(Calls(), "");
}

// ---- user, friends, overlay ----

TEST_F(StoreFake, UserOperationsAndPersonaNameEvents) {
  Start();
  // The account id is the low 32 bits of the scripted user id: 0x0110000100000042 gives
  // 0x00000042.
  EXPECT_EQ(N("steam_get_user_account_id"), 0x42);
  // Index 5 is the last one accepted. 6 and -1 answer 0 without reaching the client, so one call
  // is on record. The space after the searched name keeps activateOverlayToStore out of the count.
  EXPECT_EQ(N("steam_activate_overlay", {Num(5)}), 1);
  EXPECT_EQ(N("steam_activate_overlay", {Num(6)}), 0);
  EXPECT_EQ(N("steam_activate_overlay", {Num(-1)}), 0);
  EXPECT_EQ(Count(Calls(), "activateOverlay "), 1u);
  EXPECT_NE(Calls().find("activateOverlay Achievements\n"), std::string::npos);
  EXPECT_EQ(N("steam_activate_overlay_store", {Num(99)}), 1);
  EXPECT_NE(Calls().find("activateOverlayToStore 99 0\n"), std::string::npos);
  EXPECT_EQ(T("steam_available_languages", {Num(0)}), "english,french");

  // Two requests for the same user are not merged: each gets its own id and raises its own event,
  // in the order asked.
  const double first = N("steam_get_user_persona_name", {Int64(77)});
  const double second = N("steam_get_user_persona_name", {Int64(77)});
  EXPECT_NE(first, second);
  auto events = test_async::DrainAsyncEvents({"id", "event_type", "persona_name", "steamid"});
  ASSERT_EQ(events.size(), 2u);
  EXPECT_EQ(events[0].subtype, 69);
  // A built-in returns its id as a double while event values are compared as text. The cast to int
  // matters: an id of 3 becomes "3", where to_string of the double would give "3.000000".
  EXPECT_EQ(events[0].values["id"], std::to_string(static_cast<int>(first)));
  EXPECT_EQ(events[0].values["event_type"], "user_persona_name");
  EXPECT_EQ(events[0].values["persona_name"], "Friend");
  EXPECT_EQ(events[0].values["steamid"], "77");
  fake_client_script()->nameKnown = 0;  // the client fetches it: no event
  // The request is accepted and still gets an id, though its event is not raised now.
  EXPECT_GE(N("steam_get_user_persona_name", {Int64(78)}), 0);
  EXPECT_TRUE(test_async::DrainAsyncEvents({"id"}).empty());
}

TEST_F(StoreFake, ScreenshotsAreTakenFromTheSaveAreaBeforeTheBundle) {
  Start();
  // The same name lies in both areas, so the path the client is given shows which one was chosen.
  Put(save + "shot.png", "s");
  Put(bundle + "shot.png", "b");
  EXPECT_EQ(N("steam_send_screenshot", {Str("shot.png"), Num(64), Num(32)}), 77);
  EXPECT_NE(Calls().find("addScreenshot " + save + "shot.png - 64 32\n"), std::string::npos) << Calls();
  // A name found in neither area answers -1 and is named on the console.
  EXPECT_EQ(N("steam_send_screenshot", {Str("none.png"), Num(1), Num(1)}), -1);
  EXPECT_NE(Log().find("steam_send_screenshot: failed to find file none.png\n"), std::string::npos);
}

// ---- cloud files and publishing ----

TEST_F(StoreFake, CloudFilesWriteReadAndClampTheLengthToTheText) {
  Start();
  // The length is held between 0 and the text's own length: 99 becomes 5 for "hello", 2 stays and
  // keeps "he", and -3 becomes 0 and writes an empty file.
  EXPECT_EQ(N("steam_file_write", {Str("a.txt"), Str("hello"), Num(99)}), 1);
  // One search text spans three lines, so it checks the order and that nothing comes between: the
  // file is forgotten, written, and only then given its sync platforms.
  EXPECT_NE(Calls().find("fileForget a.txt\nfileWrite a.txt 5 hello\nsetSyncPlatforms a.txt -1\n"),
            std::string::npos)
      << Calls();
  EXPECT_EQ(N("steam_file_write", {Str("b.txt"), Str("hello"), Num(2)}), 1);
  EXPECT_EQ(T("steam_file_read", {Str("b.txt")}), "he");
  EXPECT_EQ(N("steam_file_write", {Str("c.txt"), Str("hello"), Num(-3)}), 1);
  EXPECT_NE(Calls().find("fileWrite c.txt 0 \n"), std::string::npos);
  // The length is given because the data holds a zero byte: five bytes are stored, but the text
  // read back ends at that byte and is "ab".
  fake_client_put_file("z.bin", "ab\0cd", 5);
  EXPECT_EQ(T("steam_file_read", {Str("z.bin")}), "ab");
  EXPECT_EQ(T("steam_file_read", {Str("c.txt")}), "");  // empty: none, no log line
  EXPECT_EQ(T("steam_file_read", {Str("missing")}), "");
  // Both reads above answered an empty text, but only the missing file printed the line, hence a
  // count of one for the two.
  EXPECT_EQ(Count(Log(), "File read failed: file does not exist\n"), 1u);
  EXPECT_EQ(N("steam_file_size", {Str("a.txt")}), 5);
  EXPECT_EQ(N("steam_get_quota_free"), 600);
  Put(save + "local.txt", "from save");
  Put(bundle + "local.txt", "from bundle");
  // The second name is a local file, looked up in the save area before the bundle; the bytes read
  // back from the cloud tell which copy was sent.
  EXPECT_EQ(N("steam_file_write_file", {Str("cloud.txt"), Str("local.txt")}), 1);
  EXPECT_EQ(T("steam_file_read", {Str("cloud.txt")}), "from save");
}

// A local file that cannot be read whole is not sent: the cloud copy keeps
// its bytes, the call answers 0 and the console says which file it was.
TEST_F(StoreFake, ALocalFileThatCannotBeReadWholeLeavesTheCloudCopy) {
  Start();
  fake_client_put_file("cloud.txt", "kept", 4);
  // A folder is a path that exists but can't be read as a file, so the lookup succeeds and the
  // read fails.
  std::filesystem::create_directories(save + "folder");
  EXPECT_EQ(N("steam_file_write_file", {Str("cloud.txt"), Str("folder")}), 0);
  // The write must not be issued at all. Sending whatever had been read would replace the four
  // bytes already in the cloud.
  EXPECT_EQ(Calls().find("fileWrite cloud.txt"), std::string::npos) << Calls();
  EXPECT_EQ(T("steam_file_read", {Str("cloud.txt")}), "kept");
  EXPECT_EQ(Count(Log(), "ERROR!!! :: Failed to read file: " + save + "folder\n"), 1u) << Log();
  // An empty file is whole: it is sent as an empty cloud file.
  Put(save + "empty.txt", "");
  // A length of 0 is therefore no sign of a failed read: the file below is sent and replaces the
  // cloud copy, while the folder above was not.
  EXPECT_EQ(N("steam_file_write_file", {Str("cloud.txt"), Str("empty.txt")}), 1);
  EXPECT_NE(Calls().find("fileWrite cloud.txt 0 \n"), std::string::npos) << Calls();
}

TEST_F(StoreFake, PublishWithoutAPreviewSharesOneFileThenPublishes) {
  Start();
  fake_client_put_file("item.dat", "x", 1);
  // A publish runs in stages over several steps: the file is shared, the share's result triggers
  // the publish call, and that call's result ends it. The 1 returned here only says that the first
  // stage was sent.
  EXPECT_EQ(N("steam_publish_workshop_file", {Str("item.dat"), Str(""), Str("Title"), Str("Text")}), 1);
  // The handle is taken at once, because it names the last call made and later calls would move it
  // on.
  const uint64_t share = fake_client_last_handle();
  EXPECT_EQ(Count(Calls(), "fileShare "), 1u);
  // Only one publish runs at a time. This one is refused with 0 and a console line, and the
  // running one keeps its own title and text, as the publishFile line further down shows.
  EXPECT_EQ(N("steam_publish_workshop_file", {Str("item.dat"), Str(""), Str("T"), Str("D")}), 0);
  EXPECT_EQ(Count(Log(), "Workshop publish already in progress...\n"), 1u);
  StoreFileShared ok{1, 9};
  fake_client_finish(share, &ok, sizeof ok, 0);
  Step();
  EXPECT_NE(Calls().find("publishFile item.dat [] 480 Title Text 0 -1 0"), std::string::npos) << Calls();
  // A finished share is not the end: the publish stays in progress until the publish call's own
  // result has been delivered.
  EXPECT_TRUE(StoreCloud_PublishInProgress());
  StoreFilePublished done{1, 5, 0};
  // The step above issued the publish call, so the last handle is now that call's and no longer
  // the share's.
  fake_client_finish(fake_client_last_handle(), &done, sizeof done, 0);
  Step();
  EXPECT_NE(Log().find("workshop publish success\n"), std::string::npos);
  EXPECT_FALSE(StoreCloud_PublishInProgress());
}

TEST_F(StoreFake, PublishWithAPreviewWaitsForBothSharesAndOneFailureCancelsIt) {
  Start();
  fake_client_put_file("item.dat", "x", 1);
  fake_client_put_file("preview.png", "p", 1);
  EXPECT_EQ(N("steam_publish_workshop_file", {Str("item.dat"), Str("preview.png"), Str("T"), Str("D")}), 1);
  const uint64_t second = fake_client_last_handle();
  // Two shares were sent one after the other and the fake numbers its handles in sequence, so the
  // first is one below the last. Another call between them would break this sum.
  const uint64_t first = second - 1;
  StoreFileShared ok{1, 9};
  StoreFileShared bad{2, 0};
  fake_client_finish(first, &ok, sizeof ok, 0);
  Step();
  EXPECT_EQ(Calls().find("publishFile"), std::string::npos);  // one share still out
  // The first share succeeded and the second ends with result 2. That cancels the whole publish,
  // so publishFile must be absent even though one file was shared.
  fake_client_finish(second, &bad, sizeof bad, 0);
  Step();
  EXPECT_NE(Log().find("File share failed with error: 2\n"), std::string::npos);
  EXPECT_EQ(Calls().find("publishFile"), std::string::npos);
  EXPECT_FALSE(StoreCloud_PublishInProgress());
  // The failure ended it: the next publish goes ahead.
  EXPECT_EQ(N("steam_publish_workshop_file", {Str("item.dat"), Str("preview.png"), Str("T"), Str("D")}), 1);
}

TEST_F(StoreFake, CallsWithoutACallHandleFailAtOnce) {
  Start();
  fake_client_put_file("item.dat", "x", 1);
  // From here every client call gives handle 0, which means no result will ever arrive. Whatever
  // waits for one has to be ended on the spot or it would stay pending for good.
  fake_client_script()->noHandles = 1;
  // A plain share that was not sent is not a success.
  EXPECT_EQ(N("steam_file_share", {Str("item.dat")}), 0);
  // A publish whose share was not sent ends at once; the next is not refused.
  EXPECT_EQ(N("steam_publish_workshop_file", {Str("item.dat"), Str(""), Str("T"), Str("D")}), 0);
  EXPECT_FALSE(StoreCloud_PublishInProgress());
  // A publish call without a handle returns the publish to idle.
  fake_client_script()->noHandles = 0;
  EXPECT_EQ(N("steam_publish_workshop_file", {Str("item.dat"), Str(""), Str("T"), Str("D")}), 1);
  // The share above still got a real handle. Switching now, before its result is delivered, makes
  // the publish call the first one without a handle.
  fake_client_script()->noHandles = 1;
  StoreFileShared ok{1, 9};
  fake_client_finish(fake_client_last_handle(), &ok, sizeof ok, 0);
  Step();
  EXPECT_NE(Calls().find("publishFile"), std::string::npos);
  EXPECT_FALSE(StoreCloud_PublishInProgress());

  // Workshop and leaderboard requests: the id, and their failed event now.
  const double create = N("steam_ugc_create_item", {Num(480), Num(0)});
  const double subscribe = N("steam_ugc_subscribe_item", {Int64(12)});
  const double upload = N("steam_upload_score", {Str("board"), Num(10)});
  const double download = N("steam_download_scores", {Str("board"), Num(1), Num(10)});
  auto events = test_async::DrainAsyncEvents({"event_type", "id", "result", "status"});
  std::map<std::string, test_async::RaisedEvent> byType;
  // Indexed by event type because the order of the events does not matter here. A second event of
  // one type would replace the first; at() throws if an event carries no type.
  for (const auto& e : events) byType[e.values.at("event_type")] = e;
  EXPECT_EQ(byType["ugc_create_item"].values["id"], std::to_string(static_cast<int>(create)));
  EXPECT_EQ(byType["ugc_create_item"].values["result"], "0");
  EXPECT_EQ(byType["ugc_subscribe_item"].values["id"], std::to_string(static_cast<int>(subscribe)));
  EXPECT_EQ(byType["ugc_subscribe_item"].values["result"], "0");
  // The post id is handed out even though the find could not be sent. Contrast the download, which
  // reports its failure through an event with status -1.
  EXPECT_EQ(upload, 1);  // the post id; a find without a handle: the board is not found
  EXPECT_EQ(byType["leaderboard_download"].values["id"], std::to_string(static_cast<int>(download)));
  EXPECT_EQ(byType["leaderboard_download"].values["status"], "-1");
  EXPECT_EQ(fake_client_awaited(), 0);
  // The layer's own count agrees with the fake's: no request made without a handle is left waiting
  // for a result.
  EXPECT_EQ(StoreClient_PendingResults(), 0);
}

// ---- workshop items ----

TEST_F(StoreFake, DownloadsMapTheirNameIntoTheSaveArea) {
  Start();
  // A name that climbs out of the save area or starts at the root is refused with -1 before any
  // client call, which the empty search below confirms.
  EXPECT_EQ(N("steam_ugc_download", {Int64(55), Str("../x")}), -1);
  EXPECT_EQ(N("steam_ugc_download", {Int64(55), Str("/x")}), -1);
  EXPECT_EQ(Calls().find("downloadToLocation"), std::string::npos);
  const double id = N("steam_ugc_download", {Int64(55), Str("a/b")});
  EXPECT_GE(id, 0);
  // The client is given the full path under the save area, while the event below returns the name
  // as the caller gave it.
  EXPECT_NE(Calls().find("downloadToLocation 55 " + save + "a/b 0 -> "), std::string::npos) << Calls();
  StoreContentDownloaded done{};
  done.result = 1;
  done.file = 55;
  snprintf(done.fileName, sizeof done.fileName, "orig.bin");
  fake_client_finish(fake_client_last_handle(), &done, sizeof done, 0);
  Step();
  auto events = test_async::DrainAsyncEvents(
      {"event_type", "id", "result", "original_filename", "dest_filename", "ugc_handle"});
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0].values["event_type"], "ugc_download");
  EXPECT_EQ(events[0].values["id"], std::to_string(static_cast<int>(id)));
  EXPECT_EQ(events[0].values["result"], "1");
  EXPECT_EQ(events[0].values["original_filename"], "orig.bin");
  EXPECT_EQ(events[0].values["dest_filename"], "a/b");
  EXPECT_EQ(events[0].values["ugc_handle"], "55");
}

TEST_F(StoreFake, WorkshopItemsQueriesAndInstalledFolders) {
  FakeClientScript* s = fake_client_script();
  // Subscriptions and the folder are scripted before Start, since the start-up already walks the
  // subscribed items and puts their folders on the whitelist.
  s->subscribed[0] = 31;
  s->subscribedCount = 1;
  const std::string items = root + "/items";  // a folder of this case alone: the whitelist stays
  // The script keeps the pointer, not a copy, so the string must stay alive and unchanged for as
  // long as the fake may answer with it.
  s->installFolder = items.c_str();
  s->queryResults = 3;
  Start();
  // The logged path is the scripted folder with the item's id appended: item 31 gives items/31.
  EXPECT_NE(Log().find("Adding Workshop Item to whitelist: " + items + "/31\n"), std::string::npos);
  // Another app's subscription raises nothing; this app's does.
  StoreItemEvent other{999, 4};
  StoreItemEvent mine{480, 4};
  fake_client_post(STORE_CB_ITEM_SUBSCRIBED, &other, sizeof other);
  fake_client_post(STORE_CB_ITEM_SUBSCRIBED, &mine, sizeof mine);
  fake_client_post(STORE_CB_ITEM_INSTALLED, &mine, sizeof mine);
  Step();
  EXPECT_NE(Log().find("SteamUGC - an item was installed (4)\n"), std::string::npos);
  auto events = test_async::DrainAsyncEvents({"event_type", "published_file_id"});
  // Three callbacks were posted but only two events come out, because the first names app 999 and
  // the program runs as app 480.
  ASSERT_EQ(events.size(), 2u);
  EXPECT_EQ(events[0].values["event_type"], "ugc_item_subscribed");
  EXPECT_EQ(events[1].values["event_type"], "ugc_item_installed");
  EXPECT_EQ(events[1].values["published_file_id"], "4");

  const double update = N("steam_ugc_start_item_update", {Num(480), Int64(7)});
  // The update handle is 4294967303, past the 32-bit range, so cutting it to 32 bits anywhere on
  // the way would leave 7 and fail here.
  EXPECT_EQ(update, static_cast<double>(0x100000007ull));
  // A query with three results of which the client answers two.
  const double query = N("steam_ugc_create_query_all", {Num(0), Num(0), Num(1)});
  EXPECT_EQ(query, 901);
  EXPECT_NE(Calls().find("createQueryAll 0 0 0 480 1\n"), std::string::npos);
  const double id = N("steam_ugc_send_query", {Int64(901)});
  // The payload reports 3 results returned out of 10 matching; the event passes these on as two
  // separate values.
  StoreQueryCompleted q{901, 1, 3, 10, 0};
  fake_client_finish(fake_client_last_handle(), &q, sizeof q, 0);
  Step();
  // The layer releases the query itself once its result has been handled; the calling script does
  // not have to.
  EXPECT_NE(Calls().find("releaseQuery 901\n"), std::string::npos);
  events = test_async::DrainAsyncEvents({"event_type", "id", "num_results", "total_matching", "results_list"});
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0].values["id"], std::to_string(static_cast<int>(id)));
  EXPECT_EQ(events[0].values["num_results"], "3");
  EXPECT_EQ(events[0].values["total_matching"], "10");
  // Only the presence of the list is checked. count() asks without adding the key, whereas
  // indexing with brackets would create it and make the later check for absence pointless.
  EXPECT_EQ(events[0].values.count("results_list"), 1u);
  // Result 1 without results: no list.
  N("steam_ugc_send_query", {Int64(901)});
  StoreQueryCompleted none{901, 1, 0, 0, 0};
  fake_client_finish(fake_client_last_handle(), &none, sizeof none, 0);
  Step();
  events = test_async::DrainAsyncEvents({"num_results", "results_list"});
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0].values["num_results"], "0");
  EXPECT_EQ(events[0].values.count("results_list"), 0u);
}

TEST_F(StoreFake, ItemUpdatesTagsProgressAndInstallMaps) {
  Start();
  // Tags: the string elements of the array's first row; none gives 0.
  QXRValue numbers, mixed;
  QXRValue n1(1.0), n2(2.0), red = Str("red"), blue = Str("blue");
  SET_RValue(&numbers, &n1, 0);
  SET_RValue(&numbers, &n2, 1);
  SET_RValue(&mixed, &red, 0);
  SET_RValue(&mixed, &n1, 1);
  SET_RValue(&mixed, &blue, 2);
  // An array of numbers alone holds no tag, so the call answers 0 and nothing is sent to the
  // client.
  EXPECT_EQ(N("steam_ugc_set_item_tags", {Int64(8), numbers}), 0);
  EXPECT_EQ(Calls().find("itemTags"), std::string::npos);
  // The number between the two strings is skipped and the strings close up, so the client gets two
  // tags, red and blue, in array order.
  EXPECT_EQ(N("steam_ugc_set_item_tags", {Int64(8), mixed}), 1);
  EXPECT_NE(Calls().find("itemTags 8 2 red blue\n"), std::string::npos) << Calls();

  // Progress: a negative map fills nothing, a map gets replaced.
  EXPECT_EQ(N("steam_ugc_get_item_update_progress", {Int64(8), Num(-1)}), 1);
  const int map = dsMapCreate();
  // An entry from before the call. Were the map only added to, the size below would be 5 and not
  // 4.
  dsMapAddDouble(map, "stale", 1);
  EXPECT_EQ(N("steam_ugc_get_item_update_progress", {Int64(8), Num(map)}), 1);
  CDS_Map* m = GetDsMap(map);
  ASSERT_NE(m, nullptr);
  EXPECT_EQ(m->Size(), 4);
  // An item that is not installed: the map is cleared and nothing added.
  EXPECT_EQ(N("steam_ugc_get_item_install_info", {Int64(9), Num(map)}), 0);
  // A failed query still empties the map, so a caller can't mistake the progress values of the
  // earlier call for install data.
  EXPECT_EQ(GetDsMap(map)->Size(), 0);
  const std::string items = root + "/items";  // a folder of this case alone: the whitelist stays
  fake_client_script()->installFolder = items.c_str();
  fake_client_script()->itemState = 4 | 2;  // installed, legacy: the folder is a file's
  EXPECT_EQ(N("steam_ugc_get_item_install_info", {Int64(9), Num(map)}), 1);
  EXPECT_EQ(GetDsMap(map)->Size(), 3);
  // Here the logged path is the scripted folder as it stands, with no item id appended.
  EXPECT_NE(Log().find("Adding Workshop Item to whitelist: " + items + "\n"), std::string::npos) << Log();
  EXPECT_EQ(N("steam_ugc_get_item_update_info", {Int64(9), Num(map)}), 1);
  EXPECT_EQ(GetDsMap(map)->Size(), 7);
  DestroyDsMap(map);

  // A created item's event carries the agreement flag and the item id.
  const double id = N("steam_ugc_create_item", {Num(480), Num(0)});
  // The item id needs more than 32 bits: 0x123456789 is 4886718345, and a cut to 32 bits would
  // show as 591751049 in the event.
  StoreItemCreated created{1, 0x123456789ull, 1};
  fake_client_finish(fake_client_last_handle(), &created, sizeof created, 0);
  Step();
  auto events = test_async::DrainAsyncEvents({"event_type", "id", "result", "legal_agreement_required",
                                              "published_file_id"});
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0].values["id"], std::to_string(static_cast<int>(id)));
  EXPECT_EQ(events[0].values["result"], "1");
  EXPECT_EQ(events[0].values["legal_agreement_required"], "1");
  EXPECT_EQ(events[0].values["published_file_id"], std::to_string(0x123456789ll));
}

// ---- achievements, stats and leaderboards ----

class StoreBoards : public StoreFake {
 protected:
  // Brings the case to the point where stats are ready. The callback is posted after Start, when
  // the listener exists, and carries this program's app id, since one for another app is ignored.
  void StartWithStats() {
    Start();
    StoreStatsReceived got{480, 1};
    fake_client_post(STORE_CB_STATS_RECEIVED, &got, sizeof got);
    Step();
    ASSERT_EQ(N("steam_stats_ready"), 1);
  }
  // Answers the latest client call as a leaderboard find, so no other call with a handle may have
  // been made after that find. The board handle 0xB0A4D appears in the call record in decimal, as
  // 723533. A nonzero io marks the result as an I/O failure. The step delivers it, and requests
  // queued for the board go out in that same step.
  void FindResult(bool found, int io = 0) {
    StoreLeaderboardFound f{0xB0A4D, static_cast<uint8_t>(found ? 1 : 0)};
    fake_client_finish(fake_client_last_handle(), &f, sizeof f, io);
    Step();
  }
};

TEST_F(StoreBoards, StatsWaitForTheClientAndAreStoredOncePerStep) {
  Start();
  // Not ready answers 0, unlike a missing interface, which answers -1.
  EXPECT_EQ(N("steam_set_achievement", {Str("won")}), 0);  // not ready yet
  EXPECT_EQ(N("steam_get_stat_int", {Str("kills")}), 0);
  StoreStatsReceived other{999, 1};
  // A successful result for app 999 must not make this program's stats ready.
  fake_client_post(STORE_CB_STATS_RECEIVED, &other, sizeof other);
  Step();
  EXPECT_EQ(N("steam_stats_ready"), 0);
  StoreStatsReceived got{480, 1};
  fake_client_post(STORE_CB_STATS_RECEIVED, &got, sizeof got);
  Step();
  EXPECT_EQ(N("steam_set_achievement", {Str("won")}), 1);
  EXPECT_EQ(N("steam_get_achievement", {Str("won")}), 1);
  EXPECT_EQ(N("steam_set_stat_float", {Str("speed"), Num(1.5)}), 1);
  // The answer is 2.5 and not the 1.5 set just before, so the read is not served from the value
  // last set.
  EXPECT_EQ(N("steam_get_stat_float", {Str("speed")}), 2.5);
  Step();
  Step();
  // The achievement and the stat were both changed, yet they share one store call in the first
  // step. The second step finds nothing changed and stores nothing.
  EXPECT_EQ(Count(Calls(), "storeStats"), 1u);
}

TEST_F(StoreBoards, QueuedUploadsShareOneFindAndGoOutNewestFirstKeepingForce) {
  StartWithStats();
  EXPECT_EQ(N("steam_upload_score", {Str("board"), Num(10)}), 1);
  // The board is still being looked up, so this score joins the queue of the first one and no
  // second find is sent. Its id continues the count of post ids.
  EXPECT_EQ(N("steam_upload_score_ext", {Str("board"), Num(20), Bool(true)}), 2);
  EXPECT_EQ(Count(Calls(), "findLeaderboard board"), 1u);
  FindResult(true);
  const std::string calls = Calls();
  // The numbers after the name are the board, the method, the score and the count of details. A
  // forced upload uses method 2 and a plain one method 1, so each queued score must keep its own
  // flag.
  const size_t newer = calls.find("uploadScore 723533 2 20 0");
  const size_t older = calls.find("uploadScore 723533 1 10 0");
  ASSERT_NE(newer, std::string::npos) << calls;
  ASSERT_NE(older, std::string::npos) << calls;
  EXPECT_LT(newer, older);
  // Known now: the next goes out at once, with its force flag.
  N("steam_upload_score_ext", {Str("board"), Num(30), Bool(true)});
  EXPECT_NE(Calls().find("uploadScore 723533 2 30 0"), std::string::npos);
  StoreScoreUploaded up{1, 0xB0A4D, 30, 1};
  fake_client_finish(fake_client_last_handle(), &up, sizeof up, 0);
  Step();
  auto events = test_async::DrainAsyncEvents({"event_type", "lb_name", "success", "updated", "post_id", "score"});
  // Only the third upload was given a result. The two from the queue are still waiting, so there
  // is one event, with post id 3.
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0].values["event_type"], "leaderboard_upload");
  EXPECT_EQ(events[0].values["lb_name"], "board");
  EXPECT_EQ(events[0].values["success"], "1");
  EXPECT_EQ(events[0].values["updated"], "1");
  EXPECT_EQ(events[0].values["post_id"], "3");
  EXPECT_EQ(events[0].values["score"], "30");
}

// An upload's result says how it went on the console and raises its event
// with the payload's score, also after an I/O failure, where it is neither
// a success nor an update.
TEST_F(StoreBoards, UploadResultsSayHowTheyWentWithThePayloadsScore) {
  StartWithStats();
  N("steam_upload_score", {Str("board"), Num(1)});
  // The board is known from here on, so each upload in the loop goes out at once and the last
  // handle is that upload's.
  FindResult(true);
  // A payload holds the result, the board, the score and whether the score changed. The last two
  // rows set the changed flag although the upload failed: updated must still be 0, because it
  // counts only together with success.
  const struct {
    StoreScoreUploaded payload;
    int io;
    const char* line;
    const char* success;
    const char* updated;
  } rows[] = {
      {{1, 0xB0A4D, 40, 1}, 0, "uploaded score 40 to lb board - score was updated\n", "1", "1"},
      {{1, 0xB0A4D, 41, 0}, 0, "uploaded score 41 to lb board - score was not updated\n", "1", "0"},
      {{0, 0xB0A4D, 42, 1}, 0, "Failed to upload score 42 to \"board\"\n", "0", "0"},
      {{1, 0xB0A4D, 43, 1}, 1, "IO Error uploading score 43 to \"board\"\n", "0", "0"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.line);
    // The score sent is 7 in every row while the payloads carry 40 to 43, which shows that the
    // console line and the event take the score from the result.
    const double post = N("steam_upload_score", {Str("board"), Num(7)});
    fake_client_finish(fake_client_last_handle(), &row.payload, sizeof row.payload, row.io);
    Step();
    // The console is not emptied between rows; the count stays 1 because each line names a
    // different score.
    EXPECT_EQ(Count(Log(), row.line), 1u) << Log();
    auto events = test_async::DrainAsyncEvents({"lb_name", "success", "updated", "post_id", "score"});
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].values["lb_name"], "board");
    EXPECT_EQ(events[0].values["success"], row.success);
    EXPECT_EQ(events[0].values["updated"], row.updated);
    EXPECT_EQ(events[0].values["post_id"], std::to_string(static_cast<int>(post)));
    EXPECT_EQ(events[0].values["score"], std::to_string(row.payload.score));
  }
}

TEST_F(StoreBoards, FiveBufferBytesGiveTwoDetailValues) {
  StartWithStats();
  N("steam_upload_score", {Str("board"), Num(1)});
  FindResult(true);
  const int buffer = CreateBuffer(16, buffer_grow, 1);
  ASSERT_GE(buffer, 0);
  // Only written bytes count, not the 16 the buffer was created with. Five bytes round up to two
  // 32-bit values: 1, 2, 3, 4 read little-endian as 04030201, and the lone 5 is filled up with
  // zeros to 00000005.
  const unsigned char bytes[5] = {1, 2, 3, 4, 5};
  GetIBuffer(buffer)->Write(bytes, 1, 5);
  N("steam_upload_score_buffer", {Str("board"), Num(7), Num(buffer)});
  EXPECT_NE(Calls().find("uploadScore 723533 1 7 2 04030201 00000005"), std::string::npos) << Calls();
  // A buffer that does not exist costs only the details: the console names the index and the score
  // is still uploaded, with 0 details.
  N("steam_upload_score_buffer", {Str("board"), Num(8), Num(buffer + 50)});
  EXPECT_NE(Log().find("buffer index " + std::to_string(buffer + 50) + " does not exist"), std::string::npos);
  EXPECT_NE(Calls().find("uploadScore 723533 1 8 0"), std::string::npos);
  FreeIBuffer(buffer);
}

TEST_F(StoreBoards, DownloadEntriesTextEscapesTheNameExactly) {
  StartWithStats();
  FakeClientScript* s = fake_client_script();
  // The name holds a quote, a backslash and a line feed, each of which must come out as a
  // two-character escape for the entries text to stay valid JSON.
  s->persona = "a\"b\\c\nd";
  s->entryCount = 2;
  s->entries[0] = StoreLeaderboardEntry{11, 1, 900, 1, 0};
  // The detail is written out little-endian as the bytes 04 03 02 01, which base64 turns into
  // "BAMCAQ==". The second entry has a detail count of 0 and so gets no data key at all.
  s->entryDetails[0][0] = 0x01020304;
  s->entries[1] = StoreLeaderboardEntry{12, 2, 800, 0, 0};
  const double id = N("steam_download_scores", {Str("board"), Num(1), Num(10)});
  FindResult(true);
  EXPECT_NE(Calls().find("downloadEntries 723533 0 1 10"), std::string::npos);
  StoreScoresDownloaded got{0xB0A4D, 77, 2};
  fake_client_finish(fake_client_last_handle(), &got, sizeof got, 0);
  Step();
  auto events = test_async::DrainAsyncEvents({"id", "event_type", "status", "lb_name", "num_entries", "entries"});
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0].values["id"], std::to_string(static_cast<int>(id)));
  EXPECT_EQ(events[0].values["status"], "0");
  EXPECT_EQ(events[0].values["lb_name"], "board");
  EXPECT_EQ(events[0].values["num_entries"], "2");
  EXPECT_EQ(events[0].values["entries"],
            "{\n\"entries\": [\n"
            "{ \"name\":\"a\\\"b\\\\c\\nd\" , \"score\":900 , \"rank\":1, \"data\":\"BAMCAQ==\" },\n"
            "{ \"name\":\"a\\\"b\\\\c\\nd\" , \"score\":800 , \"rank\":2 }\n"
            "]}");
  // No entries: the opening directly followed by the closing.
  N("steam_download_friends_scores", {Str("board")});
  StoreScoresDownloaded empty{0xB0A4D, 78, 0};
  // The board is already known, so no find comes first and the last handle belongs to the download
  // itself.
  fake_client_finish(fake_client_last_handle(), &empty, sizeof empty, 0);
  Step();
  events = test_async::DrainAsyncEvents({"entries", "num_entries"});
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0].values["entries"], "{\n\"entries\": [\n]}");
  EXPECT_EQ(events[0].values["num_entries"], "0");
}

TEST_F(StoreBoards, ADownloadKeepsAtMost100EntriesOf64DetailsEach) {
  StartWithStats();
  FakeClientScript* s = fake_client_script();
  s->persona = "p";
  s->entryCount = 1;
  s->entries[0] = StoreLeaderboardEntry{11, 1, 900, 70, 0};  // 70 details
  for (int i = 0; i < 70; ++i) s->entryDetails[0][i] = i;
  N("steam_download_scores", {Str("board"), Num(1), Num(500)});
  FindResult(true);
  // The request asks for 500 and the client reports 150, but 100 are kept, and num_entries gives
  // the kept number, so it agrees with the length of the list.
  StoreScoresDownloaded got{0xB0A4D, 77, 150};  // 150 entries in range
  fake_client_finish(fake_client_last_handle(), &got, sizeof got, 0);
  Step();
  auto events = test_async::DrainAsyncEvents({"num_entries", "entries"});
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0].values["num_entries"], "100");
  const std::string& text = events[0].values["entries"];
  // The fake has an answer for the first entry only, yet every kept entry gets its object in the
  // list.
  EXPECT_EQ(Count(text, "{ \"name\":"), 100u);
  // The first entry's data: its first 64 values, four little-endian bytes each.
  std::string bytes;
  // Builds the expected bytes by hand: each value is below 256, so it is its own low byte followed
  // by three zeros, 256 bytes in all. Values 64 to 69 are left out.
  for (int i = 0; i < 64; ++i) bytes += std::string{static_cast<char>(i), 0, 0, 0};
  // Base64 gives four characters for every three bytes begun: 256 bytes make 86 groups, so 344
  // characters, plus one for the ending zero. Going through c_str() below drops what follows that
  // zero.
  std::string encoded(4 * ((bytes.size() + 2) / 3) + 1, '\0');
  base64_encode(reinterpret_cast<const unsigned char*>(bytes.data()), static_cast<uint32_t>(bytes.size()),
                encoded.data());
  EXPECT_NE(text.find(", \"data\":\"" + std::string(encoded.c_str()) + "\" }"), std::string::npos) << text.substr(0, 600);
}

TEST_F(StoreBoards, FindIOFailuresRetryFiveTimesThenTheBoardIsNotFound) {
  StartWithStats();
  const double id = N("steam_download_scores", {Str("board"), Num(1), Num(10)});
  // The upload waits on the find the download started, so both depend on the same outcome.
  N("steam_upload_score", {Str("board"), Num(1)});
  // Each I/O failure makes the layer send the find again, which moves the last handle on. That is
  // why the loop can answer the newest find each time round.
  for (int i = 0; i < kStoreFindRetries; ++i) FindResult(false, 1);
  EXPECT_EQ(Count(Calls(), "findLeaderboard board"), 1u + kStoreFindRetries);
  EXPECT_EQ(Count(Log(), "- retrying\n"), static_cast<size_t>(kStoreFindRetries));
  FindResult(false, 1);  // one more: given up
  // The count does not move after the last failure: one first find and kStoreFindRetries repeats,
  // then no more.
  EXPECT_EQ(Count(Calls(), "findLeaderboard board"), 1u + kStoreFindRetries);
  EXPECT_NE(Log().find("Failed to find leaderboard \"board\"\n"), std::string::npos);
  EXPECT_EQ(Calls().find("uploadScore"), std::string::npos);
  auto events = test_async::DrainAsyncEvents({"id", "status", "entries"});
  ASSERT_EQ(events.size(), 1u);  // the download fails; the queued upload is dropped
  EXPECT_EQ(events[0].values["id"], std::to_string(static_cast<int>(id)));
  EXPECT_EQ(events[0].values["status"], "-1");
  // A failed download carries 0 in place of the JSON text, so a reader should look at the status
  // before parsing the entries.
  EXPECT_EQ(events[0].values["entries"], "0");
  EXPECT_EQ(fake_client_awaited(), 0);
}

TEST_F(StoreBoards, LongNamesAndLoggedOutUsersAreRefused) {
  StartWithStats();
  // 128 characters is the first length refused and 127, used further down, the longest accepted.
  // Upload and download refuse with -1, creating a board with 0, and no find is sent for any of
  // them.
  const std::string longName(128, 'n');
  EXPECT_EQ(N("steam_upload_score", {Str(longName), Num(1)}), -1);
  EXPECT_EQ(N("steam_download_scores", {Str(longName), Num(1), Num(2)}), -1);
  EXPECT_EQ(N("steam_create_leaderboard", {Str(longName), Num(0), Num(0)}), 0);
  EXPECT_EQ(Calls().find("findLeaderboard"), std::string::npos);
  EXPECT_EQ(Calls().find("findOrCreateLeaderboard"), std::string::npos);
  EXPECT_EQ(N("steam_create_leaderboard", {Str(std::string(127, 'n')), Num(2), Num(1)}), 1);
  EXPECT_NE(Calls().find("findOrCreateLeaderboard " + std::string(127, 'n') + " 2 1"), std::string::npos);
  // The login state is asked at each call and not remembered from the start, so a user who logs
  // out during the run is refused from then on, with the same answers as for a name that is too
  // long.
  fake_client_script()->loggedOn = 0;
  EXPECT_EQ(N("steam_upload_score", {Str("board"), Num(1)}), -1);
  EXPECT_EQ(N("steam_download_friends_scores", {Str("board")}), -1);
  EXPECT_EQ(N("steam_create_leaderboard", {Str("board"), Num(0), Num(0)}), 0);
}

}  // namespace
