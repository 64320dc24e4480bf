/* fake_client.c -- a store client library for the tests, answering from a
 * script; see fake_client.h. */
#include "fake_client.h"

#include <stdarg.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

/* Keeps all fake state in static variables: a script of canned answers, a text log of calls, a
   listener table for callbacks and one for call results, a delivery queue and a small file store.
   Code under test fetches function tables through GetInterface; many of those functions log their
   arguments and answer from the script or with fixed values. Asynchronous calls return a number
   from Handle, which a test passes to fake_client_finish to queue the answer. Queued deliveries
   reach listeners when StoreClient_RunCallbacks runs. Call fake_client_reset before each test,
   since the script has no defaults until then. */
#define MAX_LISTENERS 64
#define MAX_QUEUE 64
#define MAX_FILES 16

static FakeClientScript script;
/* One string with a newline after each entry. It is emptied by cutting it at the first byte,
   because Log finds its end with strlen. */
static char calls[65536];
static uint64_t nextHandle = 100;
/* Remembered so that a test can complete the call it just triggered without parsing the log. */
static uint64_t lastHandle = 0;
static StoreWarningHook warningHook = NULL;

/* A slot is free when its listener is NULL; the id left behind in a freed slot has no meaning. The
   pointers are borrowed, so a listener must be unregistered before its memory goes away. */
static struct {
  StoreListener* listener;
  int32_t id;
} callbacks[MAX_LISTENERS];
/* One slot per awaited call, free when its listener is NULL. Slots are matched on the call number
   rather than on an id as in callbacks. */
static struct {
  StoreListener* listener;
  uint64_t call;
} results[MAX_LISTENERS];

/* One pending message. Broadcasts are matched by id and leave call at 0; call results are matched
   by call and leave id at 0. The payload is heap memory owned by the queue until the delivery has
   run or a reset frees it. */
typedef struct {
  int isResult;
  int32_t id;
  uint64_t call;
  int io;
  int size;
  unsigned char* payload;
} Delivery;
static Delivery queue[MAX_QUEUE];
static int queued = 0;

/* A flat in-memory store. An entry counts only while used is set, so deletion can leave the old
   name and bytes in place. */
static struct {
  char name[64];
  unsigned char data[512];
  int length;
  int used;
} files[MAX_FILES];

/* Appends one line to calls. Text that does not fit is cut off, and the newline is left out once
   there is no room for it and the terminator, so a full log stays a valid string. */
static void Log(const char* format, ...) {
  size_t used = strlen(calls);
  va_list args;
  va_start(args, format);
  vsnprintf(calls + used, sizeof calls - used, format, args);
  va_end(args);
  used = strlen(calls);
  if (used + 1 < sizeof calls) {
    calls[used] = '\n';
    calls[used + 1] = '\0';
  }
}

/* Issues call numbers in sequence: the first three after a reset are 100, 101 and 102. With
   noHandles set it returns 0 and does not use up a number, so the sequence resumes where it
   stopped once the flag is cleared. */
static uint64_t Handle(void) {
  lastHandle = script.noHandles ? 0 : nextHandle++;
  return lastHandle;
}

/* Returns the slot index, or -1 when no used entry has exactly this name. */
static int FindFile(const char* name) {
  for (int i = 0; i < MAX_FILES; ++i)
    if (files[i].used && strcmp(files[i].name, name) == 0) return i;
  return -1;
}

void fake_client_reset(void) {
  /* Clears the whole script first, so any field not set below starts as zero or NULL: no entries,
     no query results, no subscriptions and no install folder. */
  memset(&script, 0, sizeof script);
  script.initResult = 1;
  /* Equals the length of the version table in GetInterface, so by default no known interface is
     withheld. */
  script.interfaces = 20;
  script.loggedOn = 1;
  script.userId = 0x0110000100000042ull;
  script.appId = 480;
  script.nameKnown = 1;
  script.persona = "Friend";
  script.leaderboard = "board";
  calls[0] = '\0';
  nextHandle = 100;
  lastHandle = 0;
  /* The payloads must be freed while queued still holds the count; setting it to 0 first would
     leak them. */
  for (int i = 0; i < queued; ++i) free(queue[i].payload);
  queued = 0;
  memset(files, 0, sizeof files);
  memset(callbacks, 0, sizeof callbacks);
  memset(results, 0, sizeof results);
  warningHook = NULL;
}

/* Hands out the live script, not a copy. A change takes effect on the next call that reads it and
   lasts until the next reset. */
FakeClientScript* fake_client_script(void) { return &script; }
const char* fake_client_calls(void) { return calls; }
/* Empties the log only. Handles, files, listeners and queued deliveries carry on, so a test can
   drop its setup calls and check just what follows. */
void fake_client_clear_calls(void) { calls[0] = '\0'; }
uint64_t fake_client_last_handle(void) { return lastHandle; }

static void Queue(int isResult, int32_t id, uint64_t call, const void* payload, int size, int io) {
  /* A full queue drops the new delivery silently, so at most 64 can wait between two runs. */
  if (queued >= MAX_QUEUE) return;
  Delivery* d = &queue[queued++];
  d->isResult = isResult;
  d->id = id;
  d->call = call;
  d->io = io;
  d->size = size;
  /* Takes a copy, so the caller may reuse its buffer at once. At least one byte is requested even
     for size 0, and the zero fill means that a NULL payload with a positive size is delivered as
     zeroed bytes. */
  d->payload = calloc(1, (size_t)(size > 0 ? size : 1));
  if (payload && size > 0) memcpy(d->payload, payload, (size_t)size);
}

void fake_client_post(int32_t callbackId, const void* payload, int size) { Queue(0, callbackId, 0, payload, size, 0); }
/* The call number must be the one the listener was registered with, usually taken from
   fake_client_last_handle. A result that nobody awaits when the queue runs is discarded. */
void fake_client_finish(uint64_t call, const void* payload, int size, int ioFailure) {
  Queue(1, 0, call, payload, size, ioFailure);
}

/* Counts registrations, not distinct listeners: one listener registered twice for the same id
   counts as 2 and is also run twice per delivery. */
int fake_client_listeners(int32_t callbackId) {
  int n = 0;
  for (int i = 0; i < MAX_LISTENERS; ++i)
    if (callbacks[i].listener && callbacks[i].id == callbackId) ++n;
  return n;
}

/* Drops by one when a result is delivered or unregistered, so a value of 0 shows that no call is
   still being waited for. */
int fake_client_awaited(void) {
  int n = 0;
  for (int i = 0; i < MAX_LISTENERS; ++i)
    if (results[i].listener) ++n;
  return n;
}

void fake_client_warn(const char* text) {
  if (warningHook) warningHook(1, text);
}

void fake_client_put_file(const char* name, const void* data, int length) {
  /* An existing name keeps its slot and is overwritten; otherwise the first free slot is taken.
     The loop condition stops as soon as i is no longer negative. */
  int i = FindFile(name);
  for (int k = 0; i < 0 && k < MAX_FILES; ++k)
    if (!files[k].used) i = k;
  /* Checked before anything is changed, so a refused write (no free slot, negative length or more
     than 512 bytes) leaves an earlier file of that name as it was. */
  if (i < 0 || length < 0 || length > (int)sizeof files[i].data) return;
  files[i].used = 1;
  snprintf(files[i].name, sizeof files[i].name, "%s", name);
  memcpy(files[i].data, data, (size_t)length);
  files[i].length = length;
}

/* ---- user ---- */
static bool UserLoggedOn(void) { return script.loggedOn != 0; }
static uint64_t UserId(void) { return script.userId; }
/* Filled by position, like the other tables here, so the order must follow the struct's
   declaration in the header. */
static StoreUserApi userApi = {UserLoggedOn, UserId};

/* ---- friends ---- */
static const char* PersonaName(void) { return "Player One"; }
static bool RequestUserInformation(uint64_t user, bool nameOnly) {
  Log("requestUserInformation %llu %d", (unsigned long long)user, nameOnly);
  /* The answer is the inverse of nameKnown: with the default of 1 it is false, and a test sets 0
     to get true. FriendPersonaName returns the scripted persona either way. */
  return !script.nameKnown;
}
static const char* FriendPersonaName(uint64_t user) {
  (void)user;
  return script.persona;
}
static void ActivateOverlay(const char* page) { Log("activateOverlay %s", page); }
static void ActivateOverlayToWebPage(const char* url) { Log("activateOverlayToWebPage %s", url); }
static void ActivateOverlayToUser(const char* dialog, uint64_t user) {
  Log("activateOverlayToUser %s %llu", dialog, (unsigned long long)user);
}
static void ActivateOverlayToStore(uint32_t app, int32_t flags) { Log("activateOverlayToStore %u %d", app, flags); }
static StoreFriendsApi friendsApi = {PersonaName,     RequestUserInformation,   FriendPersonaName,
                                     ActivateOverlay, ActivateOverlayToWebPage, ActivateOverlayToUser,
                                     ActivateOverlayToStore};

/* ---- utilities ---- */
static uint32_t AppId(void) { return script.appId; }
static bool OverlayEnabled(void) { return true; }
static StoreUtilsApi utilsApi = {AppId, OverlayEnabled};

/* ---- user stats ---- */
static bool RequestCurrentStats(void) {
  Log("requestCurrentStats");
  return true;
}
static bool SetAchievement(const char* name) {
  Log("setAchievement %s", name);
  return true;
}
static bool ClearAchievement(const char* name) {
  Log("clearAchievement %s", name);
  return true;
}
/* Reports success for any name but sets the flag only for "won". Earlier SetAchievement and
   ClearAchievement calls do not affect it, since those just log. */
static bool GetAchievement(const char* name, bool* achieved) {
  *achieved = strcmp(name, "won") == 0;
  return true;
}
static bool SetStatInt(const char* name, int32_t value) {
  Log("setStatInt %s %d", name, value);
  return true;
}
static bool SetStatFloat(const char* name, float value) {
  Log("setStatFloat %s %g", name, (double)value);
  return true;
}
static bool UpdateAvgRateStat(const char* name, float count, double span) {
  Log("updateAvgRateStat %s %g %g", name, (double)count, span);
  return true;
}
/* The stat getters return fixed values (12 here, 2.5 for floats) whatever was set before; writes
   are visible only in the log. */
static bool GetStatInt(const char* name, int32_t* value) {
  (void)name;
  *value = 12;
  return true;
}
static bool GetStatFloat(const char* name, float* value) {
  (void)name;
  *value = 2.5f;
  return true;
}
static bool ResetAllStats(bool achievementsToo) {
  Log("resetAllStats %d", achievementsToo);
  return true;
}
static bool StoreStats(void) {
  Log("storeStats");
  return true;
}
static uint64_t FindLeaderboard(const char* name) {
  /* The handle is drawn before logging so that the line can show it, as in "findLeaderboard board
     -> 100". The other calls that return a handle follow the same order. */
  uint64_t h = Handle();
  Log("findLeaderboard %s -> %llu", name, (unsigned long long)h);
  return h;
}
static uint64_t FindOrCreateLeaderboard(const char* name, int32_t sort, int32_t display) {
  uint64_t h = Handle();
  Log("findOrCreateLeaderboard %s %d %d -> %llu", name, sort, display, (unsigned long long)h);
  return h;
}
static const char* LeaderboardName(uint64_t leaderboard) {
  (void)leaderboard;
  return script.leaderboard;
}
static uint64_t UploadScore(uint64_t leaderboard, int32_t method, int32_t score, const int32_t* details,
                            int32_t count) {
  uint64_t h = Handle();
  char text[256] = "";
  /* Logs at most eight details, each as eight hex digits, while the line still gives the full
     count. Details {1, 255} become " 00000001 000000ff" after a count of 2. */
  for (int i = 0; i < count && i < 8; ++i) {
    size_t used = strlen(text);
    snprintf(text + used, sizeof text - used, " %08x", (unsigned)details[i]);
  }
  Log("uploadScore %llu %d %d %d%s -> %llu", (unsigned long long)leaderboard, method, score, count, text,
      (unsigned long long)h);
  return h;
}
static uint64_t DownloadEntries(uint64_t leaderboard, int32_t type, int32_t start, int32_t end) {
  uint64_t h = Handle();
  Log("downloadEntries %llu %d %d %d -> %llu", (unsigned long long)leaderboard, type, start, end,
      (unsigned long long)h);
  return h;
}
static bool DownloadedEntry(uint64_t entries, int32_t index, StoreLeaderboardEntry* entry, int32_t* details,
                            int32_t maxDetails) {
  (void)entries;
  /* Bounded both by the scripted count and by the four entries that can be answered, so an
     entryCount of 6 still fails from index 4 on. */
  if (index < 0 || index >= script.entryCount || index >= 4) return false;
  *entry = script.entries[index];
  /* Copies no more than the caller has room for, but entry->details keeps the scripted count. With
     5 scripted details and maxDetails 3, three values are written and the entry still says 5. */
  for (int i = 0; i < entry->details && i < maxDetails && i < 70; ++i) details[i] = script.entryDetails[index][i];
  return true;
}
static StoreStatsApi statsApi = {RequestCurrentStats, SetAchievement,  ClearAchievement, GetAchievement,
                                 SetStatInt,          SetStatFloat,    UpdateAvgRateStat, GetStatInt,
                                 GetStatFloat,        ResetAllStats,   StoreStats,        FindLeaderboard,
                                 FindOrCreateLeaderboard, LeaderboardName, UploadScore,   DownloadEntries,
                                 DownloadedEntry};

/* ---- apps ---- */
static const char* CurrentLanguage(void) { return "english"; }
static const char* AvailableLanguages(void) { return "english,french"; }
static StoreAppsApi appsApi = {CurrentLanguage, AvailableLanguages};

/* ---- cloud files ---- */
static bool FileWrite(const char* name, const void* data, int32_t length) {
  /* The precision limits the text to length characters, because the data need not end in a zero
     byte. Printing also stops at the first zero byte, so binary content appears cut in the log. */
  Log("fileWrite %s %d %.*s", name, length, length, (const char*)data);
  fake_client_put_file(name, data, length);
  return FindFile(name) >= 0;
}
static int32_t FileRead(const char* name, void* data, int32_t length) {
  int i = FindFile(name);
  if (i < 0) return 0;
  /* Copies the smaller of the stored and requested lengths: a 5-byte file read with length 3
     yields 3 bytes. A missing file gives 0, the same as an empty one. */
  int n = files[i].length < length ? files[i].length : length;
  memcpy(data, files[i].data, (size_t)n);
  return n;
}
/* Only records the call; the file stays readable and still exists afterwards, unlike after
   FileDelete. */
static bool FileForget(const char* name) {
  Log("fileForget %s", name);
  return true;
}
static bool FileDelete(const char* name) {
  int i = FindFile(name);
  /* Clearing the flag hides the file from FindFile and frees the slot for the next new name.
     Nothing is logged, so tests observe a deletion through FileExists or FileSize. */
  if (i >= 0) files[i].used = 0;
  return i >= 0;
}
static uint64_t FileShare(const char* name) {
  uint64_t h = Handle();
  Log("fileShare %s -> %llu", name, (unsigned long long)h);
  return h;
}
static bool SetSyncPlatforms(const char* name, int32_t platforms) {
  Log("setSyncPlatforms %s %d", name, platforms);
  return true;
}
static bool FileExists(const char* name) { return FindFile(name) >= 0; }
static bool FilePersisted(const char* name) { return FindFile(name) >= 0; }
static int32_t FileSize(const char* name) {
  int i = FindFile(name);
  return i < 0 ? 0 : files[i].length;
}
static bool Quota(int32_t* total, int32_t* available) {
  *total = 1000;
  *available = 600;
  return true;
}
static bool CloudEnabled(void) { return true; }
static uint64_t DownloadToLocation(uint64_t content, const char* path, uint32_t priority) {
  uint64_t h = Handle();
  Log("downloadToLocation %llu %s %u -> %llu", (unsigned long long)content, path, priority, (unsigned long long)h);
  return h;
}
static uint64_t PublishFile(const char* file, const char* preview, uint32_t app, const char* title,
                            const char* description, int32_t visibility, const StoreStringArray* tags,
                            int32_t fileType) {
  uint64_t h = Handle();
  /* A missing tag array is logged as -1, which keeps it apart from an empty one, logged as 0. */
  Log("publishFile %s [%s] %u %s %s %d %d %d -> %llu", file, preview, app, title, description, visibility,
      tags ? tags->count : -1, fileType, (unsigned long long)h);
  return h;
}
/* CloudEnabled fills two neighbouring slots, so both of those questions are answered with true. */
static StoreCloudApi cloudApi = {FileWrite,  FileRead,         FileForget,   FileDelete,    FileShare,
                                 SetSyncPlatforms, FileExists, FilePersisted, FileSize,     Quota,
                                 CloudEnabled, CloudEnabled,   DownloadToLocation, PublishFile};

/* ---- screenshots ---- */
static uint32_t AddScreenshot(const char* path, const char* thumbnail, int32_t width, int32_t height) {
  /* A NULL thumbnail is logged as "-", since passing NULL to %s is undefined. */
  Log("addScreenshot %s %s %d %d", path, thumbnail ? thumbnail : "-", width, height);
  return 77;
}
static void HookScreenshots(bool hook) { Log("hookScreenshots %d", hook); }
static StoreScreenshotsApi screenshotsApi = {AddScreenshot, HookScreenshots};

/* ---- workshop ---- */
static uint64_t CreateQueryUser(uint32_t account, int32_t list, int32_t matching, int32_t sort, uint32_t creator,
                                uint32_t consumer, uint32_t page) {
  Log("createQueryUser %u %d %d %d %u %u %u", account, list, matching, sort, creator, consumer, page);
  /* Differs from the 901 of CreateQueryAll, so later log lines such as "sendQuery 900 -> 100" show
     which kind of query was used. Neither comes from Handle, so creating a query does not change
     fake_client_last_handle. */
  return 900;
}
static uint64_t CreateQueryAll(int32_t query, int32_t matching, uint32_t creator, uint32_t consumer, uint32_t page) {
  Log("createQueryAll %d %d %u %u %u", query, matching, creator, consumer, page);
  return 901;
}
static uint64_t SendQuery(uint64_t query) {
  uint64_t h = Handle();
  Log("sendQuery %llu -> %llu", (unsigned long long)query, (unsigned long long)h);
  return h;
}
static bool QueryResult(uint64_t query, uint32_t index, StoreItemDetails* details) {
  (void)query;
  /* With queryResults at 3, indexes 0 and 2 succeed as items 5000 and 5002 while 1 fails, which
     makes callers cope with a gap in the middle of a page. On failure details is left untouched. */
  if ((int)index >= script.queryResults || index == 1) return false; /* index 1 is never answered */
  memset(details, 0, sizeof *details);
  details->item = 5000 + index;
  details->result = 1;
  snprintf(details->title, sizeof details->title, "item %u", index);
  return true;
}
static bool ReleaseQuery(uint64_t query) {
  Log("releaseQuery %llu", (unsigned long long)query);
  return true;
}
static bool QueryText(uint64_t query, const char* text) {
  Log("queryText %llu %s", (unsigned long long)query, text);
  return true;
}
static bool QueryFlag(uint64_t query, bool on) {
  Log("queryFlag %llu %d", (unsigned long long)query, on);
  return true;
}
static bool QueryNumber(uint64_t query, uint32_t n) {
  Log("queryNumber %llu %u", (unsigned long long)query, n);
  return true;
}
static uint64_t RequestDetails(uint64_t item, uint32_t maxAge) {
  uint64_t h = Handle();
  Log("requestDetails %llu %u -> %llu", (unsigned long long)item, maxAge, (unsigned long long)h);
  return h;
}
static uint64_t CreateItem(uint32_t app, int32_t fileType) {
  uint64_t h = Handle();
  Log("createItem %u %d -> %llu", app, fileType, (unsigned long long)h);
  return h;
}
static uint64_t StartItemUpdate(uint32_t app, uint64_t item) {
  Log("startItemUpdate %u %llu", app, (unsigned long long)item);
  /* Puts the update number above 32 bits: item 5000 gives 4294972296. A caller that cuts it to 32
     bits would show up in the log as plain 5000. */
  return 0x100000000ull + item;
}
static bool ItemText(uint64_t update, const char* text) {
  Log("itemText %llu %s", (unsigned long long)update, text);
  return true;
}
static bool ItemVisibility(uint64_t update, int32_t visibility) {
  Log("itemVisibility %llu %d", (unsigned long long)update, visibility);
  return true;
}
static bool ItemTags(uint64_t update, const StoreStringArray* tags) {
  char text[256] = "";
  /* Joins the tags with a leading space each, so tags "a" and "b" log as "itemTags <update> 2 a
     b". Text beyond the buffer is cut, but the count stays complete. */
  for (int i = 0; i < tags->count; ++i) {
    size_t used = strlen(text);
    snprintf(text + used, sizeof text - used, " %s", tags->texts[i]);
  }
  Log("itemTags %llu %d%s", (unsigned long long)update, tags->count, text);
  return true;
}
static uint64_t SubmitItemUpdate(uint64_t update, const char* note) {
  uint64_t h = Handle();
  Log("submitItemUpdate %llu %s -> %llu", (unsigned long long)update, note, (unsigned long long)h);
  return h;
}
static int32_t ItemUpdateProgress(uint64_t update, uint64_t* processed, uint64_t* total) {
  (void)update;
  *processed = 10;
  *total = 40;
  return 3;
}
static uint64_t SubscribeItem(uint64_t item) {
  uint64_t h = Handle();
  Log("subscribeItem %llu -> %llu", (unsigned long long)item, (unsigned long long)h);
  return h;
}
static uint64_t UnsubscribeItem(uint64_t item) {
  uint64_t h = Handle();
  Log("unsubscribeItem %llu -> %llu", (unsigned long long)item, (unsigned long long)h);
  return h;
}
static uint32_t NumSubscribedItems(void) { return (uint32_t)script.subscribedCount; }
static uint32_t SubscribedItems(uint64_t* items, uint32_t max) {
  uint32_t n = 0;
  /* Stops at the caller's room, the scripted count or four items, whichever is smallest, and
     returns how many were written. NumSubscribedItems reports the scripted count without the limit
     of four. */
  for (; n < max && n < (uint32_t)script.subscribedCount && n < 4; ++n) items[n] = script.subscribed[n];
  return n;
}
static uint32_t ItemState(uint64_t item) {
  (void)item;
  return script.itemState;
}
static bool ItemInstallInfo(uint64_t item, uint64_t* size, char* folder, uint32_t folderSize, uint32_t* stamp) {
  /* Without an installFolder the item counts as not installed and the outputs are not written. */
  if (!script.installFolder) return false;
  *size = 1234;
  *stamp = 1;
  /* The item number becomes the last path part: folder "/w" and item 5000 give "/w/5000". The
     result is cut to folderSize. */
  snprintf(folder, folderSize, "%s/%llu", script.installFolder, (unsigned long long)item);
  return true;
}
static bool ItemDownloadInfo(uint64_t item, uint64_t* done, uint64_t* total) {
  (void)item;
  *done = 5;
  *total = 9;
  /* Shares the installFolder switch with ItemInstallInfo, but here both numbers are written even
     when the answer is false. */
  return script.installFolder != NULL;
}
/* Several slots share one function because their signatures match. The log therefore shows the
   value passed but not which setter was called: four different slots all log as "queryText". */
static StoreWorkshopApi workshopApi = {
    CreateQueryUser, CreateQueryAll,   SendQuery,        QueryResult,      ReleaseQuery,     QueryText,
    QueryFlag,       QueryText,        QueryNumber,      QueryText,        QueryText,        QueryFlag,
    QueryFlag,       QueryNumber,      RequestDetails,   CreateItem,       StartItemUpdate,  ItemText,
    ItemText,        ItemVisibility,   ItemTags,         ItemText,         ItemText,         SubmitItemUpdate,
    ItemUpdateProgress, SubscribeItem, UnsubscribeItem,  NumSubscribedItems, SubscribedItems, ItemState,
    ItemInstallInfo, ItemDownloadInfo};

/* ---- the client object ---- */
static int dummyInterface;
static void* GetInterface(int32_t user, int32_t pipe, const char* version) {
  static const char* const order[20] = STORE_INTERFACE_VERSIONS;
  /* Logged before the lookup, so requests for unknown or withheld versions are recorded too. */
  Log("getInterface %d %d %s", user, pipe, version);
  int index = -1;
  for (int i = 0; i < 20; ++i)
    if (strcmp(order[i], version) == 0) index = i;
  /* Lowering script.interfaces withholds the tail of the list. With 9, the cloud table at index 8
     is still returned, while screenshots at 9 and workshop at 13 give NULL. */
  if (index < 0 || index >= script.interfaces) return NULL;
  /* The case numbers are positions in STORE_INTERFACE_VERSIONS, so reordering that list means
     changing them as well. */
  switch (index) {
    case 0: return &userApi;
    case 1: return &friendsApi;
    case 2: return &utilsApi;
    case 5: return &statsApi;
    case 6: return &appsApi;
    case 8: return &cloudApi;
    case 9: return &screenshotsApi;
    case 13: return &workshopApi;
    default: return &dummyInterface;
  }
}
static void SetWarningMessageHook(StoreWarningHook hook) { warningHook = hook; }
static StoreClientObject clientObject = {GetInterface, SetWarningMessageHook};

/* ---- entry points ---- */
bool StoreClient_Init(void) { return true; }
/* The start-up path a test can make fail, by setting initResult to 0. StoreClient_Init succeeds
   regardless and leaves no trace in the log. */
bool StoreClient_InitSafe(void) {
  Log("initSafe");
  return script.initResult != 0;
}
StoreClientObject* StoreClient_Client(void) { return &clientObject; }
/* User and pipe have different values, so swapped arguments are visible: the right order logs as
   "getInterface 1 2" and the version. */
int32_t StoreClient_GetUser(void) { return 1; }
int32_t StoreClient_GetPipe(void) { return 2; }
/* Only logs. Registrations and queued deliveries survive, so a test can still check afterwards
   whether listeners were left behind. */
void StoreClient_Shutdown(void) { Log("shutdown"); }

/* Takes the first free slot without looking for duplicates. When all 64 are taken the registration
   is dropped without a sign to the caller. */
void StoreClient_RegisterCallback(StoreListener* listener, int32_t callbackId) {
  for (int i = 0; i < MAX_LISTENERS; ++i) {
    if (!callbacks[i].listener) {
      callbacks[i].listener = listener;
      callbacks[i].id = callbackId;
      return;
    }
  }
}
/* Removes the listener from all its slots, whatever ids it was registered for. */
void StoreClient_UnregisterCallback(StoreListener* listener) {
  for (int i = 0; i < MAX_LISTENERS; ++i)
    if (callbacks[i].listener == listener) callbacks[i].listener = NULL;
}
void StoreClient_RegisterCallResult(StoreListener* listener, uint64_t call) {
  for (int i = 0; i < MAX_LISTENERS; ++i) {
    if (!results[i].listener) {
      results[i].listener = listener;
      results[i].call = call;
      return;
    }
  }
}
/* Both listener and call must match, so other calls awaited by the same listener stay registered. */
void StoreClient_UnregisterCallResult(StoreListener* listener, uint64_t call) {
  for (int i = 0; i < MAX_LISTENERS; ++i)
    if (results[i].listener == listener && results[i].call == call) results[i].listener = NULL;
}

/* Delivers what was queued before this run; deliveries a handler queues
 * wait for the next run. A client built with FAKE_CLIENT_WITHOUT_RUN_CALLBACKS
 * lacks this entry point. */
#ifndef FAKE_CLIENT_WITHOUT_RUN_CALLBACKS
void StoreClient_RunCallbacks(void) {
  int count = queued;
  Delivery batch[MAX_QUEUE];
  /* A shallow copy: the payload pointers now belong to the batch, which frees them below. */
  memcpy(batch, queue, sizeof(Delivery) * (size_t)count);
  /* Emptied before any handler runs, so what a handler posts is stored from index 0 without
     touching the batch, and a reset inside a handler does not free these payloads a second time. */
  queued = 0;
  for (int k = 0; k < count; ++k) {
    Delivery* d = &batch[k];
    if (d->isResult) {
      for (int i = 0; i < MAX_LISTENERS; ++i) {
        if (results[i].listener && results[i].call == d->call) {
          StoreListener* l = results[i].listener;
          /* Cleared before the call so that the handler can register the same listener for a
             follow-up call, possibly in this very slot, without losing it afterwards. */
          results[i].listener = NULL; /* a result is delivered once */
          l->runResult(l, d->payload, d->io != 0, d->call);
          /* A result goes to the first matching slot only, whereas a callback below goes to every
             slot with its id. */
          break;
        }
      }
    } else {
      /* The table is read live: a listener that an earlier handler unregisters is skipped, and one
         registered into a later slot with the same id still gets this delivery. */
      for (int i = 0; i < MAX_LISTENERS; ++i)
        if (callbacks[i].listener && callbacks[i].id == d->id) callbacks[i].listener->run(callbacks[i].listener, d->payload);
    }
    /* Freed once the handlers have returned, so a handler must copy whatever it wants to keep from
       the payload. */
    free(d->payload);
  }
}
#endif
