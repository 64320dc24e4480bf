// error.cpp -- fatal script errors, the error report with the call chain,
// the error window's text and the decision whether an error ends the game.
#include "engine/core/error.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "engine/core/console.h"
#include "engine/core/link_record.h"
#include "engine/core/memory_manager.h"
#include "engine/core/string_helpers.h"

SQXStackTrace* SQXStackTrace::s_pStart = nullptr;

bool Code_Error_Occured = false;
bool g_fSuppressErrors = false;
bool aborterror = false;
bool Display_Error_Occurred = false;
RefString* Display_Error_Message = nullptr;
RefString* Code_Error_String = nullptr;
bool g_FatalErrorEndsProcess = false;
ErrorSettings g_ErrorSettings;
ErrorHooks g_ErrorHooks;
const char* g_pErrorWindowTitle = nullptr;
Code_Error ErrorForm;

namespace {

constexpr int kHeadingMax = 32766;

void ReplaceShared(RefString** slot, const char* text) {
  RefString* made = RefString::Create(text);
  if (*slot) (*slot)->dec();
  *slot = made;
}

// The number that ends a compiled event's name (osl_Object_world_Step_2).
bool TrailingNumber(const char* name, int* out) {
  size_t n = strlen(name);
  size_t b = n;
  while (b > 0 && name[b - 1] >= '0' && name[b - 1] <= '9') --b;
  if (b == n) return false;
  *out = Text_ToInt(name + b);  // a name's number past the int range is held to it
  return true;
}

[[noreturn]] void EndProcess(int status) {
  fflush(stdout);
  exit(status);
}

// Formats and shows a fatal script error, then ends the game (run from the
// player) or the process with status.
void ShowFatalAndEnd(int status, const char* format, va_list args) {
  char message[1024];
  vsnprintf(message, sizeof message, format ? format : "", args);
  Error_Show_Action(message, true);
  if (g_ErrorSettings.launchedFromPlayer) {
    if (g_ErrorHooks.gameEnd) g_ErrorHooks.gameEnd();
    return;
  }
  EndProcess(status);
}

}  // namespace

void Error_Show_Action(const char* message, bool fatal) {
  if (!message) message = "";
  ErrorContext context;
  if (g_ErrorHooks.currentContext) g_ErrorHooks.currentContext(&context);
  if (g_ErrorHooks.runningCode) g_ErrorHooks.runningCode(&context);
  const char* prefix = fatal ? "FATAL " : "";
  // A fatal report always ends the game (Error_Show aborts); outside a game
  // launched from the player it ends the process with a failure status too.
  if (fatal && !aborterror && !g_ErrorSettings.launchedFromPlayer) g_FatalErrorEndsProcess = true;

  int actionNumber = context.actionIndex + 1;
  int line = context.codeLine;
  if (context.codeName && strncmp(context.codeName, "osl_Object", 10) == 0)
    TrailingNumber(context.codeName, &actionNumber);

  TErrStreamConsole chain;
  chain.Output("%s\n", "--------------------------------------------------------------------------------------------");
  // The chain starts at the head the link record handed over (the game's
  // compiled code links its nodes there), else at the engine's own.
  SQXStackTrace* head = g_ppQXStackTrace ? *g_ppQXStackTrace : SQXStackTrace::s_pStart;
  for (SQXStackTrace* node = head; node; node = node->pPrev) {
    const char* name = node->pName ? node->pName : "";
    if (node->line < 0)
      chain.Output("called from - %s\n", name);
    else
      chain.Output("called from - %s (line %d)\n", name, node->line);
  }

  // The heading is cut at kHeadingMax: no more of the message is copied.
  const int shown = static_cast<int>(strnlen(message, static_cast<size_t>(kHeadingMax)));
  size_t headingSize = static_cast<size_t>(shown) + 1024;
  char* heading = static_cast<char*>(MEM_ALLOC(headingSize));
  if (!heading) {
    if (!aborterror) Error_Show(message, fatal);
    return;
  }
  if (context.eventType == ERROR_EVENT_TIMELINE) {
    snprintf(heading, headingSize, "%sERROR in\naction number %d\nat time step%d\nof time line %s:\n\n\n%.*s", prefix,
             actionNumber, context.eventNumber, context.ownerName ? context.ownerName : "", shown, message);
  } else {
    snprintf(heading, headingSize, "%sERROR in\naction number %d\nof %s\nfor object %s:\n\n\n%.*s", prefix,
             actionNumber, context.eventName ? context.eventName : "", context.ownerName ? context.ownerName : "",
             shown, message);
  }
  if (strlen(heading) > static_cast<size_t>(kHeadingMax)) heading[kHeadingMax] = '\0';

  TErrStreamConsole report;
  report.Output("%s\n", "############################################################################################");
  report.Output("%s\n", heading);
  if (context.codeName) {
    if (context.codeHasDebugInfo)
      report.Output(" at %s (line %d) - %s\n", context.codeName, line,
                    context.codeLineText ? context.codeLineText : "");
    else
      report.Output("at %s\n", context.codeName);
  }
  report.Output("%s\n", "############################################################################################");
  report.Output("%s", chain.Text());
  MEM_FREE(heading);

  if (!aborterror) Error_Show(report.Text(), fatal);
}

void Error_Show(const char* message, bool abort) {
  if (aborterror) return;
  if (!message) message = "";
  if (g_ErrorSettings.abortErrors) abort = true;
  if (!g_ErrorSettings.noErrorWindow && g_ErrorSettings.displayErrors) {
    if (abort)
      ShowForm(message, false);
    else
      abort = ShowForm(message, true);
  }
  if (g_ErrorHooks.clearInput) g_ErrorHooks.clearInput();
  ReplaceShared(&Display_Error_Message, message);
  if (!g_fSuppressErrors) rel_csol->Output("ERROR!!! :: %s\n", message);
  Display_Error_Occurred = true;
  if (abort) {
    aborterror = true;
    // An error that ends the game ends the process with a failure status
    // too, whichever form reported it (a game launched from the player ends
    // alone).
    if (!g_ErrorSettings.launchedFromPlayer) g_FatalErrorEndsProcess = true;
    if (g_ErrorHooks.setPendingRoom) g_ErrorHooks.setPendingRoom(-400);
  }
}

void Error_Report(const char* message) {
  if (!message) message = "";
  ReplaceShared(&Display_Error_Message, message);
  if (!g_fSuppressErrors) rel_csol->Output("ERROR!!! :: %s\n", message);
  Display_Error_Occurred = true;
}

bool ShowForm(const char* text, bool flag) {
  if (!text) text = "";
  static const char kRule[] = "\r\n___________________________________________\r\n";
  // Sized for the worst case of every character: a tab gives 7 bytes, a
  // line break 2.
  size_t size = sizeof kRule + 7 * strlen(text) + 1;
  char* out = static_cast<char*>(MEM_ALLOC(size));
  if (!out) {
    // The form cannot hold the text: the log has it whole.
    rel_csol->Output("The error window cannot show a text of %zu bytes: out of memory\n", strlen(text));
    return false;
  }
  char* o = out;
  memcpy(o, kRule, sizeof kRule - 1);
  o += sizeof kRule - 1;
  for (const char* p = text; *p; ++p) {
    if (*p == '\r' || *p == '\n') {
      *o++ = '\r';
      *o++ = '\n';
      if (p[1] == '\r' || p[1] == '\n') ++p;
    } else if (*p == '\t') {
      memset(o, ' ', 7);
      o += 7;
    } else {
      *o++ = *p;
    }
  }
  *o = '\0';
  MEM_FREE(ErrorForm.m_text);
  ErrorForm.m_text = out;
  ErrorForm.m_flag = flag;
  if (g_ErrorHooks.toDebugger && g_ErrorHooks.toDebugger(out)) return false;
  ErrorForm.Show();
  return true;
}

int Code_Error::Show() {
  ShowMessage(m_text ? m_text : "");
  return 1;
}

void ShowMessage(const char* text) {
  if (!text) text = "";
  if (g_ErrorHooks.showWindow) g_ErrorHooks.showWindow(g_pErrorWindowTitle ? g_pErrorWindowTitle : "", text);
  fprintf(stderr, "Orvane: %s\n", text);
}

void QXError(const char* format, ...) {
  Code_Error_Occured = true;
  if (g_fSuppressErrors) return;
  va_list args;
  va_start(args, format);
  ShowFatalAndEnd(1, format, args);
  va_end(args);
}

void VMError(VMExec* exec, const char* format, ...) {
  Code_Error_Occured = true;
  if (g_fSuppressErrors) {
    if (g_ErrorHooks.stopExec) g_ErrorHooks.stopExec(exec);
    return;
  }
  va_list args;
  va_start(args, format);
  ShowFatalAndEnd(-1, format, args);
  va_end(args);
}

void Code_Report_Error(int codeKind, const char* source, int position, const char* message) {
  if (Code_Error_Occured) return;
  Code_Error_Occured = true;
  if (!source) source = "";
  if (!message) message = "";
  int length = static_cast<int>(strlen(source));
  if (position < 0) position = 0;
  if (position > length) position = length;
  int line = 1;
  int lineStart = 0;
  for (int i = 0; i < position; ++i) {
    if (source[i] == '\n') {
      ++line;
      lineStart = i + 1;
    }
  }
  int column = position - lineStart;
  size_t size = static_cast<size_t>(length) + strlen(message) + 128;
  char* text = static_cast<char*>(MEM_ALLOC(size));
  if (!text) {
    ReplaceShared(&Code_Error_String, message);
    return;
  }
  if (codeKind == 1) {
    int lineEnd = lineStart;
    while (source[lineEnd] && source[lineEnd] != '\n') ++lineEnd;
    snprintf(text, size, "Error in code at line %d:\n   %.*s\n\nat position %d: %s", line, lineEnd - lineStart,
             source + lineStart, column + 1, message);
  } else {
    snprintf(text, size, "Error in expression: %s\n position %d: %s", source, column + 1, message);
  }
  ReplaceShared(&Code_Error_String, text);
  MEM_FREE(text);
}

void FINALIZE_All() {}
