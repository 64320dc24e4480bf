// command_line.cpp -- the command-line tokeniser, the token table of the
// parameter built-ins and the option table.
#include "engine/core/rvalue.h"  // QXStrDup
#include "engine/app/command_line.h"

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "engine/physics/physics_world.h"
#include "engine/app/startup.h"
#include "engine/core/console.h"
#include "engine/core/error.h"
#include "engine/core/launch_options.h"
#include "engine/core/memory_manager.h"
#include "engine/core/string_helpers.h"
#include "engine/core/timing.h"
#include "engine/gfx/debug_overlay.h"

namespace {

// Separators are the bytes below '!' read as signed: control bytes, the blank
// and every byte from 0x80 up.
inline bool IsSeparator(char c) { return static_cast<signed char>(c) < 33; }

void ForgetTokens() {
  for (int i = 0; i < g_nArgC; ++i) {
    MEM_FREE(g_pArgV[i]);
    g_pArgV[i] = nullptr;
  }
  g_nArgC = 0;
}

// The launch argument: the text after "zuplayer:" (or "zuplayer://") with
// one trailing "/" removed.
void SetPlayerLaunchArg(const char* token) {
  const char* rest = strncmp(token, "zuplayer://", 11) == 0 ? token + 11 : token + 9;
  QXStrReplace(&g_pPlayerLaunchArg, rest);
  size_t n = strlen(g_pPlayerLaunchArg);
  if (n > 0 && g_pPlayerLaunchArg[n - 1] == '/') g_pPlayerLaunchArg[n - 1] = '\0';
}

}  // namespace

size_t GetNextCmd(size_t pos, const char* text) {
  g_CmdBuffer[0] = '\0';
  if (!text || text[pos] == '\0') return pos;
  while (text[pos] != '\0' && IsSeparator(text[pos])) ++pos;
  if (text[pos] == '\0') return pos;

  // A token longer than the buffer is cut; the rest of it is read and dropped
  // so the next token starts at the right place.
  size_t len = 0;
  bool quoted = false;
  for (char c; (c = text[pos]) != '\0'; ++pos) {
    if (c == '"') {
      quoted = !quoted;
      continue;
    }
    if (!quoted && IsSeparator(c)) break;
    if (len < kCmdBufferSize - 1) g_CmdBuffer[len++] = c;
  }
  g_CmdBuffer[len] = '\0';

  // Tokens past the table's end are still applied as options, only not kept.
  if (g_nArgC < kMaxArgs) g_pArgV[g_nArgC++] = QXStrDup(g_CmdBuffer);
  return pos;
}

namespace {

void ResetOptions() {
  DebugMode = false;
  ExtDisabled = false;
  g_IO_Record = false;
  g_IO_Playback = false;
  g_fNoAudio = false;
  g_fInAWindow = false;
  g_fVMUse = true;
  GraphicsPerf::ms_DisplayFlags = 0;
}

// Applies the options of a token list in order; an option's argument is the
// next token, empty at the end.
void ApplyOptions(const std::vector<std::string>& tokens) {
  size_t next = 0;
  auto argument = [&]() -> const char* { return next < tokens.size() ? tokens[next++].c_str() : ""; };
  while (next < tokens.size()) {
    const char* cmd = tokens[next++].c_str();
    if (strcmp(cmd, "-debug") == 0) {
      if (!g_pGameName) {
        DebugMode = true;
        GraphicsPerf::ms_DisplayFlags = 2;
        CPhysicsWorld::SetDebugMode();
      }
    } else if (strcmp(cmd, "-trace") == 0) {
      g_fVMTrace = true;
    } else if (strcmp(cmd, "-vmtrace") == 0) {
      g_fVMDebug = true;
    } else if (strcmp(cmd, "-ext") == 0) {
      ExtDisabled = true;
    } else if (strcmp(cmd, "-noerrors") == 0) {
      option_displayerrors = false;
    } else if (strcmp(cmd, "-oldexec") == 0) {
      g_fVMUse = false;
    } else if (strcmp(cmd, "-noaudio") == 0) {
      g_fNoAudio = true;
    } else if (strcmp(cmd, "-inawindow") == 0) {
      g_fInAWindow = true;
    } else if (strcmp(cmd, "-game") == 0) {
      QXStrReplace(&g_pGameName, argument());
    } else if (strcmp(cmd, "-exit") == 0) {
      QXStrReplace(&g_pExitGame_CMD, argument());
    } else if (strcmp(cmd, "-dir") == 0) {
      QXStrReplace(&g_pCommandLineDir, argument());
    } else if (strcmp(cmd, "-record") == 0) {
      g_IO_Record = true;
      QXStrReplace(&g_pIO_RecordFileName, argument());
    } else if (strcmp(cmd, "-steam") == 0) {
      g_SteamWorkshop = true;
    } else if (strcmp(cmd, "-software") == 0) {
    } else if (strcmp(cmd, "-intel") == 0) {
      g_bManualClear = true;
    } else if (strcmp(cmd, "-audiodebug") == 0) {
      GraphicsPerf::ms_DisplayFlags |= 0x10;
    } else if (strcmp(cmd, "-networkdebug") == 0) {
      g_DebugNetworkOutput = true;
    } else if (strcmp(cmd, "-vanillaGFX") == 0) {
    } else if (strcmp(cmd, "-playback") == 0) {
      g_IO_Playback = true;
      QXStrReplace(&g_pIO_RecordFileName, argument());
    } else if (strcmp(cmd, "-output") == 0) {
      g_ConsoleOutput = true;
      Console_SetReleaseFile(argument());
    } else if (strcmp(cmd, "-debugoutput") == 0) {
      Console_EnableInitConsole();
      g_DebugConsoleOutput = true;
      Console_SetDebugFile(argument());
    } else if (strcmp(cmd, "-headless") == 0) {
      g_fHeadless = true;
      g_fExitAfterFirstRoomCreationCode = true;
      g_ConsoleSettings.inhibitStdout = true;
      g_fNoErrorWindow = true;
      g_fDisableWindow = true;
    } else if (strcmp(cmd, "-profiledump") == 0) {
      QXStrReplace(&g_ProfileDumpFileName, argument());
      g_ProfileDumpInterval = Text_ToInt(argument());
    } else if (strncmp(cmd, "zuplayer:", 9) == 0) {
      SetPlayerLaunchArg(cmd);
    } else if (strcmp(cmd, "-sleepmargin") == 0) {
      g_SleepMargin = Text_ToInt(argument());
    }
    // "-multivb", "-novb", "-compresstextures", "-manualvsync" and
    // "-nodirectinput" are accepted without effect, like any other token.
  }
}

}  // namespace

void ProcessCommandLine(const char* text) {
  ResetOptions();
  if (!text) return;
  // The copies of an earlier pass are freed, not only forgotten.
  ForgetTokens();
  if (text[0] == '\0') return;
  std::vector<std::string> tokens;
  for (size_t pos = 0; text[pos] != '\0';) {
    pos = GetNextCmd(pos, text);
    tokens.emplace_back(g_CmdBuffer);
  }
  ApplyOptions(tokens);
}

void ProcessCommandArguments(const std::vector<std::string>& arguments) {
  ResetOptions();
  ForgetTokens();
  // Each argument is one token as it stands: no quote or blank in it is read.
  for (const std::string& a : arguments)
    if (g_nArgC < kMaxArgs) g_pArgV[g_nArgC++] = QXStrDup(a.c_str());
  ApplyOptions(arguments);
}

void CommandLine_ProcessLaunchArguments(int argc, char** argv) {
  if (g_CommandLineProcessed) return;
  g_CommandLineProcessed = true;
  size_t total = 1;
  for (int i = 0; i < argc; ++i) total += strlen(argv[i]) + 3;
  char* line = static_cast<char*>(MEM_ALLOC(total));
  size_t len = 0;
  for (int i = 0; i < argc; ++i) {
    size_t n = strlen(argv[i]);
    line[len++] = '"';
    memcpy(line + len, argv[i], n);
    len += n;
    line[len++] = '"';
    line[len++] = ' ';
  }
  line[len] = '\0';
  ProcessCommandLine(line);
  MEM_FREE(line);
  // Logged once processed, so that the line reaches a "-debugoutput" file
  // and "-headless" keeps it off standard output.
  std::string joined;
  for (int i = 0; i < argc; ++i) {
    if (i > 0) joined += ' ';
    joined += argv[i];
  }
  dbg_csol->Output("Command Line = %s\n", joined.c_str());
}
