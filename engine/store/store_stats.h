// store_stats.h -- achievements, stats and leaderboards of the store
// client. Leaderboards are addressed by name; a score request for one whose
// handle is not known yet waits in a queue until it is found.
#pragma once

#include <cstdint>

struct HTTP_REQ_CONTEXT;

void StoreStats_Init();
// Once per step: stores pending stat changes.
void StoreStats_Process();
void StoreStats_Shutdown();

int StoreStats_SetAchievement(const char* name);
int StoreStats_ClearAchievement(const char* name);
int StoreStats_GetAchievement(const char* name);
int StoreStats_SetStatInt(const char* name, int32_t value);
int StoreStats_SetStatFloat(const char* name, double value);
int StoreStats_SetStatAvgRate(const char* name, double count, double span);
int StoreStats_GetStatInt(const char* name);
double StoreStats_GetStatFloat(const char* name);
double StoreStats_GetStatAvgRate(const char* name);
int StoreStats_ResetAllStats();
int StoreStats_ResetAllStatsAndAchievements();
int StoreStats_StatsReady();

// The longest leaderboard name, in bytes; a longer one is refused.
constexpr int kStoreLeaderboardNameMax = 127;

// 1 when the user is logged on, else 0.
int StoreStats_CreateLeaderboard(const char* name, int sort, int display);
// The post id, or -1 (not logged on, name too long). A buffer id below 0
// sends no detail data.
int StoreStats_UploadScore(const char* name, int score, int buffer, bool force);
// The request id, or -1 (not logged on, name too long).
int StoreStats_DownloadScores(const char* name, int first, int last);
int StoreStats_DownloadScoresAroundUser(const char* name, int start, int end);
int StoreStats_DownloadFriendsScores(const char* name);

// The completion of a download's request record: builds the
// "leaderboard_download" map; answers subtype 69.
int LeaderboardDownloadAsync(HTTP_REQ_CONTEXT* record, void* user, int* map);
// Find requests tried again after an I/O failure before the leaderboard
// counts as not found.
constexpr int kStoreFindRetries = 5;
