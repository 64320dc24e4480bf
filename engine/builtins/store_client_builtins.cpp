// store_client_builtins.cpp -- InitSteamFunctions and the store client's
// built-ins over engine/store.
#include "engine/builtins/store_client_builtins.h"

#include <string>
#include <vector>

#include "engine/core/ref_array.h"
#include "engine/core/rvalue.h"
#include "engine/store/store_client.h"
#include "engine/store/store_cloud.h"
#include "engine/store/store_stats.h"
#include "engine/store/store_user.h"
#include "engine/store/store_workshop.h"

namespace {

// The layer runs and the interface the built-in needs is there.
bool On(const void* api) { return StoreClient_IsInitialised() && api != nullptr; }
// Tests the layer alone. A built-in that asks this instead of On() still calls its store operation
// when the matching interface pointer is null.
bool Running() { return StoreClient_IsInitialised(); }

// Every numeric answer ends here. The old value of r is released before the new one is written,
// because overwriting a string or array in place would lose its reference. The caller has already
// worked out v by then, so a store operation that reads the script's arguments is finished before
// anything is freed.
void Number(RValue& r, double v) {
  FREE_RValue(&r);
  RValue_SetReal(&r, v);
}
// Carries ids and handles that need all 64 bits. A real is a double and holds each whole number
// exactly only up to 2^53 = 9007199254740992, so a larger id sent through Number() could come back
// changed in its last digits. The kind is set together with the payload, since it decides how v64
// is read.
void Int64(RValue& r, int64_t v) {
  FREE_RValue(&r);
  r.v64 = v;
  r.flags = 0;
  r.kind = VALUE_INT64;
}
// Only the character pointer is handed on, not the length, so the script's text ends at the first
// zero byte of t. The caller's string t stays alive until the call returns.
void Text(RValue& r, const std::string& t) {
  FREE_RValue(&r);
  QXCreateString(&r, t.c_str());
}

// Passes on the pointer that QXGetString gives, without a copy and without a null test of its own.
const char* S(RValue* a, int i) { return QXGetString(a, i); }
int32_t I(RValue* a, int i) { return QXGetInt32(a, i); }
// Keeps the bit pattern, so a handle given out through Int64() comes back unchanged. A handle of
// 0xFFFFFFFFFFFFFFFF reaches the script as -1, and -1 read here is 0xFFFFFFFFFFFFFFFF again.
uint64_t H(RValue* a, int i) { return static_cast<uint64_t>(QXGetInt64(a, i)); }

// Returns the shared context by reference, so each built-in sees the interface pointers as they
// are at the moment of the call, not as they were at registration.
StoreContext& C() { return g_StoreContext; }

// Gives each built-in the signature the function table expects. Only result and args have names.
// The argument count is left unnamed, so no body here can check it, and each one relies on the
// count in its table row covering the indexes it reads.
#define STORE_FN(fn) void fn(RValue& result, CInstance*, CInstance*, int, RValue* args)
// For bodies that read no argument: the macro above names args in every built-in, and this keeps
// the compiler from warning that it is unused.
#define UNUSED_ARGS (void)args

// ---- user, overlay, apps ----
STORE_FN(F_Steam_Initialised) {
  UNUSED_ARGS;
  // The one question that has a real answer while the layer is down: it gives 0 then, where most
  // of the family gives -1.
  Number(result, Running() ? 1 : 0);
}
STORE_FN(F_Steam_IsUserLoggedOn) {
  UNUSED_ARGS;
  // Three outcomes are possible: -1 means the question could not be asked, and otherwise the
  // store's own answer is passed on.
  Number(result, On(C().user) ? StoreUser_IsLoggedOn() : -1);
}
STORE_FN(F_Steam_GetUserSteamId) {
  UNUSED_ARGS;
  // The cast gives both branches one signed type, so the fallback stays -1 and the id keeps its
  // bits.
  Int64(result, On(C().user) ? static_cast<int64_t>(StoreUser_GetUserId()) : -1);
}
STORE_FN(F_Steam_GetUserAccountId) {
  UNUSED_ARGS;
  // The cast to double makes the whole expression a double, so the fallback stays -1. Beside an
  // unsigned 32-bit id, a plain -1 would be converted first and reach the script as 4294967295.
  Number(result, On(C().user) ? static_cast<double>(StoreUser_GetAccountId()) : -1);
}
STORE_FN(F_Steam_GetAppId) {
  UNUSED_ARGS;
  Number(result, On(C().utils) ? StoreUtils_GetAppId() : -1);
}
STORE_FN(F_Steam_GetPersonaName) {
  UNUSED_ARGS;
  // Asks only whether the layer runs and does not look at the friends interface, unlike the
  // built-in for another user's name below. The empty std::string gives both branches the same
  // type.
  Text(result, Running() ? StoreFriends_GetPersonaName() : std::string());
}
// The answer is a number, not the name itself, and the fallback is 0 instead of the usual -1. The
// user id is read as 64 bits because it would not fit in 32.
STORE_FN(F_Steam_GetUserPersonaName) { Number(result, On(C().friends) ? StoreFriends_GetUserPersonaName(H(args, 0)) : 0); }
STORE_FN(F_Steam_IsOverlayEnabled) {
  UNUSED_ARGS;
  Number(result, Running() ? StoreUtils_IsOverlayEnabled() : -1);
}
STORE_FN(F_Steam_IsOverlayActivated) {
  UNUSED_ARGS;
  Number(result, Running() ? StoreFriends_IsOverlayActive() : -1);
}
STORE_FN(F_Steam_ActivateOverlay) { Number(result, Running() ? StoreFriends_ActivateGameOverlay(I(args, 0)) : -1); }
STORE_FN(F_Steam_ActivateOverlayBrowser) {
  // This and the two overlay built-ins after it answer 0 when the friends interface is missing,
  // while steam_activate_overlay answers -1. A script that tests for -1 alone would miss these
  // three.
  Number(result, On(C().friends) ? StoreFriends_ActivateOverlayBrowser(S(args, 0)) : 0);
}
STORE_FN(F_Steam_ActivateOverlayUser) {
  Number(result, On(C().friends) ? StoreFriends_ActivateOverlayUser(S(args, 0), H(args, 1)) : 0);
}
STORE_FN(F_Steam_ActivateOverlayStore) {
  // The id is read as a signed 32-bit number and then reinterpreted, so -1 from the script arrives
  // as 4294967295.
  Number(result, On(C().friends) ? StoreFriends_ActivateOverlayStore(static_cast<uint32_t>(I(args, 0))) : 0);
}
STORE_FN(F_Steam_CurrentGameLanguage) {
  UNUSED_ARGS;
  // An empty text is the fallback for both language built-ins, so the result is a string in either
  // case and a script can use it as text without testing its type.
  Text(result, On(C().apps) ? StoreApps_CurrentGameLanguage() : std::string());
}
STORE_FN(F_Steam_AvailableLanguages) {
  UNUSED_ARGS;
  Text(result, On(C().apps) ? StoreApps_AvailableGameLanguages() : std::string());
}

// ---- screenshots ----
STORE_FN(F_Steam_IsScreenshotRequested) {
  UNUSED_ARGS;
  Number(result, Running() ? StoreScreenshots_IsScreenshotRequested() : -1);
}
STORE_FN(F_Steam_SendScreenshot) {
  // Arguments 1 and 2 are plain numbers. All three are read inside the branch, so nothing is
  // converted when the interface is missing.
  Number(result, On(C().screenshots) ? StoreScreenshots_Send(S(args, 0), I(args, 1), I(args, 2)) : -1);
}

// ---- cloud files ----
STORE_FN(F_Steam_IsCloudEnabledForApp) {
  UNUSED_ARGS;
  Number(result, On(C().cloud) ? StoreCloud_IsCloudEnabledForApp() : -1);
}
STORE_FN(F_Steam_IsCloudEnabledForAccount) {
  UNUSED_ARGS;
  Number(result, On(C().cloud) ? StoreCloud_IsCloudEnabledForAccount() : -1);
}
STORE_FN(F_Steam_GetQuotaTotal) {
  UNUSED_ARGS;
  // The quota goes back as a real, so a -1 here means that cloud storage could not be asked, not
  // that a size was measured.
  Number(result, On(C().cloud) ? StoreCloud_GetQuotaTotal() : -1);
}
STORE_FN(F_Steam_GetQuotaFree) {
  UNUSED_ARGS;
  Number(result, On(C().cloud) ? StoreCloud_GetQuotaFree() : -1);
}
STORE_FN(F_Steam_FilePersisted) { Number(result, On(C().cloud) ? StoreCloud_FilePersisted(S(args, 0)) : -1); }
STORE_FN(F_Steam_FileWrite) {
  // Leaves before any argument is read. The same guard opens the other built-ins with several
  // arguments.
  if (!On(C().cloud)) return Number(result, -1);
  // The arguments go into locals because C++ does not fix the order in which the arguments of one
  // call are evaluated. This way name is converted before data, and data before the number, with
  // every compiler.
  const char* name = S(args, 0);
  const char* data = S(args, 1);
  Number(result, StoreCloud_FileWrite(name, data, I(args, 2)));
}
STORE_FN(F_Steam_FileWriteFile) {
  if (!On(C().cloud)) return Number(result, -1);
  const char* name = S(args, 0);
  // Here the second argument is a string handed to the file-to-file operation, where
  // F_Steam_FileWrite passes the contents and a number.
  Number(result, StoreCloud_FileWriteFile(name, S(args, 1)));
}
STORE_FN(F_Steam_FileRead) {
  if (!On(C().cloud)) return Text(result, "");
  // A read that yields nothing becomes an empty text, which looks the same as an empty file or a
  // missing cloud interface. A script that must tell these apart can ask steam_file_exists first.
  Text(result, StoreCloud_FileRead(S(args, 0)).value_or(std::string()));
}
STORE_FN(F_Steam_FileDelete) { Number(result, On(C().cloud) ? StoreCloud_FileDelete(S(args, 0)) : -1); }
STORE_FN(F_Steam_FileExists) { Number(result, On(C().cloud) ? StoreCloud_FileExists(S(args, 0)) : -1); }
STORE_FN(F_Steam_FileSize) { Number(result, On(C().cloud) ? StoreCloud_FileSize(S(args, 0)) : -1); }
STORE_FN(F_Steam_FileShare) { Number(result, On(C().cloud) ? StoreCloud_FileShare(S(args, 0)) : -1); }
STORE_FN(F_Steam_PublishWorkshopFile) {
  // Publishing is guarded by the cloud interface, not by the workshop interface that the
  // steam_ugc_ built-ins need, so the two families can differ in whether they are available.
  if (!On(C().cloud)) return Number(result, -1);
  const char* file = S(args, 0);
  const char* preview = S(args, 1);
  const char* title = S(args, 2);
  Number(result, StoreCloud_PublishWorkshopFile(file, preview, title, S(args, 3)));
}

// ---- achievements and stats ----
STORE_FN(F_Steam_StatsReady) {
  UNUSED_ARGS;
  Number(result, On(C().stats) ? StoreStats_StatsReady() : -1);
}
STORE_FN(F_Steam_SetAchievement) { Number(result, On(C().stats) ? StoreStats_SetAchievement(S(args, 0)) : -1); }
STORE_FN(F_Steam_GetAchievement) { Number(result, On(C().stats) ? StoreStats_GetAchievement(S(args, 0)) : -1); }
STORE_FN(F_Steam_ClearAchievement) { Number(result, On(C().stats) ? StoreStats_ClearAchievement(S(args, 0)) : -1); }
STORE_FN(F_Steam_SetStatInt) {
  if (!On(C().stats)) return Number(result, -1);
  const char* name = S(args, 0);
  Number(result, StoreStats_SetStatInt(name, I(args, 1)));
}
STORE_FN(F_Steam_SetStatFloat) {
  if (!On(C().stats)) return Number(result, -1);
  const char* name = S(args, 0);
  Number(result, StoreStats_SetStatFloat(name, QXGetReal(args, 1)));
}
STORE_FN(F_Steam_SetStatAvgRate) {
  if (!On(C().stats)) return Number(result, -1);
  const char* name = S(args, 0);
  // Only the name is sure to be read first. The two reals are converted within the same call, in
  // no fixed order between them.
  Number(result, StoreStats_SetStatAvgRate(name, QXGetReal(args, 1), QXGetReal(args, 2)));
}
// A stat whose stored value is -1 gives the same answer as a missing interface, so the value alone
// cannot show which it was. The same holds for the two getters below.
STORE_FN(F_Steam_GetStatInt) { Number(result, On(C().stats) ? StoreStats_GetStatInt(S(args, 0)) : -1); }
STORE_FN(F_Steam_GetStatFloat) { Number(result, On(C().stats) ? StoreStats_GetStatFloat(S(args, 0)) : -1); }
STORE_FN(F_Steam_GetStatAvgRate) { Number(result, On(C().stats) ? StoreStats_GetStatAvgRate(S(args, 0)) : -1); }
STORE_FN(F_Steam_ResetAllStats) {
  UNUSED_ARGS;
  (void)result;
  // Both reset built-ins leave result as the caller set it, whether or not the reset is made, so a
  // script learns nothing from the return value.
  if (On(C().stats)) StoreStats_ResetAllStats();
}
STORE_FN(F_Steam_ResetAllStatsAchievements) {
  UNUSED_ARGS;
  (void)result;
  if (On(C().stats)) StoreStats_ResetAllStatsAndAchievements();
}

// ---- leaderboards ----
bool Boards() { return On(C().stats) && C().user != nullptr; }
STORE_FN(F_Steam_CreateLeaderboard) {
  if (!Boards()) return Number(result, -1);
  const char* name = S(args, 0);
  Number(result, StoreStats_CreateLeaderboard(name, I(args, 1), I(args, 2)));
}
STORE_FN(F_Steam_UploadScore) {
  if (!Boards()) return Number(result, -1);
  const char* name = S(args, 0);
  // The four upload built-ins share one store operation. The variants without a buffer pass -1 in
  // the buffer position, and the variants without the extra flag pass false.
  // steam_upload_score("Lap", 900) therefore becomes UploadScore("Lap", 900, -1, false).
  Number(result, StoreStats_UploadScore(name, I(args, 1), -1, false));
}
STORE_FN(F_Steam_UploadScoreExt) {
  if (!Boards()) return Number(result, -1);
  const char* name = S(args, 0);
  const int score = I(args, 1);
  // The script's third argument is the flag here, while in F_Steam_UploadScoreBuffer the third
  // argument is the buffer. The two take the same number of arguments but are not interchangeable.
  Number(result, StoreStats_UploadScore(name, score, -1, QXGetBool(args, 2)));
}
STORE_FN(F_Steam_UploadScoreBuffer) {
  if (!Boards()) return Number(result, -1);
  const char* name = S(args, 0);
  const int score = I(args, 1);
  Number(result, StoreStats_UploadScore(name, score, I(args, 2), false));
}
STORE_FN(F_Steam_UploadScoreBufferExt) {
  if (!Boards()) return Number(result, -1);
  const char* name = S(args, 0);
  const int score = I(args, 1);
  const int buffer = I(args, 2);
  // The full form: the buffer is argument 2 and the flag moves to argument 3.
  Number(result, StoreStats_UploadScore(name, score, buffer, QXGetBool(args, 3)));
}
STORE_FN(F_Steam_DownloadScores) {
  if (!Boards()) return Number(result, -1);
  const char* name = S(args, 0);
  const int first = I(args, 1);
  Number(result, StoreStats_DownloadScores(name, first, I(args, 2)));
}
STORE_FN(F_Steam_DownloadScoresAroundUser) {
  if (!Boards()) return Number(result, -1);
  const char* name = S(args, 0);
  const int start = I(args, 1);
  // Same argument layout as F_Steam_DownloadScores, but start goes to the around-user operation.
  // It is read as a signed number, so it may be negative.
  Number(result, StoreStats_DownloadScoresAroundUser(name, start, I(args, 2)));
}
STORE_FN(F_Steam_DownloadFriendsScores) {
  Number(result, Boards() ? StoreStats_DownloadFriendsScores(S(args, 0)) : -1);
}

// ---- workshop items ----
bool Ws() { return On(C().workshop); }
STORE_FN(F_SteamUGC_Download) {
  if (!Ws()) return Number(result, -1);
  // Content, item, update and query handles are read as 64 bits throughout this group. Reading one
  // with I() would cut it to 32 bits and name something else.
  const uint64_t content = H(args, 0);
  Number(result, StoreWorkshop_Download(content, S(args, 1)));
}
STORE_FN(F_SteamUGC_CreateItem) {
  if (!Ws()) return Number(result, -1);
  const uint32_t app = static_cast<uint32_t>(I(args, 0));
  Number(result, StoreWorkshop_CreateItem(app, I(args, 1)));
}
STORE_FN(F_SteamUGC_StartItemUpdate) {
  if (!Ws()) return;  // the preset result stays
  const uint32_t app = static_cast<uint32_t>(I(args, 0));
  // The handle given out here is the first argument of the steam_ugc_set_item_ built-ins and of
  // steam_ugc_submit_item_update. The order is start, then the settings, then submit.
  Int64(result, static_cast<int64_t>(StoreWorkshop_StartItemUpdate(app, H(args, 1))));
}
STORE_FN(F_SteamUGC_SetItemTitle) {
  if (!Ws()) return Number(result, -1);
  const uint64_t h = H(args, 0);
  Number(result, StoreWorkshop_SetItemTitle(h, S(args, 1)));
}
STORE_FN(F_SteamUGC_SetItemDescription) {
  if (!Ws()) return Number(result, -1);
  const uint64_t h = H(args, 0);
  Number(result, StoreWorkshop_SetItemDesc(h, S(args, 1)));
}
STORE_FN(F_SteamUGC_SetItemVisibility) {
  if (!Ws()) return Number(result, -1);
  const uint64_t h = H(args, 0);
  Number(result, StoreWorkshop_SetItemVis(h, I(args, 1)));
}
STORE_FN(F_SteamUGC_SetItemTags) {
  if (!Ws()) return Number(result, -1);
  const uint64_t h = H(args, 0);
  // Holds borrowed pointers into the script's own strings, so the list is good only while the
  // argument array is alive and unchanged, which covers the call below.
  std::vector<const char*> tags;
  // The array is taken straight from the argument, since the converting readers give only strings
  // and numbers. A value that is not an array, or an array without rows, leaves the list empty.
  const RValue& a = args[1];
  if (RValue_Kind(&a) == VALUE_ARRAY && a.pRefArray && a.pRefArray->length > 0 && a.pRefArray->pArray) {
    // Only the first row is read; further rows of a two-dimensional array are ignored.
    const DynamicArrayOfRValue& row = a.pRefArray->pArray[0];
    for (int i = 0; i < row.length; ++i) {
      const RValue& e = row.arr[i];
      // Other kinds of element are skipped, not converted. ["map", 5, "coop"] sends the two tags
      // "map" and "coop". An empty string still counts as a tag, because its pointer is not null.
      if (RValue_Kind(&e) == VALUE_STRING && e.pRefString && e.pRefString->m_thing)
        tags.push_back(e.pRefString->m_thing);
    }
  }
  // With no usable tag the store is not called and the answer is 0, which differs from the -1 for
  // a missing interface. An empty array therefore does not clear the tags of an item.
  Number(result, tags.empty() ? 0 : StoreWorkshop_SetItemTags(h, tags));
}
STORE_FN(F_SteamUGC_SetItemContent) {
  if (!Ws()) return Number(result, -1);
  const uint64_t h = H(args, 0);
  Number(result, StoreWorkshop_SetItemContent(h, S(args, 1)));
}
STORE_FN(F_SteamUGC_SetItemPreview) {
  if (!Ws()) return Number(result, -1);
  const uint64_t h = H(args, 0);
  Number(result, StoreWorkshop_SetItemPreview(h, S(args, 1)));
}
STORE_FN(F_SteamUGC_SubmitItemUpdate) {
  if (!Ws()) return Number(result, -1);
  const uint64_t h = H(args, 0);
  // The second argument is a text sent along with the submission. Settings made on this handle
  // belong before this call.
  Number(result, StoreWorkshop_SubmitItemUpdate(h, S(args, 1)));
}
STORE_FN(F_SteamUGC_GetItemUpdateProgress) {
  if (!Ws()) return Number(result, -1);
  const uint64_t h = H(args, 0);
  Number(result, StoreWorkshop_GetItemUpdateProgress(h, I(args, 1)));
}
STORE_FN(F_SteamUGC_SubscribeItem) { Number(result, Ws() ? StoreWorkshop_SubscribeItem(H(args, 0)) : -1); }
STORE_FN(F_SteamUGC_UnsubscribeItem) { Number(result, Ws() ? StoreWorkshop_UnsubscribeItem(H(args, 0)) : -1); }
STORE_FN(F_SteamUGC_NumSubscribedItems) {
  UNUSED_ARGS;
  Number(result, Ws() ? StoreWorkshop_NumSubscribedItems() : -1);
}
// The argument is a plain number passed through as it is, and the answer is whatever number the
// store operation returns.
STORE_FN(F_SteamUGC_GetSubscribedItems) { Number(result, Ws() ? StoreWorkshop_GetSubscribedItems(I(args, 0)) : -1); }
STORE_FN(F_SteamUGC_GetItemInstallInfo) {
  if (!Ws()) return Number(result, -1);
  const uint64_t item = H(args, 0);
  Number(result, StoreWorkshop_GetItemInstallInfo(item, I(args, 1)));
}
STORE_FN(F_SteamUGC_GetItemUpdateInfo) {
  if (!Ws()) return Number(result, -1);
  const uint64_t item = H(args, 0);
  Number(result, StoreWorkshop_GetItemUpdateInfo(item, I(args, 1)));
}
STORE_FN(F_SteamUGC_RequestItemDetails) {
  if (!Ws()) return Number(result, -1);
  const uint64_t item = H(args, 0);
  Number(result, StoreWorkshop_RequestItemDetails(item, static_cast<uint32_t>(I(args, 1))));
}
STORE_FN(F_SteamUGC_CreateQueryUser) {
  // The fallback goes through Int64() as well, so a query handle has the same kind in both cases.
  // If a script passes this -1 on, H() turns it into a handle with all bits set.
  if (!Ws()) return Int64(result, -1);
  const int list = I(args, 0), match = I(args, 1), sort = I(args, 2);
  // The last argument is the page, as the extended form below shows by name.
  Int64(result, static_cast<int64_t>(StoreWorkshop_CreateQueryUser(list, match, sort, I(args, 3))));
}
STORE_FN(F_SteamUGC_CreateQueryUserEx) {
  if (!Ws()) return Int64(result, -1);
  const int list = I(args, 0), match = I(args, 1), sort = I(args, 2), page = I(args, 3);
  // The first four arguments match the short form. The extended form adds the account and the two
  // app ids, which the script must give in the order account, creator, consumer.
  const int account = I(args, 4), creator = I(args, 5), consumer = I(args, 6);
  // The three ids are unsigned 32-bit numbers in the store layer, so a negative number from the
  // script wraps around.
  Int64(result, static_cast<int64_t>(StoreWorkshop_CreateQueryUserEx(
                    list, match, sort, page, static_cast<uint32_t>(account), static_cast<uint32_t>(creator),
                    static_cast<uint32_t>(consumer))));
}
STORE_FN(F_SteamUGC_CreateQueryAll) {
  if (!Ws()) return Int64(result, -1);
  const int query = I(args, 0), match = I(args, 1);
  Int64(result, static_cast<int64_t>(StoreWorkshop_CreateQueryAll(query, match, I(args, 2))));
}
STORE_FN(F_SteamUGC_CreateQueryAllEx) {
  if (!Ws()) return Int64(result, -1);
  // There is no sort argument here, so the page is argument 2, not 3 as in the user queries.
  const int query = I(args, 0), match = I(args, 1), page = I(args, 2), creator = I(args, 3), consumer = I(args, 4);
  Int64(result, static_cast<int64_t>(StoreWorkshop_CreateQueryAllEx(query, match, page,
                                                                    static_cast<uint32_t>(creator),
                                                                    static_cast<uint32_t>(consumer))));
}

// The query settings: (query handle, text) or (query handle, number).
template <int (*Op)(uint64_t, const char*)>
STORE_FN(F_QueryText) {
  if (!Ws()) return Number(result, -1);
  const uint64_t h = H(args, 0);
  // Op is fixed at compile time, so each use in the table below is a function of its own with the
  // plain built-in signature and needs no lookup at run time.
  Number(result, Op(h, S(args, 1)));
}
// T must be exactly the number type that Op takes, because a function pointer given as a template
// argument is not converted to another signature. An operation that takes uint32_t will not
// compile with int here.
template <class T, int (*Op)(uint64_t, T)>
STORE_FN(F_QueryNumber) {
  if (!Ws()) return Number(result, -1);
  const uint64_t h = H(args, 0);
  // The number is always read as signed 32 bits and then cast. With T = uint32_t, 7 stays 7 and -1
  // becomes 4294967295.
  Number(result, Op(h, static_cast<T>(I(args, 1))));
}
// Sends a query by its handle. The settings above take the same handle and belong before this
// call.
STORE_FN(F_SteamUGC_SendQuery) { Number(result, Ws() ? StoreWorkshop_SendQuery(H(args, 0)) : -1); }

#undef STORE_FN
#undef UNUSED_ARGS

}  // namespace

// The built-ins sit in an unnamed namespace, so this table is what makes them reachable. The
// number in each row must cover the highest argument index its function reads:
// F_Steam_UploadScoreBufferExt reads args[3] and has 4. When adding a row, raise the array size
// too; a size that is too large would leave empty rows at the end.
const FunctionRow kStoreBuiltinRows[82] = {
    {"steam_activate_overlay", F_Steam_ActivateOverlay, 1, false},
    {"steam_is_overlay_enabled", F_Steam_IsOverlayEnabled, 0, false},
    {"steam_is_overlay_activated", F_Steam_IsOverlayActivated, 0, false},
    {"steam_get_persona_name", F_Steam_GetPersonaName, 0, false},
    {"steam_initialised", F_Steam_Initialised, 0, false},
    {"steam_is_cloud_enabled_for_app", F_Steam_IsCloudEnabledForApp, 0, false},
    {"steam_is_cloud_enabled_for_account", F_Steam_IsCloudEnabledForAccount, 0, false},
    {"steam_file_persisted", F_Steam_FilePersisted, 1, false},
    {"steam_get_quota_total", F_Steam_GetQuotaTotal, 0, false},
    {"steam_get_quota_free", F_Steam_GetQuotaFree, 0, false},
    {"steam_file_write", F_Steam_FileWrite, 3, false},
    {"steam_file_write_file", F_Steam_FileWriteFile, 2, false},
    {"steam_file_read", F_Steam_FileRead, 1, false},
    {"steam_file_delete", F_Steam_FileDelete, 1, false},
    {"steam_file_exists", F_Steam_FileExists, 1, false},
    {"steam_file_size", F_Steam_FileSize, 1, false},
    {"steam_file_share", F_Steam_FileShare, 1, false},
    {"steam_publish_workshop_file", F_Steam_PublishWorkshopFile, 4, false},
    {"steam_is_screenshot_requested", F_Steam_IsScreenshotRequested, 0, false},
    {"steam_send_screenshot", F_Steam_SendScreenshot, 3, false},
    {"steam_is_user_logged_on", F_Steam_IsUserLoggedOn, 0, false},
    {"steam_get_user_steam_id", F_Steam_GetUserSteamId, 0, false},
    {"steam_current_game_language", F_Steam_CurrentGameLanguage, 1, false},
    {"steam_available_languages", F_Steam_AvailableLanguages, 1, false},
    {"steam_activate_overlay_browser", F_Steam_ActivateOverlayBrowser, 1, false},
    {"steam_activate_overlay_user", F_Steam_ActivateOverlayUser, 2, false},
    {"steam_activate_overlay_store", F_Steam_ActivateOverlayStore, 1, false},
    {"steam_get_user_persona_name", F_Steam_GetUserPersonaName, 1, false},
    {"steam_set_achievement", F_Steam_SetAchievement, 1, false},
    {"steam_get_achievement", F_Steam_GetAchievement, 1, false},
    {"steam_clear_achievement", F_Steam_ClearAchievement, 1, false},
    {"steam_set_stat_int", F_Steam_SetStatInt, 2, false},
    {"steam_set_stat_float", F_Steam_SetStatFloat, 2, false},
    {"steam_set_stat_avg_rate", F_Steam_SetStatAvgRate, 3, false},
    {"steam_get_stat_int", F_Steam_GetStatInt, 1, false},
    {"steam_get_stat_float", F_Steam_GetStatFloat, 1, false},
    {"steam_get_stat_avg_rate", F_Steam_GetStatAvgRate, 1, false},
    {"steam_reset_all_stats", F_Steam_ResetAllStats, 0, false},
    {"steam_reset_all_stats_achievements", F_Steam_ResetAllStatsAchievements, 0, false},
    {"steam_stats_ready", F_Steam_StatsReady, 0, false},
    {"steam_create_leaderboard", F_Steam_CreateLeaderboard, 3, false},
    {"steam_upload_score", F_Steam_UploadScore, 2, false},
    {"steam_download_scores_around_user", F_Steam_DownloadScoresAroundUser, 3, false},
    {"steam_download_scores", F_Steam_DownloadScores, 3, false},
    {"steam_download_friends_scores", F_Steam_DownloadFriendsScores, 1, false},
    {"steam_upload_score_buffer", F_Steam_UploadScoreBuffer, 3, false},
    {"steam_upload_score_ext", F_Steam_UploadScoreExt, 3, false},
    {"steam_upload_score_buffer_ext", F_Steam_UploadScoreBufferExt, 4, false},
    {"steam_get_app_id", F_Steam_GetAppId, 0, false},
    {"steam_get_user_account_id", F_Steam_GetUserAccountId, 0, false},
    {"steam_ugc_download", F_SteamUGC_Download, 2, false},
    {"steam_ugc_create_item", F_SteamUGC_CreateItem, 2, false},
    {"steam_ugc_start_item_update", F_SteamUGC_StartItemUpdate, 2, false},
    {"steam_ugc_set_item_title", F_SteamUGC_SetItemTitle, 2, false},
    {"steam_ugc_set_item_description", F_SteamUGC_SetItemDescription, 2, false},
    {"steam_ugc_set_item_visibility", F_SteamUGC_SetItemVisibility, 2, false},
    {"steam_ugc_set_item_tags", F_SteamUGC_SetItemTags, 2, false},
    {"steam_ugc_set_item_content", F_SteamUGC_SetItemContent, 2, false},
    {"steam_ugc_set_item_preview", F_SteamUGC_SetItemPreview, 2, false},
    {"steam_ugc_submit_item_update", F_SteamUGC_SubmitItemUpdate, 2, false},
    {"steam_ugc_get_item_update_progress", F_SteamUGC_GetItemUpdateProgress, 2, false},
    {"steam_ugc_subscribe_item", F_SteamUGC_SubscribeItem, 1, false},
    {"steam_ugc_unsubscribe_item", F_SteamUGC_UnsubscribeItem, 1, false},
    {"steam_ugc_num_subscribed_items", F_SteamUGC_NumSubscribedItems, 0, false},
    {"steam_ugc_get_subscribed_items", F_SteamUGC_GetSubscribedItems, 1, false},
    {"steam_ugc_get_item_install_info", F_SteamUGC_GetItemInstallInfo, 2, false},
    {"steam_ugc_get_item_update_info", F_SteamUGC_GetItemUpdateInfo, 2, false},
    {"steam_ugc_request_item_details", F_SteamUGC_RequestItemDetails, 2, false},
    {"steam_ugc_create_query_user", F_SteamUGC_CreateQueryUser, 4, false},
    {"steam_ugc_create_query_user_ex", F_SteamUGC_CreateQueryUserEx, 7, false},
    {"steam_ugc_create_query_all", F_SteamUGC_CreateQueryAll, 3, false},
    {"steam_ugc_create_query_all_ex", F_SteamUGC_CreateQueryAllEx, 5, false},
    {"steam_ugc_query_set_cloud_filename_filter", F_QueryText<StoreWorkshop_QuerySetCloudFileFilter>, 2, false},
    {"steam_ugc_query_set_match_any_tag", F_QueryNumber<int, StoreWorkshop_QuerySetMatchAnyTag>, 2, false},
    {"steam_ugc_query_set_search_text", F_QueryText<StoreWorkshop_QuerySetSearchText>, 2, false},
    {"steam_ugc_query_set_ranked_by_trend_days", F_QueryNumber<uint32_t, StoreWorkshop_QuerySetRankedByTrendDays>, 2,
     false},
    {"steam_ugc_query_add_required_tag", F_QueryText<StoreWorkshop_QueryAddRequiredTag>, 2, false},
    {"steam_ugc_query_add_excluded_tag", F_QueryText<StoreWorkshop_QueryAddExcludedTag>, 2, false},
    {"steam_ugc_query_set_return_long_description", F_QueryNumber<int, StoreWorkshop_QuerySetReturnLongDesc>, 2, false},
    {"steam_ugc_query_set_return_total_only", F_QueryNumber<int, StoreWorkshop_QuerySetReturnTotalOnly>, 2, false},
    {"steam_ugc_query_set_allow_cached_response",
     F_QueryNumber<uint32_t, StoreWorkshop_QuerySetAllowCachedResponse>, 2, false},
    {"steam_ugc_send_query", F_SteamUGC_SendQuery, 1, false},
};

void InitSteamFunctions() {
  // What this call achieves is not tested here. If the layer does not come up, the built-ins find
  // that out themselves on each call and give their fallback answers.
  StoreClient_Init();
  // The rows are added in every case, so a script that uses these names still finds them when the
  // store client is not running.
  Function_AddRows(kStoreBuiltinRows);
}
