// resource_builtins.h -- the resource family of built-ins: sprite,
// background, sound, font, script, path, timeline, object and room queries and
// edits, run-time sprites, asset lookups and texture prefetching. Each group
// file registers its rows; InitResourceFunctions calls them in the family's
// fixed order.
#pragma once

#include <cstdint>

#include "engine/core/function_table.h"

// Registers the whole family; the data file's version (older argument
// layouts below 800) and generation choose some rows.
void InitResourceFunctions();

// Marks every instance of the running room (active and deactivated) that
// shows the sprite: its box is recomputed and it re-enters the collision tree.
void MarkInstancesAsDirty(int sprite);
// Start-up's wiring: a refilled sprite marks the instances that show it.
void ResourceSprites_Install();

// ---- the groups, in registration order
void Resource_RegisterSpriteQueries();                   // sprite_name .. sprite_set_alpha_from_sprite
void Resource_RegisterRuntimeSprites(bool olderLayout);  // sprite_add .. by layout
void Resource_RegisterSpriteCopies(bool vireo);          // sprite_delete .. sprite_get_speed
void Resource_RegisterBackgrounds(bool olderLayout);     // background_name .. background_flush_multi
void Resource_RegisterSounds();                          // sound_name .. audio_delete
void Resource_RegisterFonts();                           // font_name .. font_get_dynamic_texture_size
void Resource_RegisterScripts();                         // script_exists .. script_execute
void Resource_RegisterPaths();                           // path_name .. path_shift
void Resource_RegisterTimelines();                       // timeline_name .. timeline_max_moment
void Resource_RegisterObjects(bool vireo);               // object_name .. object_event_add
void Resource_RegisterRooms(bool vireo);                 // room_name .. room_set_camera
void Resource_RegisterAssets();                          // asset_get_index, asset_get_type

// Texture prefetching rows that the sprite and background groups register.
void F_SpritePrefetch(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_SpritePrefetchMulti(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_SpriteFlush(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_SpriteFlushMulti(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_BackgroundPrefetch(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_BackgroundPrefetchMulti(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_BackgroundFlush(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_BackgroundFlushMulti(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
// The cache-size rows: nothing to do on this platform, the result is 0.
void F_ResourceCacheStub(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
// The rows this platform does not offer: a debug line, the result -1.
void F_ResourceUnsupported(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
// Typed entry of sprite_set_cache_size for compiled code; does nothing.
void QXOSL_sprite_set_cache_size(int sprite, int size);

class IBitmap;
// A 32-bit bitmap of a rectangle of the back buffer, clipped to the device
// (the caller deletes it); null when nothing was captured, and when the
// clipped rectangle is larger than an image a script may add
// (kImageMaxAddedPixels, told on the debug console) or its memory cannot be
// had.
IBitmap* GR_D3D_Screenshot_Part(int x, int y, int width, int height);
// Writes w x h RGBA pixels as a PNG under the file's save-area name through
// a temporary file and a rename; on failure prints "<member>() failed -
// unable to write <file>" on the debug console and answers false.
bool Resource_SavePNG(const char* member, const char* file, const uint8_t* rgba, int w, int h);
