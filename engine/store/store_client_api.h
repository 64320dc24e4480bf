/* store_client_api.h -- the interface between the engine and an optional
 * store client library ("libstore_client.so" in the program's folder): the
 * library's entry points, the tables of functions its client object hands
 * out by version name, the listener record the library calls back through,
 * and the payloads of its callbacks and call results. Plain C, so that a
 * client library can be written in C against it. */
#ifndef TUFFET_STORE_CLIENT_API_H
#define TUFFET_STORE_CLIENT_API_H

#include <stdbool.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* Fixes the binary contract between the engine and the client library: listener records, payload
   structs and tables of function pointers. The client object hands out each table by version name.
   A table function that starts slow work returns a 64-bit call handle, and its result arrives
   later through the runResult of the listener registered for that handle. Payloads cross as
   untyped pointers, so both sides must agree on field order, widths and which struct belongs to
   which id. */
#define STORE_CLIENT_LIBRARY "libstore_client.so"

/* The version names of the interfaces, in the order the engine asks the
 * client object for them (an initialiser of 20 texts). */
#define STORE_INTERFACE_VERSIONS                                                                          \
  {"StoreUser018", "StoreFriends015", "StoreUtils007", "StoreMatchMaking009", "StoreMatchMakingServers002", \
   "STOREUSERSTATS_INTERFACE_VERSION011", "STOREAPPS_INTERFACE_VERSION007", "StoreNetworking005",            \
   "STOREREMOTESTORAGE_INTERFACE_VERSION013", "STORESCREENSHOTS_INTERFACE_VERSION002",                      \
   "STOREHTTP_INTERFACE_VERSION002", "STOREUNIFIEDMESSAGES_INTERFACE_VERSION001", "StoreController003",      \
   "STOREUGC_INTERFACE_VERSION007", "STOREAPPLIST_INTERFACE_VERSION001", "STOREMUSIC_INTERFACE_VERSION001",  \
   "STOREMUSICREMOTE_INTERFACE_VERSION001", "STOREHTMLSURFACE_INTERFACE_VERSION_003",                       \
   "STOREINVENTORY_INTERFACE_V001", "STOREVIDEO_INTERFACE_V001"}

/* Callback ids of the callbacks and call results the engine listens to. */
enum {
  /* The number is all that ties an untyped payload to its struct: a listener registered under one
     id casts to the struct it expects. Changing a value here breaks libraries already built
     against it. */
  STORE_CB_OVERLAY_ACTIVATED = 331,
  STORE_CB_STATS_RECEIVED = 1101,
  STORE_CB_STATS_STORED = 1102,
  STORE_CB_ACHIEVEMENT_STORED = 1103,
  STORE_CB_LEADERBOARD_FOUND = 1104,
  STORE_CB_SCORES_DOWNLOADED = 1105,
  STORE_CB_SCORE_UPLOADED = 1106,
  STORE_CB_FILE_SHARED = 1307,
  STORE_CB_FILE_PUBLISHED = 1309,
  STORE_CB_SUBSCRIBE_RESULT = 1313,
  STORE_CB_UNSUBSCRIBE_RESULT = 1315,
  STORE_CB_CONTENT_DOWNLOADED = 1317,
  STORE_CB_ITEM_SUBSCRIBED = 1321,
  STORE_CB_ITEM_UNSUBSCRIBED = 1322,
  STORE_CB_SCREENSHOT_REQUESTED = 2302,
  STORE_CB_QUERY_COMPLETED = 3401,
  STORE_CB_DETAILS_RESULT = 3402,
  STORE_CB_ITEM_CREATED = 3403,
  STORE_CB_ITEM_SUBMITTED = 3404,
  STORE_CB_ITEM_INSTALLED = 3405
};

/* A listener the engine registers. The library calls run for a callback and
 * runResult for the call result of a registered call handle; registered is
 * kept by the engine. */
typedef struct StoreListener StoreListener;
/* The engine's listener classes derive from this record, and the library is given its address. The
   record must therefore stay at one address while registered, which is why those classes forbid
   copying. With 8-byte pointers the usual layout puts callbackId at 16, registered at 20 and
   awaited at 24, 32 bytes in all. */
struct StoreListener {
  void (*run)(StoreListener* self, void* payload);
  /* The payload has to be readable even when ioFailure is true: the publish handler in
     store_cloud.cpp reads its result field before it looks at the flag. */
  void (*runResult)(StoreListener* self, void* payload, bool ioFailure, uint64_t call);
  int32_t callbackId;
  uint8_t registered;
  uint64_t awaited; /* call results: the handle waited for, 0 when none */
};

/* ---- payloads ---- */
typedef struct { uint8_t active; } StoreOverlayActivated;
/* Standard C has no empty struct, so one dummy field gives this payload the same size in C and
   C++. */
typedef struct { int32_t unused; } StoreScreenshotRequested;
typedef struct { uint64_t gameId; int32_t result; } StoreStatsReceived;
typedef struct { uint64_t gameId; int32_t result; } StoreStatsStored;
typedef struct { uint64_t gameId; char name[128]; } StoreAchievementStored;
typedef struct { uint64_t leaderboard; uint8_t found; } StoreLeaderboardFound;
typedef struct { uint64_t leaderboard; uint64_t entries; int32_t count; } StoreScoresDownloaded;
/* The byte before a 64-bit field brings padding: on common 64-bit targets leaderboard starts at 8,
   score at 16 and changed at 20, for 24 bytes. Use sizeof, never a sum of the fields. */
typedef struct {
  uint8_t success;
  uint64_t leaderboard;
  int32_t score;
  uint8_t changed;
} StoreScoreUploaded;
/* A result of 1 means success to the engine. The zeroed payload that stands in for a call without
   a handle has result 0, so it reads as a failure. */
typedef struct { int32_t result; uint64_t file; } StoreFileShared;
typedef struct { int32_t result; uint64_t item; uint8_t needsAgreement; } StoreFilePublished;
typedef struct { int32_t result; uint64_t item; } StoreSubscribeResult;
typedef struct {
  int32_t result;
  uint64_t file;
  uint32_t appId;
  int32_t size;
  char fileName[260];
} StoreContentDownloaded;
typedef struct { uint32_t appId; uint64_t item; } StoreItemEvent;
/* Large, because the texts are held inline: about 9.5 KB, of which description takes 8000 bytes.
   StoreDetailsResult embeds it by value, so that payload is just as large. Inserting a field moves
   those after it and breaks built libraries. */
typedef struct {
  uint64_t item;
  int32_t result;
  int32_t fileType;
  uint32_t creatorApp;
  uint32_t consumerApp;
  char title[129];
  char description[8000];
  uint64_t owner;
  uint32_t created;
  uint32_t updated;
  uint32_t addedToList;
  int32_t visibility;
  uint8_t banned;
  uint8_t accepted;
  uint8_t tagsTruncated;
  /* Room for 1024 characters and a terminator; tagsTruncated goes with it for a list that did not
     fit. */
  char tags[1025];
  uint64_t file;
  uint64_t preview;
  char fileName[260];
  int32_t fileSize;
  int32_t previewSize;
  char url[256];
  uint32_t votesUp;
  uint32_t votesDown;
  float score;
  uint32_t children;
} StoreItemDetails;
typedef struct {
  uint64_t query;
  int32_t result;
  uint32_t count;
  uint32_t total;
  uint8_t cached;
} StoreQueryCompleted;
typedef struct { StoreItemDetails details; uint8_t cached; } StoreDetailsResult;
typedef struct { int32_t result; uint64_t item; uint8_t needsAgreement; } StoreItemCreated;
typedef struct { int32_t result; uint8_t needsAgreement; } StoreItemSubmitted;

typedef struct {
  uint64_t user;
  int32_t rank;
  int32_t score;
  int32_t details;
  uint64_t content;
} StoreLeaderboardEntry;

/* The count gives the length, so no null entry is needed at the end. The struct holds bare
   pointers and frees nothing; the texts must live at least as long as the call that takes them. */
typedef struct {
  const char** texts;
  int32_t count;
} StoreStringArray;

/* ---- interfaces, obtained from the client object by version name ---- */
typedef struct {
  bool (*loggedOn)(void);
  uint64_t (*userId)(void);
} StoreUserApi;

typedef struct {
  const char* (*personaName)(void);
  bool (*requestUserInformation)(uint64_t user, bool nameOnly);
  const char* (*friendPersonaName)(uint64_t user);
  void (*activateOverlay)(const char* page);
  void (*activateOverlayToWebPage)(const char* url);
  void (*activateOverlayToUser)(const char* dialog, uint64_t user);
  void (*activateOverlayToStore)(uint32_t app, int32_t flags);
} StoreFriendsApi;

typedef struct {
  uint32_t (*appId)(void);
  bool (*overlayEnabled)(void);
} StoreUtilsApi;

typedef struct {
  bool (*requestCurrentStats)(void);
  bool (*setAchievement)(const char* name);
  bool (*clearAchievement)(const char* name);
  bool (*getAchievement)(const char* name, bool* achieved);
  bool (*setStatInt)(const char* name, int32_t value);
  bool (*setStatFloat)(const char* name, float value);
  bool (*updateAvgRateStat)(const char* name, float count, double span);
  bool (*getStatInt)(const char* name, int32_t* value);
  bool (*getStatFloat)(const char* name, float* value);
  bool (*resetAllStats)(bool achievementsToo);
  bool (*storeStats)(void);
  /* Returns a call handle, not a leaderboard, although both are uint64_t and the compiler cannot
     tell them apart. The leaderboard itself comes in the StoreLeaderboardFound payload. */
  uint64_t (*findLeaderboard)(const char* name);
  uint64_t (*findOrCreateLeaderboard)(const char* name, int32_t sort, int32_t display);
  const char* (*leaderboardName)(uint64_t leaderboard);
  /* method 1 keeps the better score, 2 forces the new one */
  uint64_t (*uploadScore)(uint64_t leaderboard, int32_t method, int32_t score, const int32_t* details,
                          int32_t count);
  uint64_t (*downloadEntries)(uint64_t leaderboard, int32_t type, int32_t start, int32_t end);
  bool (*downloadedEntry)(uint64_t entries, int32_t index, StoreLeaderboardEntry* entry, int32_t* details,
                          int32_t maxDetails);
} StoreStatsApi;

typedef struct {
  const char* (*currentLanguage)(void);
  const char* (*availableLanguages)(void);
} StoreAppsApi;

typedef struct {
  bool (*fileWrite)(const char* name, const void* data, int32_t length);
  /* Returns the number of bytes read. The engine takes a count other than the one it asked for as
     a failed read. */
  int32_t (*fileRead)(const char* name, void* data, int32_t length);
  /* The engine calls this before each fileWrite and ignores the answer, so false for an unknown
     name does no harm. */
  bool (*fileForget)(const char* name);
  bool (*fileDelete)(const char* name);
  /* Returns a call handle whose result is a StoreFileShared; 0 tells the engine that nothing was
     sent and no result will follow. */
  uint64_t (*fileShare)(const char* name);
  bool (*setSyncPlatforms)(const char* name, int32_t platforms);
  bool (*fileExists)(const char* name);
  bool (*filePersisted)(const char* name);
  int32_t (*fileSize)(const char* name);
  bool (*quota)(int32_t* total, int32_t* available);
  bool (*cloudEnabledForAccount)(void);
  bool (*cloudEnabledForApp)(void);
  uint64_t (*downloadToLocation)(uint64_t content, const char* path, uint32_t priority);
  /* Here file and preview are names in cloud storage, not local paths. The engine passes an empty
     preview when there is none and null for tags, so an implementation must accept both. */
  uint64_t (*publishFile)(const char* file, const char* preview, uint32_t app, const char* title,
                          const char* description, int32_t visibility, const StoreStringArray* tags,
                          int32_t fileType);
} StoreCloudApi;

typedef struct {
  uint32_t (*addScreenshot)(const char* path, const char* thumbnail, int32_t width, int32_t height);
  void (*hookScreenshots)(bool hook);
} StoreScreenshotsApi;

typedef struct {
  /* The create functions return a query handle, which the set functions, sendQuery, queryResult
     and releaseQuery take. Only sendQuery returns a call handle to await, so options have to be
     set before it. */
  uint64_t (*createQueryUser)(uint32_t account, int32_t list, int32_t matching, int32_t sort,
                              uint32_t creatorApp, uint32_t consumerApp, uint32_t page);
  uint64_t (*createQueryAll)(int32_t query, int32_t matching, uint32_t creatorApp, uint32_t consumerApp,
                             uint32_t page);
  uint64_t (*sendQuery)(uint64_t query);
  bool (*queryResult)(uint64_t query, uint32_t index, StoreItemDetails* details);
  bool (*releaseQuery)(uint64_t query);
  bool (*setCloudFileNameFilter)(uint64_t query, const char* name);
  bool (*setMatchAnyTag)(uint64_t query, bool any);
  bool (*setSearchText)(uint64_t query, const char* text);
  bool (*setRankedByTrendDays)(uint64_t query, uint32_t days);
  bool (*addRequiredTag)(uint64_t query, const char* tag);
  bool (*addExcludedTag)(uint64_t query, const char* tag);
  bool (*setReturnLongDescription)(uint64_t query, bool on);
  bool (*setReturnTotalOnly)(uint64_t query, bool on);
  bool (*setAllowCachedResponse)(uint64_t query, uint32_t maxAge);
  uint64_t (*requestDetails)(uint64_t item, uint32_t maxAge);
  uint64_t (*createItem)(uint32_t app, int32_t fileType);
  /* Works like a query: this returns an update handle for the setItem functions, and
     submitItemUpdate turns it into a call handle that can be awaited. */
  uint64_t (*startItemUpdate)(uint32_t app, uint64_t item);
  bool (*setItemTitle)(uint64_t update, const char* title);
  bool (*setItemDescription)(uint64_t update, const char* text);
  bool (*setItemVisibility)(uint64_t update, int32_t visibility);
  bool (*setItemTags)(uint64_t update, const StoreStringArray* tags);
  bool (*setItemContent)(uint64_t update, const char* folder);
  bool (*setItemPreview)(uint64_t update, const char* file);
  uint64_t (*submitItemUpdate)(uint64_t update, const char* note);
  int32_t (*itemUpdateProgress)(uint64_t update, uint64_t* processed, uint64_t* total);
  uint64_t (*subscribeItem)(uint64_t item);
  uint64_t (*unsubscribeItem)(uint64_t item);
  uint32_t (*numSubscribedItems)(void);
  uint32_t (*subscribedItems)(uint64_t* items, uint32_t max);
  uint32_t (*itemState)(uint64_t item);
  bool (*itemInstallInfo)(uint64_t item, uint64_t* size, char* folder, uint32_t folderSize, uint32_t* stamp);
  bool (*itemDownloadInfo)(uint64_t item, uint64_t* done, uint64_t* total);
} StoreWorkshopApi;

typedef void (*StoreWarningHook)(int32_t severity, const char* text);

/* The client object: interface tables by version name (null when it does
 * not supply one) and the warning hook. */
typedef struct {
  /* The result is untyped, so a version name paired with the wrong table type goes unnoticed until
     a call lands in the wrong function. The request order is not the field order of StoreContext:
     the fifth name asks for the matchmaking servers, while the fifth field is stats. Results
     therefore cannot be stored by index. */
  void* (*getInterface)(int32_t user, int32_t pipe, const char* version);
  void (*setWarningMessageHook)(StoreWarningHook hook);
} StoreClientObject;

/* ---- the library's entry points, looked up by these names ---- */
typedef bool (*StoreInitFn)(void);
typedef StoreClientObject* (*StoreClientFn)(void);
typedef void (*StoreVoidFn)(void);
/* Serves both the user and the pipe entry point; their int32_t results have the type of
   getInterface's first two arguments. */
typedef int32_t (*StoreHandleFn)(void);
typedef void (*StoreRegisterCallbackFn)(StoreListener* listener, int32_t callbackId);
typedef void (*StoreUnregisterCallbackFn)(StoreListener* listener);
/* One type serves registering and unregistering, so both need the listener together with the call
   handle, unlike callbacks, which are unregistered by listener alone. */
typedef void (*StoreCallResultFn)(StoreListener* listener, uint64_t call);

#ifdef __cplusplus
}
#endif

#endif
