// hook_report.h -- what the start-up wired and what it left unwired: every
// entry of every hook table, every single function-pointer hook and the
// resource finders, each with the file that fills it (or why start-up
// leaves it null); every chunk the loader knows whose reader nobody
// registered, and every built-in still registered to a do-nothing stand-in.
#pragma once

#include <string>
#include <vector>

struct tagIConsole;

struct HookState {
  std::string name;      // "g_Table.entry", "g_pfnHook", "g_ConstantResourceFind[KIND]"
  std::string filledBy;  // the file that fills it, or "left null: why"
  bool set;
};

struct UnsetHook {
  std::string name;   // as HookState, or "chunk XXXX" or "built-in name"
  std::string owner;  // the file that fills it, or why it stays null
};

// Every hook the report knows, as it stands now.
std::vector<HookState> HookReport_Hooks();
// Every hook that is null, every known chunk without reader and every
// built-in on a stand-in.
std::vector<UnsetHook> HookReport_Unset();
// One line per hook that is set ("Hook: NAME (FILE)"), then one per unset
// entry ("Not set: NAME (OWNER)").
void HookReport_Write(tagIConsole* console);
