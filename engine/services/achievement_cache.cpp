// achievement_cache.cpp -- the cache list, its file and the upload steps,
// under the lock "comsachievementcache".
#include "engine/services/achievement_cache.h"

#include <cstring>
#include <list>
#include <mutex>

#include "engine/core/memory_manager.h"
#include "engine/data/load_save.h"

AchievementServiceHooks g_AchievementServiceHooks;
const char* const kAchievementCacheFile = "playerachievementcache.dat";

namespace {

std::recursive_mutex g_cacheLock;  // "comsachievementcache"
std::list<AchievementCacheEntry> g_cache;
bool g_CacheDirty = false;
bool g_OnlineSystemAvailable = false;
ComsState g_ComsState = kComsIdle;
bool g_HaveComsEntry = false;  // the front entry is the one being posted
int g_SleepCount = 0;

uint32_t ReadU32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) | (static_cast<uint32_t>(p[2]) << 16) |
         (static_cast<uint32_t>(p[3]) << 24);
}
void WriteU32(std::vector<uint8_t>& out, uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

bool Append(int32_t type, const char* name, uint32_t value) {
  if (g_cache.size() > static_cast<size_t>(kAchievementCacheMax)) return false;
  g_cache.push_back({type, name ? name : "", value});
  return true;
}

void WriteFile() {
  std::vector<AchievementCacheEntry> entries(g_cache.begin(), g_cache.end());
  std::vector<uint8_t> bytes = AchievementCache_Serialise(entries);
  // An empty list empties an existing file; it creates none.
  if (!bytes.empty() || LoadSave::SaveFileExists(kAchievementCacheFile))
    LoadSave::WriteFile(kAchievementCacheFile, bytes.data(), static_cast<int>(bytes.size()));
  g_CacheDirty = false;
}

// An empty list with no post in flight.
void ResetList() {
  g_cache.clear();
  g_ComsState = kComsIdle;
  g_HaveComsEntry = false;
  g_SleepCount = 0;
}

float AsFloat(uint32_t bits) {
  float f;
  memcpy(&f, &bits, sizeof f);
  return f;
}

}  // namespace

std::vector<AchievementCacheEntry> AchievementCache_Parse(const uint8_t* bytes, size_t length, size_t limit) {
  std::vector<AchievementCacheEntry> out;
  size_t pos = 0;
  while (pos < length && out.size() < limit) {
    if (length - pos < 4) break;
    int32_t type = static_cast<int32_t>(ReadU32(bytes + pos));
    size_t nameAt = pos + 4;
    const void* zero = memchr(bytes + nameAt, 0, length - nameAt);
    if (!zero) break;
    size_t nameEnd = static_cast<size_t>(static_cast<const uint8_t*>(zero) - bytes);
    if (length - (nameEnd + 1) < 4) break;
    AchievementCacheEntry e;
    e.type = type;
    e.name.assign(reinterpret_cast<const char*>(bytes + nameAt), nameEnd - nameAt);
    e.value = ReadU32(bytes + nameEnd + 1);
    out.push_back(std::move(e));
    pos = nameEnd + 5;
  }
  return out;
}

std::vector<uint8_t> AchievementCache_Serialise(const std::vector<AchievementCacheEntry>& entries) {
  std::vector<uint8_t> out;
  for (const AchievementCacheEntry& e : entries) {
    WriteU32(out, static_cast<uint32_t>(e.type));
    out.insert(out.end(), e.name.begin(), e.name.end());
    out.push_back(0);
    WriteU32(out, e.value);
  }
  return out;
}

void AchievementCache_Init() {
  std::lock_guard<std::recursive_mutex> hold(g_cacheLock);
  ResetList();
  UpdateCache();
}

void UpdateCache() {
  std::lock_guard<std::recursive_mutex> hold(g_cacheLock);
  if (!g_cache.empty() || !LoadSave::SaveFileExists(kAchievementCacheFile)) return;
  int length = 0;
  unsigned char* block = LoadSave::ReadSaveFile(kAchievementCacheFile, &length);
  if (!block) return;
  for (AchievementCacheEntry& e :
       AchievementCache_Parse(block, static_cast<size_t>(length), static_cast<size_t>(kAchievementCacheMax) + 1))
    g_cache.push_back(std::move(e));
  MEM_FREE(block);
}

void CacheAchievement(int32_t type, const char* name, uint32_t value) {
  std::lock_guard<std::recursive_mutex> hold(g_cacheLock);
  if (g_cache.empty()) UpdateCache();
  if (Append(type, name, value)) WriteFile();
}

void AddAchievementCacheBlock(int32_t type, const char* name, uint32_t value) {
  std::lock_guard<std::recursive_mutex> hold(g_cacheLock);
  if (Append(type, name, value)) g_CacheDirty = true;
}

void FlushAchievementCache() {
  std::lock_guard<std::recursive_mutex> hold(g_cacheLock);
  WriteFile();
}

void UpdateAchievementCache() {
  std::lock_guard<std::recursive_mutex> hold(g_cacheLock);
  if (!g_OnlineSystemAvailable || g_cache.empty()) return;
  switch (g_ComsState) {
    case kComsIdle: {
      const AchievementCacheEntry& e = g_cache.front();
      g_HaveComsEntry = true;
      g_ComsState = kComsPosting;
      if (e.type == kCacheAchievement || e.type == kCacheAchievementIncrement) {
        if (g_AchievementServiceHooks.postAchievement)
          g_AchievementServiceHooks.postAchievement(e.type, e.name.c_str(), AsFloat(e.value));
      } else if (e.type == kCacheHighScore) {
        if (g_AchievementServiceHooks.postScore)
          g_AchievementServiceHooks.postScore(1, e.name.c_str(), static_cast<int32_t>(e.value));
      } else {
        g_cache.pop_front();
        g_HaveComsEntry = false;
        WriteFile();
        g_SleepCount = kAchievementRetrySteps;
        g_ComsState = kComsWaiting;
      }
      break;
    }
    case kComsPosting:
      break;
    case kComsPosted:
      if (g_HaveComsEntry) {
        g_cache.pop_front();
        WriteFile();
      }
      g_HaveComsEntry = false;
      g_ComsState = kComsIdle;
      break;
    case kComsFailed:
      g_SleepCount = kAchievementRetrySteps;
      g_ComsState = kComsWaiting;
      if (g_HaveComsEntry) {
        g_cache.splice(g_cache.end(), g_cache, g_cache.begin());
        WriteFile();
      }
      g_HaveComsEntry = false;
      break;
    case kComsWaiting:
      if (g_SleepCount > 0)
        --g_SleepCount;
      else
        g_ComsState = kComsIdle;
      break;
  }
}

void Set_AchievementSystem(bool available) {
  std::lock_guard<std::recursive_mutex> hold(g_cacheLock);
  g_OnlineSystemAvailable = available;
}

bool Get_AchievementSystem() {
  std::lock_guard<std::recursive_mutex> hold(g_cacheLock);
  return g_OnlineSystemAvailable;
}

void Threaded_UpdateComsState(int32_t state) {
  std::lock_guard<std::recursive_mutex> hold(g_cacheLock);
  // Only an answer to a post in flight counts: a stray "posted" must not
  // remove an entry nobody posted.
  if (g_ComsState != kComsPosting || !g_HaveComsEntry) return;
  if (state == kComsPosted || state == kComsFailed) g_ComsState = static_cast<ComsState>(state);
}

std::vector<AchievementCacheEntry> AchievementCache_Entries() {
  std::lock_guard<std::recursive_mutex> hold(g_cacheLock);
  return {g_cache.begin(), g_cache.end()};
}

ComsState AchievementCache_State() {
  std::lock_guard<std::recursive_mutex> hold(g_cacheLock);
  return g_ComsState;
}

void AchievementCache_Forget() {
  std::lock_guard<std::recursive_mutex> hold(g_cacheLock);
  ResetList();
  g_OnlineSystemAvailable = false;
  g_CacheDirty = false;
}
