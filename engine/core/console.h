// console.h -- the console objects every module writes its text lines
// through: the debug/release console, the start-up console and the error
// stream console that collects a report in memory.
#pragma once

#include <cstdarg>
#include <cstdint>

struct tagIConsole {
  virtual ~tagIConsole() = default;
  virtual bool Create(const wchar_t* name, bool flag) = 0;
  virtual void Output(const char* format, ...) __attribute__((format(printf, 2, 3))) = 0;
};

// Prints to standard output (unless inhibited), to the debugger's buffer and
// to the debug or release output file.
struct TConsole : tagIConsole {
  bool m_debug = false;
  explicit TConsole(bool debug) : m_debug(debug) {}
  bool Create(const wchar_t*, bool) override { return true; }
  void Output(const char* format, ...) override __attribute__((format(printf, 2, 3)));
  void OutputV(const char* format, va_list args);
};

// Prints nothing; the start-up console until "-debugoutput" turns it on.
struct DummyConsole : tagIConsole {
  bool Create(const wchar_t*, bool) override { return true; }
  void Output(const char* format, ...) override __attribute__((format(printf, 2, 3)));
};

// Collects its output in a growing heap buffer.
struct TErrStreamConsole : tagIConsole {
  TErrStreamConsole();
  ~TErrStreamConsole() override;
  TErrStreamConsole(const TErrStreamConsole&) = delete;
  TErrStreamConsole& operator=(const TErrStreamConsole&) = delete;
  bool Create(const wchar_t*, bool) override { return true; }
  void Output(const char* format, ...) override __attribute__((format(printf, 2, 3)));
  const char* Text() const { return m_text; }

  uint32_t m_capacity;
  char* m_text;
};

extern tagIConsole* dbg_csol;
extern tagIConsole* rel_csol;
extern tagIConsole* init_csol;

// Output settings, set by the command line.
struct ConsoleSettings {
  bool inhibitStdout = false;          // "-headless"
  bool debugFileOn = false;            // "-debugoutput"
  char* debugFileName = nullptr;
  bool releaseFileOn = false;          // "-output"
  char* releaseFileName = nullptr;
  bool sendToDebugger = false;
};
extern ConsoleSettings g_ConsoleSettings;

// Turns the start-up console on: from then on it prints like the standard
// console with its debug flag clear ("-debugoutput").
void Console_EnableInitConsole();
// Sets or clears an output file name (copied).
void Console_SetDebugFile(const char* name);
void Console_SetReleaseFile(const char* name);
// Puts the consoles back to their start state (used between games and tests).
void Console_Reset();

// Hook for the debugger's output buffer; null sends the text nowhere else.
// Start-up fills it (engine/app/wiring.cpp); it buffers only while a remote
// debugger listens.
extern void (*g_pDebugBufferOutput)(const char* text);

// Kinds of the remote debugger's tags of a frame.
enum eTagNameType : int {
  eTagNameType_Message = 1,   // messages and dialogs
  eTagNameType_GameFlow = 2,  // saves, loads, room switches, restarts
  eTagNameType_Graphics = 4,  // surfaces and textures
};
// Hook for the remote debugger's tags of the engine's own doings (a kind and
// a printf format with its arguments), for callers below the debugger; null
// drops them. Start-up fills it with Debug_AddEngineTag
// (engine/app/wiring.cpp), which keeps a tag only for second-generation data
// outside debug builds and while a debugger server exists.
extern void (*g_pDebugAddTag)(int kind, const char* format, ...);

// Formats into a 1,024-byte buffer and prints it on dbg_csol.
void QXprintf(const char* format, ...) __attribute__((format(printf, 1, 2)));
void ReportSpineError(const char* message);
