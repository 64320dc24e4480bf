// game_scripts.cpp -- the game's scripts by index, its variable names with
// their slots and the built-ins it calls by index.
#include <algorithm>

#include "tools/gamegen/game_tables.h"

namespace gamegen {

namespace {

// Script n is code entry n. Indices that code or stored data use are fixed
// (create_obj 88 to sqrt_ 179); the other names fill the free indices in
// name order, and the indices no script needs yet hold free names.
const std::vector<std::string> kScripts = {
    "add_blad",  // 0
    "add_to_ignore_list",  // 1
    "apples_in_tree",  // 2
    "balk_add_touw",  // 3
    "balk_knip",  // 4
    "balk_remove_touw",  // 5
    "balk_uitgraven",  // 6
    "ball_ball_collision",  // 7
    "bezier",  // 8
    "bezier_part",  // 9
    "boom_val_om",  // 10
    "buur_try_pick_up",  // 11
    "buurman_logic",  // 12
    "capsule_ball_collision",  // 13
    "capsule_capsule_collision",  // 14
    "check_craft",  // 15
    "check_goals",  // 16
    "circle",  // 17
    "circle_half",  // 18
    "circle_half_hires",  // 19
    "circle_on_paintable",  // 20
    "collide_boundary",  // 21
    "collide_hek",  // 22
    "color_hex",  // 23
    "connect_balken",  // 24
    "connect_capsules",  // 25
    "create_hek_optie",  // 26
    "cubic_bezier",  // 27
    "cull_object",  // 28
    "cylinder_ball_collision",  // 29
    "cylinder_capsule_collision",  // 30
    "detach_rope",  // 31
    "disconnect_balken",  // 32
    "disconnect_capsules",  // 33
    "disconnect_golfplaat",  // 34
    "draw_man_ledematen",  // 35
    "draw_schaap_ogen",  // 36
    "draw_shadow",  // 37
    "draw_wol",  // 38
    "ease",  // 39
    "find_camera",  // 40
    "free_surfaces",  // 41
    "gat_draw",  // 42
    "grass_draw",  // 43
    "grass_update",  // 44
    "instance_exists_real",  // 45
    "is_in_ignore_list",  // 46
    "lerp_angle",  // 47
    "line",  // 48
    "line_line_distance_3d_squared",  // 49
    "line_rounded",  // 50
    "man_hold_item",  // 51
    "man_jump",  // 52
    "man_let_go",  // 53
    "man_logic",  // 54
    "man_pick_up",  // 55
    "man_set_positioning_vars",  // 56
    "man_spring_op_iets",  // 57
    "manage_culling",  // 58
    "mark_as_static",  // 59
    "nearest_craftable",  // 60
    "nearest_item",  // 61
    "nearest_ladderable",  // 62
    "nearest_ropeable",  // 63
    "obj_is_culled",  // 64
    "opgepakt",  // 65
    "paintable_draw",  // 66
    "paintable_init",  // 67
    "plaats_balk_in_gat",  // 68
    "play_goal_sound",  // 69
    "point_dist",  // 70
    "point_dist_3d",  // 71
    "point_dist_squared",  // 72
    "point_line_distance_2d_squared",  // 73
    "point_line_distance_3d",  // 74
    "point_line_distance_3d_squared",  // 75
    "position_to_depth",  // 76
    "quad",  // 77
    "remove_from_array",  // 78
    "remove_from_ignore_list",  // 79
    "resize_application_surface",  // 80
    "set_axes",  // 81
    "set_gamepad_controls",  // 82
    "set_hek_next",  // 83
    "slow_capsule",  // 84
    "sound",  // 85
    "sound_world",  // 86
    "spawn_apple",  // 87
    "create_obj",  // 88
    "create_hek",  // 89
    "mission_voetbal",  // 90
    "mission_voetbal_start",  // 91
    "buurman_voetbal",  // 92
    "mission_apples",  // 93
    "mission_apples_start",  // 94
    "buurman_apples",  // 95
    "mission_tuin",  // 96
    "mission_tuin_start",  // 97
    "buurman_tuin",  // 98
    "mission_tuin_init",  // 99
    "init_mission",  // 100
    "buurman_follow_player",  // 101
    "handle_missions",  // 102
    "complete_mission",  // 103
    "spring",  // 104
    "spring_capsule_ball",  // 105
    "spring_capsule_to_point",  // 106
    "spring_capsules",  // 107
    "spring_node",  // 108
    "spring_node_to_point",  // 109
    "spring_to_point",  // 110
    "sprite",  // 111
    "sprite_grounded",  // 112
    "sprite_line",  // 113
    "sprite_normal",  // 114
    "sprite_perspective",  // 115
    "craft_small_ladder",  // 116
    "craft_attach_wheel",  // 117
    "combine_ladders",  // 118
    "stick_in_ground",  // 119
    "maak_hekje",  // 120
    "place_head_on_scarecrow",  // 121
    "plant_seed",  // 122
    "maak_gate",  // 123
    "feed_sheep",  // 124
    "combine_treasure_maps",  // 125
    "attach_kart",  // 126
    "make_rope",  // 127
    "stap_voet",  // 128
    "start_craft",  // 129
    "closest_waypoint_to_target",  // 130
    "uncull_object",  // 131
    "unmark_as_static",  // 132
    "world_pos_to_screen_pos",  // 133
    "zorg_voor_genoeg_appels",  // 134
    "circle_screen",  // 135
    "world_create",  // 136
    "script163",  // 137
    "world_init",  // 138
    "string_rpad",  // 139
    "line_screen",  // 140
    "bezier_screen",  // 141
    "triangle",  // 142
    "check_letter_requirement",  // 143
    "spawn_letter_for_level",  // 144
    "buurman_go_to_mission",  // 145
    "objects_in_car",  // 146
    "handle_missions_old",  // 147
    "clear_objects",  // 148
    "start_level",  // 149
    "triangle_screen",  // 150
    "roundrect_screen",  // 151
    "continous_bezier",  // 152
    "text_draw",  // 153
    "waypoint_position",  // 154
    "set_pixel_size",  // 155
    "set_aspect_zoom",  // 156
    "screen_pos_to_world_pos",  // 157
    "point_dist_3d_squared",  // 158
    "point_line_projection_3d",  // 159
    "sphere_line_collision",  // 160
    "is_in_polygon",  // 161
    "getsign",  // 162
    "script_free_163",  // 163
    "toggle_fullscreen",  // 164
    "check_window_resize",  // 165
    "ds_list_contains",  // 166
    "instance_nth_nearest",  // 167
    "sprite_screen",  // 168
    "dot",  // 169
    "sagitta",  // 170
    "draw_kleed",  // 171
    "draw_sprite_pos_fixed",  // 172
    "draw_surface_pos",  // 173
    "draw_world",  // 174
    "surface_grounded",  // 175
    "surface_perspective",  // 176
    "man_ga_op_ladder",  // 177
    "man_klim_state",  // 178
    "sqrt_",  // 179
};

// The four globals, slots 0-3, in this order.
const std::vector<std::string> kGlobals = {"appels", "player_trees_made", "treasure_maps_spawned", "waypoint_count"};

// Instance variables of the game code; their slots follow the globals, the
// ones read most first (below), the rest in name order.
const std::vector<std::string> kInstanceVariables = {
    "a", "active", "active_mission", "ai_controlled", "air_friction", "allowed_sta_t", "allowed_sta_t_count",
    "amount", "ander", "andere_sound", "angle", "angle_speed", "anim_angle", "anim_ind", "anim_man_angle",
    "anim_man_start_angle", "anim_side_angle", "anim_z_angle", "animation_steps", "animation_t",
    "appel_spawn_timer", "apple_count", "apple_timer", "aspect_zoom", "attach_max_dist", "attach_x", "attach_y",
    "attached", "attached_to", "back_r", "ball_collision_counter", "ball_count", "ball_obj", "beh_timer",
    "behaviour_script", "blaadjes", "blaadjes_ind", "blad_timer", "bord_height", "bord_tekst", "bord_w",
    "bottom_bar_t", "bottom_rot", "bounciness", "boundary_collide", "brief_teken_timer", "brieven_wobble",
    "bring_parent", "buur", "buur_give_timer", "c", "cam_lerp_t", "camera", "can_attach_rope", "can_be_brought",
    "can_be_picked_up", "can_hold_while_held", "capsule_collide_cylinders", "capsule_collision_counter",
    "capsule_count", "capsule_obj", "chase_if_hekjes_destroyed", "check_radius", "checked", "closest_ropeable",
    "collide_only_with_statics", "collide_trees", "color", "color_dk", "connect_list_length", "connection_count",
    "connections", "connections_capsules", "connections_dist", "connections_lerp", "connections_t1",
    "connections_t2", "controlled", "count", "craft_result", "craft_script", "craft_show_smoke", "craft_sound",
    "craft_target", "craftable", "create_data", "created_obj", "created_obj_count", "cull_dict", "cull_index",
    "cull_start_index", "cull_timer", "culled_obj", "culled_obj_count", "culling_enabled", "cur_mission_completed",
    "cur_playing_sound", "current_arena", "custom_talk", "data", "delivered", "destroy_hek", "destroy_on_craft",
    "dig_radius", "dik_r", "dir", "dirtarg", "dist", "do_animation", "do_animation_prev", "do_collision", "doe_het",
    "done", "dont_clear", "dot", "draai_timer", "draaien", "draw", "draw_radius", "draw_x", "draw_y", "drive_pitch",
    "drive_sound", "drive_vol", "drop_sound", "drop_sound_cooldown", "drop_sound_vol_factor", "drop_timer", "dug_out",
    "eet_timer", "einde_lerp", "end_attached_to", "end_move", "escape_menu", "f", "fake_moveable", "fake_z", "flip_angle",
    "flip_top", "flower_ind", "follow_dist", "for_x", "for_y", "for_z", "forced_let_go", "forest_music",
    "forest_music_vol", "front_r", "ga_naar_karretje", "ga_uit_menu", "gat_lerp", "gat_target_x", "gat_target_y",
    "gate_count", "gates", "giveable", "goal_built", "golf_width", "golfplaat_point_occupied", "golfplaat_points",
    "golfplaat_t", "grab_down", "grab_pressed", "grass_count", "grass_height", "grass_x", "grass_y", "grav",
    "ground_friction", "ground_z", "grounded", "grow", "grow_t", "haar_xscale", "haar_yscale", "hand",
    "hand_stap_index", "hand_stap_snelheid", "hand_stap_teller", "hand_t", "hand_x", "hand_y", "hand_z", "has_head",
    "has_letter", "has_seed", "has_wol", "height", "hek", "hek_collide", "hekje_optie", "held", "heup_x", "heup_y",
    "heup_z", "hit_x", "hit_y", "hit_z", "hold_angle", "hold_dist", "hold_lerp", "hold_offset_side", "hold_radius",
    "hold_side_angle", "hold_t", "hold_up", "hold_z_angle", "hoofd", "hoofd_color", "hoofd_depth", "hoofd_radius",
    "hoofd_x", "hoofd_y", "hoofd_z", "houd_handen_op", "house_check_radius", "house_check_x", "house_check_y",
    "house_completed", "hs", "hspd", "hspd_plus", "huid_color", "ignore_list", "ignore_list_length", "im",
    "in_boom", "in_brievenbus", "in_einde", "in_front", "in_intro", "in_screen", "ind", "index", "ingegraven",
    "init", "input_x", "input_y", "intro_lerp", "is_active", "is_capsule", "is_crafting", "is_item",
    "is_powered_on", "is_static", "is_tool", "is_visible", "is_voet", "item", "item_targ", "items", "jump_down",
    "jump_met_capsule", "jump_pressed", "jump_timer", "jump_x", "jump_y", "jump_z", "kan_appel_planten", "klim_dir",
    "klim_kant", "klim_t", "klim_targ", "kraag_color", "ladderable", "last_arena", "last_do_animation",
    "last_mouse_x", "last_mouse_y", "last_pick_up_count", "last_state", "last_target", "last_total_pick_up_count",
    "last_x", "last_y", "leader", "leaf_color", "leaf_colors", "lengte", "length", "letter_sprite", "letter_target",
    "level_obj", "level_obj_name", "level_script", "lichaam_t", "loop_anim", "loop_timer", "lopen", "m00", "m01",
    "m10", "m11", "maak_gat", "man_ga_op_ladder", "man_klim_state", "man_pitch", "man_ver_weg", "mass",
    "max_blaadjes", "max_sta_t", "max_trail_frames", "maybe_spring_af", "menu", "menu_count", "menu_main",
    "menu_main_lerp", "menu_sel", "midden_pak", "min_sta_t", "misc_collider", "misc_collider_count",
    "mission_complete_timer", "mission_completed_arr", "mission_count", "missions", "mod", "mond_depth", "mond_x",
    "mond_y", "mond_z", "mouw_part", "move_blocked", "move_dir", "move_dir_time", "move_speed", "move_x", "move_y",
    "moved_in_editor", "moving", "moving_to_balk", "music_on", "my_balk", "my_cons", "my_cons_count", "my_gat",
    "my_id", "my_stump", "my_talkie", "my_tree", "my_tree_top", "name", "names", "navel_x", "navel_y", "navel_z",
    "near_apple", "nearest_gat", "nearest_lad", "neus_color", "neus_depth", "neus_x", "neus_y", "neus_z",
    "new_pixel_scale", "next", "next_hekjes", "next_hekjes_count", "next_mission", "next_state", "ng_timer",
    "no_cull_frames", "node_count", "node_fric", "node_grav", "node_hspd", "node_vspd", "node_x", "node_y",
    "node_z", "node_zspd", "normal_music", "normal_music_vol", "normal_x", "normal_y", "normal_z", "not_used_timer",
    "occupied", "occupied_by", "old_h", "old_w", "omzaag_dir", "omzaag_t", "omzaag_t_targ", "on_ground",
    "onkruid_timer", "oog_depth", "oog_x", "oog_y", "oog_z", "ooo_timer", "op_grond", "op_schouders",
    "opgepakt_count", "opgepakte_items", "opties", "orchard", "orchard_check_radius", "orchard_check_x",
    "orchard_check_y", "orchard_completed", "orchard_music", "orchard_music_vol", "other_moveable",
    "other_target_x", "other_target_y", "other_target_z", "out", "p1", "p2", "paaltje1", "paaltje2", "paint_angle",
    "paint_h", "paint_surface", "paint_w", "pak_priority", "panic_timer", "parent", "particle_count", "pause_timer",
    "pick_up_angle", "pick_up_count", "pick_up_sound", "piece_t", "piece_x", "piece_y", "pieces", "pitch",
    "pixel_scale", "played_sound", "player_made", "preplaced", "prev", "prevent_jump", "push_out", "rad_decay",
    "radius", "random_int", "real_speed", "regen_dist", "remove_timer", "res_a_t", "res_b_t", "res_craft_name",
    "res_craft_object", "res_craft_script", "res_craft_show_smoke", "res_craft_sound", "res_dist_squared",
    "res_line_length", "res_line_screen_dir", "res_proj_dot", "res_proj_x", "res_proj_y", "res_proj_z",
    "res_screen_x", "res_screen_y", "res_world_x", "res_world_y", "result_x", "result_y", "rigidity", "rij_angle",
    "rij_angle_targ", "rin", "rope_col", "rot", "rot_spd", "rotation", "rr", "sagitta", "satisfied", "scale",
    "scale_t", "scale_targ", "schatkaart_complete", "schouder_x", "schouder_y", "schouder_z", "screen_dr",
    "selected_obj", "set_ander_pos", "set_depth", "set_start_pos_in_pen", "shadow_bal_bezier", "shadow_bal_r",
    "shadow_bal_x", "shadow_bal_y", "shadow_bal_z", "shadow_balls", "shadow_copy", "shadow_im", "shadow_line_w",
    "shadow_line_x1", "shadow_line_x2", "shadow_line_y1", "shadow_line_y2", "shadow_line_z1", "shadow_line_z2",
    "shadow_lines",
    "shadow_surface", "shadow_xs", "shadow_ys", "shake_dir", "shaken_tree_timer", "sheep_check_radius",
    "sheep_check_x", "sheep_check_y", "sheep_pen_completed", "shirt_binnen_color", "shirt_color", "should_cull",
    "side", "side_x", "side_y", "side_z", "skelter_completed", "sleep_item", "small_parts", "spawn_rad",
    "spawn_time", "spawnable_count", "spawnable_index", "spawnable_obj", "spring_target_x", "spring_target_y",
    "spring_target_z", "springing_moveable", "springing_target", "sta_dir", "sta_kant", "sta_radius", "sta_t",
    "sta_wobble_rot", "sta_z_offset", "staat_op", "standable", "stap_index", "stap_snelheid", "stap_snelheid_balk",
    "stap_teller", "start_angle", "start_attached_to", "start_dir", "start_dropping", "start_hekjes",
    "start_hekjes_count", "start_move", "start_x", "start_y", "state", "state_timer", "static_ball_count",
    "static_ball_obj", "static_capsule_count", "static_capsule_obj", "steeltje_length", "stond_op", "stop_movement",
    "stuur_x", "stuur_y", "stuur_z", "t", "t0", "t1", "t2", "t_last", "t_last_last", "t_x", "t_y", "tak",
    "tak_blad_angle", "tak_index", "tak_inited", "tak_length", "tak_radius", "tak_t", "tak_wobble", "tak_wobblerot",
    "tak_xoff", "tak_yoff", "tak_zoff", "takken_count", "takken_count_real", "talk_type", "talking", "tamber_AI", "tamber_lerp",
    "targ_x", "targ_y", "target", "target_apple", "target_balk", "target_balk_t", "target_drive_pitch",
    "target_drive_vol", "target_forest_music_vol", "target_height", "target_item", "target_name",
    "target_normal_music_vol", "target_nx", "target_ny", "target_nz", "target_orchard_music_vol", "target_radius",
    "target_scale", "target_t", "target_x", "target_y", "target_yscale", "target_z", "target_z_offset", "tav",
    "tavrins", "text", "text_scale", "til_samen", "timer", "title_t", "top", "top_bar_t", "top_color", "top_xoff",
    "top_yoff", "touw_connection_count", "touw_connections", "touw_connections_t", "touw_t", "touw_x", "touw_y",
    "touw_z", "touwen", "trapper_rot", "trapper_x", "trapper_y", "trapper_z", "tree_color", "tree_color_dark",
    "tree_part", "tree_top_offset_x", "tree_top_offset_y", "tree_top_offset_z", "trek_timer", "uncull_start_index",
    "up", "up_x", "up_y", "up_z", "use_button", "use_text", "use_type", "used", "vallen", "valt_uit_boom",
    "van_ladder_afgesprongen", "van_schouders_afgesprongen", "vastgemaakt_count", "visible_timer", "voet",
    "voet_lerp_t", "voet_t", "voet_x", "voet_xprev", "voet_y", "voet_yprev", "voet_z", "voet_zprev", "volgen", "vs",
    "vspd", "vspd_plus", "w", "walk_speed", "was_close_enough", "was_grounded", "water_timer", "went_to_voetbal",
    "width", "wiel", "wiel_radius", "wiel_x", "wiel_y", "wiel_z", "will_be_brought", "wind_dir", "wind_rot",
    "wind_x", "wind_y", "wobble", "wobble_rot", "wobble_timer", "wobblerot", "wol_color", "wol_radius", "wol_scale",
    "wol_t", "wol_xoff", "wol_yoff", "wol_zoff", "wols", "world_surface", "x_start", "xf", "xoff", "xprev", "xs",
    "xscale", "xtarg", "xx", "xyoff", "xz_pressed", "y_start", "yf", "yoff", "yprev", "ys", "yscale", "ytarg", "yy",
    "z", "z_rot", "z_targ", "zaag_geluid", "zaag_pitch", "zaag_point", "zaag_targ", "zaag_vol", "zf", "zoff",
    "zoom", "zoom_targ", "zprev", "zs", "zscale", "zspd", "ztarg", "zz",
    // The camera's stick edges, pad assignment, chosen zoom, second-character
    // and mouse sensitivities (the second-character driver is listed above).
    "game_zoom", "gamepad_connected_last", "gamepad_controls", "gamepad_down", "gamepad_down_last", "gamepad_up",
    "gamepad_up_last", "mouse_sensitivity_x", "mouse_sensitivity_y",
    // The smoke puff's particles and their scale and speed.
    "part_hspd", "part_radius", "part_radius_dec", "part_scale", "part_speed", "part_vspd", "part_x", "part_y",
    "part_z", "part_zspd",
    // The logo intro's wobble and growth.
    "anglePlus", "angleRot", "scaleTarg",
};

// The instance variables the level's instances read most in a frame of play,
// most first: an instance keeps one cell per slot, so these share a few cache
// lines at the front of its cells instead of each taking one of its own.
// Counted as distinct instances reading each slot per frame, over the title
// screen and the busiest arena.
const std::vector<std::string> kHotInstanceVariables = {
    "camera", "radius", "z", "in_screen", "cull_index", "res_screen_x", "res_screen_y", "can_be_picked_up",
    "is_static", "is_crafting", "pick_up_count", "grav", "drop_sound", "grounded", "last_pick_up_count",
    "pick_up_sound", "was_grounded", "drop_sound_cooldown", "ground_z", "hspd", "vspd", "zspd", "height",
    "should_cull", "next", "is_item", "flip_top", "do_collision", "timer", "ander", "bounciness", "ground_friction",
    "air_friction", "ignore_list_length", "im", "is_capsule", "pak_priority", "angle", "init", "parent", "xoff",
    "yoff", "draw_radius", "player_made", "paaltje1", "paaltje2", "destroy_hek", "standable", "res_line_screen_dir",
    "mass", "scale", "x_start", "y_start", "index", "next_hekjes_count", "checked", "color", "prev", "w",
    "midden_pak", "bottom_rot", "steeltje_length", "top_color", "length",
};

// Built-in variables the game code reads and writes by id.
const std::vector<std::string> kUnslotted = {
    "view_wview", "view_hview", "view_wport", "view_hport", "application_surface", "mouse_x", "mouse_y", "x", "y",
    "xstart", "ystart", "id", "object_index", "depth", "sprite_index", "image_index", "image_speed", "image_xscale",
    "image_yscale", "image_angle", "image_number", "sprite_height", "alarm", "room_speed", "room_width",
    "room_height", "fps", "instance_count",
};

// Built-ins the game code calls by index.
const std::vector<std::string> kFunctions = {
    "draw_set_colour", "draw_get_colour", "draw_get_color", "draw_set_alpha", "draw_get_alpha", "draw_sprite_ext",
    "draw_sprite_pos", "draw_primitive_begin", "draw_primitive_begin_texture", "draw_vertex", "draw_vertex_texture",
    "draw_vertex_texture_color", "draw_primitive_end", "draw_triangle", "draw_clear", "draw_clear_alpha",
    "draw_surface", "draw_text", "draw_text_transformed", "draw_set_font", "draw_set_halign", "draw_set_valign",
    "string_width", "string_height", "make_color_hsv", "sprite_get_texture", "surface_create", "surface_exists",
    "surface_free", "surface_get_width", "surface_get_height", "surface_get_texture", "surface_set_target",
    "surface_reset_target", "surface_resize", "surface_copy", "window_get_width", "window_get_height",
    "window_get_fullscreen", "window_set_fullscreen", "instance_create", "instance_destroy", "instance_exists",
    "instance_find", "instance_nearest", "instance_number", "instance_activate_object", "instance_deactivate_object",
    "distance_to_point", "variable_instance_exists", "event_inherited", "alarm_set", "game_end", "game_restart",
    "show_debug_message", "abs", "sign", "floor", "round", "sqrt", "power", "sin", "cos", "arctan", "min", "max",
    "clamp", "lerp", "point_distance", "point_distance_3d", "point_direction", "lengthdir_x", "lengthdir_y",
    "angle_difference", "random", "random_range", "irandom", "choose", "random_set_seed", "randomize",
    "is_undefined", "string", "string_length", "string_copy", "string_char_at", "string_repeat", "array_length_1d",
    "array_get", "array_set", "ds_map_create", "ds_map_destroy", "ds_map_add", "ds_map_set", "ds_map_delete",
    "ds_map_find_value", "ds_map_clear", "ds_list_create", "ds_list_add", "ds_list_size", "ds_list_delete",
    "ds_list_find_value", "ds_list_find_index", "ds_list_destroy", "ds_priority_create", "ds_priority_add",
    "ds_priority_delete_min", "ds_priority_destroy", "keyboard_check", "keyboard_check_pressed",
    "mouse_check_button", "mouse_check_button_pressed", "mouse_wheel_up", "mouse_wheel_down", "sprite_get_width",
    "sprite_get_height", "sprite_get_number", "object_get_name", "object_is_ancestor", "script_execute",
    "script_get_name", "gamepad_button_check", "gamepad_button_check_pressed", "gamepad_axis_value",
    "gamepad_is_connected", "audio_play_sound", "audio_sound_gain", "audio_sound_pitch", "audio_is_playing",
    "audio_master_gain",
};

}  // namespace

// The position in this list is the script's index, and CodeEntries copies the names in the same
// order. Inserting or removing a name in the middle therefore renumbers every later script, and
// any change in length also moves all the object event entries behind them. The numbers written
// beside the names are comments only; nothing compares them with the real positions, so they have
// to be kept right by hand. To give a free index to a new script, replace the name that stands
// there instead of adding one.
const std::vector<std::string>& ScriptNames() { return kScripts; }

// Searches the list from the front for an exact match, case included, and returns the position:
// "create_obj" gives 88, while "sqrt" gives -1 because the script is called "sqrt_". If a name
// stood in the list twice, only the first position could ever be returned. Scripts and variables
// are looked up separately, so a name may be both: "dot", "sagitta", "man_klim_state" and
// "man_ga_op_ladder" are scripts here and instance variables in SlotVariables as well.
int ScriptIndex(const std::string& name) {
  auto it = std::find(kScripts.begin(), kScripts.end(), name);
  // The end test has to come before the subtraction. Without it a missing name would yield the
  // length of the list, 180, which looks like a valid number and is in fact the code entry of the
  // first object event. Callers must test for -1 before using the result as an index.
  return it == kScripts.end() ? -1 : static_cast<int>(it - kScripts.begin());
}

// SlotVariables begins with a copy of this list, so a position here is the variable's slot. Adding
// a fifth global would move every instance variable up by one slot. A global's name must not
// appear among the instance variables too: SlotVariables does not compare the two lists, and the
// name would get two slots.
const std::vector<std::string>& GlobalVariables() { return kGlobals; }

// The position in the returned list is the variable's slot. The list has three runs: the 4 globals
// at slots 0-3, the 64 hot instance variables at 4-67 in the order of their own list, and the
// remaining instance variables from 68 on, sorted by name. So "appels" is 0, "camera" is 4,
// "radius" is 5, "length" is 67, "a" is 68 and "active" is 69. Adding or removing a variable
// shifts the slots behind it, so everything generated from these numbers has to be regenerated
// together.
const std::vector<std::string>& SlotVariables() {
  // Runs once, at the first call, and every later call returns the same vector, so references to
  // it stay valid and all callers see the same slots. The searches below go through whole lists
  // for each name, which is acceptable for work done a single time. Waiting for the first call
  // also means that the lists above are filled by then, provided nobody calls this from another
  // source file's static initialiser.
  static const std::vector<std::string> slots = [] {
    // A plain search from front to back, because neither list is sorted: the hot names are in
    // order of use, and the instance variables end with groups that were put after "zz". A binary
    // search would miss names here.
    auto listed = [](const std::vector<std::string>& list, const std::string& name) {
      return std::find(list.begin(), list.end(), name) != list.end();
    };
    // Declares two vectors: all starts as a copy of the globals, which puts them at slots 0-3, and
    // rest starts empty. The hot names are then added straight to all, while the others wait in
    // rest, so that they can be sorted without disturbing what is already placed.
    std::vector<std::string> all = kGlobals, rest;
    // A hot name that is no instance variable makes no slot.
    for (const std::string& name : kHotInstanceVariables)
      if (listed(kInstanceVariables, name)) all.push_back(name);
    // The counterpart of the loop above: that one walks the hot list to keep its order, this one
    // walks the instance variables and takes those the hot list lacks. Together they place each
    // instance variable in exactly one of the two runs. Repeated names are not filtered out in
    // either loop, so a name written twice in one of the lists would take two slots and shift all
    // those behind it.
    for (const std::string& name : kInstanceVariables)
      if (!listed(kHotInstanceVariables, name)) rest.push_back(name);
    // Needed because the instance variables are not in name order as written: "game_zoom" stands
    // behind "zz" in the list but gets its slot among the names with g. Where a new name is
    // written therefore has no influence on its slot. The comparison goes by character code, where
    // capitals come before the underscore and the underscore before small letters, so "anglePlus"
    // and "angleRot" are placed ahead of "angle_speed".
    std::sort(rest.begin(), rest.end());
    // Appended only after the sort, and rest alone is sorted. Sorting the combined list instead
    // would mix the globals and the hot names in with the others, and both the fixed slots 0-3 and
    // the dense front run would be lost.
    all.insert(all.end(), rest.begin(), rest.end());
    return all;
  }();
  return slots;
}

// Returns the list as written, without the check that SlotVariables makes. Every name in it is an
// instance variable at present, so position i here is slot 4 + i, from "camera" at 4 to "length"
// at 67. A name that is not among the instance variables would break this: it would stay in this
// list but get no slot, and the names after it would sit one slot lower than the sum says.
const std::vector<std::string>& HotInstanceVariables() { return kHotInstanceVariables; }
// None of these names is in the lists that SlotVariables reads, and it has to stay that way: a
// name added to both would be given a slot as well as being listed here as one without. The
// position in this list is not a slot number. Similar names are different variables, such as the
// built-in "xstart" here and the game's own "x_start", which has a slot.
const std::vector<std::string>& UnslottedVariables() { return kUnslotted; }
// Holds names only, each spelling as its own entry, so "draw_get_colour" and "draw_get_color" both
// appear. No entry is also a script name, though some come close: "sqrt" is here and "sqrt_" is a
// script, and likewise "draw_sprite_pos" and "draw_sprite_pos_fixed", or "instance_exists" and
// "instance_exists_real". Looking up one of these built-ins with ScriptIndex therefore gives -1.
const std::vector<std::string>& CalledFunctions() { return kFunctions; }

}  // namespace gamegen
