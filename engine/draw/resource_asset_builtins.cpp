// resource_asset_builtins.cpp -- assets found by name (index and type), and
// the GPU textures of sprites and backgrounds made ahead of use or given
// back. Every prefetch and flush message goes to the debug console only.
#include <cstdint>

#include "engine/audio/old_sound.h"
#include "engine/audio/sound_assets.h"
#include "engine/core/console.h"
#include "engine/core/constants.h"
#include "engine/core/ref_array.h"
#include "engine/core/result_setters.h"
#include "engine/core/rvalue.h"
#include "engine/core/script.h"
#include "engine/draw/resource_builtins.h"
#include "engine/gfx/batch.h"
#include "engine/gfx/shader.h"
#include "engine/gfx/texture.h"
#include "engine/gfx/texture_table.h"
#include "engine/object/object.h"
#include "engine/object/path.h"
#include "engine/object/timeline.h"
#include "engine/room/background.h"
#include "engine/room/background_table.h"
#include "engine/room/room_registry.h"
#include "engine/sprite/font_table.h"
#include "engine/sprite/sprite.h"
#include "engine/sprite/sprite_table.h"

namespace {

using Finder = int (*)(const char* name);

// Looks up assets by name, and prefetches or flushes the textures of sprites and backgrounds. The
// lookups walk a fixed list of finders and stop at the first match, so the order of the list
// matters when two assets share a name. The prefetch and flush functions are thin wrappers over
// shared helpers that take a flush flag: an index leads to a sprite or background, that to one or
// more texture values, and each value to a row of the texture table whose texture goes to
// Graphics.
void F_AssetGetIndex(RValue& result, CInstance*, CInstance*, int, RValue* args) {
  const char* name = QXGetString(args, 0);
  // The order settles shared names: a sprite wins over an object here, while the type lookup below
  // has its own order, which starts with objects.
  static constexpr Finder kOrder[] = {Sprite_Find, Sound_Find,  Object_Find, Audio_Find, Background_Find, Path_Find,
                                      Font_Find,   TimeLine_Find, Script_Find, Room_Find, Shader_Find};
  for (Finder find : kOrder) {
    const int index = find(name);
    // Zero is a valid index, so only a negative answer moves on to the next finder.
    if (index >= 0) {
      SetNumber(result, index);
      return;
    }
  }
  RValue value;
  // Constants come last, so an asset hides a constant of the same name. A null name never reaches
  // this lookup.
  if (name != nullptr && Code_Constant_Find(name, &value)) {
    result = value;  // the copy Code_Constant_Find made
    return;
  }
  SetNumber(result, -1);
}

void F_AssetGetType(RValue& result, CInstance*, CInstance*, int, RValue* args) {
  const char* name = QXGetString(args, 0);
  struct Kind {
    Finder find;
    int type;
  };
  // Pairs each finder with the number the script receives. Both sound finders give 2, and the
  // numbers do not follow the search order.
  static constexpr Kind kOrder[] = {{Object_Find, 0},     {Sprite_Find, 1}, {Sound_Find, 2},  {Audio_Find, 2},
                                    {Background_Find, 4}, {Path_Find, 5},   {Font_Find, 7},   {TimeLine_Find, 8},
                                    {Script_Find, 6},     {Room_Find, 3},   {Shader_Find, 10}};
  for (const Kind& k : kOrder) {
    if (k.find(name) >= 0) {
      SetNumber(result, k.type);
      return;
    }
  }
  // Constants are not tried here, so a name that asset_get_index resolves only as a constant gives
  // -1.
  SetNumber(result, -1);
}

// ---- prefetching and flushing

// The texture a frame's or background's texture value names, or null.
Texture* TextureOf(int64_t value) {
  int index = -1;
  QXTPageEntry* entry = nullptr;
  // A value is either a table index already or a page entry, whose tp is the index. Any other
  // outcome gives null before the table is consulted.
  switch (TextureValue_Decode(value, &index, &entry)) {
    case TV_INDEX: break;
    case TV_ENTRY: index = entry->tp; break;
    default: return nullptr;
  }
  TextureTableEntry* row = GR_Texture_Entry(index);
  return row != nullptr ? row->texture : nullptr;
}

// Values with no texture behind them are skipped without a message, so one such frame does not
// stop the rest of a sprite.
void Handle(int64_t value, bool flush) {
  Texture* t = TextureOf(value);
  if (t == nullptr) return;
  if (flush)
    Graphics::FlushTexture(t);
  else
    Graphics::PrefetchTexture(t);
}

// Callers turn both kinds away before any frame texture is asked for.
bool IsVectorKind(const CSprite* s) { return s->m_kind == SPRITE_VECTOR || s->m_kind == SPRITE_SKELETON; }

void HandleSprite(CSprite* s, bool flush) {
  // Works frame by frame, so frames that share a texture hand the same one over more than once.
  for (int f = 0; f < s->m_numb; ++f) Handle(s->GetTexture(f), flush);
}

// The single sprite members: 0, or -1 for a vector or skeleton sprite.
void SpriteSingle(RValue& result, RValue* args, bool flush) {
  const char* member = flush ? "sprite_flush" : "sprite_prefetch";
  const int index = QXGetInt32(args, 0);
  CSprite* s = Sprite_Data(index);
  if (s == nullptr) {
    dbg_csol->Output("%s: Sprite id %d not found\n", member, index);
    // An unknown sprite still gives 0; only an unsupported kind gives -1.
    SetNumber(result, 0);
    return;
  }
  if (IsVectorKind(s)) {
    dbg_csol->Output("%s: not supported for vector sprites (sprite id %d)\n", member, index);
    SetNumber(result, -1);
    return;
  }
  // Must come before the first texture is flushed; a prefetch does not need it.
  if (flush) Graphics::Flush();
  HandleSprite(s, flush);
  SetNumber(result, 0);
}

void BackgroundSingle(RValue& result, RValue* args, bool flush) {
  const int index = QXGetInt32(args, 0);
  CBackground* b = Background_Data(index);
  if (b == nullptr) {
    dbg_csol->Output("%s: Background id %d not found\n", flush ? "background_flush" : "background_prefetch", index);
  } else {
    if (flush) Graphics::Flush();
    Handle(b->GetTexture(), flush);
  }
  // The result is 0 whether or not the background was found, so only the console message tells the
  // two apart.
  SetNumber(result, 0);
}

// The multi members: an array of indices, each handled as by the single
// member; a vector sprite ends the walk with -1.
void Multi(RValue& result, RValue* args, const char* member, bool sprites, bool flush) {
  // Set first so that each early return below leaves -1; only a walk that reaches the end replaces
  // it with 0.
  SetNumber(result, -1);
  const RValue& a = args[0];
  if (RValue_Kind(&a) != VALUE_ARRAY || a.pRefArray == nullptr) {
    dbg_csol->Output("%s: parameter should be array of sprite indices\n", member);
    return;
  }
  // Just one row is accepted, so an array with a second dimension of several rows is refused as a
  // whole.
  if (a.pRefArray->length != 1) {
    dbg_csol->Output("%s: array parameter invalid\n", member);
    return;
  }
  // Done once ahead of the loop, not once per entry.
  if (flush) Graphics::Flush();
  const DynamicArrayOfRValue& row = a.pRefArray->pArray[0];
  for (int i = 0; i < row.length; ++i) {
    const RValue& cell = row.arr[i];
    if (RValue_Kind(&cell) != VALUE_REAL) {
      dbg_csol->Output("%s: array entry %d has wrong type\n", member, i);
      // A bad entry is logged and passed over: with 3, a string and 5, both numbers are still
      // handled and the result is 0.
      continue;
    }
    // The cast drops the fraction, so 2.7 names index 2.
    const int index = static_cast<int>(cell.val);
    if (sprites) {
      CSprite* s = Sprite_Data(index);
      if (s == nullptr) {
        dbg_csol->Output("%s: Sprite id %d not found\n", member, index);
        continue;
      }
      if (IsVectorKind(s)) {
        dbg_csol->Output("%s: not supported for vector sprites (sprite id %d)\n", member, index);
        // Entries before this one have already been handled and stay so; later ones are not
        // touched.
        return;
      }
      HandleSprite(s, flush);
    } else {
      CBackground* b = Background_Data(index);
      if (b == nullptr) {
        dbg_csol->Output("%s: Background id %d not found\n", member, index);
        continue;
      }
      Handle(b->GetTexture(), flush);
    }
  }
  SetNumber(result, 0);
}

}  // namespace

void F_SpritePrefetch(RValue& result, CInstance*, CInstance*, int, RValue* args) { SpriteSingle(result, args, false); }
void F_SpriteFlush(RValue& result, CInstance*, CInstance*, int, RValue* args) { SpriteSingle(result, args, true); }
void F_SpritePrefetchMulti(RValue& result, CInstance*, CInstance*, int, RValue* args) {
  // The name is used only in console messages; the two flags pick sprites or backgrounds, and
  // flush or prefetch.
  Multi(result, args, "sprite_prefetch_multi", true, false);
}
void F_SpriteFlushMulti(RValue& result, CInstance*, CInstance*, int, RValue* args) {
  Multi(result, args, "sprite_flush_multi", true, true);
}
void F_BackgroundPrefetch(RValue& result, CInstance*, CInstance*, int, RValue* args) {
  BackgroundSingle(result, args, false);
}
void F_BackgroundFlush(RValue& result, CInstance*, CInstance*, int, RValue* args) {
  BackgroundSingle(result, args, true);
}
void F_BackgroundPrefetchMulti(RValue& result, CInstance*, CInstance*, int, RValue* args) {
  Multi(result, args, "background_prefetch_multi", false, false);
}
void F_BackgroundFlushMulti(RValue& result, CInstance*, CInstance*, int, RValue* args) {
  Multi(result, args, "background_flush_multi", false, true);
}

// Adds only the two name lookups. The prefetch and flush functions sit outside the anonymous
// namespace so that other tables, such as the background one, can name them.
void Resource_RegisterAssets() {
  static const FunctionRow kRows[] = {
      {"asset_get_index", F_AssetGetIndex, 1, true},
      {"asset_get_type", F_AssetGetType, 1, true},
  };
  Function_AddRows(kRows);
}
