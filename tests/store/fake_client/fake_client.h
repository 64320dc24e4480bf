/* fake_client.h -- the test's store client library: the entry points of
 * engine/store/store_client_api.h over scripted answers, plus the controls
 * below, through which a test scripts answers, reads the calls made and
 * delivers callbacks and call results on the next callback run. */
#ifndef TUFFET_FAKE_STORE_CLIENT_H
#define TUFFET_FAKE_STORE_CLIENT_H

#include "engine/store/store_client_api.h"

#ifdef __cplusplus
extern "C" {
#endif

typedef struct {
  int initResult;   /* what the safe start answers (1) */
  int interfaces;   /* the first this many interfaces are supplied (20) */
  int noHandles;    /* every call gives call handle 0 */
  int loggedOn;     /* 1 */
  uint64_t userId;  /* 0x0110000100000042 */
  uint32_t appId;   /* 480 */
  int nameKnown;    /* requestUserInformation answers false: the name is known (1) */
  const char* persona;       /* every friend's persona name ("Friend") */
  const char* leaderboard;   /* leaderboardName's answer ("board") */
  int entryCount;            /* entries downloadedEntry answers for */
  StoreLeaderboardEntry entries[4];
  int32_t entryDetails[4][70];
  uint32_t subscribed[4];    /* subscribed item ids */
  int subscribedCount;
  uint32_t itemState;        /* state bits of every item */
  const char* installFolder; /* install info's folder; null: not installed */
  int queryResults;          /* items a query result answers for */
} FakeClientScript;

/* Resets the script, the files, the calls and every queued delivery. */
void fake_client_reset(void);
FakeClientScript* fake_client_script(void);
/* Every call the engine made since the reset, one line each. */
const char* fake_client_calls(void);
void fake_client_clear_calls(void);
/* The last call handle given (0 when none yet). */
uint64_t fake_client_last_handle(void);
/* Queued until the next callback run. */
void fake_client_post(int32_t callbackId, const void* payload, int size);
void fake_client_finish(uint64_t call, const void* payload, int size, int ioFailure);
/* Registered listeners of a callback id; call results awaited. */
int fake_client_listeners(int32_t callbackId);
int fake_client_awaited(void);
/* The warning hook the engine gave, called with a text. */
void fake_client_warn(const char* text);
/* Puts a cloud file (bytes and length). */
void fake_client_put_file(const char* name, const void* data, int length);

#ifdef __cplusplus
}
#endif

#endif
