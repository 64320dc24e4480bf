// text_dialog_window_test.cpp -- get_string_async, get_integer_async and
// get_login_async in the running program: each shows its text dialog in a
// window of its own (the caption, the prompt, the default text, OK and
// Cancel) while the game plays on, and the dialog event carries what was
// typed. Keys and clicks reach the dialog through the window system: under
// a real X server (the CTest entry text_dialogs_under_xvfb) typed by xdotool,
// in the headless runs pushed into SDL's event queue for the dialog's window.
// "-headless" shows no dialog and answers each as cancelled. With
// TUFFET_DIALOG_SHOTS=folder set under a real X server, the screen is
// written there (xwd's dumps) while each kind of dialog shows.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "engine/core/code_entry.h"
#include "engine/core/launch_options.h"
#include "engine/core/link_record.h"
#include "engine/data/async_requests.h"
#include "engine/data/ds_map.h"
#include "engine/data/ds_tables.h"
#include "engine/gfx/window_view.h"
#include "engine/input/keyboard_mouse.h"
#include "engine/object/event.h"
#include "engine/platform/text_dialog.h"
#include "engine/services/dialogs.h"
#include "tests/app/input_test_events.h"
#include "tests/app/running_program.h"
#include "tests/app/x11_window.h"
#include "tests/builtins/builtin_call.h"
#include "tests/support/written_game.h"
#include "tools/datafile/code_writer.h"
#include "tools/datafile/data_file_writer.h"
#include "tools/datafile/header_writer.h"
#include "tools/datafile/object_writer.h"
#include "tools/datafile/room_writer.h"

namespace {

using builtin_test::Call;
using builtin_test::Fn;
using test_qx::Num;
using test_qx::Str;

constexpr int kId = 100001;

// The dialog events' maps: numbers and texts by key.
struct Answered {
  std::map<std::string, double> numbers;
  std::map<std::string, std::string> texts;
};
std::vector<Answered> g_answers;
int g_steps = 0;

void osl_Dialog(CInstance*, CInstance*) {
  Answered a;
  running_program::ReadMap(g_HTTP_AsyncLoad, &a.numbers, &a.texts);
  g_answers.push_back(a);
}
void osl_Step(CInstance*, CInstance*) { ++g_steps; }

CompiledFunctionEntry g_rows[] = {{"osl_Dialog", CompiledFunction(&osl_Dialog)},
                                  {"osl_Step", CompiledFunction(&osl_Step)}};
LinkVariableRecord* g_noVars[] = {nullptr};
LinkFunctionRecord* g_noFuncs[] = {nullptr};
void InitLLVM(SLLVMVars* record) { written_game::FillRecord(record, g_rows, 2, g_noVars, g_noFuncs, 0); }

std::vector<uint8_t> BuildGame() {
  using namespace datafile;
  DataFileWriter w;
  HeaderSpec header;
  header.majorVersion = 1;
  header.width = header.height = 200;
  header.lastInstanceId = kId;
  header.roomOrder = {0};
  header.displayName = "Dialog Garden";
  WriteHeaderChunk(w, header);
  WriteCodeChunk(w, {{g_rows[0].pName, {0}, 0, 0, 0, 0, true}, {g_rows[1].pName, {0}, 0, 0, 0, 0, true}});
  ObjectRecord listener;
  listener.name = "obj_listener";
  listener.events = {{EVENT_OTHER, 63, 0}, {EVENT_STEP, STEP_NORMAL, 1}};
  WriteObjects(w, {listener}, header.version);
  RoomRecord room;
  room.name = "rm_only";
  room.width = room.height = 200;
  room.instances = {{0, 0, 0, kId}};
  WriteRoomChunk(w, {room});
  return w.Finish();
}

// Under a real X server the keys and clicks go through it, typed by
// xdotool into the focused dialog; otherwise they are queued where SDL
// puts the window system's events for the dialog's window.
bool RealDisplay() {
  const char* driver = SDL_GetCurrentVideoDriver();
  return driver && std::strcmp(driver, "x11") == 0 && std::system("command -v xdotool >/dev/null 2>&1") == 0;
}

unsigned long XWindowOfDialog() { return X11WindowOf(TextDialog_Id()); }

void Xdotool(const std::string& args) {
  const std::string command = "xdotool windowfocus --sync " + std::to_string(XWindowOfDialog()) + " " + args;
  ASSERT_EQ(std::system(command.c_str()), 0) << command;
}

void Push(SDL_Event e) { ASSERT_EQ(SDL_PushEvent(&e), 1); }

// The screen while a dialog shows, as folder/name.xwd (for looking at).
void Shot(const std::string& name) {
  const char* folder = getenv("TUFFET_DIALOG_SHOTS");
  if (!folder || !folder[0] || !RealDisplay()) return;
  const std::string command = "xwd -root -silent >'" + std::string(folder) + "/" + name + ".xwd'";
  EXPECT_EQ(std::system(command.c_str()), 0) << command;
}

// The window system's close request for the dialog's window, as SDL hands
// it over (the virtual screen has no window manager to ask).
void CloseDialog() {
  SDL_Event e{};
  e.type = SDL_WINDOWEVENT;
  e.window.event = SDL_WINDOWEVENT_CLOSE;
  e.window.windowID = TextDialog_Id();
  Push(e);
}

// Typed text (letters, digits, blanks).
void Type(const std::string& text) {
  if (RealDisplay()) return Xdotool("type --delay 15 -- '" + text + "'");
  for (char c : text) {
    char one[2] = {c, 0};
    SDL_Event e = TextEvent(one);
    e.text.windowID = TextDialog_Id();
    Push(e);
  }
}

// A key by its X name: Return, Escape, Tab, BackSpace.
void Key(const std::string& name) {
  if (RealDisplay()) return Xdotool("key " + name);
  const std::map<std::string, SDL_Keycode> syms = {
      {"Return", SDLK_RETURN}, {"Escape", SDLK_ESCAPE}, {"Tab", SDLK_TAB}, {"BackSpace", SDLK_BACKSPACE}};
  for (Uint32 type : {SDL_KEYDOWN, SDL_KEYUP}) {
    SDL_Event e = KeyEvent(type, SDL_GetScancodeFromKey(syms.at(name)), syms.at(name));
    e.key.windowID = TextDialog_Id();
    Push(e);
  }
}

// A click with the left button on a point of the dialog.
void Click(int x, int y) {
  if (RealDisplay()) {
    return Xdotool("mousemove --window " + std::to_string(XWindowOfDialog()) + " " + std::to_string(x) + " " +
                   std::to_string(y) + " click 1");
  }
  for (Uint32 type : {SDL_MOUSEBUTTONDOWN, SDL_MOUSEBUTTONUP}) {
    SDL_Event e = ButtonEvent(type, SDL_BUTTON_LEFT, x, y);
    e.button.windowID = TextDialog_Id();
    Push(e);
  }
}

class TextDialogs : public running_program::RunningProgram {
 protected:
  void SetUp() override {
    g_answers.clear();
    g_steps = 0;
    Launch(BuildGame(), InitLLVM);
  }
  void TearDown() override {
    RunningProgram::TearDown();
    g_fHeadless = false;
    EXPECT_FALSE(TextDialog_IsOpen()) << "the game's end takes its dialog along";
    TextDialog_Close();
    g_answers.clear();
  }
  // Turns of the run loop until the dialog is on the screen.
  static void RunUntilShown() {
    for (int turn = 0; turn < 200 && !TextDialog_IsOpen(); ++turn) Tick();
    ASSERT_TRUE(TextDialog_IsOpen());
    // The window system has shown it before anything is typed.
    for (int turn = 0; turn < 5; ++turn) Tick();
  }
  // Turns until count answers came. The window system decides when the keys
  // arrive: a turn that leaves the answers short waits for its next event
  // (left in the queue for the frame), so the frames keep pace with the
  // window system however busy the machine is; bounded in turns.
  static void RunUntilAnswered(size_t count) {
    for (int turn = 0; turn < 3000 && g_answers.size() < count; ++turn) {
      Tick();
      if (g_answers.size() < count) SDL_WaitEventTimeout(nullptr, 20);
    }
    ASSERT_EQ(g_answers.size(), count);
  }
  static std::string Title() {
    SDL_Window* w = SDL_GetWindowFromID(TextDialog_Id());
    return w ? SDL_GetWindowTitle(w) : "";
  }
  static double N(const char* name, std::initializer_list<QXRValue> args) { return Call(Fn(name), args).val; }
  static std::string Caption() { return builtin_test::TextOf(Call(Fn("window_get_caption"), {})); }
};

// The text dialog shows the caption, the prompt's default text in its field
// and waits while the game plays on; typing adds to the default, Return
// answers with the text.
TEST_F(TextDialogs, TypedTextAnswersTheStringDialogWhileTheGamePlaysOn) {
  const int id = static_cast<int>(N("get_string_async", {Str("Your name?"), Str("Ada")}));
  RunUntilShown();
  EXPECT_EQ(Title(), Caption());
  EXPECT_FALSE(Title().empty());
  EXPECT_STREQ(TextDialog_Text(0), "Ada");
  Shot("dialog_get_string");
  const int steps = g_steps;
  for (int turn = 0; turn < 10; ++turn) Tick();
  EXPECT_EQ(g_steps, steps + 10) << "the game plays on beside its dialog";
  EXPECT_TRUE(g_answers.empty());

  Type(" Lovelace");
  Key("Return");
  RunUntilAnswered(1);
  EXPECT_EQ(g_answers[0].numbers.at("id"), id);
  EXPECT_EQ(g_answers[0].texts.at("result"), "Ada Lovelace");
  EXPECT_EQ(g_answers[0].numbers.at("status"), 1);
  EXPECT_FALSE(TextDialog_IsOpen());
}

// A number, edited; Escape and the Cancel button cancel whatever the field
// holds; the next queued dialog shows once the one before is answered.
TEST_F(TextDialogs, NumbersAreEditedAndCancelsAnswerNothing) {
  const int first = static_cast<int>(N("get_integer_async", {Str("How many?"), Num(5)}));
  const int second = static_cast<int>(N("get_string_async", {Str("Again?"), Str("kept")}));
  const int third = static_cast<int>(N("get_string_async", {Str("Once more?"), Str("kept")}));
  RunUntilShown();
  EXPECT_STREQ(TextDialog_Text(0), "5");
  Shot("dialog_get_integer");
  Key("BackSpace");
  Type("12");
  Key("Return");
  RunUntilAnswered(1);
  EXPECT_EQ(g_answers[0].numbers.at("id"), first);
  EXPECT_EQ(g_answers[0].texts.at("result"), "12");
  EXPECT_EQ(g_answers[0].numbers.at("value"), 12);
  EXPECT_EQ(g_answers[0].numbers.at("status"), 1);

  RunUntilShown();
  EXPECT_STREQ(TextDialog_Text(0), "kept");
  Type("x");
  Key("Escape");
  RunUntilAnswered(2);
  EXPECT_EQ(g_answers[1].numbers.at("id"), second);
  EXPECT_EQ(g_answers[1].texts.at("result"), "");
  EXPECT_EQ(g_answers[1].numbers.at("status"), 0);

  RunUntilShown();
  int x, y, w, h;
  TextDialog_ButtonRect(1, &x, &y, &w, &h);
  Click(x + w / 2, y + h / 2);
  RunUntilAnswered(3);
  EXPECT_EQ(g_answers[2].numbers.at("id"), third);
  EXPECT_EQ(g_answers[2].numbers.at("status"), 0);
  EXPECT_FALSE(TextDialog_IsOpen());
}

// The login dialog: the user name given, a password typed into the second
// field after Tab, the OK button clicked.
TEST_F(TextDialogs, TheLoginDialogAnswersTheNameAndThePassword) {
  const int id = static_cast<int>(N("get_login_async", {Str("bob"), Str("")}));
  RunUntilShown();
  EXPECT_EQ(Title(), Caption());
  EXPECT_STREQ(TextDialog_Text(0), "bob");
  EXPECT_STREQ(TextDialog_Text(1), "");
  Shot("dialog_get_login");
  Type("by");
  Key("Tab");
  Type("s3cret");
  int x, y, w, h;
  TextDialog_ButtonRect(0, &x, &y, &w, &h);
  Click(x + w / 2, y + h / 2);
  RunUntilAnswered(1);
  EXPECT_EQ(g_answers[0].numbers.at("id"), id);
  EXPECT_EQ(g_answers[0].texts.at("username"), "bobby");
  EXPECT_EQ(g_answers[0].texts.at("password"), "s3cret");
  EXPECT_GT(g_answers[0].numbers.at("status"), 0);
}

// A message shows its text and OK while the game plays on: Return or OK
// answers status 1, Escape or closing its window cancels (status 0); no
// dialog holds a step.
TEST_F(TextDialogs, MessagesAnswerOkOrCancelWhileTheGamePlaysOn) {
  const int first = static_cast<int>(N("show_message_async", {Str("The sheep are out of the pen.")}));
  const int second = static_cast<int>(N("show_message_async", {Str("The kart has a flat tyre.")}));
  const int third = static_cast<int>(N("show_message_async", {Str("Rain tonight.")}));
  EXPECT_TRUE(g_answers.empty()) << "the built-in returns before any answer";
  RunUntilShown();
  EXPECT_EQ(Title(), Caption());
  Shot("dialog_show_message");
  int x, y, w, h;
  TextDialog_ButtonRect(0, &x, &y, &w, &h);
  const int steps = g_steps;
  for (int turn = 0; turn < 30; ++turn) Tick();
  EXPECT_EQ(g_steps, steps + 30) << "a step at every turn while the message shows";
  Click(x + w / 2, y + h / 2);
  RunUntilAnswered(1);
  EXPECT_EQ(g_answers[0].numbers.at("id"), first);
  EXPECT_EQ(g_answers[0].numbers.at("status"), 1);

  RunUntilShown();
  Key("Escape");
  RunUntilAnswered(2);
  EXPECT_EQ(g_answers[1].numbers.at("id"), second);
  EXPECT_EQ(g_answers[1].numbers.at("status"), 0);

  RunUntilShown();
  CloseDialog();
  RunUntilAnswered(3);
  EXPECT_EQ(g_answers[2].numbers.at("id"), third);
  EXPECT_EQ(g_answers[2].numbers.at("status"), 0);
  EXPECT_FALSE(TextDialog_IsOpen());
}

// A question shows its text, Yes and No: Return or Yes answers 1, No
// answers 0 ("0"), Escape or closing cancels (status 0, no answer text).
TEST_F(TextDialogs, QuestionsAnswerYesNoOrCancelWhileTheGamePlaysOn) {
  struct Row {
    const char* how;
    double status;
    const char* result;
  } rows[] = {{"Return", 1, "1"}, {"Yes", 1, "1"}, {"No", 0, "0"}, {"Escape", 0, ""}, {"close", 0, ""}};
  std::vector<int> ids;
  for (const Row& r : rows) ids.push_back(static_cast<int>(N("show_question_async", {Str(r.how)})));
  for (size_t i = 0; i < std::size(rows); ++i) {
    SCOPED_TRACE(rows[i].how);
    RunUntilShown();
    if (i == 0) Shot("dialog_show_question");
    const int steps = g_steps;
    for (int turn = 0; turn < 10; ++turn) Tick();
    EXPECT_EQ(g_steps, steps + 10);
    const std::string how = rows[i].how;
    int x, y, w, h;
    if (how == "Yes" || how == "No") {
      TextDialog_ButtonRect(how == "Yes" ? 0 : 1, &x, &y, &w, &h);
      Click(x + w / 2, y + h / 2);
    } else if (how == "close") {
      CloseDialog();
    } else {
      Key(how);
    }
    RunUntilAnswered(i + 1);
    EXPECT_EQ(g_answers[i].numbers.at("id"), ids[i]);
    EXPECT_EQ(g_answers[i].numbers.at("status"), rows[i].status);
    EXPECT_EQ(g_answers[i].texts.at("result"), rows[i].result);
  }
}

// What a script passes is bounded on the screen: a prompt of thousands of
// words gives a window of a dozen prompt lines, a default text beyond the
// field's limit keeps whole characters up to it.
TEST_F(TextDialogs, LongPromptsAndDefaultsStayBounded) {
  std::string prompt, text;
  for (int i = 0; i < 5000; ++i) prompt += "word ";
  for (int i = 0; i < 1500; ++i) text += "\xC3\xA9";  // "é", two bytes each
  N("get_string_async", {Str(prompt.c_str()), Str(text.c_str())});
  RunUntilShown();
  int w = 0, h = 0;
  SDL_GetWindowSize(SDL_GetWindowFromID(TextDialog_Id()), &w, &h);
  EXPECT_LT(h, 400);
  EXPECT_EQ(std::strlen(TextDialog_Text(0)), static_cast<size_t>(kTextDialogTextLimit));
  Key("Return");
  RunUntilAnswered(1);
  EXPECT_EQ(g_answers[0].texts.at("result"), text.substr(0, kTextDialogTextLimit));
}

// A game that ends while its dialog waits takes the dialog along (checked
// at tear-down); "-headless" shows none and answers each as cancelled.
TEST_F(TextDialogs, HeadlessRunsAnswerAsCancelledAndAnEndingGameClosesItsDialog) {
  g_fHeadless = true;
  N("get_string_async", {Str("Name?"), Str("Ada")});
  N("get_login_async", {Str("bob"), Str("pw")});
  N("show_message_async", {Str("Hello")});
  N("show_question_async", {Str("Sure?")});
  RunUntilAnswered(4);
  EXPECT_FALSE(TextDialog_IsOpen());
  EXPECT_EQ(g_answers[0].texts.at("result"), "");
  EXPECT_EQ(g_answers[0].numbers.at("status"), 0);
  EXPECT_EQ(g_answers[1].texts.at("username"), "");
  EXPECT_EQ(g_answers[1].numbers.at("status"), 0);
  EXPECT_EQ(g_answers[2].numbers.at("status"), 0) << "a message nobody saw is not answered OK";
  EXPECT_EQ(g_answers[3].numbers.at("status"), 0);
  EXPECT_EQ(g_answers[3].texts.at("result"), "");
  g_fHeadless = false;
  N("get_string_async", {Str("Left open?"), Str("")});
  RunUntilShown();
}

}  // namespace
