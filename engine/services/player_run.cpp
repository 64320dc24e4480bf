// player_run.cpp -- resolving qxk_player_run's names inside the sandbox.
#include "engine/services/player_run.h"

#include <cstring>

#include "engine/datafile/data_file.h"
#include "engine/data/load_save.h"
#include "engine/data/save_paths.h"

// Checks the names given for a relaunch and fills a request with real paths. Each name is expanded
// by LoadSave and then accepted only if the result begins with the save or bundle root.
PlayerLaunchHooks g_PlayerLaunchHooks;

namespace {

constexpr size_t kPathSize = 4096;

// An empty or null root matches nothing, so the path is refused.
bool Under(const char* path, const char* root) {
  size_t n = root ? strlen(root) : 0;
  return n > 0 && strncmp(path, root, n) == 0;
}

}  // namespace

bool PlayerRun_Resolve(const char* game, const char* saveFolder, PlayerRunRequest* out, const char** why) {
  char path[kPathSize];
  if (!game || !game[0]) {
    *why = "qxk_player_run: no game file given";
    return false;
  }
  // A name found in neither place also takes this branch and resolves to a save-area path; its
  // existence is not checked.
  if (LoadSave::SaveFileExists(game) || !LoadSave::BundleFileExists(game)) {
    LoadSave::_GetSaveFileName(path, sizeof path, game);
    if (!path[0] || !Under(path, GetSavePrePend())) {
      *why = "qxk_player_run: the game file must lie in the save area or the bundle";
      return false;
    }
  } else {
    LoadSave::_GetBundleFileName(path, sizeof path, game);
    if (!path[0] || !Under(path, GetFilePrePend())) {
      *why = "qxk_player_run: the game file must lie in the save area or the bundle";
      return false;
    }
  }
  out->game = path;
  // out->game is already written here, so a caller must ignore out when the result is false.
  LoadSave::_GetSaveFileName(path, sizeof path, saveFolder ? saveFolder : "");
  if (!path[0] || !Under(path, GetSavePrePend())) {
    *why = "qxk_player_run: the save folder must lie in the save area";
    return false;
  }
  out->nextSave = path;
  out->prevSave = GetSavePrePend();
  out->exitGame = g_pOrigName ? g_pOrigName : (g_pGameName ? g_pGameName : "");
  return true;
}
