// platform_other_builtins.cpp -- social network, advertising, rating,
// clickable overlays, analytics and phone tiles: services this platform does
// not have. They keep their argument checks and answer fixed values.
#include <string>

#include "engine/builtins/platform_builtins.h"
#include "engine/core/console.h"
#include "engine/core/error.h"

namespace {

constexpr const char* kNotSupported = "Windows Phone functionality not supported on this platform\n";

void Zero(RValue& result) { RValue_SetReal(&result, 0); }

// A slot outside 0-4 is reported; true when the slot is good.
bool SlotOk(RValue* args, int index) {
  int slot = QXGetInt32(args, index);
  if (slot < 0 || slot > 4) {
    Error_Show_Action("Illegal advertising slot number", false);
    return false;
  }
  return true;
}

// A tile member that takes one text: result 0, then the not-supported line
// or the incorrect-arguments line naming the script and its parameter.
void TileText(RValue& result, int argc, RValue* args, const char* script, const char* parameter) {
  Zero(result);
  if (argc == 1 && RValue_Kind(&args[0]) == VALUE_STRING)
    dbg_csol->Output("%s", kNotSupported);
  else
    dbg_csol->Output("incorrect arguments to %s( %s )\n", script, parameter);
}

}  // namespace

#define FACEBOOK_ZERO(fn) \
  void fn(RValue& result, CInstance*, CInstance*, int, RValue*) { Zero(result); }
FACEBOOK_ZERO(F_Kopa_FacebookInit)
FACEBOOK_ZERO(F_Kopa_FacebookLogin)
FACEBOOK_ZERO(F_Kopa_FacebookGraphRequest)
FACEBOOK_ZERO(F_Kopa_FacebookDialog)
FACEBOOK_ZERO(F_Kopa_FacebookLogout)
FACEBOOK_ZERO(F_Kopa_FacebookNull)
FACEBOOK_ZERO(F_Kopa_FacebookPostMessage)
FACEBOOK_ZERO(F_Kopa_FacebookSendInvite)
FACEBOOK_ZERO(F_Kopa_FacebookCheckPermission)
FACEBOOK_ZERO(F_Kopa_FacebookRequestReadPermissions)
FACEBOOK_ZERO(F_Kopa_FacebookRequestPublishPermissions)
#undef FACEBOOK_ZERO

void F_Kopa_FacebookLoginStatus(RValue& result, CInstance*, CInstance*, int, RValue*) {
  QXCreateString(&result, "IDLE");
}
void F_Kopa_FacebookUserId(RValue& result, CInstance*, CInstance*, int, RValue*) { QXCreateString(&result, ""); }
void F_Kopa_FacebookAccessToken(RValue& result, CInstance*, CInstance*, int, RValue*) {
  QXCreateString(&result, "");
}

void F_Kopa_EnableAds(RValue&, CInstance*, CInstance*, int, RValue*) {}
void F_Kopa_EnableAdsEx(RValue&, CInstance*, CInstance*, int, RValue*) {}
void F_Kopa_DisableAds(RValue&, CInstance*, CInstance*, int argc, RValue* args) {
  if (argc > 0) SlotOk(args, 0);
}
void F_Kopa_MoveAdsEx(RValue&, CInstance*, CInstance*, int, RValue* args) { SlotOk(args, 2); }
void F_Kopa_GetAdsWidth(RValue& result, CInstance*, CInstance*, int, RValue* args) {
  if (SlotOk(args, 0)) Zero(result);
}
void F_Kopa_GetAdsHeight(RValue& result, CInstance*, CInstance*, int, RValue* args) {
  if (SlotOk(args, 0)) Zero(result);
}
void F_Kopa_AdsNothing(RValue&, CInstance*, CInstance*, int, RValue*) {}
void F_Kopa_AdsZero(RValue& result, CInstance*, CInstance*, int, RValue*) { Zero(result); }
void F_Kopa_LeaveRating(RValue&, CInstance*, CInstance*, int, RValue*) {}
void F_BE_Nothing(RValue&, CInstance*, CInstance*, int, RValue*) {}

void F_Kopa_AnalyticsEvent(RValue&, CInstance*, CInstance*, int, RValue*) {}
void F_Kopa_AnalyticsEventExt(RValue&, CInstance*, CInstance*, int argc, RValue* args) {
  bool malformed = false;
  for (int i = 1; i + 1 < argc; i += 2)
    if (RValue_Kind(&args[i]) != VALUE_STRING || RValue_Kind(&args[i + 1]) != VALUE_REAL) malformed = true;
  if (malformed) Error_Show_Action("malformed analytics parameter must be string, number pair", false);
  // Nothing is sent: this platform has no analytics service.
}

#define TILE_TEXT(fn, script, parameter) \
  void fn(RValue& result, CInstance*, CInstance*, int argc, RValue* args) { TileText(result, argc, args, script, parameter); }
TILE_TEXT(F_Kopa_WinPhone_SetTile_Common_Title, "winphone_tile_title", "title")
TILE_TEXT(F_Kopa_WinPhone_SetTile_Flip_BackTitle, "winphone_tile_back_title", "title")
TILE_TEXT(F_Kopa_WinPhone_SetTile_Flip_BackContent, "winphone_tile_back_content", "content")
TILE_TEXT(F_Kopa_WinPhone_SetTile_Flip_BackContentWide, "winphone_tile_back_content_wide", "content")
TILE_TEXT(F_Kopa_WinPhone_SetTile_Common_FrontImage, "winphone_tile_front_image", "filename")
TILE_TEXT(F_Kopa_WinPhone_SetTile_Common_FrontImageSmall, "winphone_tile_front_image_small", "filename")
TILE_TEXT(F_Kopa_WinPhone_SetTile_Common_FrontImageWide, "winphone_tile_front_image_wide", "filename")
TILE_TEXT(F_Kopa_WinPhone_SetTile_Flip_BackImage, "winphone_tile_back_image", "filename")
TILE_TEXT(F_Kopa_WinPhone_SetTile_Flip_BackImageWide, "winphone_tile_back_image_wide", "filename")
TILE_TEXT(F_Kopa_WinPhone_SetTile_Iconic_IconImage, "winphone_tile_icon_image", "filename")
TILE_TEXT(F_Kopa_WinPhone_SetTile_Iconic_SmallIconImage, "winphone_tile_small_icon_image", "filename")
TILE_TEXT(F_Kopa_WinPhone_SetTile_Cycle_SmallBackgroundImage, "winphone_tile_small_background_image", "filename")
#undef TILE_TEXT

#define TILE_NOT_SUPPORTED(fn) \
  void fn(RValue&, CInstance*, CInstance*, int, RValue*) { dbg_csol->Output("%s", kNotSupported); }
TILE_NOT_SUPPORTED(F_Kopa_WinPhone_SetTile_Common_Count)
TILE_NOT_SUPPORTED(F_Kopa_WinPhone_SetTile_Common_BackgroundColour)
#undef TILE_NOT_SUPPORTED
void F_Kopa_WinPhone_SetTile_Iconic_WideContent(RValue& result, CInstance*, CInstance*, int, RValue*) {
  Zero(result);
  dbg_csol->Output("%s", kNotSupported);
}
void F_Kopa_WinPhone_SetTile_Cycle_CycleImages(RValue& result, CInstance*, CInstance*, int argc, RValue* args) {
  Zero(result);
  if (argc >= 1 && argc <= 9 && RValue_Kind(&args[0]) == VALUE_STRING) {
    dbg_csol->Output("%s", kNotSupported);
    return;
  }
  dbg_csol->Output("incorrect arguments to winphone_tile_cycle_images( filename1, filename2, ... up to filename9 )\n");
  Error_Show_Action("Illegal argument count", false);
}
