// platform_achievement_builtins.cpp -- achievements, leaderboards, challenges
// and cloud saves. This platform has no online service: the posts are
// checked and go nowhere, the service calls do nothing.
#include <cstring>

#include "engine/builtins/platform_builtins.h"
#include "engine/core/console.h"
#include "engine/core/error.h"
#include "engine/core/memory_manager.h"
#include "engine/data/async_requests.h"
#include "engine/data/load_save.h"
#include "engine/services/achievement_cache.h"

namespace {

// achievement_post and its relatives: two arguments, a string and a real.
bool PostArgumentsOk(int argc, RValue* args) {
  if (argc != 2) {
    Error_Show_Action("Illegal argument count", false);
    return false;
  }
  if (RValue_Kind(&args[0]) != VALUE_STRING || RValue_Kind(&args[1]) != VALUE_REAL) {
    Error_Show_Action("Illegal argument type", false);
    return false;
  }
  return true;
}

// cloud_file_save and cloud_string_save: two arguments, at least one a string.
bool CloudArgumentsOk(int argc, RValue* args) {
  if (argc != 2) {
    Error_Show_Action("Illegal argument count", false);
    return false;
  }
  if (RValue_Kind(&args[0]) != VALUE_STRING && RValue_Kind(&args[1]) != VALUE_STRING) {
    Error_Show_Action("Illegal argument type", false);
    return false;
  }
  return true;
}

void Zero(RValue& result) { RValue_SetReal(&result, 0); }

}  // namespace

void F_Kopa_AchievementsAvailable(RValue& result, CInstance*, CInstance*, int, RValue*) {
  RValue_SetReal(&result, Get_AchievementSystem() ? 1 : 0);
}

// The platform's post calls are empty here, so a checked post changes nothing.
void F_Kopa_PostAchievement(RValue& result, CInstance*, CInstance*, int argc, RValue* args) {
  Zero(result);
  PostArgumentsOk(argc, args);
}
void F_Kopa_IncrementAchievement(RValue& result, CInstance*, CInstance*, int argc, RValue* args) {
  Zero(result);
  PostArgumentsOk(argc, args);
}
void F_Kopa_PostScore(RValue& result, CInstance*, CInstance*, int argc, RValue* args) {
  Zero(result);
  PostArgumentsOk(argc, args);
}
void F_Kopa_AchievementEvent(RValue& result, CInstance*, CInstance*, int, RValue*) {
  rel_csol->Output("Calling F_Kopa_AchievementEvent\n");
  Zero(result);
}

// Service calls that do nothing on this platform and leave the result undefined.
#define SERVICE_NOTHING(fn) \
  void fn(RValue&, CInstance*, CInstance*, int, RValue*) {}
SERVICE_NOTHING(F_Kopa_AchievementNothing)
SERVICE_NOTHING(F_Kopa_LoginAchievements)
SERVICE_NOTHING(F_Kopa_LogoutAchievements)
SERVICE_NOTHING(F_Kopa_OF_StartDashboard)
SERVICE_NOTHING(F_Kopa_OF_AddAchievement)
SERVICE_NOTHING(F_Kopa_OF_AddLeaderboard)
SERVICE_NOTHING(F_Kopa_OF_SendChallenge)
SERVICE_NOTHING(F_Kopa_OF_SendInvite)
SERVICE_NOTHING(F_Kopa_OF_SendSocial)
SERVICE_NOTHING(F_Kopa_OF_SetURL)
SERVICE_NOTHING(F_Kopa_OF_SendChallengeResult)
#undef SERVICE_NOTHING
// The platform's login status: never signed in here.
void F_Kopa_Achievement_IsOnline(RValue& result, CInstance*, CInstance*, int, RValue*) { Zero(result); }
// Service calls that do nothing and answer 0.
void F_Kopa_AchievementZero(RValue& result, CInstance*, CInstance*, int, RValue*) { Zero(result); }

void F_Kopa_OF_AcceptChallenge(RValue& result, CInstance*, CInstance*, int, RValue*) {
  QXCreateString(&result, "");
}

void F_Kopa_CloudFileSave(RValue& result, CInstance*, CInstance*, int argc, RValue* args) {
  Zero(result);
  if (!CloudArgumentsOk(argc, args)) return;
  const char* name = QXGetString(args, 0);
  int length = 0;
  unsigned char* bytes = LoadSave::SaveFileExists(name) ? LoadSave::ReadSaveFile(name, &length) : nullptr;
  if (!bytes && LoadSave::BundleFileExists(name)) bytes = LoadSave::ReadBundleFile(name, &length);
  if (!bytes) {
    dbg_csol->Output("ERROR!!! :: Failed to open file: %s\n", name ? name : "");
    return;
  }
  MEM_FREE(bytes);  // the platform's cloud call takes the text; it has none here
  RValue_SetReal(&result, g_HTTP_ID);
}

void F_Kopa_CloudStringSave(RValue& result, CInstance*, CInstance*, int argc, RValue* args) {
  Zero(result);
  if (!CloudArgumentsOk(argc, args)) return;
  RValue_SetReal(&result, g_HTTP_ID);
}

void F_Kopa_CloudSynchronise(RValue& result, CInstance*, CInstance*, int, RValue*) {
  RValue_SetReal(&result, g_HTTP_ID);
}
