// achievement_cache.h -- the persistent queue of achievement and score posts:
// kept in the save area as "playerachievementcache.dat", uploaded one entry
// at a time while an online achievement service is reachable, a failed post
// retried 600 steps later behind the others.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// eCacheType: 1 a high score; 2 and 3 achievements; other types are dropped
// when their turn comes.
constexpr int32_t kCacheHighScore = 1;
constexpr int32_t kCacheAchievement = 2;
constexpr int32_t kCacheAchievementIncrement = 3;

// eComsState
enum ComsState : int32_t { kComsIdle = 0, kComsPosting = 1, kComsPosted = 2, kComsFailed = 3, kComsWaiting = 4 };

constexpr int kAchievementCacheMax = 2048;  // appends stop once the count is above this
constexpr int kAchievementRetrySteps = 600;

struct AchievementCacheEntry {
  int32_t type = 0;
  std::string name;
  uint32_t value = 0;  // float bits (types 2, 3) or a signed score (type 1)
  bool operator==(const AchievementCacheEntry& o) const {
    return type == o.type && name == o.name && value == o.value;
  }
};

// The service a platform offers; null entries post nothing. The answer
// comes back through Threaded_UpdateComsState, from any thread.
// Left null by start-up (this platform has no service), and who fills them:
//   every entry: a platform's online achievement service (tests: a fake)
struct AchievementServiceHooks {
  void (*postAchievement)(int32_t type, const char* name, float value) = nullptr;
  void (*postScore)(int32_t type, const char* name, int32_t value) = nullptr;
};
extern AchievementServiceHooks g_AchievementServiceHooks;

// The cache file's name in the save area.
extern const char* const kAchievementCacheFile;

// The records of a cache file: type (4 bytes little-endian), the name and its
// zero byte, value (4 bytes); a record cut by the end ends the parse. At
// most limit records are taken.
std::vector<AchievementCacheEntry> AchievementCache_Parse(const uint8_t* bytes, size_t length, size_t limit);
std::vector<uint8_t> AchievementCache_Serialise(const std::vector<AchievementCacheEntry>& entries);

// Empties the list and loads the file (start-up).
void AchievementCache_Init();
// Loads the file into the list when the list is empty; writes nothing.
void UpdateCache();
// Appends an entry (loading the file first when the list is empty) and
// rewrites the file; nothing while the count is above kAchievementCacheMax.
void CacheAchievement(int32_t type, const char* name, uint32_t value);
// Appends without loading.
void AddAchievementCacheBlock(int32_t type, const char* name, uint32_t value);
// Writes the list as the whole file, through a temporary file; an empty
// list leaves an existing file empty (and creates none).
void FlushAchievementCache();
// One step of the upload state machine.
void UpdateAchievementCache();

void Set_AchievementSystem(bool available);
bool Get_AchievementSystem();
// The service's answer (kComsPosted or kComsFailed), from any thread; it
// counts only while a post is in flight.
void Threaded_UpdateComsState(int32_t state);

// For the tests and the built-ins: a copy of the list, the state, and
// forgetting everything without touching the file.
std::vector<AchievementCacheEntry> AchievementCache_Entries();
ComsState AchievementCache_State();
void AchievementCache_Forget();
