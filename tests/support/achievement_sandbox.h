// achievement_sandbox.h -- a save area of the case's own for the achievement
// cache, with a fake online service that records each post ("type:name:
// value"); the case answers the posts itself.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "data/sandbox_fixture.h"
#include "engine/services/achievement_cache.h"

namespace achievement_test {

inline std::vector<std::string> g_posts;
inline void FakeAchievement(int32_t type, const char* name, float value) {
  g_posts.push_back(std::to_string(type) + ":" + name + ":" + std::to_string(value));
}
inline void FakeScore(int32_t type, const char* name, int32_t value) {
  g_posts.push_back(std::to_string(type) + ":" + name + ":" + std::to_string(value));
}

// The cache starts empty with no service available; the fake is installed
// and only posts once a case makes the service available.
class AchievementSandbox : public Sandbox {
 protected:
  void SetUp() override {
    Sandbox::SetUp();
    std::filesystem::create_directories(save);
    AchievementCache_Forget();
    g_posts.clear();
    g_AchievementServiceHooks = {FakeAchievement, FakeScore};
  }
  void TearDown() override {
    AchievementCache_Forget();
    g_AchievementServiceHooks = {};
    Sandbox::TearDown();
  }
  std::string File() const { return save + kAchievementCacheFile; }
};

}  // namespace achievement_test
