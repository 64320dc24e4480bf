// interaction_builtins_test.cpp -- the interaction family: its registration
// by data generation, the keyboard and mouse checks against the input tables
// (fed by synthetic SDL events), key map, clearing, highscores, messages,
// dialogs and file panels.
#include "engine/builtins/interaction_builtins.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <vector>

#include "engine/app/message_window_dialogs.h"
#include "engine/core/error.h"
#include "engine/core/function_table.h"
#include "engine/data/file_whitelist.h"
#include "engine/data/highscore.h"
#include "engine/datafile/game_header.h"
#include "engine/datafile/game_options.h"
#include "engine/gfx/window_view.h"
#include "engine/platform/dialog_file.h"
#include "engine/room/run_state.h"
#include "engine/services/dialogs.h"
#include "tests/app/input_test_events.h"
#include "tests/support/value_helpers.h"

namespace {

using test_values::Real;
using test_values::Str;

int IdOf(const char* name) {
  int id = -1;
  Code_Function_Find(name, &id);
  return id;
}

// Calls a registered built-in; the arguments are released afterwards.
RValue Call(const char* name, std::initializer_list<RValue> list = {}) {
  std::vector<RValue> args(list);
  const int id = IdOf(name);
  RValue result = test_values::Undefined();
  EXPECT_GE(id, 0) << name;
  if (id < 0) return result;
  size_t mark = QXGetString_ScratchMark();
  the_functions[id].function(result, nullptr, nullptr, static_cast<int>(args.size()), args.data());
  QXGetString_ScratchRelease(mark);
  for (RValue& a : args) FREE_RValue(&a);
  return result;
}

double Number(const char* name, std::initializer_list<RValue> args = {}) {
  RValue r = Call(name, args);
  EXPECT_EQ(RValue_Kind(&r), static_cast<uint32_t>(VALUE_REAL)) << name;
  return r.val;
}

std::string Text(const char* name, std::initializer_list<RValue> args = {}) {
  RValue r = Call(name, args);
  std::string s = test_values::Text(r);
  FREE_RValue(&r);
  return s;
}

class Interaction : public InputTest {
 protected:
  void SetUp() override {
    InputTest::SetUp();
    g_isVireo = false;
    InitInteractionFunctions();
    // The dialog layer's own presenter: every dialog answered at once as cancelled.
    presenter_ = Dialog_InstallPresenter(nullptr);
  }
  void TearDown() override {
    g_ErrorHooks.showWindow = nullptr;
    AsyncRequests_Clear();
    Dialog_Reset();
    Dialog_InstallPresenter(presenter_);
    InputTest::TearDown();
  }
  DialogPresenter* presenter_ = nullptr;
};

TEST(InteractionRegistration, RowsFollowTheGenerationOfTheData) {
  struct Case {
    bool vireo;
    int rows;
    bool joysticks, virtualKeyboard;
    int gestureRows;  // the gesture family follows in second-generation data
  } cases[] = {{false, 108, true, false, 0}, {true, 98, false, true, 22}};
  for (const Case& c : cases) {
    g_isVireo = c.vireo;
    const int base = the_numb;
    InitInteractionFunctions();
    EXPECT_EQ(the_numb - base, c.rows + c.gestureRows) << c.vireo;
    if (c.gestureRows > 0) {
      EXPECT_STREQ(the_functions[base + c.rows].Name(), "gesture_drag_time");
    }
    auto row = [&](int position) -> const FunctionTableEntry& { return the_functions[base + position]; };
    EXPECT_STREQ(row(0).Name(), "splash_set_caption");
    EXPECT_TRUE(row(0).flag);
    EXPECT_STREQ(row(18).Name(), "show_text");
    EXPECT_TRUE(row(18).flag);
    EXPECT_STREQ(row(19).Name(), "show_message");
    EXPECT_FALSE(row(19).flag);
    EXPECT_STREQ(row(c.rows - 1).Name(), "F_GPIO_Set_Function");
    EXPECT_EQ(row(c.rows - 1).argumentCount, 2);
    bool joystick = false, virtualKeyboard = false;
    for (int i = 0; i < c.rows; ++i) {
      joystick |= std::string(row(i).Name()) == "joystick_exists";
      virtualKeyboard |= std::string(row(i).Name()) == "keyboard_virtual_show";
      if (std::string(row(i).Name()) == "device_mouse_dbclick_enable") {
        EXPECT_EQ(row(i).argumentCount, 0);
      }
      if (std::string(row(i).Name()) == "keyboard_check") {
        EXPECT_EQ(i, 72);
      }
    }
    EXPECT_EQ(joystick, c.joysticks) << c.vireo;
    EXPECT_EQ(virtualKeyboard, c.virtualKeyboard) << c.vireo;
  }
  g_isVireo = false;
}

TEST(InteractionRegistration, WindowCaptionIsACopyOfTheDisplayName) {
  char name[] = "Frog Game";
  g_pOptionsDisplayName = name;
  InitInteractionFunctions();
  g_pOptionsDisplayName = nullptr;
  ASSERT_NE(g_pWindowCaption, nullptr);
  EXPECT_STREQ(g_pWindowCaption, "Frog Game");
  EXPECT_NE(g_pWindowCaption, name);
}

TEST_F(Interaction, KeyboardChecksFollowNoKeyAnyKeyAndOneKey) {
  struct Probe {
    int key;
    bool down, pressed, released;
  };
  auto check = [](const char* when, std::initializer_list<Probe> probes) {
    for (const Probe& p : probes) {
      EXPECT_EQ(Number("keyboard_check", {Real(p.key)}), p.down ? 1 : 0) << when << " key " << p.key;
      EXPECT_EQ(Number("keyboard_check_pressed", {Real(p.key)}), p.pressed ? 1 : 0) << when << " key " << p.key;
      EXPECT_EQ(Number("keyboard_check_released", {Real(p.key)}), p.released ? 1 : 0) << when << " key " << p.key;
      EXPECT_EQ(QXOSL_keyboard_check(p.key), p.down) << when << " key " << p.key;
    }
  };
  Step();
  check("idle", {{0, true, true, true},
                 {1, false, false, false},
                 {65, false, false, false},
                 {300, false, false, false},
                 {-1, false, false, false}});
  Type(SDL_SCANCODE_A, SDLK_a, "a");
  Step();
  check("A pressed",
        {{0, false, false, true}, {1, true, true, false}, {65, true, true, false}, {66, false, false, false}});
  Step();
  check("A held", {{0, false, true, true}, {1, true, false, false}, {65, true, false, false}});
  Send(KeyEvent(SDL_KEYUP, SDL_SCANCODE_A, SDLK_a));
  Step();
  check("A released", {{0, true, true, false}, {1, false, false, true}, {65, false, false, true}});
}

TEST_F(Interaction, MouseChecksOfDeviceZero) {
  Step();
  EXPECT_EQ(Number("mouse_check_button", {Real(0)}), 1);
  EXPECT_EQ(Number("mouse_check_button", {Real(-1)}), 0);
  Send(ButtonEvent(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_RIGHT, 5, 5));
  Send(WheelEvent(1));
  Step();
  EXPECT_EQ(Number("mouse_check_button", {Real(-1)}), 1);
  EXPECT_EQ(Number("mouse_check_button", {Real(0)}), 0);
  EXPECT_EQ(Number("mouse_check_button", {Real(2)}), 1);
  EXPECT_EQ(Number("mouse_check_button", {Real(1)}), 0);
  EXPECT_EQ(Number("mouse_check_button", {Real(4)}), 0);
  EXPECT_EQ(Number("mouse_check_button_pressed", {Real(2)}), 1);
  EXPECT_EQ(Number("mouse_check_button_pressed", {Real(-1)}), 1);
  EXPECT_EQ(Number("mouse_wheel_up"), 1);
  EXPECT_EQ(Number("mouse_wheel_down"), 0);
  Send(ButtonEvent(SDL_MOUSEBUTTONUP, SDL_BUTTON_RIGHT, 5, 5));
  Step();
  EXPECT_EQ(Number("mouse_check_button_released", {Real(2)}), 1);
  EXPECT_EQ(Number("mouse_check_button_released", {Real(0)}), 0);
  EXPECT_EQ(Number("mouse_check_button", {Real(0)}), 1);
  EXPECT_EQ(Number("mouse_wheel_up"), 0);
}

TEST_F(Interaction, KeyMapRenamesTypedKeysUntilUnset) {
  Call("keyboard_set_map", {Real(65), Real(66)});
  EXPECT_EQ(Number("keyboard_get_map", {Real(65)}), 66);
  Type(SDL_SCANCODE_A, SDLK_a, "a");
  Step();
  EXPECT_EQ(Number("keyboard_check", {Real(66)}), 1);
  EXPECT_EQ(Number("keyboard_check", {Real(65)}), 0);
  Send(KeyEvent(SDL_KEYUP, SDL_SCANCODE_A, SDLK_a));
  Call("keyboard_unset_map");
  EXPECT_EQ(Number("keyboard_get_map", {Real(65)}), 65);
  EXPECT_EQ(Number("keyboard_get_map", {Real(400)}), 400);
  Type(SDL_SCANCODE_A, SDLK_a, "a");
  Step();
  EXPECT_EQ(Number("keyboard_check", {Real(65)}), 1);
}

TEST_F(Interaction, ClearingCallsAndSimulatedKeys) {
  Call("keyboard_key_press", {Real(70)});
  Send(ButtonEvent(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 1, 1));
  Type(SDL_SCANCODE_G, SDLK_g, "g");
  Step();
  EXPECT_EQ(Number("keyboard_check_pressed", {Real(70)}), 1);
  EXPECT_EQ(Number("keyboard_check", {Real(71)}), 1);
  Call("keyboard_clear", {Real(70)});
  EXPECT_EQ(Number("keyboard_check", {Real(70)}), 0);
  EXPECT_EQ(Number("keyboard_check_pressed", {Real(70)}), 0);
  EXPECT_EQ(Number("keyboard_check", {Real(71)}), 1);
  Call("mouse_clear", {Real(-1)});
  EXPECT_EQ(Number("mouse_check_button", {Real(-1)}), 0);
  Call("io_clear");
  EXPECT_EQ(Number("keyboard_check", {Real(1)}), 0);
  EXPECT_STREQ(IO_String_Get(), "");
  Call("keyboard_key_release", {Real(70)});
  Step();
  EXPECT_EQ(Number("keyboard_check_released", {Real(70)}), 1);
}

TEST_F(Interaction, HighscoreTableThroughTheBuiltins) {
  Call("highscore_set_strings", {Str("Best"), Str("nobody"), Str("esc")});
  Call("highscore_clear");
  EXPECT_EQ(Text("highscore_name", {Real(1)}), "nobody");
  Call("highscore_add", {Str("Ann"), Real(50)});
  Call("highscore_add", {Str("Bob"), Real(70)});
  Score = 60;
  Type(SDL_SCANCODE_A, SDLK_a, "a");
  Step();
  Call("highscore_add_current");
  Score = 0;
  EXPECT_EQ(Number("keyboard_check", {Real(65)}), 0);  // the input was cleared
  EXPECT_EQ(Text("highscore_name", {Real(1)}), "Bob");
  EXPECT_EQ(Text("highscore_name", {Real(2)}), "DEFAULT");
  EXPECT_EQ(Number("highscore_value", {Real(2)}), 60);
  EXPECT_EQ(Text("highscore_name", {Real(3)}), "Ann");
  EXPECT_EQ(Number("highscore_value", {Real(11)}), 0);
  EXPECT_EQ(Text("highscore_name", {Real(0)}), "");
  Call("highscore_set_font", {Real(3), Real(12), Real(0)});  // not a name: ignored
  EXPECT_NE(test_values::Text(HighScore_Fontname), "3");
  Call("highscore_set_font", {Str("Arial"), Real(12), Real(0)});
  EXPECT_EQ(test_values::Text(HighScore_Fontname), "Arial");
  EXPECT_EQ(HighScore_Fontsize, 12);
}

TEST_F(Interaction, ShowMessageTextKeepsOrBreaksHashByGeneration) {
  static std::string shown;
  g_ErrorHooks.showWindow = [](const char*, const char* text) { shown = text; };
  struct Case {
    bool vireo;
    const char* expected;
  } cases[] = {{false, "one\rtwo #three"}, {true, "one#two \\#three"}};
  for (const Case& c : cases) {
    g_isVireo = c.vireo;
    Type(SDL_SCANCODE_A, SDLK_a, "a");
    Step();
    Call("show_message", {Str("one#two \\#three")});
    EXPECT_EQ(shown, c.expected) << c.vireo;
    EXPECT_EQ(Number("keyboard_check", {Real(65)}), 0) << "input cleared";
    Send(KeyEvent(SDL_KEYUP, SDL_SCANCODE_A, SDLK_a));
  }
  Call("show_message", {Real(2.5)});
  EXPECT_EQ(shown, "2.50");
  g_isVireo = false;
}

// The dialogs queued in the dialog layer, oldest first: kind, caption, text
// and default answer, and the id.
struct Queued {
  int id;
  std::string text;
};
std::vector<Queued> QueuedDialogs() {
  std::vector<Queued> out;
  for (DIALOG_REQ_CONTEXT* d = g_pFirstDialog; d; d = d->m_pNextDialog) {
    std::string text = std::to_string(d->m_kind) + "|" + (d->m_pFirst ? d->m_pFirst : "") + "|" +
                       (d->m_pSecond ? d->m_pSecond : "");
    if (d->m_pThird) text += std::string("|") + d->m_pThird;
    out.insert(out.begin(), {d->m_id, text});
  }
  return out;
}

TEST_F(Interaction, BlockingQuestionsPointToTheirAsynchronousForms) {
  MEM_FREE(g_pWindowCaption);
  g_pWindowCaption = QXStrDup("Cap");
  RValue r = Call("get_string", {Str("Name?"), Str("x")});
  EXPECT_EQ(RValue_Kind(&r), static_cast<uint32_t>(VALUE_UNDEFINED));
  std::vector<Queued> queued = QueuedDialogs();
  ASSERT_EQ(queued.size(), 1u);
  EXPECT_EQ(queued[0].text,
            "2|Cap|'get_string' has been deprecated on this platform.\nPlease use 'get_string_async' instead.");
  double input = Number("get_integer_async", {Str("How many?"), Real(5)});
  queued = QueuedDialogs();
  ASSERT_EQ(queued.size(), 2u);
  EXPECT_EQ(queued[1].id, input);
  EXPECT_EQ(queued[1].text, "0|Cap|How many?|5");
  double message = Number("show_message_async", {Str("hi")});
  double question = Number("show_question_async", {Str("sure?")});
  double login = Number("get_login_async", {Str("me"), Str("secret")});
  queued = QueuedDialogs();
  ASSERT_EQ(queued.size(), 5u);
  EXPECT_EQ(queued[2].id, message);
  EXPECT_EQ(queued[2].text, "2|Cap|hi");
  EXPECT_EQ(queued[3].id, question);
  EXPECT_EQ(queued[3].text, "1|Cap|sure?");
  EXPECT_EQ(queued[4].id, login);
  EXPECT_EQ(queued[4].text, "3|me|secret");
}

TEST_F(Interaction, FilePanelAnswerIsAllowedAndCancelGivesEmptyText) {
  static FileDialogRequest seen;
  static std::string seenFilter, seenTitle;
  static const char* answer = nullptr;
  g_pFileDialogRun = [](const FileDialogRequest& r, std::string* out, void (*)()) {
    seen = r;
    seenFilter = r.filter ? r.filter : "";
    seenTitle = r.title ? r.title : "";
    if (!answer) return false;
    *out = answer;
    return true;
  };
  answer = "/home/player/levels/one.lvl";
  EXPECT_EQ(Text("get_open_filename_ext", {Str("Levels|*.lvl"), Str("one.lvl"), Str("/home"), Str("Pick")}),
            "/home/player/levels/one.lvl");
  EXPECT_FALSE(seen.save);
  EXPECT_EQ(seenFilter, "Levels|*.lvl");
  EXPECT_EQ(seenTitle, "Pick");
  EXPECT_TRUE(IsFilenameInWhiteList(g_pLoadWhitelist, "/home/player/levels/one.lvl"));
  EXPECT_FALSE(IsFilenameInWhiteList(g_pSaveWhitelist, "/home/player/levels/one.lvl"));

  answer = "/home/player/save.dat";
  EXPECT_EQ(Text("get_save_filename", {Str(""), Str("save.dat")}), "/home/player/save.dat");
  EXPECT_TRUE(seen.save);
  EXPECT_TRUE(IsFilenameInWhiteList(g_pSaveWhitelist, "/home/player/save.dat"));

  answer = nullptr;
  EXPECT_EQ(Text("get_open_filename", {Str(""), Str("")}), "");
  g_pFileDialogRun = FileDialog_Run;
}

// Each panel tells the system log its filter's parse, whatever form the
// filter has, and its answer (a cancel as "(null)").
TEST_F(Interaction, FilePanelsLogTheFilterAndTheirAnswer) {
  static const char* answer = nullptr;
  g_pFileDialogRun = [](const FileDialogRequest&, std::string* out, void (*)()) {
    if (!answer) return false;
    *out = answer;
    return true;
  };
  const std::string rule = "-------------------------------\n";
  // The system log while the panel ran; its answer must be what was chosen.
  auto panel = [](const char* chosen, const char* function, std::initializer_list<RValue> args) {
    answer = chosen;
    testing::internal::CaptureStderr();
    const std::string got = Text(function, args);
    const std::string log = testing::internal::GetCapturedStderr();
    EXPECT_EQ(got, chosen ? chosen : "") << function;
    return log;
  };
  EXPECT_EQ(panel("/home/p/a.png", "get_open_filename", {Str("Images|*.png;*.jpg|All|*.*"), Str("")}),
            rule + "filters - original Images|*.png;*.jpg|All|*.*\nfilter extension=png\nfilter extension=jpg\n" +
                "filter extension=*\n" + rule + "QXGetOpenFileName return = /home/p/a.png\n");
  EXPECT_EQ(panel(nullptr, "get_save_filename_ext", {Str("*.sav"), Str("a.sav"), Str("/home"), Str("Save")}),
            rule + "filters - original *.sav\nfilter extension=sav\n" + rule + "QXGetSaveFileName return = (null)\n");
  EXPECT_EQ(panel("/x", "get_open_filename_ext", {Str(""), Str(""), Str(""), Str("")}),
            rule + "filters - original \nWARNING: No file filters found ''\n" + rule + "QXGetOpenFileName return = /x\n");
  g_pFileDialogRun = FileDialog_Run;
}

TEST(FilePanelHelper, ArgumentsCarryModeTitleStartAndFilters) {
  FileDialogRequest r = {true, "Images|*.png;*.gif|All|*.*", "a.png", "/tmp/pics", "Save as"};
  std::vector<std::string> expected = {"zenity",
                                       "--file-selection",
                                       "--save",
                                       "--confirm-overwrite",
                                       "--title=Save as",
                                       "--filename=/tmp/pics/a.png",
                                       "--file-filter=Images | *.png *.gif",
                                       "--file-filter=All | *.*"};
  EXPECT_EQ(FileDialog_HelperArguments("zenity", r), expected);
  FileDialogRequest open = {false, "", "", "", ""};
  EXPECT_EQ(FileDialog_HelperArguments("qarma", open), (std::vector<std::string>{"qarma", "--file-selection"}));
}

TEST_F(Interaction, DoubleClickFlagIsReadOnlyWhenAnArgumentCame) {
  g_fDoubleClickAsMbRight = false;
  RValue result = test_values::Undefined();
  the_functions[IdOf("device_mouse_dbclick_enable")].function(result, nullptr, nullptr, 0, nullptr);
  EXPECT_FALSE(g_fDoubleClickAsMbRight);
  Call("device_mouse_dbclick_enable", {Real(1)});
  EXPECT_TRUE(g_fDoubleClickAsMbRight);
}

TEST_F(Interaction, StubsAnswerUndefined) {
  for (const char* name : {"joystick_exists", "keyboard_check_direct", "gpio_get", "keyboard_get_numlock"}) {
    RValue r = Call(name, {Real(0)});
    EXPECT_EQ(RValue_Kind(&r), static_cast<uint32_t>(VALUE_UNDEFINED)) << name;
  }
}

}  // namespace
