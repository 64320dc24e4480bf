// main.cpp -- process entry of the program: reads the command line, then
// hands the process to the application shell, whose tick runs the start-up
// state machine until the application ends.
//
// Exit status: 0 when a game ran and ended; 1 when there is no display (and
// neither "-headless" nor a video driver chosen), a "-record" or
// "-playback" file that cannot be opened, no game file (and no
// development download), a file that is not a game data file, or a loaded
// game could not be started.
//
// Test switches (environment): TUFFET_FRAME_LIMIT=n closes the window after
// n running frames; TUFFET_SCREENSHOT=file.png writes the first running
// frame as it is presented, and with TUFFET_SCREENSHOT_STEPS="a b ..." also
// the frames of the steps a, b, ... (counted from 0, the first step, as
// input scripts count them) as file-a.png, file-b.png, ...;
// TUFFET_STATE_DUMP=file writes every instance of the room (its object's
// name line, then its built-in and set variables) when the frame limit is
// reached, for playback tests to read, and with TUFFET_SCREENSHOT_STEPS
// also at each of those steps as file-a.txt, file-b.txt, ... (file without
// its ".txt"); TUFFET_RANDOMIZE_CLOCK=n makes
// randomize read a clock that starts at n microseconds and moves on by one at
// each call instead of the time, so that a played-back run draws the same
// numbers every time; TUFFET_SCREENSHOT_HOLD=file holds the game on its
// first running frame, as presented, until that file exists (a minute at
// most), so that a test can capture the screen showing that frame before
// the game goes on (and, say, switches to full screen);
// TUFFET_NO_SPLASH_WAIT=1 passes the start-up splash at once instead of
// after its 3.4 s, for tests that start the program and do not look at the
// splash; TUFFET_SPLASH_SCREENSHOT=file.png writes the first frame the
// start-up presents with its splash once the window shows.
#include <algorithm>
#include <chrono>
#include <filesystem>
#include <thread>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "engine/app/app_delegate.h"
#include "engine/app/command_line.h"
#include "engine/app/startup.h"
#include "engine/app/startup_states.h"
#include "engine/builtins/random_builtins.h"
#include "engine/core/console.h"
#include "engine/core/error.h"
#include "engine/core/launch_options.h"
#include "engine/core/memory_manager.h"
#include "engine/core/rvalue.h"  // QXStrDup
#include "engine/core/string_helpers.h"
#include "engine/datafile/data_file.h"
#include "engine/input/keyboard_mouse.h"
#include "engine/object/instance.h"
#include "engine/object/object.h"
#include "engine/room/room.h"
#include "engine/room/room_registry.h"
#include "engine/room/run_state.h"
#ifdef TUFFET_GAME_LINKED
#include "engine/game_api/compiled_code.h"
#endif
#include "engine/gfx/gl_view.h"
#include "engine/image/image_png_write.h"
#include "engine/platform/gl_functions.h"

namespace {

const char* s_screenshot = nullptr;
const char* s_splashShot = nullptr;  // TUFFET_SPLASH_SCREENSHOT
const char* s_holdFile = nullptr;  // TUFFET_SCREENSHOT_HOLD
bool s_holdPending = false;        // the first frame is written, not yet seen
std::string s_stepShotBase;    // the screenshot's name without ".png"
std::vector<int> s_shotSteps;  // steps still to be written, ascending
const char* s_stateDump = nullptr;  // TUFFET_STATE_DUMP
std::string s_stepDumpBase;         // its name without ".txt"

void DumpStateTo(const char* name);

// Writes the finished back buffer as a PNG.
void WriteFrame(const char* name, int width, int height) {
  std::vector<unsigned char> pixels(static_cast<size_t>(width) * height * 4);
  g_GL.PixelStorei(GL_PACK_ALIGNMENT, 1);
  g_GL.ReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
  // GL rows run bottom-up; the image runs top-down.
  std::vector<unsigned char> rows(pixels.size());
  size_t stride = static_cast<size_t>(width) * 4;
  for (int y = 0; y < height; ++y) memcpy(&rows[y * stride], &pixels[(height - 1 - y) * stride], stride);
  // The window is opaque: what it shows has no transparency.
  for (size_t i = 3; i < rows.size(); i += 4) rows[i] = 255;
  FILE* f = fopen(name, "wb");
  bool ok = f && PNG_WriteRGBAFile(f, rows.data(), width, height);
  if (f && fclose(f) != 0) ok = false;
  if (!ok) fprintf(stderr, "tuffet: could not write the screenshot \"%s\"\n", name);
}

// The first splash frame of the shown window; the first running frame,
// then the frame of each step asked for.
void CaptureFrames(int width, int height) {
  if (width <= 0 || height <= 0) return;
  // The splash shows in the shown window in these two states.
  const int state = g_AppDelegate.engineState;
  if (s_splashShot && (state == kStateSplashShow || state == kStateSplashHold)) {
    WriteFrame(s_splashShot, width, height);
    s_splashShot = nullptr;
  }
  if (state != kStateRunning || !Run_Running) return;
  if (s_holdPending) {
    // The first frame has been presented; the next waits for the test.
    s_holdPending = false;
    std::error_code ec;
    for (int i = 0; i < 3000 && !std::filesystem::exists(s_holdFile, ec); ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  if (s_screenshot) {
    WriteFrame(s_screenshot, width, height);
    s_screenshot = nullptr;
    s_holdPending = s_holdFile != nullptr;
  }
  // The input tables count the steps begun; the one drawn now is the last.
  const int step = g_IOFrameCount - 1;
  while (!s_shotSteps.empty() && s_shotSteps.front() <= step) {
    if (s_shotSteps.front() == step) {
      WriteFrame((s_stepShotBase + "-" + std::to_string(step) + ".png").c_str(), width, height);
      if (s_stateDump) DumpStateTo((s_stepDumpBase + "-" + std::to_string(step) + ".txt").c_str());
    }
    s_shotSteps.erase(s_shotSteps.begin());
  }
}

// The steps of TUFFET_SCREENSHOT_STEPS, whole numbers between blanks or
// commas, sorted.
std::vector<int> ShotSteps(const char* text) {
  std::vector<int> steps;
  for (const char* p = text; p && *p;) {
    char* end = nullptr;
    long n = strtol(p, &end, 10);
    if (end == p) {
      ++p;
      continue;
    }
    if (n >= 0 && n < 1000000000) steps.push_back(static_cast<int>(n));
    p = end;
  }
  std::sort(steps.begin(), steps.end());
  return steps;
}

// The clock randomize reads under TUFFET_RANDOMIZE_CLOCK.
int64_t s_randomizeClock = 0;

struct FileConsole : tagIConsole {
  FILE* file;
  explicit FileConsole(FILE* f) : file(f) {}
  bool Create(const wchar_t*, bool) override { return true; }
  void Output(const char* format, ...) override __attribute__((format(printf, 2, 3))) {
    va_list args;
    va_start(args, format);
    vfprintf(file, format, args);
    va_end(args);
  }
};

// The room's instances, active and then deactivated, each as
// "instance <id> <object name>" followed by its dump.
void DumpStateTo(const char* name) {
  if (!Run_Room) return;
  FILE* f = fopen(name, "w");
  if (!f) {
    fprintf(stderr, "tuffet: could not write the state dump \"%s\"\n", name);
    return;
  }
  FileConsole console(f);
  for (const RoomInstanceList* list : {&Run_Room->m_Active, &Run_Room->m_Deactive})
    for (CInstance* inst = list->first; inst; inst = inst->m_pNext) {
      const char* name = Object_Name(inst->m_objectIndex);
      fprintf(f, "instance %d %s\n", inst->m_id, name ? name : "<unknown>");
      inst->Dump(&console);
    }
  if (fclose(f) != 0) fprintf(stderr, "tuffet: could not write the state dump \"%s\"\n", name);
}

void DumpState() {
  if (s_stateDump) DumpStateTo(s_stateDump);
}

bool Set(const char* value) { return value != nullptr && value[0] != '\0'; }

}  // namespace

int main(int argc, char** argv) {
  g_argc = argc;
  g_argv = argv;
#ifdef TUFFET_GAME_LINKED
  // The game's compiled code is linked in: it registers its link record
  // builder here, before start-up reads the game.
  Game_RegisterCompiledCode();
#endif

  // The launch pass makes "-game" and the output files known before the
  // game file is chosen.
  CommandLine_ProcessLaunchArguments(argc, argv);
  // Without a display the window library would fall back to drawing
  // unseen; only a video driver chosen on purpose (SDL_VIDEODRIVER, as the
  // tests choose "offscreen") or "-headless" runs without one.
  if (!g_fHeadless && !Set(getenv("DISPLAY")) && !Set(getenv("WAYLAND_DISPLAY")) &&
      !Set(getenv("SDL_VIDEODRIVER"))) {
    fprintf(stderr, "tuffet: no display: set DISPLAY, or run with -headless\n");
    return 1;
  }
  // A recording that cannot be played back or written is refused before
  // the game starts, not played as no input.
  if (!IO_OpenRecordFile()) {
    fprintf(stderr, "tuffet: %s\n", IO_RecordFileError());
    return 1;
  }
  // Without "-game" the data file beside the program is the package's:
  // the application clears the package mode only when there is none.
  if (g_pGameName) g_requestedExecutableFile = QXStrDup(g_pGameName);

  // The test switches. Their hooks (the frame capture before each present,
  // the clock of randomize) are filled here rather than in Wiring_Install:
  // each is filled only when its switch is set in the environment.
  int frameLimit = 0;
  if (const char* limit = getenv("TUFFET_FRAME_LIMIT")) frameLimit = Text_ToInt(limit);
  s_screenshot = getenv("TUFFET_SCREENSHOT");
  if (s_screenshot && s_screenshot[0]) {
    s_stepShotBase = s_screenshot;
    if (s_stepShotBase.size() > 4 && s_stepShotBase.compare(s_stepShotBase.size() - 4, 4, ".png") == 0)
      s_stepShotBase.resize(s_stepShotBase.size() - 4);
    s_shotSteps = ShotSteps(getenv("TUFFET_SCREENSHOT_STEPS"));
    g_pGLViewBeforePresent = CaptureFrames;
    s_holdFile = getenv("TUFFET_SCREENSHOT_HOLD");
    if (s_holdFile && !s_holdFile[0]) s_holdFile = nullptr;
  } else {
    s_screenshot = nullptr;
  }
  s_splashShot = getenv("TUFFET_SPLASH_SCREENSHOT");
  if (s_splashShot && s_splashShot[0]) {
    g_pGLViewBeforePresent = CaptureFrames;
  } else {
    s_splashShot = nullptr;
  }
  StartupStates_ReadTestSwitches();
  s_stateDump = getenv("TUFFET_STATE_DUMP");
  if (s_stateDump && !s_stateDump[0]) s_stateDump = nullptr;
  if (s_stateDump) {
    s_stepDumpBase = s_stateDump;
    if (s_stepDumpBase.size() > 4 && s_stepDumpBase.compare(s_stepDumpBase.size() - 4, 4, ".txt") == 0)
      s_stepDumpBase.resize(s_stepDumpBase.size() - 4);
  }
  if (const char* clock = getenv("TUFFET_RANDOMIZE_CLOCK"); clock && clock[0]) {
    s_randomizeClock = strtoll(clock, nullptr, 10);
    g_RandomizeClock = [] { return s_randomizeClock++; };
  }

  // The game's name as given: the shutdown of a refused game forgets it.
  std::string game = g_pGameName ? g_pGameName : "";
  int status = AppDelegate_Run(frameLimit, DumpState);
  const char* reason = DataFile_ErrorReason();
  if (status != 0 && (!g_FatalErrorEndsProcess || reason[0])) {
    // A refusal to start always says why on standard error, which -headless
    // leaves open. (A game that ran into a fatal error has said so already;
    // a load the data file refused has a reason.)
    if (!reason[0]) reason = "it could not be started";
    if (game.empty()) {
      fprintf(stderr, "tuffet: no game was run: %s\n", reason);
    } else {
      fprintf(stderr, "tuffet: the game \"%s\" did not run: %s\n", game.c_str(), reason);
    }
  }
  return status;
}
