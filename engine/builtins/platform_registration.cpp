// platform_registration.cpp -- InitKopaFunctions and the family's
// constants and platform variables.
#include "engine/builtins/platform_builtins.h"
#include "engine/builtins/js_construct_builtins.h"
#include "engine/core/builtin_variables.h"
#include "engine/core/constants.h"
#include "engine/gfx/gl_view.h"
#include "engine/platform/os_services.h"
#include "engine/services/platform_steps.h"

namespace {

struct PlatformRow {
  const char* name;
  TRoutine function;
  int arguments;
  bool flag;
};
struct PlatformStub {
  const char* name;
  int arguments;
};
struct PlatformConstant {
  const char* name;
  double value;
};

// The 189 rows of the family in their fixed order: name, function,
// argument count (-1 any), flag.
const PlatformRow kPlatformRows[] = {
    {"Kopa_AddVirtualKey", F_IO_AddVirtualKey, 5, false},
    {"Kopa_DeleteVirtualKey", F_IO_DeleteVirtualKey, 1, false},
    {"Kopa_ShowVirtualKey", F_IO_ShowVirtualKey, 1, false},
    {"Kopa_HideVirtualKey", F_IO_HideVirtualKey, 1, false},
    {"virtual_key_add", F_IO_AddVirtualKey, 5, false},
    {"virtual_key_delete", F_IO_DeleteVirtualKey, 1, false},
    {"virtual_key_show", F_IO_ShowVirtualKey, 1, false},
    {"virtual_key_hide", F_IO_HideVirtualKey, 1, false},
    {"Kopa_LoginAchievements", F_Kopa_LoginAchievements, 0, false},
    {"Kopa_LogoutAchievements", F_Kopa_LogoutAchievements, 0, false},
    {"Kopa_PostAchievement", F_Kopa_PostAchievement, 2, false},
    {"Kopa_PostScore", F_Kopa_PostScore, 2, false},
    {"Kopa_AchievementsAvailable", F_Kopa_AchievementsAvailable, 0, false},
    {"achievement_available", F_Kopa_AchievementsAvailable, 0, false},
    {"achievement_post_score", F_Kopa_PostScore, 2, false},
    {"achievement_post", F_Kopa_PostAchievement, 2, false},
    {"achievement_increment", F_Kopa_IncrementAchievement, 2, false},
    {"achievement_event", F_Kopa_AchievementEvent, 1, false},
    {"achievement_login", F_Kopa_LoginAchievements, 0, false},
    {"achievement_logout", F_Kopa_LogoutAchievements, 0, false},
    {"achievement_reset", F_Kopa_AchievementNothing, 0, false},
    {"achievement_show_achievements", F_Kopa_AchievementNothing, 0, false},
    {"achievement_show", F_Kopa_AchievementNothing, 2, false},
    {"achievement_show_leaderboards", F_Kopa_AchievementNothing, 0, false},
    {"achievement_load_friends", F_Kopa_AchievementNothing, 0, false},
    {"achievement_load_leaderboard", F_Kopa_AchievementZero, 4, false},
    {"achievement_get_pic", F_Kopa_AchievementNothing, 1, false},
    {"achievement_get_info", F_Kopa_AchievementZero, 1, false},
    {"achievement_load_progress", F_Kopa_AchievementZero, 0, false},
    {"achievement_send_challenge", F_Kopa_AchievementZero, 5, false},
    {"achievement_get_challenges", F_Kopa_AchievementNothing, 0, false},
    {"achievement_show_challenge_notifications", F_Kopa_AchievementNothing, 3, false},
    {"cloud_file_save", F_Kopa_CloudFileSave, 2, true},
    {"cloud_string_save", F_Kopa_CloudStringSave, 2, true},
    {"cloud_synchronise", F_Kopa_CloudSynchronise, 0, true},
    {"Kopa_OpenURL", F_Kopa_OpenURL, 1, false},
    {"Kopa_OpenURL_ext", F_Kopa_OpenURL_ext, 2, false},
    {"Kopa_OpenURL_full", F_Kopa_OpenURL_full, 3, false},
    {"url_open", F_Kopa_OpenURL, 1, false},
    {"url_open_ext", F_Kopa_OpenURL_ext, 2, false},
    {"url_open_full", F_Kopa_OpenURL_full, 3, false},
    {"url_get_domain", F_Kopa_GetDomain, 1, false},
    {"Kopa_EnableAds", F_Kopa_EnableAds, 5, false},
    {"Kopa_DisableAds", F_Kopa_DisableAds, 0, false},
    {"Kopa_LeaveRating", F_Kopa_LeaveRating, 4, false},
    {"ads_enable", F_Kopa_EnableAdsEx, 3, false},
    {"ads_disable", F_Kopa_DisableAds, 1, false},
    {"ads_event", F_Kopa_AdsNothing, 1, false},
    {"ads_event_preload", F_Kopa_AdsNothing, 1, false},
    {"ads_get_display_width", F_Kopa_GetAdsWidth, 1, false},
    {"ads_get_display_height", F_Kopa_GetAdsHeight, 1, false},
    {"ads_move", F_Kopa_MoveAdsEx, 3, false},
    {"ads_interstitial_available", F_Kopa_AdsZero, 0, false},
    {"ads_interstitial_display", F_Kopa_AdsZero, 0, false},
    {"ads_engagement_available", F_Kopa_AdsZero, 1, false},
    {"ads_engagement_launch", F_Kopa_AdsNothing, 1, false},
    {"ads_engagement_active", F_Kopa_AdsZero, 1, false},
    {"ads_setup", F_Kopa_AdsNothing, 2, false},
    {"ads_set_reward_callback", F_Kopa_AdsNothing, 1, false},
    {"clickable_add", F_BE_Nothing, 6, false},
    {"clickable_add_ext", F_BE_Nothing, 8, false},
    {"clickable_change", F_BE_Nothing, 4, false},
    {"clickable_change_ext", F_BE_Nothing, 5, false},
    {"clickable_delete", F_BE_Nothing, 1, false},
    {"clickable_exists", F_BE_Nothing, 1, false},
    {"clickable_set_style", F_BE_Nothing, 2, false},
    {"shop_leave_rating", F_Kopa_LeaveRating, 4, false},
    {"Kopa_GetTimer", F_Kopa_GetTimer, 0, false},
    {"Kopa_GetPlatform", F_Kopa_GetPlatform, 0, false},
    {"Kopa_GetDevice", F_Kopa_GetDevice, 0, false},
    {"Kopa_GetCPUDetails", F_Kopa_GetCPUDetails, 0, false},
    {"Kopa_GetConfig", F_Kopa_GetConfig, 0, false},
    {"Kopa_GetSessionKey", F_Kopa_GetSessionKey, 0, false},
    {"get_timer", F_Kopa_GetTimer, 0, false},
    {"os_get_config", F_Kopa_GetConfig, 0, false},
    {"os_get_info", F_Kopa_OsGetInfo, 0, false},
    {"os_get_language", F_Kopa_GetLanguage, 0, false},
    {"os_get_region", F_Kopa_GetRegion, 0, false},
    {"os_request_permission", F_Kopa_RequestPermission, 1, false},
    {"os_check_permission", F_Kopa_CheckPermission, 1, false},
    {"code_is_compiled", F_CodeIsCompiled, 0, false},
    {"display_get_dpi_x", F_Kopa_GetDPIX, 0, false},
    {"display_get_dpi_y", F_Kopa_GetDPIY, 0, false},
    {"display_set_gui_size", F_Kopa_SetGUISize, 2, false},
    {"display_get_gui_width", F_Kopa_GetGUIWidth, 0, false},
    {"display_get_gui_height", F_Kopa_GetGUIHeight, 0, false},
    {"display_set_gui_maximise", F_Kopa_SetGUIMaximise, 2, false},
    {"display_set_gui_maximize", F_Kopa_SetGUIMaximise, 2, false},
    {"Kopa_OF_StartDashboard", F_Kopa_OF_StartDashboard, 0, false},
    {"Kopa_OF_AddAchievement", F_Kopa_OF_AddAchievement, 2, false},
    {"Kopa_OF_AddLeaderboard", F_Kopa_OF_AddLeaderboard, 3, false},
    {"Kopa_OF_SendChallenge", F_Kopa_OF_SendChallenge, 3, false},
    {"Kopa_OF_SendInvite", F_Kopa_OF_SendInvite, 1, false},
    {"Kopa_OF_SendSocial", F_Kopa_OF_SendSocial, 3, false},
    {"Kopa_OF_SetURL", F_Kopa_OF_SetURL, 1, false},
    {"Kopa_OF_AcceptChallenge", F_Kopa_OF_AcceptChallenge, 0, false},
    {"Kopa_OF_IsOnline", F_Kopa_Achievement_IsOnline, 0, false},
    {"Kopa_OF_SendChallengeResult", F_Kopa_OF_SendChallengeResult, 2, false},
    {"openfeint_start", F_Kopa_OF_StartDashboard, 0, false},
    {"achievement_map_achievement", F_Kopa_OF_AddAchievement, 2, false},
    {"achievement_map_leaderboard", F_Kopa_OF_AddLeaderboard, 3, false},
    {"openfeint_send_challenge", F_Kopa_OF_SendChallenge, 3, false},
    {"openfeint_send_invite", F_Kopa_OF_SendInvite, 1, false},
    {"openfeint_send_social", F_Kopa_OF_SendSocial, 3, false},
    {"openfeint_set_url", F_Kopa_OF_SetURL, 1, false},
    {"openfeint_accept_challenge", F_Kopa_OF_AcceptChallenge, 0, false},
    {"achievement_login_status", F_Kopa_Achievement_IsOnline, 0, false},
    {"openfeint_send_result", F_Kopa_OF_SendChallengeResult, 2, false},
    {"Kopa_MouseCheckButton", F_Kopa_MouseCheckButton, 2, false},
    {"Kopa_MouseCheckButtonPressed", F_Kopa_MouseCheckButtonPressed, 2, false},
    {"Kopa_MouseCheckButtonReleased", F_Kopa_MouseCheckButtonReleased, 2, false},
    {"Kopa_MouseX", F_Kopa_MouseX, 1, false},
    {"Kopa_MouseY", F_Kopa_MouseY, 1, false},
    {"Kopa_MouseXRaw", F_Kopa_MouseXRaw, 1, false},
    {"Kopa_MouseYRaw", F_Kopa_MouseYRaw, 1, false},
    {"Kopa_GetTiltX", F_Kopa_GetTiltX, 0, false},
    {"Kopa_GetTiltY", F_Kopa_GetTiltY, 0, false},
    {"Kopa_GetTiltZ", F_Kopa_GetTiltZ, 0, false},
    {"Kopa_IsKeypadOpen", F_Kopa_IsKeypadOpen, 0, false},
    {"device_mouse_check_button", F_Kopa_MouseCheckButton, 2, false},
    {"device_mouse_check_button_pressed", F_Kopa_MouseCheckButtonPressed, 2, false},
    {"device_mouse_check_button_released", F_Kopa_MouseCheckButtonReleased, 2, false},
    {"device_mouse_x", F_Kopa_MouseX, 1, false},
    {"device_mouse_y", F_Kopa_MouseY, 1, false},
    {"device_mouse_raw_x", F_Kopa_MouseXRaw, 1, false},
    {"device_mouse_raw_y", F_Kopa_MouseYRaw, 1, false},
    {"device_mouse_x_to_gui", F_MouseXToGUI, 1, false},
    {"device_mouse_y_to_gui", F_MouseYToGUI, 1, false},
    {"device_get_tilt_x", F_Kopa_GetTiltX, 0, false},
    {"device_get_tilt_y", F_Kopa_GetTiltY, 0, false},
    {"device_get_tilt_z", F_Kopa_GetTiltZ, 0, false},
    {"device_is_keypad_open", F_Kopa_IsKeypadOpen, 0, false},
    {"facebook_init", F_Kopa_FacebookInit, 0, false},
    {"facebook_login", F_Kopa_FacebookLogin, 2, false},
    {"facebook_status", F_Kopa_FacebookLoginStatus, 0, false},
    {"facebook_graph_request", F_Kopa_FacebookGraphRequest, 4, false},
    {"facebook_dialog", F_Kopa_FacebookDialog, 3, false},
    {"facebook_logout", F_Kopa_FacebookLogout, 0, false},
    {"facebook_user_id", F_Kopa_FacebookUserId, 0, false},
    {"facebook_accesstoken", F_Kopa_FacebookAccessToken, 0, false},
    {"facebook_launch_offerwall", F_Kopa_FacebookNull, 1, false},
    {"facebook_post_message", F_Kopa_FacebookPostMessage, 7, false},
    {"facebook_send_invite", F_Kopa_FacebookSendInvite, 5, false},
    {"facebook_check_permission", F_Kopa_FacebookCheckPermission, 1, false},
    {"facebook_request_read_permissions", F_Kopa_FacebookRequestReadPermissions, 1, false},
    {"facebook_request_publish_permissions", F_Kopa_FacebookRequestPublishPermissions, 1, false},
    {"Kopa_OSPauseEvent", F_Kopa_OSPauseEvent, 0, false},
    {"os_is_paused", F_Kopa_OSPauseEvent, 0, false},
    {"window_has_focus", F_Kopa_OSHasFocus, 0, false},
    {"base64_encode", F_Kopa_Base64Encode, 1, false},
    {"base64_decode", F_Kopa_Base64Decode, 1, false},
    {"md5_string_unicode", F_Kopa_MD5Unicode, 1, false},
    {"md5_string_utf8", F_Kopa_MD5Utf8, 1, false},
    {"md5_file", F_Kopa_MD5File, 1, false},
    {"sha1_string_unicode", F_Kopa_SHA1Unicode, 1, false},
    {"sha1_string_utf8", F_Kopa_SHA1Utf8, 1, false},
    {"sha1_file", F_Kopa_SHA1File, 1, false},
    {"os_is_network_connected", F_Kopa_IsNetworkConnected, 0, false},
    {"os_powersave_enable", F_Kopa_PowersaveEnable, 1, false},
    {"os_lock_orientation", F_Kopa_LockOrientation, 1, false},
    {"analytics_event", F_Kopa_AnalyticsEvent, 1, false},
    {"analytics_event_ext", F_Kopa_AnalyticsEventExt, -1, false},
    {"winphone_tile_title", F_Kopa_WinPhone_SetTile_Common_Title, 1, false},
    {"winphone_tile_count", F_Kopa_WinPhone_SetTile_Common_Count, 1, false},
    {"winphone_tile_back_title", F_Kopa_WinPhone_SetTile_Flip_BackTitle, 1, false},
    {"winphone_tile_back_content", F_Kopa_WinPhone_SetTile_Flip_BackContent, 1, false},
    {"winphone_tile_back_content_wide", F_Kopa_WinPhone_SetTile_Flip_BackContentWide, 1, false},
    {"winphone_tile_front_image", F_Kopa_WinPhone_SetTile_Common_FrontImage, 1, false},
    {"winphone_tile_front_image_small", F_Kopa_WinPhone_SetTile_Common_FrontImageSmall, 1, false},
    {"winphone_tile_front_image_wide", F_Kopa_WinPhone_SetTile_Common_FrontImageWide, 1, false},
    {"winphone_tile_back_image", F_Kopa_WinPhone_SetTile_Flip_BackImage, 1, false},
    {"winphone_tile_back_image_wide", F_Kopa_WinPhone_SetTile_Flip_BackImageWide, 1, false},
    {"winphone_tile_background_color", F_Kopa_WinPhone_SetTile_Common_BackgroundColour, 1, false},
    {"winphone_tile_background_colour", F_Kopa_WinPhone_SetTile_Common_BackgroundColour, 1, false},
    {"winphone_tile_icon_image", F_Kopa_WinPhone_SetTile_Iconic_IconImage, 1, false},
    {"winphone_tile_small_icon_image", F_Kopa_WinPhone_SetTile_Iconic_SmallIconImage, 1, false},
    {"winphone_tile_wide_content", F_Kopa_WinPhone_SetTile_Iconic_WideContent, 2, false},
    {"winphone_tile_cycle_images", F_Kopa_WinPhone_SetTile_Cycle_CycleImages, -1, false},
    {"winphone_tile_small_background_image", F_Kopa_WinPhone_SetTile_Cycle_SmallBackgroundImage, 1, false},
    {"osl_release_mode", F_OSLReleaseMode, 1, true},
    {"application_surface_draw_enable", F_OSLApplicationSurfaceDrawEnable, 1, true},
    {"application_get_position", F_ApplicationGetPos, 0, false},
    {"application_surface_enable", F_AppSurfaceEnable, 1, true},
    {"application_surface_is_enabled", F_AppSurfaceIsEnabled, 0, true},
    {"qxk_player_run", F_PlayerRun, 4, false},
    {"qxk_player_restarted", F_PlayerRestarted, 0, false},
    {"qxk_player_launch_args", F_PlayerGetLaunchArgs, 0, false},
    {"extension_stubfunc_real", F_ExtensionStubFuncReal, 0, false},
    {"extension_stubfunc_string", F_ExtensionStubFuncString, 0, false},
};
// Names of other platforms, bound to F_Platform_Function_Not_Supported
// with flag 1.
const PlatformStub kPlatformStubs[] = {
    {"ps4_share_screenshot_enable", 1}, {"ps4_share_video_enable", 1}, {"xboxone_get_user_count", 0},
    {"xboxone_get_user", 1}, {"xboxone_get_activating_user", 1}, {"xboxone_user_is_active", 1},
    {"xboxone_user_is_guest", 1}, {"xboxone_user_is_signed_in", 1}, {"xboxone_user_is_remote", 1},
    {"xboxone_gamedisplayname_for_user", 1}, {"xboxone_appdisplayname_for_user", 1}, {"xboxone_user_id_for_user", 1},
    {"xboxone_agegroup_for_user", 1}, {"xboxone_gamerscore_for_user", 1}, {"xboxone_reputation_for_user", 1},
    {"xboxone_user_for_pad", 1}, {"xboxone_pad_count_for_user", 1}, {"xboxone_pad_for_user", 2},
    {"xboxone_sponsor_for_user", 2}, {"xboxone_show_account_picker", 2}, {"xboxone_sprite_add_from_gamerpicture", 4},
    {"xboxone_show_profile_card_for_user", 2}, {"xboxone_generate_player_session_id", 0},
    {"xboxone_set_savedata_user", 1}, {"xboxone_get_savedata_user", 0}, {"xboxone_get_file_error", 0},
    {"xboxone_was_terminated", 0}, {"xboxone_is_suspending", 0}, {"xboxone_is_constrained", 0},
    {"xboxone_suspend", 0}, {"xboxone_show_help", 1}, {"xboxone_check_privilege", 3}, {"xboxone_fire_event", -1},
    {"xboxone_get_stats_for_user", -1}, {"xboxone_stats_setup", 2}, {"xboxone_stats_set_stat_real", 3},
    {"xboxone_stats_set_stat_int", 3}, {"xboxone_stats_set_stat_string", 3}, {"xboxone_stats_delete_stat", 2},
    {"xboxone_stats_get_stat", 2}, {"xboxone_stats_get_stat_names", 1}, {"xboxone_stats_add_user", 1},
    {"xboxone_stats_remove_user", 1}, {"xboxone_stats_flush_user", 2}, {"xboxone_stats_get_leaderboard", 6},
    {"xboxone_stats_get_social_leaderboard", 7}, {"xboxone_achievements_set_progress", 3},
    {"xboxone_set_rich_presence", 3}, {"xboxone_matchmaking_create", 4}, {"xboxone_matchmaking_find", 3},
    {"xboxone_matchmaking_start", 1}, {"xboxone_matchmaking_stop", 1}, {"xboxone_matchmaking_session_get_users", 1},
    {"xboxone_matchmaking_session_leave", 1}, {"xboxone_matchmaking_send_invites", 3},
    {"xboxone_matchmaking_set_joinable_session", 2}, {"xboxone_matchmaking_join_invite", 4},
    {"xboxone_matchmaking_join_session", 3}, {"xboxone_matchmaking_set_find_timeout", 1},
    {"xboxone_chat_add_user_to_channel", 2}, {"xboxone_chat_remove_user_from_channel", 2},
    {"xboxone_chat_set_muted", 1}, {"xboxone_set_service_configuration_id", 1},
    {"xboxone_read_player_leaderboard", 4}, {"xboxlive_get_user_count", 0}, {"xboxlive_get_user", 1},
    {"xboxlive_get_activating_user", 1}, {"xboxlive_user_is_active", 1}, {"xboxlive_user_is_guest", 1},
    {"xboxlive_user_is_signed_in", 1}, {"xboxlive_user_is_signing_in", 1}, {"xboxlive_user_is_remote", 1},
    {"xboxlive_gamedisplayname_for_user", 1}, {"xboxlive_appdisplayname_for_user", 1},
    {"xboxlive_gamertag_for_user", -1}, {"xboxlive_user_id_for_user", 1}, {"xboxlive_agegroup_for_user", 1},
    {"xboxlive_gamerscore_for_user", 1}, {"xboxlive_reputation_for_user", 1}, {"xboxlive_user_for_pad", 1},
    {"xboxlive_pad_count_for_user", 1}, {"xboxlive_pad_for_user", 2}, {"xboxlive_sponsor_for_user", 2},
    {"xboxlive_show_account_picker", 2}, {"xboxlive_sprite_add_from_gamerpicture", 4},
    {"xboxlive_show_profile_card_for_user", 2}, {"xboxlive_generate_player_session_id", 0},
    {"xboxlive_read_player_leaderboard", 4}, {"xboxlive_set_savedata_user", 1}, {"xboxlive_get_savedata_user", 0},
    {"xboxlive_get_file_error", 0}, {"uwp_was_terminated", 0}, {"uwp_is_suspending", 0}, {"uwp_is_constrained", 0},
    {"uwp_suspend", 0}, {"uwp_show_help", 1}, {"uwp_check_privilege", 3}, {"xboxlive_fire_event", -1},
    {"xboxlive_get_stats_for_user", -1}, {"xboxlive_stats_setup", 2}, {"xboxlive_stats_set_stat_real", 3},
    {"xboxlive_stats_set_stat_int", 3}, {"xboxlive_stats_set_stat_string", 3}, {"xboxlive_stats_delete_stat", 2},
    {"xboxlive_stats_get_stat", 2}, {"xboxlive_stats_get_stat_names", 1}, {"xboxlive_stats_add_user", 1},
    {"xboxlive_stats_remove_user", 1}, {"xboxlive_stats_flush_user", 2}, {"xboxlive_stats_get_leaderboard", 6},
    {"xboxlive_stats_get_social_leaderboard", 7}, {"xboxlive_achievements_set_progress", 3},
    {"xboxlive_set_rich_presence", 3}, {"xboxlive_matchmaking_create", -1}, {"xboxlive_matchmaking_find", -1},
    {"xboxlive_matchmaking_start", 1}, {"xboxlive_matchmaking_stop", 1},
    {"xboxlive_matchmaking_session_get_users", 1}, {"xboxlive_matchmaking_session_leave", 1},
    {"xboxlive_matchmaking_send_invites", 3}, {"xboxlive_matchmaking_set_joinable_session", 2},
    {"xboxlive_matchmaking_join_invite", 4}, {"xboxlive_matchmaking_join_session", 3},
    {"xboxlive_matchmaking_set_find_timeout", 1}, {"xboxlive_chat_add_user_to_channel", 2},
    {"xboxlive_chat_remove_user_from_channel", 2}, {"xboxlive_chat_set_muted", 2},
    {"xboxlive_set_service_configuration_id", 1}, {"psn_get_leaderboard_score_range", 4},
    {"psn_default_user_name", 0}, {"psn_name_for_pad", 1}, {"psn_unlock_trophy", 2},
    {"psn_get_trophy_unlock_state", 1}, {"psn_init_np_libs", 3}, {"psn_exit_np_libs", 0},
    {"psn_get_leaderboard_score", 2}, {"psn_post_leaderboard_score", 3}, {"psn_post_leaderboard_score_comment", 4},
    {"psn_check_np_availability", 2}, {"psn_tick_error_dialog", 0}, {"psn_get_friends_scores", 4},
    {"psn_name_for_user", 1}, {"psn_default_user", 0}, {"psn_user_for_pad", 1},
    {"matchmaking_reset_create_params", 0}, {"matchmaking_add_create_param", 2}, {"matchmaking_session_create", 2},
    {"matchmaking_session_get_users", 1}, {"matchmaking_session_get_owner", 1}, {"matchmaking_session_set_closed", 1},
    {"matchmaking_session_set_open", 1}, {"matchmaking_session_set_hidden", 1}, {"matchmaking_reset_find_params", 0},
    {"matchmaking_add_find_param", 3}, {"matchmaking_session_find", 0}, {"matchmaking_session_join", 1},
    {"matchmaking_session_leave", 1}, {"matchmaking_session_update", 1}, {"matchmaking_start", 2},
    {"matchmaking_stop", 0}, {"matchmaking_session_invite_start", 1}, {"matchmaking_send_invites_no_ui", 4},
    {"matchmaking_send_invites", 3}, {"matchmaking_tick_invites", 0}, {"matchmaking_join_invite", 1},
    {"psn_set_content_restriction", 1}, {"psn_load_modules", 0}, {"psn_get_avatar_url", 1}, {"psn_get_tus_data", 2},
    {"psn_set_tus_data", 4}, {"psn_get_tus_variable", 2}, {"psn_set_tus_variable", 3}, {"psn_delete_tus_data", 2},
    {"psn_content_restriction_add", 2}, {"psn_net_check", 1}, {"psn_setup_trophies", 0}, {"psn_tick", 0},
    {"psn_init_trophy", 1}, {"psn_np_status", 1}, {"psn_show_error_dialog", 1}, {"psn_check_free_space", 2},
    {"video_open", 1}, {"video_close", 0}, {"video_draw", 0}, {"video_set_volume", 1},
    {"switch_get_operation_mode", 0}, {"switch_get_performance_mode", 0}, {"switch_set_performance_config", 2},
    {"switch_get_performance_config", 1}, {"switch_language_get_desired_language", 0},
    {"switch_set_local_network_mode", 1}, {"switch_controller_vibration_permitted", 0},
    {"switch_controller_show_strap_guide", 0}, {"switch_controller_support_show", 0},
    {"switch_controller_support_set_defaults", 0}, {"switch_controller_support_set_all", 8},
    {"switch_controller_support_set_show_explain_text", 1},
    {"switch_controller_support_set_show_identification_colors", 1},
    {"switch_controller_support_set_show_identification_colours", 1},
    {"switch_controller_support_set_left_justify", 1}, {"switch_controller_support_set_permit_joycon_dual", 1},
    {"switch_controller_support_set_singleplayer_only", 1}, {"switch_controller_support_set_maintain_connections", 1},
    {"switch_controller_support_set_player_min", 1}, {"switch_controller_support_set_player_max", 1},
    {"switch_controller_support_set_explain_text", 2}, {"switch_controller_support_get_player_count", 0},
    {"switch_controller_support_get_selected_id", 0}, {"switch_controller_joycon_set_holdtype", 1},
    {"switch_controller_joycon_get_holdtype", 0}, {"switch_controller_joycon_left_connected", 1},
    {"switch_controller_joycon_right_connected", 1}, {"switch_controller_set_supported_styles", 1},
    {"switch_controller_get_supported_styles", 0}, {"switch_controller_vibrate_hd", 6},
    {"switch_controller_acceleration", 2}, {"switch_controller_angular_velocity", 2},
    {"switch_controller_direction", 2}, {"switch_controller_angle", 2},
    {"switch_controller_set_handheld_activation_mode", 1}, {"switch_controller_get_handheld_activation_mode", 0},
    {"switch_controller_is_at_rest", 1}, {"switch_screenshot_disable", 0}, {"switch_screenshot_enable", 0},
    {"switch_screenshot_set_orientation", 1}, {"switch_recording_enable", 0}, {"switch_recording_disable", 0},
    {"switch_save_data_mount", 1}, {"switch_save_data_commit", 0}, {"switch_save_data_unmount", 0},
    {"switch_theme_set", 1}, {"switch_add_ssl_certificate", 2}, {"switch_accounts_get_accounts", 0},
    {"switch_accounts_get_nickname", 1}, {"switch_accounts_open_user", 1}, {"switch_accounts_close_user", 1},
    {"switch_accounts_login_user", 1}, {"switch_accounts_is_user_open", 1}, {"switch_accounts_select_account", 3},
    {"switch_irsensor_set_mode", 2}, {"switch_irsensor_get_ambient_noise_level", 1},
    {"switch_irsensor_common_config_set_all", 5}, {"switch_irsensor_common_config_set_exposure_time", 2},
    {"switch_irsensor_common_config_set_light_target", 2}, {"switch_irsensor_common_config_set_gain", 2},
    {"switch_irsensor_common_config_is_negative_image_used", 2}, {"switch_irsensor_cluster_config_set_defaults", 1},
    {"switch_irsensor_cluster_config_set_window_of_interest", 5},
    {"switch_irsensor_cluster_config_set_object_pixel_count_min", 2},
    {"switch_irsensor_cluster_config_set_object_pixel_count_max", 2},
    {"switch_irsensor_cluster_config_set_object_intensity_min", 2},
    {"switch_irsensor_cluster_config_set_external_light_filtering", 2},
    {"switch_irsensor_cluster_create_state_buffer", 1}, {"switch_irsensor_moment_config_set_defaults", 1},
    {"switch_irsensor_moment_config_set_window_of_interest", 5}, {"switch_irsensor_moment_config_set_preprocess", 2},
    {"switch_irsensor_moment_config_set_preprocess_intensity_threshold", 2},
    {"switch_irsensor_moment_create_state_buffer", 1}, {"switch_irsensor_image_config_set_defaults", 1},
    {"switch_irsensor_image_config_set_format", 2}, {"switch_irsensor_image_config_set_orig_format", 2},
    {"switch_irsensor_image_config_set_trimming_format", 2}, {"switch_irsensor_image_config_set_trimming_start", 3},
    {"switch_irsensor_image_config_set_external_light_filtering", 2},
    {"switch_irsensor_image_create_state_buffers", 1}, {"switch_irsensor_hand_config_set_mode", 2},
    {"switch_irsensor_hand_create_state_buffers", 1}, {"switch_bnvib_load", 1}, {"switch_bnvib_unload", 1},
    {"switch_bnvib_get_value", 2}, {"switch_bnvib_is_looping", 1}, {"switch_bnvib_get_loop_end_position", 1},
    {"switch_bnvib_get_loop_interval", 1}, {"switch_bnvib_get_loop_start_position", 1},
    {"switch_bnvib_get_length", 1}, {"switch_bnvib_get_sampling_rate", 1},
};
// The family's constants after the operating-system codes os_unknown to
// os_uwp, which the core table registers already.
const PlatformConstant kPlatformConstants[] = {
    {"os_amazon", 19}, {"os_llvm_win32", 65536}, {"os_llvm_macosx", 65537}, {"os_llvm_psp", 65538},
    {"os_llvm_ios", 65539}, {"os_llvm_android", 65540}, {"os_llvm_symbian", 65541}, {"os_llvm_linux", 65542},
    {"os_llvm_winphone", 65543}, {"device_ios_unknown", -1}, {"device_ios_iphone", 0},
    {"device_ios_iphone_retina", 1}, {"device_ios_ipad", 2}, {"device_ios_ipad_retina", 3}, {"device_ios_iphone5", 4},
    {"device_emulator", 256}, {"device_tablet", 2}, {"browser_not_a_browser", -1}, {"browser_unknown", 0},
    {"browser_ie", 1}, {"browser_firefox", 2}, {"browser_chrome", 3}, {"browser_safari", 4},
    {"browser_safari_mobile", 5}, {"browser_opera", 6}, {"browser_android_default", 7}, {"browser_windows_store", 8},
    {"browser_tizen", 9}, {"browser_ie_mobile", 10}, {"of_challenge_win", 0}, {"of_challenge_lose", 1},
    {"of_challenge_tie", 2}, {"leaderboard_type_number", 0}, {"leaderboard_type_time_mins_secs", 1},
    {"achievement_our_info", 1002}, {"achievement_friends_info", 1003}, {"achievement_leaderboard_info", 1004},
    {"achievement_achievement_info", 1005}, {"achievement_pic_loaded", 1006},
    {"achievement_challenge_completed", 1007}, {"achievement_challenge_completed_by_remote", 1008},
    {"achievement_challenge_received", 1009}, {"achievement_challenge_list_received", 1010},
    {"achievement_challenge_launched", 1011}, {"achievement_stat_event", 1015}, {"achievement_filter_all_players", 0},
    {"achievement_filter_friends_only", 1}, {"achievement_filter_favorites_only", 2},
    {"achievement_filter_friends_alt", 3}, {"achievement_type_achievement_challenge", 0},
    {"achievement_type_achievement_score", 1}, {"asset_unknown", -1}, {"asset_object", 0}, {"asset_sprite", 1},
    {"asset_sound", 2}, {"asset_room", 3}, {"asset_background", 4}, {"asset_path", 5}, {"asset_script", 6},
    {"asset_font", 7}, {"asset_timeline", 8}, {"ds_type_map", 1}, {"ds_type_list", 2}, {"ds_type_stack", 3},
    {"ds_type_queue", 4}, {"ds_type_grid", 5}, {"ds_type_priority", 6}, {"fb_login_default", 0},
    {"fb_login_fallback_to_webview", 1}, {"fb_login_no_fallback_to_webview", 2}, {"fb_login_forcing_webview", 3},
    {"fb_login_use_system_account", 4}, {"fb_login_forcing_safari", 5}, {"kbv_type_default", 0},
    {"kbv_type_ascii", 1}, {"kbv_type_url", 2}, {"kbv_type_email", 3}, {"kbv_type_numbers", 4}, {"kbv_type_phone", 5},
    {"kbv_type_phone_name", 6},
};

static_assert(sizeof kPlatformRows / sizeof kPlatformRows[0] == 189, "the family has 189 rows");
static_assert(sizeof kPlatformStubs / sizeof kPlatformStubs[0] == 276, "276 other-platform names");

constexpr int kDeviceIosUnknown = -1;
constexpr int kBrowserNotABrowser = -1;

bool GET_Kopa_GetPlatform(CInstance*, int, RValue* value) {
  RValue_SetReal(value, Kopa_GetPlatform_DoWork());
  return true;
}
bool GET_Kopa_GetDevice(CInstance*, int, RValue* value) {
  RValue_SetReal(value, kDeviceIosUnknown);
  return true;
}
bool GET_Kopa_GetOSVersion(CInstance*, int, RValue* value) {
  RValue_SetReal(value, Os().Version());
  return true;
}
bool GET_Kopa_GetOSBrowser(CInstance*, int, RValue* value) {
  RValue_SetReal(value, kBrowserNotABrowser);
  return true;
}
bool GET_Kopa_GetBrowserWidth(CInstance*, int, RValue* value) {
  RValue_SetReal(value, g_DisplayWidth);
  return true;
}
bool GET_Kopa_GetBrowserHeight(CInstance*, int, RValue* value) {
  RValue_SetReal(value, g_DisplayHeight);
  return true;
}

}  // namespace

int Kopa_GetPlatform_DoWork() { return 1; }  // os_macosx

void InitKopaFunctions() {
  PlatformServices_Init();
  for (const PlatformRow& r : kPlatformRows) Function_Add(r.name, r.function, r.arguments, r.flag);
  for (const PlatformStub& s : kPlatformStubs) Function_Add(s.name, F_Platform_Function_Not_Supported, s.arguments, true);
  InitJavaScriptFunctions();
}

void InitKopaFunctionConstants() {
  for (const PlatformConstant& c : kPlatformConstants) AddRealConstant(c.name, c.value);
}

void InitKopaBuiltInVariables() {
  Variable_BuiltIn_Add("os_type", GET_Kopa_GetPlatform, nullptr, true);
  Variable_BuiltIn_Add("os_device", GET_Kopa_GetDevice, nullptr, true);
  Variable_BuiltIn_Add("os_version", GET_Kopa_GetOSVersion, nullptr, true);
  Variable_BuiltIn_Add("os_browser", GET_Kopa_GetOSBrowser, nullptr, true);
  Variable_BuiltIn_Add("browser_width", GET_Kopa_GetBrowserWidth, nullptr, true);
  Variable_BuiltIn_Add("browser_height", GET_Kopa_GetBrowserHeight, nullptr, true);
}
