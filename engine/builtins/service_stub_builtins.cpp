// service_stub_builtins.cpp -- InitMetroFunctions and InitPushFunctions.
#include "engine/builtins/service_stub_builtins.h"

#include "engine/core/console.h"
#include "engine/core/rvalue.h"

namespace {

// Gives scripts that use Windows 8 or push notification names something to call, with fixed
// answers in place of the service. Every Windows 8 name leads to one shared handler, while the
// push names have a handler each. None of the handlers reads its arguments or keeps state, so
// calls may come in any order. The names become known only once the two Init functions have added
// their rows to the function table.
const FunctionRow kWin8Rows[] = {
    {"win8_livetile_tile_notification", F_Kopa_Win8_NULL, 4, false},
    {"win8_livetile_tile_clear", F_Kopa_Win8_NULL, 0, false},
    {"win8_livetile_badge_notification", F_Kopa_Win8_NULL, 1, false},
    {"win8_livetile_badge_clear", F_Kopa_Win8_NULL, 0, false},
    {"win8_livetile_queue_enable", F_Kopa_Win8_NULL, 1, false},
    {"win8_appbar_enable", F_Kopa_Win8_NULL, 1, false},
    {"win8_appbar_add_element", F_Kopa_Win8_NULL, 6, false},
    {"win8_appbar_remove_element", F_Kopa_Win8_NULL, 1, false},
    {"win8_share_image", F_Kopa_Win8_NULL, 3, false},
    {"win8_share_screenshot", F_Kopa_Win8_NULL, 2, false},
    {"win8_share_file", F_Kopa_Win8_NULL, 3, false},
    {"win8_share_url", F_Kopa_Win8_NULL, 3, false},
    {"win8_share_text", F_Kopa_Win8_NULL, 3, false},
    {"win8_settingscharm_add_entry", F_Kopa_Win8_NULL, 2, false},
    {"win8_settingscharm_add_html_entry", F_Kopa_Win8_NULL, 3, false},
    {"win8_settingscharm_add_xaml_entry", F_Kopa_Win8_NULL, 4, false},
    {"win8_settingscharm_set_xaml_property", F_Kopa_Win8_NULL, 4, false},
    {"win8_settingscharm_get_xaml_property", F_Kopa_Win8_NULL, 3, false},
    {"win8_settingscharm_remove_entry", F_Kopa_Win8_NULL, 1, false},
    {"win8_search_enable", F_Kopa_Win8_NULL, 1, false},
    {"win8_search_disable", F_Kopa_Win8_NULL, 0, false},
    {"win8_search_add_suggestions", F_Kopa_Win8_NULL, 1, false},
    {"win8_device_touchscreen_available", F_Kopa_Win8_NULL, 0, false},
    {"win8_secondarytile_pin", F_Kopa_Win8_NULL, 8, false},
    {"win8_secondarytile_delete", F_Kopa_Win8_NULL, 1, false},
    {"win8_secondarytile_badge_notification", F_Kopa_Win8_NULL, 2, false},
    {"win8_livetile_notification_begin", F_Kopa_Win8_NULL, 1, false},
    {"win8_livetile_notification_secondary_begin", F_Kopa_Win8_NULL, 2, false},
    {"win8_livetile_notification_expiry", F_Kopa_Win8_NULL, 1, false},
    {"win8_livetile_notification_tag", F_Kopa_Win8_NULL, 1, false},
    {"win8_livetile_notification_text_add", F_Kopa_Win8_NULL, 1, false},
    {"win8_livetile_notification_image_add", F_Kopa_Win8_NULL, 1, false},
    {"win8_livetile_notification_end", F_Kopa_Win8_NULL, 0, false},
};
// Counts the rows at compile time by dividing the table's size by that of one row, so a name
// dropped or added by accident stops the build. A deliberate change must update the number and its
// message.
static_assert(sizeof kWin8Rows / sizeof kWin8Rows[0] == 33, "33 Windows 8 names");

}  // namespace

// Serves rows declared with anything from 0 to 8 arguments, so it must not touch args:
// win8_livetile_tile_clear, for one, passes none. Names that ask a question, such as
// win8_device_touchscreen_available, get 0 as well, which a script reads as false.
void F_Kopa_Win8_NULL(RValue& result, CInstance*, CInstance*, int, RValue*) {
  RValue_SetReal(&result, 0);
  dbg_csol->Output("Windows8 functionality not supported\n");
}

// Answers 0 where the other push handlers answer -1, and is the only one of them to print a
// message, which it does on every call.
void F_Push_LocalNotification(RValue& result, CInstance*, CInstance*, int, RValue*) {
  RValue_SetReal(&result, 0);
  dbg_csol->Output("Push notification functionality not supported on this platform\n");
}
// The -1 means that there is no notification, so a script that walks the list until it meets a
// negative id stops at once.
void F_Push_GetFirstLocalNotification(RValue& result, CInstance*, CInstance*, int, RValue*) {
  RValue_SetReal(&result, -1);
}
void F_Push_GetNextLocalNotification(RValue& result, CInstance*, CInstance*, int, RValue*) {
  RValue_SetReal(&result, -1);
}
// Nothing can have been scheduled, so every id gets -1, whatever its value.
void F_Push_CancelLocalNotification(RValue& result, CInstance*, CInstance*, int, RValue*) {
  RValue_SetReal(&result, -1);
}

void InitMetroFunctions() {
  Function_AddRows(kWin8Rows);
}

// Writes to init_csol before adding any row, so that console must exist by the time this runs.
// InitMetroFunctions prints nothing and has no such need.
void InitPushFunctions() {
  init_csol->Output("InitPushFunctions...");
  static const FunctionRow kRows[] = {
      {"push_local_notification", F_Push_LocalNotification, 4, false},
      {"push_get_first_local_notification", F_Push_GetFirstLocalNotification, 1, false},
      {"push_get_next_local_notification", F_Push_GetNextLocalNotification, 1, false},
      {"push_cancel_local_notification", F_Push_CancelLocalNotification, 1, false},
  };
  Function_AddRows(kRows);
}
