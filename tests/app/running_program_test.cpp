// running_program_test.cpp -- what a written game meets in the running
// program, started through the program's own start-up and moved by its run
// loop: web images fetched from a server on the loopback address arrive over
// the frames with their Image Loaded events (a reply of 200, a 404, a body
// that is no image, a server that answers late), action_webpage opens
// addresses under url_open's rules through a handler that never holds the
// game, and gestures measure their distances at
// the screen's dots per inch.
#include <gtest/gtest.h>

#include <SDL.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "data/http_server.h"
#include "engine/app/menus.h"
#include "engine/builtins/gestures.h"
#include "engine/builtins/variables_game.h"
#include "engine/core/code_entry.h"
#include "engine/core/console.h"
#include "engine/core/error.h"
#include "engine/core/game_format.h"
#include "engine/core/link_record.h"
#include "engine/data/async_requests.h"
#include "engine/data/ds_map.h"
#include "engine/data/ds_tables.h"
#include "engine/data/http_transport.h"
#include "engine/image/image_png_write.h"
#include "engine/object/event.h"
#include "engine/object/instance.h"
#include "engine/platform/message_box.h"
#include "engine/platform/os_services.h"
#include "tests/app/input_test_events.h"
#include "tests/app/running_program.h"
#include "tests/builtins/builtin_call.h"
#include "tests/support/recording_console.h"
#include "tests/support/written_game.h"
#include "tools/datafile/code_writer.h"
#include "tools/datafile/data_file_writer.h"
#include "tools/datafile/header_writer.h"
#include "tools/datafile/object_writer.h"
#include "tools/datafile/room_writer.h"
#include "tools/datafile/sprt_writer.h"

namespace {

using builtin_test::Call;
using builtin_test::Fn;
using test_qx::Num;
using test_qx::Str;

constexpr int kId = 100001;

// What an event saw: its type and number, and the numbers and texts of its
// map (async_load for the asynchronous events, event_data for gestures).
struct Seen {
  int type, number;
  std::map<std::string, double> numbers;
  std::map<std::string, std::string> texts;
};
std::vector<Seen> g_seen;

void RecordMap(int map, Seen& seen) { running_program::ReadMap(map, &seen.numbers, &seen.texts); }

// The one compiled event every listed event runs.
void osl_Record(CInstance*, CInstance*) {
  Seen seen{Current_Event_Type, Current_Event_Number, {}, {}};
  RecordMap(Current_Event_Type == EVENT_GESTURE ? g_EventDataMap : g_HTTP_AsyncLoad, seen);
  g_seen.push_back(seen);
}

CompiledFunctionEntry g_rows[] = {{"osl_Record", CompiledFunction(&osl_Record)}};
LinkVariableRecord* g_noVars[] = {nullptr};
LinkFunctionRecord* g_noFuncs[] = {nullptr};
void InitLLVM(SLLVMVars* record) { written_game::FillRecord(record, g_rows, 1, g_noVars, g_noFuncs, 0); }

// One room, one instance of an object that records the listed events; a
// box sprite (index 0) for the object and for sprite_replace.
std::vector<uint8_t> BuildGame(std::vector<datafile::ObjectRecord::Event> events, bool secondGeneration) {
  return running_program::ListenerGame(g_rows[0].pName, std::move(events), secondGeneration);
}

// A w x h image, every pixel opaque red.
std::string RedPng(int w, int h) {
  std::vector<uint8_t> pixels(static_cast<size_t>(w) * h * 4);
  for (size_t i = 0; i < pixels.size(); i += 4) pixels[i] = 255, pixels[i + 3] = 255;
  std::string out;
  auto sink = [](const void* bytes, size_t count, void* user) {
    static_cast<std::string*>(user)->append(static_cast<const char*>(bytes), count);
    return true;
  };
  EXPECT_TRUE(PNG_WriteRGBA(sink, &out, pixels.data(), w, h));
  return out;
}

class WebImages : public running_program::RunningProgram {
 protected:
  void SetUp() override {
    g_seen.clear();
    Launch(BuildGame({{EVENT_OTHER, 60, 0}}, false), InitLLVM);
  }
  void TearDown() override {
    server.Release();
    RunningProgram::TearDown();
    HttpTransport_Shutdown();
    g_seen.clear();
  }
  static double N(const char* name, std::initializer_list<QXRValue> args) { return Call(Fn(name), args).val; }
  // Image Loaded events seen so far.
  static std::vector<Seen> Loaded() {
    std::vector<Seen> out;
    for (const Seen& s : g_seen)
      if (s.type == EVENT_OTHER && s.number == 60) out.push_back(s);
    return out;
  }
  // Turns of the run loop until done holds. A turn that leaves it false
  // waits for the server's next step (a request read, a reply sent) before
  // the next frame, so the frames keep pace with the server however busy the
  // machine is; bounded in turns.
  template <typename Done>
  void RunUntil(Done done) {
    for (int turn = 0; turn < 4000 && !done(); ++turn) {
      const uint64_t seen = server.Activity();
      Tick();
      if (!done()) server.WaitForActivityAfter(seen, std::chrono::milliseconds(20));
    }
  }
  // Turns of the run loop until count Image Loaded events came.
  void RunUntilLoaded(size_t count) {
    RunUntil([&] { return Loaded().size() >= count; });
  }
  TestHttpServer server;
};

// Each of the four web loads reaches the server only through the frames
// and raises its event once the reply came; a 200 with an image fills its
// sprite or background, a 404 and a body that is no image do not.
TEST_F(WebImages, EachWebLoadArrivesOverTheFramesWithItsEvent) {
  ASSERT_GT(server.Port(), 0);
  server.SetReply("/red.png", RedPng(3, 2));
  server.SetReply("/wide.png", RedPng(5, 4));
  server.SetReply("/garbage", "this is no image at all");
  const int added = static_cast<int>(N("sprite_add", {Str(server.Url("/red.png").c_str()), Num(1), Num(0), Num(0), Num(0), Num(0)}));
  const int missing = static_cast<int>(N("sprite_add", {Str(server.Url("/missing").c_str()), Num(1), Num(0), Num(0), Num(0), Num(0)}));
  const int garbage = static_cast<int>(N("sprite_add", {Str(server.Url("/garbage").c_str()), Num(1), Num(0), Num(0), Num(0), Num(0)}));
  EXPECT_EQ(N("sprite_replace", {Num(0), Str(server.Url("/wide.png").c_str()), Num(1), Num(0), Num(0), Num(0), Num(0)}), 0);
  const int background = static_cast<int>(N("background_add", {Str(server.Url("/red.png").c_str()), Num(0), Num(0)}));
  const int coloured = static_cast<int>(N("background_create_color", {Num(7), Num(7), Num(0xFF)}));
  N("background_replace", {Num(coloured), Str(server.Url("/wide.png").c_str()), Num(0), Num(0)});
  for (int id : {added, missing, garbage, background, coloured}) ASSERT_GE(id, 0);
  EXPECT_TRUE(Loaded().empty());

  testing::internal::CaptureStdout();
  RunUntilLoaded(6);
  const std::string log = testing::internal::GetCapturedStdout();
  const std::vector<Seen> events = Loaded();
  ASSERT_EQ(events.size(), 6u) << "the requests reaching the server: " << server.Requests().size();
  EXPECT_EQ(server.Requests().size(), 6u);

  struct Want {
    const char* what;
    int id;
    double status, httpStatus;
    const char* url;
  } wants[] = {
      {"sprite_add", added, 0, 200, "/red.png"},
      {"sprite_add of a 404", missing, 0, 404, "/missing"},  // a reply with a body
      {"sprite_add of no image", garbage, 0, 200, "/garbage"},
      {"sprite_replace", 0, 0, 200, "/wide.png"},
      {"background_add", background, 0, 200, "/red.png"},
      {"background_replace", coloured, 0, 200, "/wide.png"},
  };
  // Sprites and backgrounds number their own: each event is told by its
  // image's address and its id together.
  for (const Want& w : wants) {
    SCOPED_TRACE(w.what);
    const Seen* e = nullptr;
    for (const Seen& s : events)
      if (s.texts.count("filename") && s.texts.at("filename") == server.Url(w.url) && s.numbers.at("id") == w.id) e = &s;
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->numbers.at("status"), w.status);
    EXPECT_EQ(e->numbers.at("http_status"), w.httpStatus);
  }
  EXPECT_EQ(N("sprite_get_width", {Num(added)}), 3);
  EXPECT_EQ(N("sprite_get_height", {Num(added)}), 2);
  EXPECT_EQ(N("sprite_get_width", {Num(0)}), 5);
  EXPECT_EQ(N("sprite_get_height", {Num(0)}), 4);
  EXPECT_EQ(N("sprite_get_number", {Num(missing)}), 0);
  EXPECT_EQ(N("sprite_get_number", {Num(garbage)}), 0);
  EXPECT_NE(log.find("Failed to decode data in Sprite_Add " + server.Url("/garbage")), std::string::npos) << log;
  EXPECT_EQ(N("background_get_width", {Num(background)}), 3);
  EXPECT_EQ(N("background_get_height", {Num(background)}), 2);
  EXPECT_EQ(N("background_get_width", {Num(coloured)}), 5);
  EXPECT_EQ(N("background_get_height", {Num(coloured)}), 4);
}

// A server that answers late: the frames go on without the image, and the
// event and the image come with the answer.
TEST_F(WebImages, AnImageFromALateServerComesWithItsAnswer) {
  server.SetLateReply("/late.png", RedPng(3, 2));
  const int sprite = static_cast<int>(N("sprite_add", {Str(server.Url("/late.png").c_str()), Num(1), Num(0), Num(0), Num(0), Num(0)}));
  ASSERT_GE(sprite, 0);
  RunUntil([&] { return !server.Requests().empty(); });
  ASSERT_EQ(server.Requests().size(), 1u);
  for (int turn = 0; turn < 30; ++turn) Tick();
  EXPECT_TRUE(Loaded().empty());
  EXPECT_EQ(N("sprite_get_number", {Num(sprite)}), 0);
  server.Release();
  RunUntilLoaded(1);
  ASSERT_EQ(Loaded().size(), 1u);
  EXPECT_EQ(Loaded()[0].numbers.at("id"), sprite);
  EXPECT_EQ(Loaded()[0].numbers.at("status"), 0);
  EXPECT_EQ(N("sprite_get_width", {Num(sprite)}), 3);
  EXPECT_EQ(N("sprite_get_number", {Num(sprite)}), 1);
}

// A touch starts a drag once one step moves it a tenth of an inch, measured
// at the dots per inch the platform answers for the screen (96 when it
// answers 0). The script sets the drag time far beyond the case, so only
// the distance starts a drag whatever the machine's speed.
class GesturesAtTheScreensDpi : public running_program::RunningProgram {
 protected:
  void SetUp() override {
    g_seen.clear();
    previous_ = Os_Install(&os_);
    Launch(BuildGame({{EVENT_GESTURE, 2, 0}}, true), InitLLVM);  // Drag Start
    ASSERT_TRUE(g_isVireo);
    Call(Fn("gesture_drag_time"), {Num(100000)});
  }
  void TearDown() override {
    RunningProgram::TearDown();
    Os_Install(previous_);
    g_GestureDragTriggerTime = 160000;
    g_isVireo = false;
    g_seen.clear();
  }
  static void Push(SDL_Event e) { ASSERT_EQ(SDL_PushEvent(&e), 1); }
  // Presses at (20, 20), moves one step of `step` pixels to the right and
  // lets go; whether a drag started.
  static bool DragStarts(int step) {
    g_seen.clear();
    Push(MotionEvent(20, 20));
    Push(ButtonEvent(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 20, 20));
    Tick();
    Push(MotionEvent(20 + step, 20, SDL_BUTTON_LMASK));
    Tick();
    Tick();
    const bool started = !g_seen.empty();
    Push(ButtonEvent(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, 20 + step, 20));
    Tick();
    Tick();
    return started;
  }
  RecordingOsServices os_;
  OsServices* previous_ = nullptr;
};

TEST_F(GesturesAtTheScreensDpi, ADragStartsAtATenthOfAnInchOfTheScreensDpi) {
  struct Case {
    int dpi, step;
    bool drag;
  } cases[] = {
      {48, 7, true},    // 0.15 inch
      {48, 4, false},   // 0.08 inch
      {96, 7, false},   // 0.07 inch
      {96, 11, true},   // 0.11 inch
      {200, 11, false}, // 0.055 inch
      {0, 7, false},    // no density: 96
      {0, 11, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.dpi << " dpi, a step of " << c.step);
    os_.dpi = c.dpi;
    EXPECT_EQ(DragStarts(c.step), c.drag);
  }
}

// action_webpage hands what url_open accepts to the desktop's handler (the
// platform's services, recording here) and the game plays on; an address
// those rules refuse is reported as the action's error, not fatal, and in a
// run without the error window (as the headless program runs) the game plays
// on too.
class WebPageAction : public running_program::RunningProgram {
 protected:
  void SetUp() override {
    previous_ = Os_Install(&os_);
    keptAlert_ = g_pMessageBoxShow;
    g_alerts.clear();
    g_pMessageBoxShow = [](const char*, const char* text, const char* const*, int) {
      g_alerts.push_back(text);
      return 0;
    };
    Launch(BuildGame({}, false), InitLLVM);
    keptSettings_ = g_ErrorSettings;
    g_ErrorSettings.noErrorWindow = true;
  }
  void TearDown() override {
    RunningProgram::TearDown();
    test_errors::ClearErrorState();
    g_pMessageBoxShow = keptAlert_;
    Os_Install(previous_);
    g_ErrorSettings = keptSettings_;
  }
  ErrorSettings keptSettings_;
  static inline std::vector<std::string> g_alerts;
  RecordingOsServices os_;
  OsServices* previous_ = nullptr;
  int (*keptAlert_)(const char*, const char*, const char* const*, int) = nullptr;
};

std::string LastError() {
  return Display_Error_Message && Display_Error_Message->m_thing ? Display_Error_Message->m_thing : "";
}

TEST_F(WebPageAction, OpensWhatUrlOpenAcceptsAndReportsWhatItRefusesWhilePlayGoesOn) {
  const char* opened[] = {"https://example.com/page?a=1", "http://example.com/", "mailto:someone@example.com"};
  for (const char* address : opened) Call(Fn("action_webpage"), {Str(address)});
  Tick();
  Tick();
  EXPECT_EQ(os_.opened, std::vector<std::string>(std::begin(opened), std::end(opened)));
  EXPECT_TRUE(g_alerts.empty());
  EXPECT_TRUE(Run_Running);

  testing::internal::CaptureStdout();
  Call(Fn("action_webpage"), {Str("javascript:alert(1)")});
  // The handler of the second address ends in failure some steps later.
  os_.ended = {{"http://example.com/", false}, {"https://example.com/page?a=1", true}};
  Display_Error_Message->dec();
  Display_Error_Message = nullptr;
  Tick();
  const std::string out = testing::internal::GetCapturedStdout();
  EXPECT_EQ(os_.opened.size(), 3u);
  EXPECT_TRUE(g_alerts.empty()) << "no error window";
  EXPECT_EQ(LastError(), "Failed to open the webpage.") << "the handler's late failure";
  EXPECT_NE(out.find("ERROR!!! :: Failed to open the webpage."), std::string::npos) << out;
  EXPECT_NE(out.find("ERROR in\naction number"), std::string::npos) << "the refusal, as actions report\n"
                                                                                << out;
  for (int i = 0; i < 5; ++i) Tick();
  EXPECT_TRUE(Run_Running);
  EXPECT_EQ(New_Room, ROOM_NONE);
  EXPECT_FALSE(aborterror);
}

// The desktop's real handler, started by the program's own services: a
// script first on PATH as xdg-open records the address it was given and
// then fails, or stays on for seconds as a handler that runs the browser
// itself does; or there is none. The game steps on beside it all the while
// (the staying handler is still running when the steps are done), nothing
// ends the game, and a failure is reported once its handler has ended.
class WebPageHandlers : public running_program::RunningProgram {
 protected:
  void SetUp() override {
    g_seen.clear();
    bin_ = std::filesystem::temp_directory_path() / ("tuffet_handlers_" + std::to_string(getpid()));
    std::filesystem::remove_all(bin_);
    std::filesystem::create_directories(bin_);
    const char* path = getenv("PATH");
    keptPath_ = path ? path : "";
    setenv("PATH", bin_.c_str(), 1);  // only the case's handler, or none
    // Step and Game End (other event 3) are recorded.
    Launch(BuildGame({{EVENT_STEP, STEP_NORMAL, 0}, {EVENT_OTHER, 3, 0}}, false), InitLLVM);
    keptSettings_ = g_ErrorSettings;
    g_ErrorSettings.noErrorWindow = true;  // as the headless program runs
  }
  void TearDown() override {
    setenv("PATH", keptPath_.c_str(), 1);
    g_ErrorSettings = keptSettings_;
    RunningProgram::TearDown();
    test_errors::ClearErrorState();
    std::error_code ec;
    std::filesystem::remove_all(bin_, ec);
    g_seen.clear();
  }
  // A handler that writes its argument to "address"; one that holds then
  // waits until the case releases it (it reads a pipe the case writes). It
  // ends with `status` after writing "ended".
  void Handler(bool holds, int status) {
    const std::filesystem::path script = bin_ / "xdg-open", hold = bin_ / "hold";
    if (holds) {
      ASSERT_EQ(mkfifo(hold.c_str(), 0600), 0);
    }
    FILE* f = fopen(script.c_str(), "w");
    ASSERT_NE(f, nullptr);
    fprintf(f, "#!/bin/sh\nPATH=/usr/bin:/bin\nprintf '%%s' \"$1\" >'%s/address'\n%s: >'%s/ended'\nexit %d\n", bin_.c_str(),
            holds ? ("read _ <'" + hold.string() + "'\n").c_str() : "", bin_.c_str(), status);
    fclose(f);
    std::filesystem::permissions(script, std::filesystem::perms::owner_all);
  }
  // Lets a holding handler go on. Opening the pipe waits for the handler to
  // open it, which it does after writing "address".
  void Release() {
    const int fd = open((bin_ / "hold").c_str(), O_WRONLY);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(write(fd, "\n", 1), 1);
    close(fd);
  }
  // Waits until a handler the engine started has ended, leaving it for the
  // engine to reap, then turns once (the step that reaps it).
  void TurnAfterTheHandlerEnds() {
    siginfo_t info{};
    waitid(P_ALL, 0, &info, WEXITED | WNOWAIT);
    Tick();
  }
  std::string Read(const char* name) const {
    std::string text;
    if (FILE* f = fopen((bin_ / name).c_str(), "rb")) {
      char buffer[4096];
      size_t n = fread(buffer, 1, sizeof buffer, f);
      text.assign(buffer, n);
      fclose(f);
    }
    return text;
  }
  bool Exists(const char* name) const { return std::filesystem::exists(bin_ / name); }
  static int Steps() {
    int n = 0;
    for (const Seen& seen : g_seen) n += seen.type == EVENT_STEP;
    return n;
  }
  static bool GameEnded() {
    for (const Seen& seen : g_seen)
      if (seen.type == EVENT_OTHER && seen.number == 3) return true;
    return false;
  }
  std::filesystem::path bin_;
  std::string keptPath_;
  ErrorSettings keptSettings_;
};

constexpr char kAddress[] = "https://example.com/a b?q=\"x\";$(touch no)&y='z'";

TEST_F(WebPageHandlers, AHandlerThatStaysOnNeverHoldsTheGame) {
  Handler(true, 0);
  for (const char* name : {"action_webpage", "url_open"}) {
    SCOPED_TRACE(name);
    std::filesystem::remove(bin_ / "address");
    std::filesystem::remove(bin_ / "ended");
    const int before = Steps();
    Call(Fn(name), {Str(kAddress)});
    for (int i = 0; i < 30; ++i) Tick();
    EXPECT_EQ(Steps(), before + 30);
    EXPECT_FALSE(Exists("ended")) << "the steps ran while the handler was still on";
    Release();
    EXPECT_EQ(Read("address"), kAddress) << "the address reaches the handler whole, read by no shell";
    EXPECT_FALSE(Exists("no"));
    TurnAfterTheHandlerEnds();
    EXPECT_TRUE(Exists("ended"));
    for (int i = 0; i < 5; ++i) Tick();
    EXPECT_EQ(LastError(), "") << "a handler that succeeded reports nothing";
  }
  EXPECT_FALSE(GameEnded());
  EXPECT_TRUE(Run_Running);
}

TEST_F(WebPageHandlers, AFailingHandlerOrNoneIsReportedAndPlayGoesOn) {
  testing::internal::CaptureStdout();
  Call(Fn("action_webpage"), {Str(kAddress)});  // no handler on PATH
  EXPECT_NE(LastError().find("ERROR in\naction number"), std::string::npos) << LastError();
  EXPECT_NE(LastError().find("Failed to open the webpage."), std::string::npos) << LastError();
  Call(Fn("url_open"), {Str(kAddress)});
  EXPECT_EQ(LastError(), "url_open: the system could not open the URL.");
  test_errors::ClearErrorState();

  Handler(false, 3);
  Call(Fn("action_webpage"), {Str(kAddress)});
  TurnAfterTheHandlerEnds();
  EXPECT_EQ(LastError(), "Failed to open the webpage.");
  EXPECT_EQ(Read("address"), kAddress);
  const int before = Steps();
  for (int i = 0; i < 10; ++i) Tick();
  testing::internal::GetCapturedStdout();
  EXPECT_EQ(Steps(), before + 10);
  EXPECT_FALSE(GameEnded());
  EXPECT_TRUE(Run_Running);
  EXPECT_FALSE(aborterror);
}

// The "Mac" section of the "options.ini" beside the data file names the
// game: the name (quotes dropped) titles the menus, and the About panel
// shows it with the file's version numbers and copyright line.
class OptionsIniNames : public running_program::RunningProgram {
 protected:
  void TearDown() override {
    RunningProgram::TearDown();
    PropagateGameName(nullptr);
    PropagateCopyright(nullptr);
  }
};

TEST_F(OptionsIniNames, TheNameAndCopyrightOfTheFileReachTheMenusAndTheAboutPanel) {
  Launch(BuildGame({}, false), InitLLVM,
         "[Mac]\r\nDisplayName=\"Space Frog\"\r\nCopyright=(c) Frogs\r\nMajorVersion=1\r\nMinorVersion=2\r\n"
         "BuildVersion=30\r\n");
  EXPECT_EQ(g_AppMenus.title, "Space Frog");
  EXPECT_EQ(g_AppMenus.quit, "Quit Space Frog");
  std::string title, text;
  Menus_AboutPanel(&title, &text);
  EXPECT_EQ(title, "About Space Frog");
  EXPECT_EQ(text, "Space Frog\nVersion 1.2.30\n(c) Frogs");
}

// Numbers of the file past the int range are held to it (the largest or the
// smallest int) rather than wrapped; numbers within it read as written.
TEST_F(OptionsIniNames, VersionNumbersPastTheIntRangeAreHeldToIt) {
  Launch(BuildGame({}, false), InitLLVM,
         "[Mac]\r\nDisplayName=Frog\r\nMajorVersion=4294967297\r\nMinorVersion=-4294967296\r\n"
         "BuildVersion=99999999999999999999999\r\n");
  std::string title, text;
  Menus_AboutPanel(&title, &text);
  EXPECT_EQ(text, "Frog\nVersion 2147483647.-2147483648.2147483647");
}

// The launch asks the platform whether the network can be reached and says
// so on the debug console, between the save folder and the requested file.
class LaunchReachability : public running_program::RunningProgram, public testing::WithParamInterface<bool> {
 protected:
  void SetUp() override {
    os_.network = GetParam();
    previous_ = Os_Install(&os_);
    kept_ = dbg_csol;
    dbg_csol = &console_;
  }
  void TearDown() override {
    dbg_csol = kept_;
    RunningProgram::TearDown();
    Os_Install(previous_);
  }
  RecordingOsServices os_;
  OsServices* previous_ = nullptr;
  ChunkConsole console_;
  tagIConsole* kept_ = nullptr;
};

TEST_P(LaunchReachability, TheLaunchLogsWhetherTheNetworkCanBeReached) {
  Launch(BuildGame({}, false), InitLLVM);
  const std::string log = console_.All();
  const std::string line = GetParam() ? "Reachable = have internet\n" : "Reachable = no internet\n";
  const size_t dataPath = log.find("Data path = <"), reachable = log.find(line), requested = log.find("requested file - ");
  ASSERT_NE(reachable, std::string::npos) << log.substr(0, 400);
  EXPECT_LT(dataPath, reachable);
  EXPECT_LT(reachable, requested);
  EXPECT_EQ(log.find(GetParam() ? "no internet" : "have internet"), std::string::npos);
  EXPECT_EQ(g_AppDelegate.bHaveInternet, GetParam());
}

INSTANTIATE_TEST_SUITE_P(Network, LaunchReachability, testing::Bool());

}  // namespace
