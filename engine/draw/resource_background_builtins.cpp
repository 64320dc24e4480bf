// resource_background_builtins.cpp -- background resource built-ins:
// queries, backgrounds made from colours, gradients, the screen, surfaces
// and image files (the save area, the bundle or the web), replaced, copied,
// deleted and saved. One function serves both argument layouts; the older
// one carries a trailing preload argument.
#include <cstdint>

#include "engine/core/console.h"
#include "engine/core/error.h"
#include "engine/core/result_setters.h"
#include "engine/core/rvalue.h"
#include "engine/draw/resource_builtins.h"
#include "engine/gfx/surface.h"
#include "engine/image/bitmap.h"
#include "engine/image/bitmap32.h"
#include "engine/image/image_limits.h"
#include "engine/room/background.h"
#include "engine/room/background_table.h"

namespace {

// Carries out the script calls that query, make, replace, copy, delete and save backgrounds,
// mostly by reading arguments and handing over to the background table. Calls that make an image
// from a colour, gradient or capture first add an empty background, store its index as the result
// and then fill it in place. Registration picks one of two layouts for the calls whose argument
// lists differ, and the functions tell them apart afterwards by the argument count alone. That
// ties the counts in the tables to the ones written in the functions.
void F_BackgroundExists(RValue& result, CInstance*, CInstance*, int, RValue* args) {
  SetNumber(result, Background_Exists(QXGetInt32(args, 0)) ? 1 : 0);
}

void F_BackgroundGetName(RValue& result, CInstance*, CInstance*, int, RValue* args) {
  QXCreateString(&result, Background_Name(QXGetInt32(args, 0)));
}

// One body serves the five property queries. Field is fixed at compile time, so each instance has
// the plain signature a table row needs. An unknown background gives -1, which a script can tell
// from the 0 of a flag that is off.
template <double (*Field)(const CBackground&)>
void F_BackgroundGet(RValue& result, CInstance*, CInstance*, int, RValue* args) {
  const CBackground* b = Background_Data(QXGetInt32(args, 0));
  SetNumber(result, b != nullptr ? Field(*b) : -1.0);
}
double Width(const CBackground& b) { return b.GetWidth(); }
double Height(const CBackground& b) { return b.GetHeight(); }
double Transparent(const CBackground& b) { return b.GetTransparent() ? 1 : 0; }
double Smooth(const CBackground& b) { return b.Smooth() ? 1 : 0; }
double Preload(const CBackground& b) { return b.GetPreload() ? 1 : 0; }

void F_BackgroundSetAlphaFromBackground(RValue&, CInstance*, CInstance*, int, RValue* args) {
  CBackground* b = Background_Data(QXGetInt32(args, 0));
  CBackground* source = Background_Data(QXGetInt32(args, 1));
  // Both backgrounds must exist; otherwise nothing changes and no error is shown.
  if (b != nullptr && source != nullptr) b->SetAlphaFromBackground(source);
}

// The preload flag: the trailing argument of the older layout (argc above
// the newer count), else the newer layout's fixed choice.
bool PreloadArg(RValue* args, int argc, int newerCount, bool newerPreload) {
  // Indices start at zero, so the newer count is also the index of the extra argument: with a
  // count of 3, a fourth argument is read from args[3]. That slot is read only when argc shows it
  // was passed.
  return argc > newerCount ? QXGetBool(args, newerCount) : newerPreload;
}

void F_BackgroundCreateColour(RValue& result, CInstance*, CInstance*, int argc, RValue* args) {
  const int w = QXGetInt32(args, 0), h = QXGetInt32(args, 1);
  const uint32_t colour = static_cast<uint32_t>(QXGetInt32(args, 2));
  const bool preload = PreloadArg(args, argc, 3, true);
  const int index = Background_AddEmpty();
  // The index is stored before the image is made, so the script receives it however CreateColor
  // turns out.
  SetNumber(result, index);
  Background_Data(index)->CreateColor(w, h, colour, preload);
}

void F_BackgroundCreateGradient(RValue& result, CInstance*, CInstance*, int argc, RValue* args) {
  const int w = QXGetInt32(args, 0), h = QXGetInt32(args, 1);
  const uint32_t c1 = static_cast<uint32_t>(QXGetInt32(args, 2)), c2 = static_cast<uint32_t>(QXGetInt32(args, 3));
  const int kind = QXGetInt32(args, 4);
  // Size, two colours and kind fill 0 to 4, which puts the optional preload at 5.
  const bool preload = PreloadArg(args, argc, 5, true);
  const int index = Background_AddEmpty();
  SetNumber(result, index);
  Background_Data(index)->CreateGradient(w, h, c1, c2, kind, preload);
}

// A captured bitmap becomes the background's image; nothing captured leaves
// the background empty.
void FromCapture(int index, IBitmap* capture, bool transparent, bool smooth, bool preload) {
  // The script already holds the index by now, so a failed capture still leaves it with a
  // background it can fill or delete.
  if (capture == nullptr) return;
  Background_Data(index)->CreateFromBitmap(capture, transparent, smooth, preload, false);
  // This function owns the capture it is given and frees it once the image has been made, so a
  // caller must not use or delete the bitmap afterwards.
  delete capture;
}

void F_BackgroundCreateFromScreen(RValue& result, CInstance*, CInstance*, int argc, RValue* args) {
  const int x = QXGetInt32(args, 0), y = QXGetInt32(args, 1), w = QXGetInt32(args, 2), h = QXGetInt32(args, 3);
  // These flags are read as integers and count as on only above zero, so -1 is off. The surface
  // version below reads them with QXGetBool instead.
  const bool transparent = QXGetInt32(args, 4) > 0, smooth = QXGetInt32(args, 5) > 0;
  // Preload is off when the argument is left out, unlike the other functions here, which turn it
  // on. That is why this one does not pass true through PreloadArg.
  const bool preload = argc > 6 ? QXGetInt32(args, 6) > 0 : false;
  const int index = Background_AddEmpty();
  SetNumber(result, index);
  FromCapture(index, GR_D3D_Screenshot_Part(x, y, w, h), transparent, smooth, preload);
}

void F_BackgroundCreateFromSurface(RValue& result, CInstance*, CInstance*, int argc, RValue* args) {
  const int surface = QXGetInt32(args, 0);
  const int x = QXGetInt32(args, 1), y = QXGetInt32(args, 2), w = QXGetInt32(args, 3), h = QXGetInt32(args, 4);
  const bool transparent = QXGetBool(args, 5), smooth = QXGetBool(args, 6);
  // The surface index comes first and moves the rest along by one, so preload is at 7 here and at
  // 6 in the screen version.
  const bool preload = PreloadArg(args, argc, 7, true);
  const int index = Background_AddEmpty();
  SetNumber(result, index);
  // The last argument passes on a pixel limit; a null return is treated by FromCapture as nothing
  // captured.
  FromCapture(index, GR_Surface_Screenshot_Part(surface, x, y, w, h, kImageMaxAddedPixels), transparent, smooth, preload);
}

void F_BackgroundAdd(RValue& result, CInstance*, CInstance*, int argc, RValue* args) {
  const char* file = QXGetString(args, 0);
  const bool transparent = QXGetBool(args, 1), smooth = QXGetBool(args, 2);
  const bool preload = PreloadArg(args, argc, 3, true);
  // No empty background is added beforehand: Background_Add returns the index, and that goes to
  // the script unchanged.
  SetNumber(result, Background_Add(file, transparent, smooth, preload));
}

void F_BackgroundReplace(RValue& result, CInstance*, CInstance*, int argc, RValue* args) {
  const int index = QXGetInt32(args, 0);
  const char* file = QXGetString(args, 1);
  const bool transparent = QXGetBool(args, 2), smooth = QXGetBool(args, 3);
  const bool preload = PreloadArg(args, argc, 4, true);
  // An unknown index stops here with a message and a result of 0, so Background_Replace is called
  // only for a background that exists.
  if (!Background_Exists(index)) {
    Error_Show_Action("Trying to replace non-existing background.", false);
    SetNumber(result, 0);
    return;
  }
  SetNumber(result, Background_Replace(index, file, transparent, smooth, preload) ? 1 : 0);
}

void F_BackgroundAddAlpha(RValue& result, CInstance*, CInstance*, int, RValue* args) {
  const char* file = QXGetString(args, 0);
  // Preload is a required argument in the alpha calls, which only the older layout has, so it is
  // read without looking at argc.
  const bool preload = QXGetBool(args, 1);
  SetNumber(result, Background_Add_Alpha(file, preload));
}

void F_BackgroundReplaceAlpha(RValue& result, CInstance*, CInstance*, int, RValue* args) {
  const int index = QXGetInt32(args, 0);
  const char* file = QXGetString(args, 1);
  const bool preload = QXGetBool(args, 2);
  if (!Background_Exists(index)) {
    Error_Show_Action("Trying to replace non-existing background.", false);
    SetNumber(result, 0);
    return;
  }
  SetNumber(result, Background_Replace_Alpha(index, file, preload) ? 1 : 0);
}

void F_BackgroundDelete(RValue& result, CInstance*, CInstance*, int, RValue* args) {
  const int index = QXGetInt32(args, 0);
  if (!Background_Exists(index)) {
    Error_Show_Action("Trying to delete non-existing background.", false);
    SetNumber(result, 0);
    return;
  }
  SetNumber(result, Background_Delete(index) ? 1 : 0);
}

void F_BackgroundDuplicate(RValue& result, CInstance*, CInstance*, int, RValue* args) {
  const int index = QXGetInt32(args, 0);
  if (!Background_Exists(index)) {
    Error_Show_Action("Trying to duplicate non-existing background.", false);
    // The result is an index here, so failure is -1; the 0 used by delete and replace could be
    // taken for a background.
    SetNumber(result, -1);
    return;
  }
  SetNumber(result, Background_Duplicate(index));
}

void F_BackgroundAssign(RValue&, CInstance*, CInstance*, int, RValue* args) {
  const int index = QXGetInt32(args, 0), source = QXGetInt32(args, 1);
  // Neither index is checked beforehand; a false return from Background_Assign is the only sign of
  // failure, and the script gets no result value.
  if (!Background_Assign(index, source)) Error_Show_Action("Error assigning a background.", false);
}

void F_BackgroundSave(RValue&, CInstance*, CInstance*, int, RValue* args) {
  CBackground* b = Background_Data(QXGetInt32(args, 0));
  const char* file = QXGetString(args, 1);
  // An unknown index and a missing file name share this one message.
  if (b == nullptr || file == nullptr) {
    Error_Show_Action("Trying to save non-existing background bitmap.", false);
    return;
  }
  CBitmap32* bitmap = b->GetBitmap();
  // The background exists but has no pixels to write, which is reported on the console only and
  // not as an action error.
  if (bitmap == nullptr || !bitmap->IsValid()) {
    dbg_csol->Output("background_save() failed - no bitmap data available\n");
    return;
  }
  // Takes the smaller size on each axis, so the area saved stays within the bitmap. A 128 by 128
  // bitmap behind a 100 by 60 background gives 100 by 60.
  const int w = bitmap->GetWidth() < b->GetWidth() ? bitmap->GetWidth() : b->GetWidth();
  const int h = bitmap->GetHeight() < b->GetHeight() ? bitmap->GetHeight() : b->GetHeight();
  // At full width the rows can be passed on as they lie, even when h is smaller, because the
  // unwanted rows all come after the wanted ones. A 128 by 128 bitmap saved as 128 by 60 takes
  // this path.
  if (w == bitmap->GetWidth()) {
    Resource_SavePNG("background_save", file, bitmap->GetData()->data, w, h);
    return;
  }
  // Resource_SavePNG is given a width but no row stride, so a narrower picture is first copied
  // into a bitmap exactly w wide. With 128-pixel rows read as 100, each row would start 28 pixels
  // too early and the picture would slant.
  CBitmap32 part(bitmap, 0, 0, w, h);
  Resource_SavePNG("background_save", file, part.GetData()->data, w, h);
}

}  // namespace

void Resource_RegisterBackgrounds(bool olderLayout) {
  static const FunctionRow kQueries[] = {
      {"background_name", F_BackgroundGetName, 1, false},
      {"background_exists", F_BackgroundExists, 1, false},
      {"background_get_name", F_BackgroundGetName, 1, false},
      {"background_get_width", F_BackgroundGet<Width>, 1, false},
      {"background_get_height", F_BackgroundGet<Height>, 1, false},
      {"background_get_transparent", F_BackgroundGet<Transparent>, 1, false},
      {"background_get_smooth", F_BackgroundGet<Smooth>, 1, false},
      {"background_get_preload", F_BackgroundGet<Preload>, 1, false},
      {"background_set_alpha_from_background", F_BackgroundSetAlphaFromBackground, 2, true},
  };
  // Each name found in both layouts takes one argument more here, the trailing preload:
  // background_add has 4 against 3. The newer counts must agree with the numbers the functions
  // compare argc with.
  static const FunctionRow kOlder[] = {
      {"background_create_color", F_BackgroundCreateColour, 4, true},
      {"background_create_colour", F_BackgroundCreateColour, 4, true},
      {"background_replace", F_BackgroundReplace, 5, true},
      {"background_create_from_screen", F_BackgroundCreateFromScreen, 7, true},
      {"background_create_from_surface", F_BackgroundCreateFromSurface, 8, true},
      {"background_create_gradient", F_BackgroundCreateGradient, 6, true},
      {"background_add", F_BackgroundAdd, 4, true},
      {"background_add_alpha", F_BackgroundAddAlpha, 2, true},
      {"background_replace_alpha", F_BackgroundReplaceAlpha, 3, true},
  };
  // This layout has no alpha rows. The two names it adds lead to F_ResourceUnsupported, so they
  // are registered without doing the work here.
  static const FunctionRow kNewer[] = {
      {"background_create_color", F_BackgroundCreateColour, 3, true},
      {"background_create_colour", F_BackgroundCreateColour, 3, true},
      {"background_replace", F_BackgroundReplace, 4, true},
      {"background_create_from_screen", F_BackgroundCreateFromScreen, 6, true},
      {"background_create_from_surface", F_BackgroundCreateFromSurface, 7, true},
      {"background_create_gradient", F_BackgroundCreateGradient, 5, true},
      {"background_add", F_BackgroundAdd, 3, true},
      {"background_add_background", F_ResourceUnsupported, 1, true},
      {"background_replace_background", F_ResourceUnsupported, 2, true},
  };
  // These take the same arguments in both layouts, so they are added whichever one is chosen.
  static const FunctionRow kCopies[] = {
      {"background_delete", F_BackgroundDelete, 1, true},
      {"background_duplicate", F_BackgroundDuplicate, 1, true},
      {"background_assign", F_BackgroundAssign, 2, true},
      {"background_save", F_BackgroundSave, 2, true},
      {"background_prefetch", F_BackgroundPrefetch, 1, true},
      {"background_prefetch_multi", F_BackgroundPrefetchMulti, 1, true},
      {"background_flush", F_BackgroundFlush, 1, true},
      {"background_flush_multi", F_BackgroundFlushMulti, 1, true},
  };
  Function_AddRows(kQueries);
  // Only one of the two tables may go in, since they hold the same names with different argument
  // counts.
  if (olderLayout)
    Function_AddRows(kOlder);
  else
    Function_AddRows(kNewer);
  Function_AddRows(kCopies);
}
