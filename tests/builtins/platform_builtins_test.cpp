// platform_builtins_test.cpp -- the platform-service family as registered:
// its rows, stubs, constants and variables in their order, and what the
// members answer on this platform.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <set>
#include <string>

#include "data/sandbox_fixture.h"
#include "engine/builtins/js_construct_builtins.h"
#include "engine/builtins/platform_builtins.h"
#include "engine/builtins/variables_registration.h"
#include "engine/core/builtin_variables.h"
#include "engine/core/constants.h"
#include "engine/data/async_requests.h"
#include "engine/data/ds_map.h"
#include "engine/data/ds_native.h"
#include "engine/gfx/gl_view.h"
#include "engine/gfx/window_view.h"
#include "engine/input/keyboard_mouse.h"
#include "engine/platform/os_services.h"
#include "engine/room/gui_view.h"
#include "engine/room/run_state.h"
#include "engine/services/player_run.h"
#include "support/address_cap.h"
#include "support/recording_console.h"
#include "tests/builtins/builtin_call.h"

using namespace builtin_test;

namespace {

#include "tests/builtins/platform_rows.inc"

int IdOf(const char* name) {
  int id = -1;
  Code_Function_Find(name, &id);
  return id;
}

class PlatformFamily : public ErrorRecorder {
 protected:
  void SetUp() override {
    ErrorRecorder::SetUp();
    previousOs_ = Os_Install(&os_);
    keptDbg_ = dbg_csol;
    keptRel_ = rel_csol;
    dbg_csol = &console_;
    rel_csol = &console_;
    FINALIZE_Code_Function();
    base_ = the_numb;
    InitKopaFunctions();
    console_.chunks.clear();
  }
  void TearDown() override {
    dbg_csol = keptDbg_;
    rel_csol = keptRel_;
    Os_Install(previousOs_);
    FINALIZE_Code_Function();
    // The built-in variable table a case registers goes too: a later case's
    // names would resolve to its rows ("lives", "score") first.
    FINALIZE_Variable_Main();
    ErrorRecorder::TearDown();
  }
  double N(const char* name, std::initializer_list<QXRValue> args = {}) {
    QXRValue r = Call(Fn(name), args);
    EXPECT_EQ(RValue_Kind(&r), VALUE_REAL) << name;
    return r.val;
  }
  std::string S(const char* name, std::initializer_list<QXRValue> args = {}) { return TextOf(Call(Fn(name), args)); }

  RecordingOsServices os_;
  OsServices* previousOs_ = nullptr;
  ChunkConsole console_;
  tagIConsole* keptDbg_ = nullptr;
  tagIConsole* keptRel_ = nullptr;
  int base_ = 0;
};

TEST_F(PlatformFamily, RowsAndStubsComeInTheTablesOrder) {
  constexpr int kRows = sizeof kExpectedRows / sizeof kExpectedRows[0];
  constexpr int kStubs = sizeof kExpectedStubs / sizeof kExpectedStubs[0];
  ASSERT_EQ(kRows, 189);
  ASSERT_EQ(kStubs, 276);
  // The script layer's construct built-ins come last.
  ASSERT_EQ(the_numb - base_, kRows + kStubs + JS_ConstructBuiltinCount());
  EXPECT_STREQ(the_functions[base_ + kRows + kStubs].Name(), "$PRINT");
  for (int i = 0; i < kRows + kStubs; ++i) {
    const ExpectedRow& e = i < kRows ? kExpectedRows[i] : kExpectedStubs[i - kRows];
    const FunctionTableEntry& row = the_functions[base_ + i];
    EXPECT_STREQ(row.Name(), e.name) << i;
    EXPECT_EQ(row.argumentCount, e.arguments) << e.name;
    EXPECT_EQ(row.flag, e.flag) << e.name;
    EXPECT_EQ(row.function == F_Platform_Function_Not_Supported, i >= kRows) << e.name;
  }
}

TEST_F(PlatformFamily, OtherPlatformNamesAnswerMinusOneSilently) {
  EXPECT_EQ(N("xboxlive_get_user_count"), -1);
  EXPECT_EQ(N("switch_bnvib_get_length", {Num(0)}), -1);
  EXPECT_EQ(N("psn_tick", {Str("ignored"), Num(3)}), -1);
  EXPECT_TRUE(console_.chunks.empty());
  EXPECT_FALSE(Display_Error_Occurred);
}

TEST_F(PlatformFamily, OldAndNewNamesShareOneFunction) {
  const std::pair<const char*, const char*> pairs[] = {
      {"virtual_key_add", "Kopa_AddVirtualKey"},   {"url_open", "Kopa_OpenURL"},
      {"achievement_post", "Kopa_PostAchievement"}, {"device_mouse_x", "Kopa_MouseX"},
      {"get_timer", "Kopa_GetTimer"},              {"display_set_gui_maximise", "display_set_gui_maximize"},
      {"os_is_paused", "Kopa_OSPauseEvent"},       {"winphone_tile_background_color", "winphone_tile_background_colour"},
      {"shop_leave_rating", "Kopa_LeaveRating"},   {"achievement_login_status", "Kopa_OF_IsOnline"},
  };
  for (const auto& [a, b] : pairs) EXPECT_EQ(the_functions[IdOf(a)].function, the_functions[IdOf(b)].function) << a;
}

TEST_F(PlatformFamily, ConstantsFollowTheCoreOperatingSystemCodes) {
  FINALIZE_Code_Constant();
  g_ConstantHooks.platformServiceConstants = InitKopaFunctionConstants;
  INITIALIZE_Code_Constant();
  g_ConstantHooks = ConstantHooks{};
  constexpr int kAll = sizeof kExpectedConstants / sizeof kExpectedConstants[0];
  constexpr int kCore = 21;  // os_unknown to os_uwp come with the core's table
  const int first = const_numb - (kAll - kCore);
  for (int i = 0; i < kAll; ++i) {
    RValue v;
    ASSERT_TRUE(Code_Constant_Find(kExpectedConstants[i].name, &v)) << kExpectedConstants[i].name;
    EXPECT_EQ(v.val, kExpectedConstants[i].value) << kExpectedConstants[i].name;
    if (i >= kCore) {
      EXPECT_STREQ(const_names[first + i - kCore], kExpectedConstants[i].name);
    }
  }
  FINALIZE_Code_Constant();
}

TEST_F(PlatformFamily, PlatformVariablesAreTheLastRowsAndReadOnly) {
  INITIALIZE_Variable_BuiltIn();
  const char* names[] = {"os_type", "os_device", "os_version", "os_browser", "browser_width", "browser_height"};
  for (int i = 0; i < 6; ++i) {
    EXPECT_EQ(Variable_BuiltIn_Find(names[i]), 203 + i) << names[i];
    EXPECT_FALSE(builtin_variables[203 + i].settable) << names[i];
  }
  ASSERT_EQ(builtin_numb, 209);
  os_.version = (5 << 24) | (10 << 12) | 3;
  const double expected[] = {1, -1, static_cast<double>(os_.version), -1, static_cast<double>(g_DisplayWidth),
                             static_cast<double>(g_DisplayHeight)};
  for (int i = 0; i < 6; ++i) {
    RValue v;
    ASSERT_TRUE(builtin_variables[203 + i].getter(nullptr, 0, &v));
    EXPECT_EQ(v.val, expected[i]) << names[i];
  }
}

TEST_F(PlatformFamily, HashesOfTextsAndTheBase64Pair) {
  EXPECT_EQ(S("md5_string_utf8", {Str("")}), "d41d8cd98f00b204e9800998ecf8427e");
  EXPECT_EQ(S("sha1_string_utf8", {Str("")}), "da39a3ee5e6b4b0d3255bfef95601890afd80709");
  EXPECT_EQ(S("md5_string_unicode", {Str("")}), "d41d8cd98f00b204e9800998ecf8427e");
  // "a" as one 16-bit unit is the bytes 61 00.
  EXPECT_EQ(S("md5_string_unicode", {Str("a")}), "4144e195f46de78a3623da7364d04f11");
  EXPECT_NE(S("md5_string_unicode", {Str("a")}), S("md5_string_utf8", {Str("a")}));
  EXPECT_EQ(S("sha1_string_unicode", {Str("a")}), "0a04b971b03da607ce6c455184037b660ca89f78");
  EXPECT_EQ(S("base64_encode", {Str("a")}), "YQ==");
  EXPECT_EQ(S("base64_decode", {Str(S("base64_encode", {Str("round trip")}))}), "round trip");
  EXPECT_EQ(S("md5_string_utf8", {Num(12)}), S("md5_string_utf8", {Str("12")}));
  QXRValue missing = Call(Fn("sha1_file"), {Str("no_such_file_here.bin")});
  ASSERT_EQ(RValue_Kind(&missing), VALUE_STRING);
  EXPECT_TRUE(!missing.pRefString || !missing.pRefString->m_thing || !*missing.pRefString->m_thing);
}

// The 16-bit units of a text take twice its bytes: where memory cannot hold
// them the digest is refused with an error (the empty text) instead of
// ending the program, and the next call works. Runs in a child under an
// address-space cap (Release only).
TEST_F(PlatformFamily, UnitsOfATextMemoryCannotHoldRefuseTheDigest) {
  if (!kAddressCapApplies) GTEST_SKIP() << "the sanitizer's shadow memory defeats the cap";
  const QXRValue big = Str(std::string(size_t{200} << 20, 'u'));
  for (const char* name : {"md5_string_unicode", "sha1_string_unicode"}) {
    const int code = RunUnderAddressCapCode(size_t{300} << 20, [&] {
      Clear();
      if (!S(name, {big}).empty()) return 3;
      if (!Reported((std::string(name) + " : out of memory").c_str()) || LastWasFatal()) return 4;
      return S(name, {Str("")}).empty() ? 5 : 0;
    });
    EXPECT_EQ(code, 0) << name;
  }
}

TEST_F(PlatformFamily, VirtualKeysTakeHandlesFromOne) {
  IO_Init();
  EXPECT_EQ(N("virtual_key_add", {Num(10), Num(20), Num(30), Num(40), Num(65)}), 1);
  const SVirtualKeyDef& k = g_pVirtualKeys[0];
  EXPECT_EQ(k.flags, 1);
  EXPECT_EQ(k.right, 40);
  EXPECT_EQ(k.bottom, 60);
  EXPECT_EQ(k.key, 65);
  Call(Fn("virtual_key_show"), {Num(1)});
  EXPECT_EQ(k.flags, 3);
  Call(Fn("virtual_key_hide"), {Num(1)});
  EXPECT_EQ(k.flags, 1);
  EXPECT_FALSE(Display_Error_Occurred);
  Call(Fn("virtual_key_delete"), {Num(0)});
  EXPECT_TRUE(Reported("Illegal virtual key handle"));
  Clear();
  Call(Fn("virtual_key_delete"), {Num(kNumVirtualKeys + 1)});
  EXPECT_TRUE(Reported("Illegal virtual key handle"));
  Call(Fn("virtual_key_delete"), {Num(1)});
  EXPECT_EQ(k.flags, 0);
  IO_Quit();
}

TEST_F(PlatformFamily, DeviceQueriesOutsideTheTenDevicesAnswerZeroOrNothing) {
  IO_Init();
  _IO_ButtonDown[3 * 2 + 0] = 1;  // device 2, left button
  g_MousePosX[9] = 123;
  EXPECT_EQ(N("device_mouse_check_button", {Num(2), Num(1)}), 1);
  EXPECT_EQ(N("device_mouse_check_button", {Num(2), Num(-1)}), 1);
  EXPECT_EQ(N("device_mouse_check_button", {Num(2), Num(0)}), 0);
  EXPECT_EQ(N("device_mouse_check_button", {Num(3), Num(0)}), 1);
  for (double device : {-1.0, 10.0, 1e9})
    for (const char* f : {"device_mouse_check_button", "device_mouse_check_button_pressed",
                          "device_mouse_check_button_released"})
      EXPECT_EQ(N(f, {Num(device), Num(-1)}), 0) << f << " " << device;
  EXPECT_EQ(N("device_mouse_raw_x", {Num(9)}), 123);
  EXPECT_EQ(N("device_mouse_raw_x", {Num(10)}), 0);
  EXPECT_EQ(RValue_Kind(&static_cast<const RValue&>(Call(Fn("device_mouse_x_to_gui"), {Num(10)}))), VALUE_UNDEFINED);
  EXPECT_EQ(N("device_get_tilt_x"), 0);
  EXPECT_EQ(N("device_is_keypad_open"), 0);
  IO_Quit();
}

TEST_F(PlatformFamily, GuiSizeAndMaximiseAndSurfaceSwitches) {
  GUIView_Reset();
  EXPECT_EQ(N("display_set_gui_size", {Num(640), Num(360)}), 0);
  EXPECT_EQ(N("display_get_gui_width"), 640);
  EXPECT_EQ(N("display_get_gui_height"), 360);
  Call(Fn("display_set_gui_maximise"), {Num(2), Num(3), Num(4)});
  EXPECT_TRUE(g_GUI_Maximise);
  EXPECT_EQ(g_GUI_X_Scale, 2);
  EXPECT_EQ(g_GUI_Y_Scale, 3);
  EXPECT_EQ(g_GUI_Xoffset, 4);
  EXPECT_EQ(g_GUI_Yoffset, kNoGUIOffset);
  EXPECT_EQ(N("display_get_gui_width"), g_DisplayWidth);
  GUIView_Reset();
  const bool keptSurface = g_AppSurfaceEnabled, keptDraw = g_Application_Surface_Autodraw;
  Call(Fn("application_surface_enable"), {Num(0.5)});
  EXPECT_EQ(N("application_surface_is_enabled"), 0);
  Call(Fn("application_surface_enable"), {Num(0.6)});
  EXPECT_EQ(N("application_surface_is_enabled"), 1);
  Call(Fn("application_surface_draw_enable"), {Num(0)});
  EXPECT_FALSE(g_Application_Surface_Autodraw);
  EXPECT_EQ(Row0(Call(Fn("application_get_position"), {})).size(), 4u);
  g_AppSurfaceEnabled = keptSurface;
  g_Application_Surface_Autodraw = keptDraw;
  EXPECT_EQ(N("display_get_dpi_x"), 96);
  // The density as the system gives it, fractions and all.
  os_.dpi = 141.5f;
  EXPECT_EQ(N("display_get_dpi_x"), 141.5);
  EXPECT_EQ(N("display_get_dpi_y"), 141.5);
  os_.dpi = 96;
}

TEST_F(PlatformFamily, UrlOpenChecksItsArgumentsAndReportsTheRefusals) {
  EXPECT_EQ(N("url_open", {Str("https://example.com")}), 0);
  EXPECT_EQ(N("url_open_ext", {Str("http://example.com/ext"), Str("_blank")}), 0);
  EXPECT_EQ(N("url_open_full", {Str("mailto:a@example.com"), Str("_blank"), Str("x")}), 0);
  EXPECT_EQ(os_.opened, (std::vector<std::string>{"https://example.com", "http://example.com/ext",
                                                  "mailto:a@example.com"}));
  EXPECT_FALSE(Display_Error_Occurred);
  struct Row {
    const char* function;
    std::initializer_list<QXRValue> args;
    const char* message;
  };
  const Row rows[] = {
      {"url_open_ext", {}, "Illegal argument count"},
      {"url_open", {Num(3)}, "Illegal argument type"},
      {"url_open", {Str("FILE:/etc/passwd")}, "file URI protocol not support."},
      {"url_open", {Str("no_such_saved_file")}, "Protocol missing from URL. Should start with http, https, mailto etc or reference a saved or included file."},
      {"url_open", {Str("javascript:alert(1)")}, "only http, https and mailto"},
      {"url_open", {Str("http://x\r\ny")}, "control characters"},
  };
  for (const Row& r : rows) {
    Clear();
    EXPECT_EQ(N(r.function, r.args), 0);
    EXPECT_TRUE(Reported(r.message)) << r.message << " / " << LastError();
  }
  EXPECT_EQ(os_.opened.size(), 3u);
}

TEST_F(PlatformFamily, HostFactsComeFromThePlatformLayer) {
  os_.language = "de";
  os_.region = "AT";
  os_.network = true;
  EXPECT_EQ(S("os_get_language"), "de");
  EXPECT_EQ(S("os_get_region"), "AT");
  EXPECT_EQ(N("os_is_network_connected"), 1);
  EXPECT_EQ(S("url_get_domain"), "localhost");
  EXPECT_EQ(N("Kopa_GetPlatform"), 1);
  EXPECT_EQ(N("code_is_compiled"), 1);
  EXPECT_EQ(N("os_is_paused"), 0);
  EXPECT_EQ(N("window_has_focus"), 1);
  const int map = static_cast<int>(N("os_get_info"));
  CDS_Map* m = GetDsMap(map);
  ASSERT_NE(m, nullptr);
  for (const char* key : {"gl_vendor_string", "gl_renderer_string", "gl_version_string", "udid"}) {
    QXRValue k = Str(key);
    EXPECT_TRUE(m->Exists(&k)) << key;
  }
  DestroyDsMap(map);
  os_.udid = "NOT YET SUPPORTED";
  const int map2 = static_cast<int>(N("os_get_info"));
  QXRValue udid = Str("udid");
  EXPECT_FALSE(GetDsMap(map2)->Exists(&udid));
  DestroyDsMap(map2);
}

TEST_F(PlatformFamily, LanguageAndRegionAreAskedOnceAndKeptForTheRun) {
  os_.language = "de";
  os_.region = "AT";
  EXPECT_EQ(S("os_get_language"), "de");
  EXPECT_EQ(S("os_get_region"), "AT");
  // The user changes the locale while the game runs: the game keeps its own.
  os_.language = "fr";
  os_.region = "CA";
  EXPECT_EQ(S("os_get_language"), "de");
  EXPECT_EQ(S("os_get_region"), "AT");
}

TEST_F(PlatformFamily, ReleaseModeAndRestartGoThroughTheShellHooks) {
  static bool debug = false;
  g_PlayerLaunchHooks.setDebugMode = [](bool on) { debug = on; };
  Call(Fn("osl_release_mode"), {Num(0)});
  EXPECT_TRUE(debug);
  Call(Fn("osl_release_mode"), {Num(1)});
  EXPECT_FALSE(debug);
  EXPECT_EQ(N("qxk_player_restarted"), 0);
  g_PlayerLaunchHooks = PlayerLaunchHooks{};
  EXPECT_EQ(N("extension_stubfunc_real"), 0);
}

TEST_F(PlatformFamily, AchievementAndCloudMembersOnThisPlatform) {
  EXPECT_EQ(N("achievement_available"), 0);
  EXPECT_EQ(N("achievement_post", {Str("first"), Num(1)}), 0);
  EXPECT_FALSE(Display_Error_Occurred);
  EXPECT_EQ(N("achievement_post", {Str("first")}), 0);
  EXPECT_TRUE(Reported("Illegal argument count"));
  Clear();
  EXPECT_EQ(N("achievement_post_score", {Num(1), Num(2)}), 0);
  EXPECT_TRUE(Reported("Illegal argument type"));
  Clear();
  EXPECT_EQ(N("cloud_string_save", {Str("text"), Str("description")}), g_HTTP_ID);
  EXPECT_EQ(N("cloud_file_save", {Str("no_such_cloud_file"), Str("d")}), 0);
  EXPECT_NE(console_.All().find("ERROR!!! :: Failed to open file: no_such_cloud_file\n"), std::string::npos);
  EXPECT_EQ(N("cloud_string_save", {Num(1), Num(2)}), 0);
  EXPECT_TRUE(Reported("Illegal argument type"));
  EXPECT_EQ(S("openfeint_accept_challenge"), "");
  console_.chunks.clear();
  N("achievement_event", {Str("e")});
  EXPECT_EQ(console_.All(), "Calling F_Kopa_AchievementEvent\n");
}

TEST_F(PlatformFamily, SocialAdvertisingAndTileMembers) {
  EXPECT_EQ(S("facebook_status"), "IDLE");
  EXPECT_EQ(S("facebook_user_id"), "");
  EXPECT_EQ(N("facebook_login", {Num(0), Num(0)}), 0);
  Call(Fn("ads_move"), {Num(0), Num(0), Num(4)});
  EXPECT_FALSE(Display_Error_Occurred);
  Call(Fn("ads_move"), {Num(0), Num(0), Num(5)});
  EXPECT_TRUE(Reported("Illegal advertising slot number"));
  Clear();
  Call(Fn("analytics_event_ext"), {Str("ev"), Str("key"), Num(1), Str("key2"), Str("bad")});
  EXPECT_TRUE(Reported("malformed analytics parameter must be string, number pair"));
  Clear();
  Call(Fn("analytics_event_ext"), {Str("ev"), Str("key"), Num(1), Str("trailing")});
  EXPECT_FALSE(Display_Error_Occurred);
  console_.chunks.clear();
  EXPECT_EQ(N("winphone_tile_title", {Num(3)}), 0);
  EXPECT_EQ(N("winphone_tile_back_content", {Num(3)}), 0);
  EXPECT_EQ(N("winphone_tile_icon_image", {Str("a.png")}), 0);
  EXPECT_EQ(console_.All(),
            "incorrect arguments to winphone_tile_title( title )\n"
            "incorrect arguments to winphone_tile_back_content( content )\n"
            "Windows Phone functionality not supported on this platform\n");
  console_.chunks.clear();
  EXPECT_EQ(N("winphone_tile_cycle_images"), 0);
  EXPECT_EQ(console_.chunks.at(0),
            "incorrect arguments to winphone_tile_cycle_images( filename1, filename2, ... up to filename9 )\n");
  EXPECT_TRUE(Reported("Illegal argument count"));
}

}  // namespace
