// console.cpp -- standard, dummy and error-stream consoles.
#include "engine/core/console.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

ConsoleSettings g_ConsoleSettings;
void (*g_pDebugBufferOutput)(const char* text) = nullptr;
void (*g_pDebugAddTag)(int kind, const char* format, ...) = nullptr;

namespace {
TConsole g_stdConsole(true);
TConsole g_initStdConsole(false);
DummyConsole g_dummyConsole;

// An output file that cannot be written is said on standard error, once
// for each name: the console cannot tell it through itself.
void SayUnwritable(const char* name, int error) {
  static std::string s_said;
  if (s_said == name) return;
  s_said = name;
  fprintf(stderr, "tuffet: cannot write the output file \"%s\": %s\n", name, strerror(error));
}

void AppendToFile(const char* name, const char* text) {
  if (!name) return;
  FILE* f = fopen(name, "a+");
  int error = f ? 0 : errno;
  if (f) {
    if (fputs(text, f) < 0) error = errno ? errno : EIO;
    if (fclose(f) != 0 && error == 0) error = errno ? errno : EIO;
  }
  if (error) SayUnwritable(name, error);
}

char* CopyName(const char* name) {
  if (!name) return nullptr;
  size_t n = strlen(name) + 1;
  char* c = static_cast<char*>(malloc(n));
  memcpy(c, name, n);
  return c;
}
}  // namespace

tagIConsole* dbg_csol = &g_stdConsole;
tagIConsole* rel_csol = &g_stdConsole;
tagIConsole* init_csol = &g_dummyConsole;

void TConsole::OutputV(const char* format, va_list args) {
  if (!format) return;
  va_list copy;
  va_copy(copy, args);
  if (!g_ConsoleSettings.inhibitStdout) vfprintf(stdout, format, args);
  char buffer[4096];
  vsnprintf(buffer, sizeof buffer, format, copy);
  va_end(copy);
  fflush(stdout);
  if (g_ConsoleSettings.sendToDebugger && g_pDebugBufferOutput) g_pDebugBufferOutput(buffer);
  if (m_debug) {
    if (g_ConsoleSettings.debugFileOn) AppendToFile(g_ConsoleSettings.debugFileName, buffer);
  } else if (g_ConsoleSettings.releaseFileOn) {
    AppendToFile(g_ConsoleSettings.releaseFileName, buffer);
  }
}

void TConsole::Output(const char* format, ...) {
  va_list args;
  va_start(args, format);
  OutputV(format, args);
  va_end(args);
}

void DummyConsole::Output(const char*, ...) {}

TErrStreamConsole::TErrStreamConsole() : m_capacity(102400), m_text(static_cast<char*>(malloc(102400))) {
  m_text[0] = '\0';
}

TErrStreamConsole::~TErrStreamConsole() { free(m_text); }

void TErrStreamConsole::Output(const char* format, ...) {
  if (!format) return;
  static char scratch[16384];
  va_list args;
  va_start(args, format);
  int n = vsnprintf(scratch, sizeof scratch, format, args);
  va_end(args);
  if (n < 0) return;
  size_t add = strlen(scratch);
  size_t len = strlen(m_text);
  if (len + add + 2 >= m_capacity) {
    uint32_t cap = static_cast<uint32_t>(add + m_capacity + 1024);
    char* grown = static_cast<char*>(realloc(m_text, cap));
    if (!grown) return;
    m_text = grown;
    m_capacity = cap;
  }
  memcpy(m_text + len, scratch, add + 1);
}

void Console_EnableInitConsole() { init_csol = &g_initStdConsole; }

void Console_SetDebugFile(const char* name) {
  free(g_ConsoleSettings.debugFileName);
  g_ConsoleSettings.debugFileName = CopyName(name);
  g_ConsoleSettings.debugFileOn = name != nullptr;
}

void Console_SetReleaseFile(const char* name) {
  free(g_ConsoleSettings.releaseFileName);
  g_ConsoleSettings.releaseFileName = CopyName(name);
  g_ConsoleSettings.releaseFileOn = name != nullptr;
}

void Console_Reset() {
  Console_SetDebugFile(nullptr);
  Console_SetReleaseFile(nullptr);
  g_ConsoleSettings.inhibitStdout = false;
  g_ConsoleSettings.sendToDebugger = false;
  init_csol = &g_dummyConsole;
}

void QXprintf(const char* format, ...) {
  char buffer[1024];
  va_list args;
  va_start(args, format);
  vsnprintf(buffer, sizeof buffer, format, args);
  va_end(args);
  dbg_csol->Output("%s", buffer);
}

void ReportSpineError(const char* message) { dbg_csol->Output("Spine Error:%s\n", message); }
