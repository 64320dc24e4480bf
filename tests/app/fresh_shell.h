// fresh_shell.h -- the shell as a new process finds it: the start-up state
// machine at its first state, the launch arguments not read yet and no error
// kept. Shell cases start from it, since an earlier case in the process may
// have launched, quit or failed.
#pragma once

#include "engine/app/app_delegate.h"
#include "engine/core/console.h"
#include "engine/core/game_format.h"
#include "engine/core/launch_options.h"
#include "engine/core/link_record.h"
#include "engine/data/save_paths.h"
#include "tests/support/script_errors.h"

namespace shell_test {

inline void FreshShell() {
  g_AppDelegate = AppDelegate{};
  g_CommandLineProcessed = false;
  g_InitFilePathBuffer = false;  // the save and file prefixes follow this case's folders
  Console_Reset();
  g_isVireo = false;                // until a header says otherwise
  LinkRecord_Register(nullptr);     // no compiled game registered yet
  test_errors::ClearErrorState();
}

}  // namespace shell_test
