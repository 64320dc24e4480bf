// service_stub_builtins.cpp -- InitMetroFunctions and InitPushFunctions.
#include "engine/builtins/service_stub_builtins.h"

#include "engine/core/console.h"
#include "engine/core/rvalue.h"

namespace {

struct StubRow {
  const char* name;
  int arguments;
};

const StubRow kWin8Rows[] = {
    {"win8_livetile_tile_notification", 4},
    {"win8_livetile_tile_clear", 0},
    {"win8_livetile_badge_notification", 1},
    {"win8_livetile_badge_clear", 0},
    {"win8_livetile_queue_enable", 1},
    {"win8_appbar_enable", 1},
    {"win8_appbar_add_element", 6},
    {"win8_appbar_remove_element", 1},
    {"win8_share_image", 3},
    {"win8_share_screenshot", 2},
    {"win8_share_file", 3},
    {"win8_share_url", 3},
    {"win8_share_text", 3},
    {"win8_settingscharm_add_entry", 2},
    {"win8_settingscharm_add_html_entry", 3},
    {"win8_settingscharm_add_xaml_entry", 4},
    {"win8_settingscharm_set_xaml_property", 4},
    {"win8_settingscharm_get_xaml_property", 3},
    {"win8_settingscharm_remove_entry", 1},
    {"win8_search_enable", 1},
    {"win8_search_disable", 0},
    {"win8_search_add_suggestions", 1},
    {"win8_device_touchscreen_available", 0},
    {"win8_secondarytile_pin", 8},
    {"win8_secondarytile_delete", 1},
    {"win8_secondarytile_badge_notification", 2},
    {"win8_livetile_notification_begin", 1},
    {"win8_livetile_notification_secondary_begin", 2},
    {"win8_livetile_notification_expiry", 1},
    {"win8_livetile_notification_tag", 1},
    {"win8_livetile_notification_text_add", 1},
    {"win8_livetile_notification_image_add", 1},
    {"win8_livetile_notification_end", 0},
};
static_assert(sizeof kWin8Rows / sizeof kWin8Rows[0] == 33, "33 Windows 8 names");

}  // namespace

void F_Kopa_Win8_NULL(RValue& result, CInstance*, CInstance*, int, RValue*) {
  RValue_SetReal(&result, 0);
  dbg_csol->Output("Windows8 functionality not supported\n");
}

void F_Push_LocalNotification(RValue& result, CInstance*, CInstance*, int, RValue*) {
  RValue_SetReal(&result, 0);
  dbg_csol->Output("Push notification functionality not supported on this platform\n");
}
void F_Push_GetFirstLocalNotification(RValue& result, CInstance*, CInstance*, int, RValue*) {
  RValue_SetReal(&result, -1);
}
void F_Push_GetNextLocalNotification(RValue& result, CInstance*, CInstance*, int, RValue*) {
  RValue_SetReal(&result, -1);
}
void F_Push_CancelLocalNotification(RValue& result, CInstance*, CInstance*, int, RValue*) {
  RValue_SetReal(&result, -1);
}

void InitMetroFunctions() {
  for (const StubRow& r : kWin8Rows) Function_Add(r.name, F_Kopa_Win8_NULL, r.arguments, false);
}

void InitPushFunctions() {
  init_csol->Output("InitPushFunctions...");
  Function_Add("push_local_notification", F_Push_LocalNotification, 4, false);
  Function_Add("push_get_first_local_notification", F_Push_GetFirstLocalNotification, 1, false);
  Function_Add("push_get_next_local_notification", F_Push_GetNextLocalNotification, 1, false);
  Function_Add("push_cancel_local_notification", F_Push_CancelLocalNotification, 1, false);
}
