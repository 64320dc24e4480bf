// player_run.h -- qxk_player_run's relaunch request: another game file of the
// save area or the bundle started in place of this one at the end of the
// frame, with the file to come back to; the shell performs it.
#pragma once

#include <string>

struct PlayerRunRequest {
  std::string game;        // real path of the game file to start
  std::string exitGame;    // the game file to return to
  std::string nextSave;    // save folder of the started game
  std::string prevSave;    // save folder of this game
};

// The shell's side of a relaunch. Start-up fills every entry
// (engine/app/wiring.cpp) and leaves none null.
struct PlayerLaunchHooks {
  void (*request)(const PlayerRunRequest& request) = nullptr;
  bool (*restarted)() = nullptr;            // a relaunched game is running
  void (*setDebugMode)(bool on) = nullptr;  // osl_release_mode
};
extern PlayerLaunchHooks g_PlayerLaunchHooks;

// Resolves the request for (game file, save folder): the save-area copy when
// it exists there or not in the bundle, else the bundle copy; both paths
// must lie inside the save area or the bundle. False (and *why set) when a
// name leaves them.
bool PlayerRun_Resolve(const char* game, const char* saveFolder, PlayerRunRequest* out, const char** why);
