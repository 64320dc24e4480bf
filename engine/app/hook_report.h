// hook_report.h -- what the start-up leaves unwired: every entry of the
// hook tables that is still null after Init, and every chunk the loader
// knows whose reader nobody registered, and every built-in still registered
// to a do-nothing stand-in, each with the module that owns it.
#pragma once

#include <string>
#include <vector>

struct tagIConsole;

struct UnsetHook {
  std::string name;   // "g_Table.entry", "chunk XXXX" or "built-in name"
  std::string owner;  // the module that fills it
};

// Every hook table entry that is null, every known chunk without reader and
// every built-in on a stand-in.
std::vector<UnsetHook> HookReport_Unset();
// One line per unset entry on the console ("Not set: NAME (OWNER)").
void HookReport_Write(tagIConsole* console);
