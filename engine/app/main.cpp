// main.cpp -- process entry of the program: reads the command line, picks the
// game file, runs start-up, the game while it runs, and shutdown.
//
// Exit status: 0 when start-up and shutdown ran; 1 when a named game file
// does not exist or a loaded game could not be started (a malformed file).
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "engine/app/command_line.h"
#include "engine/app/data_file.h"
#include "engine/app/module_slots.h"
#include "engine/app/startup.h"
#include "engine/core/memory_manager.h"

namespace {

bool GameFileExists(const char* name) {
  std::error_code ec;
  return name[0] != '\0' && std::filesystem::is_regular_file(name, ec);
}

char* CopyText(const char* text) {
  size_t n = strlen(text) + 1;
  char* copy = static_cast<char*>(MEM_ALLOC(n));
  memcpy(copy, text, n);
  return copy;
}

}  // namespace

int main(int argc, char** argv) {
  g_argc = argc;
  g_argv = argv;

  // The launch pass makes "-game" and the output files known before the
  // game file is chosen; without a game file there is no package to add.
  CommandLine_ProcessLaunchArguments(argc, argv);
  if (g_pGameName)
    g_requestedExecutableFile = CopyText(g_pGameName);
  else
    g_PackageBuild = false;

  int status = 0;
  do {
    g_ReStart = false;
    Mac_Startup();
    if (g_pGameName && !GameFileExists(g_pGameName)) {
      fprintf(stderr, "tuffet: game file not found: \"%s\"\n", g_pGameName);
      status = 1;
    } else if (g_pGameFileBuffer) {
      BeginToEnd();
      if (g_StartFailed) {
        fprintf(stderr, "tuffet: the game in \"%s\" could not be started\n", g_pGameName ? g_pGameName : "");
        status = 1;
      } else if (!Run_Running) {
        fprintf(stderr, "tuffet: Game loaded; no room to start\n");
      }
      while (Run_Running) Mac_Process();
    }
    Run_Running = false;
    Mac_End();
  } while (g_ReStart && status == 0);
  return status;
}
