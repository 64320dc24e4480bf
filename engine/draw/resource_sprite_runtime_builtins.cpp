// resource_sprite_runtime_builtins.cpp -- run-time sprites: added from
// files, the web, the screen and surfaces, replaced, copied, merged,
// deleted and saved as PNG files; the playback speed of second-generation
// data. One function serves both argument layouts, told apart by count.
#include <cstdint>
#include <cstring>
#include <vector>

#include "engine/core/console.h"
#include "engine/core/error.h"
#include "engine/core/result_setters.h"
#include "engine/core/rvalue.h"
#include "engine/draw/resource_builtins.h"
#include "engine/gfx/surface.h"
#include "engine/image/bitmap.h"
#include "engine/image/bitmap32.h"
#include "engine/image/image_limits.h"
#include "engine/sprite/sprite.h"
#include "engine/sprite/sprite_table.h"

namespace {

// On means greater than zero, so a negative number counts as off.
bool Flag(RValue* args, int i) { return QXGetInt32(args, i) > 0; }
bool IsVectorKind(const CSprite* s) { return s->m_kind == SPRITE_VECTOR || s->m_kind == SPRITE_SKELETON; }

// Layouts: the older one's counts are the newer one's plus two (the
// precise/transparent/smooth/preload flags instead of removeback/smooth).
struct ImageOptions {
  // The order matters: OptionsAt fills the fields by position, and the older layout's four script
  // arguments come in this same order.
  bool precise, transparent, smooth, preload;
};
// Reads the flags at args[i...]: four flags in the older layout, else
// removeback and smooth with the newer layout's fixed precise and preload.
ImageOptions OptionsAt(RValue* args, int i, bool older, bool precise, bool preload) {
  // With i at 2 the older layout takes args[2] to args[5]. The newer one takes only args[2] and
  // args[3], as transparent and smooth, and fills precise and preload from the caller's fixed
  // values.
  if (older) return {Flag(args, i), Flag(args, i + 1), Flag(args, i + 2), Flag(args, i + 3)};
  return {precise, Flag(args, i), Flag(args, i + 1), preload};
}

void F_SpriteAdd(RValue& result, CInstance*, CInstance*, int argc, RValue* args) {
  // The older call has 8 arguments and the newer 6, so the count alone tells them apart. The
  // numbers must agree with the rows in Resource_RegisterRuntimeSprites.
  const bool older = argc >= 8;
  const char* file = QXGetString(args, 0);
  const int frames = QXGetInt32(args, 1);
  const ImageOptions o = OptionsAt(args, 2, older, false, false);
  // The origin follows the flags, which start at 2: 2 + 4 gives 6 for the older layout, 2 + 2
  // gives 4 for the newer.
  const int at = older ? 6 : 4;
  const int x = QXGetInt32(args, at), y = QXGetInt32(args, at + 1);
  SetNumber(result, Sprite_Add(file, frames, o.precise, o.transparent, o.smooth, o.preload, x, y));
}

void F_SpriteReplace(RValue& result, CInstance*, CInstance*, int argc, RValue* args) {
  // The sprite index in front moves everything up by one from sprite_add: 9 arguments or 7, flags
  // from 3, origin at 7 or 5.
  const bool older = argc >= 9;
  const int index = QXGetInt32(args, 0);
  const char* file = QXGetString(args, 1);
  const int frames = QXGetInt32(args, 2);
  // In the newer layout a replaced sprite is precise and preloaded, while F_SpriteAdd passes both
  // as off.
  const ImageOptions o = OptionsAt(args, 3, older, true, true);
  const int at = older ? 7 : 5;
  const int x = QXGetInt32(args, at), y = QXGetInt32(args, at + 1);
  // Answers -1 for an index without a sprite, which keeps it apart from the 0 of a replace that
  // was tried and failed.
  if (!Sprite_Exists(index)) {
    SetNumber(result, -1);
    return;
  }
  SetNumber(result, Sprite_Replace(index, file, frames, o.precise, o.transparent, o.smooth, o.preload, x, y) ? 1 : 0);
}

// Has a single layout with the origin at 4 and 5, so no count is tested; the name is registered
// only in the older table.
void F_SpriteAddAlpha(RValue& result, CInstance*, CInstance*, int, RValue* args) {
  const char* file = QXGetString(args, 0);
  const int frames = QXGetInt32(args, 1);
  const bool precise = Flag(args, 2);
  QXGetBool(args, 3);  // read, not used
  const int x = QXGetInt32(args, 4), y = QXGetInt32(args, 5);
  SetNumber(result, Sprite_Add_Alpha(file, frames, precise, false, x, y));
}

void F_SpriteReplaceAlpha(RValue& result, CInstance*, CInstance*, int, RValue* args) {
  const int index = QXGetInt32(args, 0);
  const char* file = QXGetString(args, 1);
  const int frames = QXGetInt32(args, 2);
  const bool precise = Flag(args, 3);
  const bool unused = Flag(args, 4);
  const int x = QXGetInt32(args, 5), y = QXGetInt32(args, 6);
  if (Sprite_Exists(index)) Sprite_Replace_Alpha(index, file, frames, precise, unused, x, y);
  SetNumber(result, -1);
}

// A new one-frame sprite from a capture; its index even when nothing was
// captured (the sprite stays empty then).
void CreateFromCapture(RValue& result, IBitmap* capture, const ImageOptions& o, int x, int y) {
  const int index = Sprite_AddEmpty();
  // The index is stored before the capture is looked at, so the script gets a usable sprite index
  // on both ways out.
  SetNumber(result, index);
  if (capture == nullptr) return;
  // The sprite is looked up without a null test because the index was handed out just above.
  Sprite_Data(index)->CreateFromBitmap(capture, o.precise, o.transparent, o.smooth, o.preload, x, y, false);
  // The capture belongs to this function once it is passed in. It is deleted here, so
  // CreateFromBitmap must not keep the pointer.
  delete capture;
}

void F_SpriteCreateFromScreen(RValue& result, CInstance*, CInstance*, int argc, RValue* args) {
  // The older call has 10 arguments and the newer 8: four for the area, then four flags or two,
  // then the origin.
  const bool older = argc >= 10;
  const int x = QXGetInt32(args, 0), y = QXGetInt32(args, 1), w = QXGetInt32(args, 2), h = QXGetInt32(args, 3);
  const ImageOptions o = OptionsAt(args, 4, older, true, true);
  // Flags start at 4, so the origin is at 4 + 4 = 8 or at 4 + 2 = 6.
  const int at = older ? 8 : 6;
  const int xo = QXGetInt32(args, at), yo = QXGetInt32(args, at + 1);
  // The screenshot is an argument of the call, so it is taken before the empty sprite is added.
  CreateFromCapture(result, GR_D3D_Screenshot_Part(x, y, w, h), o, xo, yo);
}

void F_SpriteCreateFromSurface(RValue& result, CInstance*, CInstance*, int argc, RValue* args) {
  // One argument more than the screen version, for the surface, so the limit is 11 and the flags
  // and origin move up by one.
  const bool older = argc >= 11;
  const int surface = QXGetInt32(args, 0);
  const int x = QXGetInt32(args, 1), y = QXGetInt32(args, 2), w = QXGetInt32(args, 3), h = QXGetInt32(args, 4);
  // In the newer layout the sprite is precise but not preloaded; the screen version fixes both as
  // on.
  const ImageOptions o = OptionsAt(args, 5, older, true, false);
  const int at = older ? 9 : 7;
  const int xo = QXGetInt32(args, at), yo = QXGetInt32(args, at + 1);
  // Unlike the screen version, the surface capture is given kImageMaxAddedPixels as a limit on its
  // size.
  CreateFromCapture(result, GR_Surface_Screenshot_Part(surface, x, y, w, h, kImageMaxAddedPixels), o, xo, yo);
}

// The older, shorter calls carry no removeback and smooth: both are off then.
void AddCapture(CSprite* s, IBitmap* capture, RValue* args, int argc, int flagsAt) {
  // Nothing captured means no frame is added and the sprite stays as it was.
  if (capture == nullptr) return;
  // The count is tested before the argument is read, so a short call does not read past its
  // arguments. For sprite_add_from_screen flagsAt is 5: with 5 arguments both flags are off, with
  // 7 they come from args[5] and args[6].
  const bool removeBackground = argc > flagsAt && Flag(args, flagsAt);
  const bool smooth = argc > flagsAt + 1 && Flag(args, flagsAt + 1);
  s->AddFromBitmap(capture, removeBackground, smooth, false);
  // Takes over the capture like CreateFromCapture and deletes it once the frame has been added.
  delete capture;
}

void F_SpriteAddFromScreen(RValue&, CInstance*, CInstance*, int argc, RValue* args) {
  CSprite* s = Sprite_Data(QXGetInt32(args, 0));
  const int x = QXGetInt32(args, 1), y = QXGetInt32(args, 2), w = QXGetInt32(args, 3), h = QXGetInt32(args, 4);
  // The sprite is tested before the capture is made, so a missing or refused sprite costs no
  // screenshot and leaves no bitmap to delete.
  if (s == nullptr) return;
  if (IsVectorKind(s)) {
    Error_Show_Action("sprite_add_from_screen: not supported with vector sprites", false);
    return;
  }
  AddCapture(s, GR_D3D_Screenshot_Part(x, y, w, h), args, argc, 5);
}

void F_SpriteAddFromSurface(RValue&, CInstance*, CInstance*, int argc, RValue* args) {
  CSprite* s = Sprite_Data(QXGetInt32(args, 0));
  const int surface = QXGetInt32(args, 1);
  const int x = QXGetInt32(args, 2), y = QXGetInt32(args, 3), w = QXGetInt32(args, 4), h = QXGetInt32(args, 5);
  if (s == nullptr) return;
  if (IsVectorKind(s)) {
    Error_Show_Action("sprite_add_from_surface: not supported with vector sprites", false);
    return;
  }
  // A sprite that already has frames can take another only if it keeps its frame bitmaps; the
  // message points the script to duplicating it first. An empty sprite passes, since it has no
  // frames that would need bitmaps.
  if (s->m_numb > 0 && !s->KeepsFrameBitmaps()) {
    Error_Show_Action("sprite_add_from_surface() requires the destination sprite to have been duplicated", false);
    return;
  }
  // The optional flags start at 6, one later than in the screen version, because the surface takes
  // an argument.
  AddCapture(s, GR_Surface_Screenshot_Part(surface, x, y, w, h, kImageMaxAddedPixels), args, argc, 6);
}

void F_SpriteDelete(RValue& result, CInstance*, CInstance*, int, RValue* args) {
  // Failure answers -1 without a message, whereas the path, timeline and sound deletes answer 0.
  SetNumber(result, Sprite_Delete(QXGetInt32(args, 0)) ? 1 : -1);
}

void F_SpriteDuplicate(RValue& result, CInstance*, CInstance*, int, RValue* args) {
  const int index = QXGetInt32(args, 0);
  const CSprite* s = Sprite_Data(index);
  // A missing sprite answers -1 without an error. The two refused kinds below show an error
  // instead and leave result untouched.
  if (s == nullptr) {
    SetNumber(result, -1);
    return;
  }
  if (s->m_kind == SPRITE_SKELETON) {
    Error_Show_Action("sprite_duplicate: not supported for skeleton based sprites", false);
    return;
  }
  if (s->m_kind == SPRITE_VECTOR) {
    Error_Show_Action("sprite_duplicate: not supported for vector sprites", false);
    return;
  }
  SetNumber(result, Sprite_Duplicate(index));
}

// The kind checks shared by assign and merge, in their order; false after
// the first failing one's error.
bool KindsAllowCopy(const char* member, const CSprite* to, const CSprite* from) {
  // The longest text, with its member name, is just under 100 characters, and snprintf would cut a
  // longer one to fit.
  char text[160];
  // Stays null while no check has failed, so it serves both as the message and as the verdict.
  const char* what = nullptr;
  // Both sprites are tested for vector before either is tested for skeleton. A skeleton
  // destination with a vector source is therefore reported as a vector source.
  if (to->m_kind == SPRITE_VECTOR) what = "not supported for vector sprites - destination sprite is a vector sprite";
  else if (from->m_kind == SPRITE_VECTOR) what = "not supported for vector sprites - source sprite is a vector sprite";
  else if (to->m_kind == SPRITE_SKELETON)
    what = "not supported for skeleton based sprites - destination sprite is a skeleton sprite";
  else if (from->m_kind == SPRITE_SKELETON)
    what = "not supported for skeleton based sprites - source sprite is a skeleton sprite";
  if (what == nullptr) return true;
  std::snprintf(text, sizeof text, "%s: %s", member, what);
  Error_Show_Action(text, false);
  return false;
}

void F_SpriteAssign(RValue&, CInstance*, CInstance*, int, RValue* args) {
  const int index = QXGetInt32(args, 0), source = QXGetInt32(args, 1);
  const CSprite* to = Sprite_Data(index);
  const CSprite* from = Sprite_Data(source);
  // Existence is settled first, because KindsAllowCopy reads the kind of both sprites without a
  // null test.
  if (to == nullptr || from == nullptr) {
    Error_Show_Action("Cannot assign to or from non-existing sprite", false);
    return;
  }
  if (!KindsAllowCopy("sprite_assign", to, from)) return;
  // Works on the two indices; the pointers above serve only the checks.
  if (!Sprite_Assign(index, source)) Error_Show_Action("Error assigning a sprite.", false);
}

void F_SpriteMerge(RValue&, CInstance*, CInstance*, int, RValue* args) {
  CSprite* to = Sprite_Data(QXGetInt32(args, 0));
  CSprite* from = Sprite_Data(QXGetInt32(args, 1));
  if (to == nullptr || from == nullptr) {
    Error_Show_Action("Cannot merge to or from non-existing sprite", false);
    return;
  }
  if (!KindsAllowCopy("sprite_merge", to, from)) return;
  // Adds to the destination sprite and sets no result, so a script learns of a refusal only
  // through the error shown.
  to->AddFromSprite(from);
}

void F_SpriteSave(RValue&, CInstance*, CInstance*, int, RValue* args) {
  CSprite* s = Sprite_Data(QXGetInt32(args, 0));
  const int frame = QXGetInt32(args, 1);
  const char* file = QXGetString(args, 2);
  if (s == nullptr) return;
  if (IsVectorKind(s)) {
    Error_Show_Action("sprite_save: not supported for vector sprites", false);
    return;
  }
  // GetBitmap32 hands over a bitmap that this function must delete on each way out.
  CBitmap32* bitmap = s->GetBitmap32(frame);
  // A null and an invalid bitmap share one branch, which works because deleting a null pointer
  // does nothing.
  if (bitmap == nullptr || !bitmap->IsValid()) {
    delete bitmap;
    dbg_csol->Output("sprite_save() failed - no bitmap data available\n");
    return;
  }
  // The frame's bitmap may differ in size from the sprite, so it is brought to the sprite's size
  // first. The width and height passed to the save are read after this step.
  bitmap->Stretch(s->m_width, s->m_height);
  Resource_SavePNG("sprite_save", file, bitmap->GetData()->data, bitmap->GetWidth(), bitmap->GetHeight());
  // Comes after the save, because the pixel pointer passed there points into this bitmap.
  delete bitmap;
}

void F_SpriteSaveStrip(RValue&, CInstance*, CInstance*, int, RValue* args) {
  CSprite* s = Sprite_Data(QXGetInt32(args, 0));
  const char* file = QXGetString(args, 1);
  // A sprite without frames would give a strip of no width, so it is passed over together with a
  // missing sprite or file name.
  if (s == nullptr || file == nullptr || s->m_numb <= 0) return;
  if (IsVectorKind(s)) {
    Error_Show_Action("sprite_save_strip: not supported for vector sprites", false);
    return;
  }
  const int w = s->m_width, h = s->m_height, frames = s->m_numb;
  // Widened before the multiplication so that the buffer size is not worked out in int. Four
  // frames of 32 by 16 give a strip width of 128 and 128 * 16 * 4 = 8192 bytes.
  const size_t stripWidth = static_cast<size_t>(frames) * w;
  std::vector<uint8_t> strip(stripWidth * h * 4, 0);
  // Alpha is the fourth byte of each pixel, so the loop starts at 3 and steps by 4. The fill shows
  // wherever a frame is smaller than its cell.
  for (size_t i = 3; i < strip.size(); i += 4) strip[i] = 0xFF;  // opaque black
  for (int f = 0; f < frames; ++f) {
    CBitmap32* frame = s->GetBitmap32(f);
    // One frame without bitmap data gives up the whole strip: no file is written, and the frames
    // copied so far go with the buffer.
    if (frame == nullptr || !frame->IsValid()) {
      delete frame;
      dbg_csol->Output("sprite_save_strip() failed - Missing bitmap data\n");
      return;
    }
    // Frames are cut to the cell, not stretched as in F_SpriteSave. Without the limit a wider
    // frame would run into the next cell, and a taller one past the end of the buffer.
    const int fw = frame->GetWidth() < w ? frame->GetWidth() : w;
    const int fh = frame->GetHeight() < h ? frame->GetHeight() : h;
    const uint8_t* px = frame->GetData()->data;
    // Copies row by row because a strip row is longer than a frame row. For frame 2 with w at 32
    // and a strip width of 128, row 1 starts at (1 * 128 + 2 * 32) * 4 = byte 768, while the
    // source steps by the frame's own width.
    for (int r = 0; r < fh; ++r)
      std::memcpy(&strip[(static_cast<size_t>(r) * stripWidth + static_cast<size_t>(f) * w) * 4],
                  px + static_cast<size_t>(r) * frame->GetWidth() * 4, static_cast<size_t>(fw) * 4);
    delete frame;
  }
  Resource_SavePNG("sprite_save_strip", file, strip.data(), static_cast<int>(stripWidth), h);
}

void F_SpriteSetSpeed(RValue&, CInstance*, CInstance*, int, RValue* args) {
  const int index = QXGetInt32(args, 0);
  const float speed = QXGetFloat(args, 1);
  const int type = QXGetInt32(args, 2);
  CSprite* s = Sprite_Data(index);
  // The speed functions report a missing sprite on the console, not through Error_Show_Action, so
  // the script runs on without an error being shown.
  if (s == nullptr) {
    dbg_csol->Output("Sprite id %d not found\n", index);
    return;
  }
  // Speed and type are stored as given, with no range check, and no instances are marked, since
  // playback does not alter the collision shape.
  s->m_playbackSpeed = speed;
  s->m_playbackSpeedType = type;
}

void F_SpriteGetSpeed(RValue& result, CInstance*, CInstance*, int, RValue* args) {
  const int index = QXGetInt32(args, 0);
  const CSprite* s = Sprite_Data(index);
  // Only logs; the function goes on to answer -1.
  if (s == nullptr) dbg_csol->Output("Sprite id %d not found\n", index);
  SetNumber(result, s != nullptr ? s->m_playbackSpeed : -1.0);
}

void F_SpriteGetSpeedType(RValue& result, CInstance*, CInstance*, int, RValue* args) {
  const int index = QXGetInt32(args, 0);
  const CSprite* s = Sprite_Data(index);
  if (s == nullptr) dbg_csol->Output("Sprite id %d not found\n", index);
  // Pairing the type with -1.0 makes both outcomes a double, as SetNumber is given elsewhere here.
  SetNumber(result, s != nullptr ? s->m_playbackSpeedType : -1.0);
}

}  // namespace

// Has to run before sprites are replaced at run time, because the marking of instances goes
// through this global hook.
void ResourceSprites_Install() {
  // Web replies and sprite_replace that refill a sprite mark the instances
  // that show it.
  g_pfnSpriteReplaced = MarkInstancesAsDirty;
}

// Registers one of two tables under largely the same names. The counts in them are what the
// functions compare argc with, so a changed row needs the matching test changed too: sprite_add
// has 8 here and tests argc >= 8. The two sprite_add_from calls go the other way, with the older
// one shorter. The alpha calls exist only in the older table, the strip save only in the newer.
void Resource_RegisterRuntimeSprites(bool olderLayout) {
  static const FunctionRow kOlder[] = {
      {"sprite_add", F_SpriteAdd, 8, true},
      {"sprite_create_from_screen", F_SpriteCreateFromScreen, 10, true},
      {"sprite_add_from_screen", F_SpriteAddFromScreen, 5, true},
      {"sprite_create_from_surface", F_SpriteCreateFromSurface, 11, true},
      {"sprite_add_from_surface", F_SpriteAddFromSurface, 6, true},
      {"sprite_replace", F_SpriteReplace, 9, true},
      {"sprite_add_alpha", F_SpriteAddAlpha, 6, true},
      {"sprite_replace_alpha", F_SpriteReplaceAlpha, 7, true},
  };
  static const FunctionRow kNewer[] = {
      {"sprite_add", F_SpriteAdd, 6, true},
      {"sprite_create_from_screen", F_SpriteCreateFromScreen, 8, true},
      {"sprite_add_from_screen", F_SpriteAddFromScreen, 7, true},
      {"sprite_create_from_surface", F_SpriteCreateFromSurface, 9, true},
      {"sprite_add_from_surface", F_SpriteAddFromSurface, 8, true},
      {"sprite_replace", F_SpriteReplace, 7, true},
      {"sprite_add_sprite", F_ResourceUnsupported, 1, true},
      {"sprite_replace_sprite", F_ResourceUnsupported, 2, true},
      {"sprite_save_strip", F_SpriteSaveStrip, 2, true},
  };
  if (olderLayout)
    Function_AddRows(kOlder);
  else
    Function_AddRows(kNewer);
}

// Registers the calls whose arguments are the same in both layouts. The speed calls are added on
// top only when vireo is set, so without it those names are not registered here.
void Resource_RegisterSpriteCopies(bool vireo) {
  static const FunctionRow kRows[] = {
      {"sprite_delete", F_SpriteDelete, 1, true},
      {"sprite_duplicate", F_SpriteDuplicate, 1, true},
      {"sprite_assign", F_SpriteAssign, 2, true},
      {"sprite_merge", F_SpriteMerge, 2, true},
      {"sprite_save", F_SpriteSave, 3, true},
      {"sprite_prefetch", F_SpritePrefetch, 1, true},
      {"sprite_prefetch_multi", F_SpritePrefetchMulti, 1, true},
      {"sprite_flush", F_SpriteFlush, 1, true},
      {"sprite_flush_multi", F_SpriteFlushMulti, 1, true},
  };
  static const FunctionRow kSpeed[] = {
      {"sprite_set_speed", F_SpriteSetSpeed, 3, true},
      {"sprite_get_speed_type", F_SpriteGetSpeedType, 1, true},
      {"sprite_get_speed", F_SpriteGetSpeed, 1, true},
  };
  Function_AddRows(kRows);
  if (vireo) Function_AddRows(kSpeed);
}
