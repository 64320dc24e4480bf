// sprite_runtime.cpp -- frames a sprite builds at run time: image files and
// bytes cut into frames, frames from bitmaps, frames appended, merged, alpha
// taken from another sprite, copies, and data-file frames read back from
// their texture pages. Such sprites keep one CBitmap32 per frame.
#include <strings.h>

#include <cstring>

#include "engine/core/console.h"
#include "engine/core/error.h"
#include "engine/core/memory_manager.h"
#include "engine/data/load_save.h"
#include "engine/gfx/surface.h"
#include "engine/gfx/texture_table.h"
#include "engine/image/bitmap.h"
#include "engine/image/bitmap32.h"
#include "engine/image/image_decode.h"
#include "engine/image/image_limits.h"
#include "engine/sprite/skeleton_sprite.h"
#include "engine/sprite/sprite.h"

namespace {

// Appends one frame bitmap (taking it over).
void AppendBitmap(CSprite* s, CBitmap32* bitmap) {
  // Grows the array by one slot and leaves m_numb alone, so the caller must bring the frame count
  // into step afterwards. The bitmap may be null, which Assign uses to keep an empty slot.
  s->m_ppBitmaps = static_cast<CBitmap32**>(
      MEM_REALLOC(s->m_ppBitmaps, sizeof(CBitmap32*) * static_cast<size_t>(s->m_numBitmaps + 1)));
  s->m_ppBitmaps[s->m_numBitmaps++] = bitmap;
}

// A bitmap copy of a bitmap object: keeping its alpha (direct copy) or opaque.
CBitmap32* FrameOf(IBitmap* bitmap, bool removeBackground, bool smooth, bool directCopy) {
  // The result is a new object that the caller owns; the source bitmap stays with whoever passed
  // it in.
  return directCopy ? new CBitmap32(bitmap, removeBackground, smooth, 0) : new CBitmap32(bitmap, removeBackground, smooth);
}

}  // namespace

bool CSprite::LoadFromFile(const char* file, int frames, bool precise, bool removeBackground, bool smooth,
                           bool preload, int xOrigin, int yOrigin, bool ownAlpha) {
  (void)preload;  // every image load preloads its textures
  if (file == nullptr) return false;
  // A ".json" name is tried as a skeleton (with its ".atlas" beside it)
  // first.
  const size_t n = std::strlen(file);
  // The length test keeps file + n - 5 inside the string for names shorter than the extension.
  if (n >= 5 && strcasecmp(file + n - 5, ".json") == 0) {
    auto* skeleton = new CSkeletonSprite(file);
    // The sprite is cleared only once the skeleton has proved to hold data. Otherwise its old
    // content stays, and the same name goes on to be tried as an image.
    if (skeleton->HasData()) {
      Clear();
      m_kind = SPRITE_SKELETON;
      m_pSkeletonSprite = skeleton;
      // The largest 32-bit int stands in for a frame count, as no frame bitmaps exist here. It
      // must be above zero, or Draw returns before it reaches the skeleton.
      m_numb = 2147483647;
      m_xOrigin = xOrigin;
      m_yOrigin = yOrigin;
      return true;
    }
    delete skeleton;
  }
  int length = 0;
  unsigned char* bytes = nullptr;
  // A file in the save area hides a bundled file of the same name.
  if (LoadSave::SaveFileExists(file))
    bytes = LoadSave::ReadSaveFile(file, &length);
  else if (LoadSave::BundleFileExists(file))
    bytes = LoadSave::ReadBundleFile(file, &length);
  if (bytes == nullptr) return false;
  const bool ok = LoadFromImageData(bytes, length, frames, precise, removeBackground, smooth, xOrigin, yOrigin, ownAlpha);
  // The file bytes are only read by the decoder, so they are freed here whether or not the load
  // worked.
  MEM_FREE(bytes);
  return ok;
}

bool CSprite::LoadFromImageData(const uint8_t* bytes, int length, int frames, bool precise, bool removeBackground,
                                bool smooth, int xOrigin, int yOrigin, bool ownAlpha) {
  if (bytes == nullptr || length <= 0) return false;
  // JPEG and GIF go by their first bytes; anything else, or JPEG and GIF
  // bytes that did not decode, is tried as PNG.
  const ImageFileKind kind = Image_KindOf(bytes, length);
  int w = 0, h = 0;
  uint8_t* pixels = nullptr;
  if (kind == kImageFileJPEG || kind == kImageFileGIF) pixels = Image_DecodeAdded(kind, bytes, length, &w, &h);
  if (pixels == nullptr) pixels = Image_DecodeAdded(kImageFilePNG, bytes, length, &w, &h);
  // The decoded pixels are handed over to LoadFromPixels. When nothing decoded, the && stops
  // before that call, so the sprite keeps its old frames.
  return pixels != nullptr && LoadFromPixels(pixels, w, h, frames, precise, removeBackground, smooth, xOrigin, yOrigin,
                                             ownAlpha);
}

bool CSprite::LoadFromPixels(uint8_t* pixels, int width, int height, int frames, bool precise, bool removeBackground,
                             bool smooth, int xOrigin, int yOrigin, bool ownAlpha) {
  if (frames > kImageMaxAddedFrames) {
    // Refused before anything changes: a replaced sprite keeps its frames.
    dbg_csol->Output("Sprite of %d frames refused: a sprite added at run time has at most %lld frames\n", frames,
                     static_cast<long long>(kImageMaxAddedFrames));
    // The caller has given the pixels away and will not free them, so the refusal has to.
    MEM_FREE(pixels);
    return false;
  }
  // Zero or a negative count means one frame, which also keeps the division of the width below
  // away from zero.
  if (frames < 1) frames = 1;
  // Name and index identify the sprite rather than its content, so they are carried across Clear.
  // CreateFromBitmap and Assign do the same.
  const char* name = m_pName;
  const int index = m_index;
  Clear();
  m_pName = name;
  m_index = index;
  m_transparent = removeBackground;
  m_smooth = smooth;
  // With its own alpha the image keeps every pixel as it is.
  CBitmap32* whole = ownAlpha ? CBitmap32::FromPixels(pixels, width, height, false, false, true)
                              : CBitmap32::FromPixels(pixels, width, height, removeBackground, smooth, false);
  // Integer division drops the remainder: 100 pixels in 3 frames gives 33 each and leaves out the
  // last column. An image narrower than its frame count gives 0 and fails the check below, by
  // which time the old frames have already been cleared.
  const int frameWidth = width / frames, frameHeight = height;
  // Zeroed slots let the failure path delete all of them, including those never filled.
  auto** strip = static_cast<CBitmap32**>(MEM_ALLOC_CLEAR(sizeof(CBitmap32*) * static_cast<size_t>(frames)));
  bool ok = frameWidth > 0 && frameHeight > 0 && whole->IsValid() && strip != nullptr;
  // A single frame takes over the whole image without a copy; setting whole to null turns the
  // delete below into a no-op.
  if (ok && frames == 1 && frameWidth == width) {
    strip[0] = whole;  // the image is the one frame
    whole = nullptr;
  } else {
    for (int i = 0; i < frames && ok; ++i) {
      // Frames lie side by side from left to right: with a frame width of 33, frame 2 starts at
      // column 66.
      strip[i] = new CBitmap32(whole, i * frameWidth, 0, frameWidth, frameHeight);
      ok = strip[i]->IsValid();
    }
  }
  delete whole;
  if (!ok) {
    if (strip != nullptr)
      for (int i = 0; i < frames; ++i) delete strip[i];
    MEM_FREE(strip);
    dbg_csol->Output("CSprite::LoadStrip :: Unable to load sprite data\n");
    return false;
  }
  m_width = frameWidth;
  m_height = frameHeight;
  // The sprite owns the strip and its bitmaps from here on, so there is no failure exit after this
  // point.
  m_ppBitmaps = strip;
  m_numBitmaps = m_numb = frames;
  m_bboxMode = 0;
  m_preload = true;
  m_precise = precise;
  m_xOrigin = xOrigin;
  m_yOrigin = yOrigin;
  RebuildFrames();
  return true;
}

// Derives textures, page entries, bounding box and mask from the frame bitmaps. Call it after the
// bitmaps, counts and size are all set; changing a frame without it leaves the sprite drawing and
// colliding with the old pixels.
void CSprite::RebuildFrames() {
  InitTexture();
  InitLocalTPE();
  ComputeBoundingBox();
  CreateMask();
}

void CSprite::CreateFromBitmap(IBitmap* bitmap, bool precise, bool removeBackground, bool smooth, bool preload,
                               int xOrigin, int yOrigin, bool directCopy) {
  const char* name = m_pName;
  const int index = m_index;
  Clear();
  m_pName = name;
  m_index = index;
  // Clear has already run, so a null bitmap leaves the sprite empty instead of unchanged.
  if (bitmap == nullptr) return;
  m_width = bitmap->GetWidth();
  m_height = bitmap->GetHeight();
  m_bboxMode = 0;
  m_transparent = removeBackground;
  m_smooth = smooth;
  m_preload = preload;
  m_precise = precise;
  m_xOrigin = xOrigin;
  m_yOrigin = yOrigin;
  AppendBitmap(this, FrameOf(bitmap, removeBackground, smooth, directCopy));
  m_numb = 1;
  RebuildFrames();
}

void CSprite::AddFromBitmap(IBitmap* bitmap, bool removeBackground, bool smooth, bool directCopy) {
  if (bitmap == nullptr) return;
  // Data-file frames have no bitmaps to append to.
  if (m_numb > 0 && !KeepsFrameBitmaps()) return;
  // The first frame sets the sprite's size, and later ones are stretched to it: a 32 by 32 bitmap
  // added to a 64 by 64 sprite becomes 64 by 64.
  if (m_numb <= 0) {
    m_width = bitmap->GetWidth();
    m_height = bitmap->GetHeight();
  }
  CBitmap32* frame = FrameOf(bitmap, removeBackground, smooth, directCopy);
  frame->Stretch(m_width, m_height);
  AppendBitmap(this, frame);
  m_numb = m_numBitmaps;
  RebuildFrames();
}

void CSprite::AddFromSprite(CSprite* other) {
  if (other == nullptr) return;
  if (m_numb <= 0) {
    m_width = other->m_width;
    m_height = other->m_height;
  }
  // A sprite without frame bitmaps (data-file frames, or none at all) is
  // told; the merge still goes on into or from one without frames.
  const bool mine = m_numBitmaps > 0 && KeepsFrameBitmaps();
  const bool theirs = other->m_numBitmaps > 0 && other->KeepsFrameBitmaps();
  if (!mine) Error_Show_Action("sprite_merge() requires the destination sprite to have been duplicated", false);
  if (!theirs) Error_Show_Action("sprite_merge() requires the source sprite to have been duplicated", false);
  if ((!mine && m_numb > 0) || (!theirs && other->m_numb > 0)) return;
  // The source may be this sprite: copy its frames before appending.
  const int count = other->m_numBitmaps;
  // Appending moves m_ppBitmaps and raises m_numBitmaps, so a self-merge reading the live array
  // would chase its own growing end. With the count fixed beforehand, a sprite of 3 frames merged
  // into itself ends with 6.
  CBitmap32** copies = count > 0 ? new CBitmap32*[count] : nullptr;
  for (int i = 0; i < count; ++i) {
    copies[i] = new CBitmap32(other->m_ppBitmaps[i]);
    copies[i]->Stretch(m_width, m_height);
  }
  for (int i = 0; i < count; ++i) AppendBitmap(this, copies[i]);
  // Only the temporary array goes; the bitmaps in it now belong to this sprite.
  delete[] copies;
  m_numb = m_numBitmaps;
  RebuildFrames();
}

void CSprite::SetAlphaFromSprite(CSprite* other) {
  if (other == nullptr || other->m_numb <= 0) return;
  if (!KeepsFrameBitmaps()) {
    Error_Show_Action("sprite_set_alpha_from_sprite() requires the destination sprite to have been duplicated", false);
    return;
  }
  if (!other->KeepsFrameBitmaps()) {
    Error_Show_Action("sprite_set_alpha_from_sprite() requires the source sprite to have been duplicated", false);
    return;
  }
  // Also protects the modulo below from a zero divisor.
  if (other->m_numBitmaps <= 0) return;
  for (int i = 0; i < m_numBitmaps; ++i) {
    // A shorter source repeats: 5 frames taking alpha from 2 use source frames 0, 1, 0, 1, 0.
    CBitmap32* source = other->m_ppBitmaps[i % other->m_numBitmaps];
    if (m_ppBitmaps[i] != nullptr && source != nullptr) m_ppBitmaps[i]->SetAlphaFromBitmap(source);
  }
  // RebuildFrames is not used here: the drawn pixels are refreshed, while the bounding box and
  // collision mask stay as they were before the alpha changed.
  InitTexture();
  InitLocalTPE();
}

void CSprite::Assign(CSprite* other) {
  // Assigning a sprite to itself must stop here, since Clear would destroy the source before it is
  // copied.
  if (other == nullptr || other == this || other->m_kind != SPRITE_BITMAP) return;
  const char* name = m_pName;
  const int index = m_index;
  Clear();
  m_pName = name;
  m_index = index;
  m_width = other->m_width;
  m_height = other->m_height;
  m_bbox = other->m_bbox;
  m_transparent = other->m_transparent;
  m_smooth = other->m_smooth;
  m_preload = other->m_preload;
  m_bboxMode = other->m_bboxMode;
  m_precise = other->m_precise;
  m_xOrigin = other->m_xOrigin;
  m_yOrigin = other->m_yOrigin;
  m_numb = other->m_numb;
  m_cullRadius = other->m_cullRadius;
  if (!other->KeepsFrameBitmaps() && other->m_ppTPE != nullptr && other->m_numb > 0) {
    // The same data-file entries, not owned.
    m_ppTPE = static_cast<QXTPageEntry**>(MEM_ALLOC(sizeof(QXTPageEntry*) * static_cast<size_t>(other->m_numb)));
    // Copies the pointers only: this sprite has its own array, but the entries are shared with the
    // source, as is the mask data assigned just below.
    std::memcpy(m_ppTPE, other->m_ppTPE, sizeof(QXTPageEntry*) * static_cast<size_t>(other->m_numb));
    m_numWADMasks = other->m_numWADMasks;
    m_pWADMaskData = other->m_pWADMaskData;
    m_WADMaskSize = other->m_WADMaskSize;
  }
  // Empty slots are copied as null, so frame numbers still match those of the source. Each real
  // bitmap is duplicated, leaving the two sprites free to change separately.
  for (int i = 0; i < other->m_numBitmaps; ++i)
    AppendBitmap(this, other->m_ppBitmaps[i] != nullptr ? new CBitmap32(other->m_ppBitmaps[i]) : nullptr);
  InitTexture();
  // Sprites that share data-file entries already received theirs above; only frames held as
  // bitmaps need entries built for their own textures.
  if (other->KeepsFrameBitmaps()) InitLocalTPE();
  CreateMask();
}

// Reads every frame back from its texture page into a bitmap of the untrimmed size. It is all or
// nothing: the new frames are gathered aside, and one failed frame leaves the sprite's current
// bitmaps as they were.
bool CSprite::GenerateBitmapData() {
  if (m_kind != SPRITE_BITMAP || m_ppTPE == nullptr) return false;
  // At least one slot is requested, so a sprite without frames does not ask for zero bytes.
  CBitmap32** frames = static_cast<CBitmap32**>(MEM_ALLOC_CLEAR(sizeof(CBitmap32*) * static_cast<size_t>(m_numb > 0 ? m_numb : 1)));
  bool ok = true;
  for (int i = 0; i < m_numb && ok; ++i) {
    const QXTPageEntry* e = m_ppTPE[i];
    TextureTableEntry* page = e != nullptr ? GR_Texture_Entry(e->tp) : nullptr;
    uint8_t* rect = page != nullptr ? Graphics::Texture_GrabRect(page->texture, e->x, e->y, e->w, e->h) : nullptr;
    if (rect == nullptr) {
      ok = false;
      break;
    }
    // s is how many times smaller the frame is on the page than its cropped size. A CropWidth of
    // 128 stored 64 wide gives 2, so an ow of 200 becomes a bitmap 100 wide, and the offsets halve
    // too. It is taken from the width alone, and falls back to 1 when the division gives nothing
    // usable.
    const int s = e->w > 0 && e->CropWidth / e->w > 0 ? e->CropWidth / e->w : 1;
    const int w = e->ow / s, h = e->oh / s;
    // An image of the untrimmed size, clear, with the read-back rows in place.
    auto* full = new CBitmap32(w > 0 ? w : 1, h > 0 ? h : 1, 0u);
    if (!full->IsValid()) {
      delete full;
      MEM_FREE(rect);
      ok = false;
      break;
    }
    uint8_t* px = full->GetData()->data;
    std::memset(px, 0, static_cast<size_t>(full->GetData()->length));
    const int tx = e->XOffset / s, ty = e->YOffset / s;
    for (int r = 0; r < e->h; ++r) {
      // Sizes and offsets are rounded down separately, so rows and columns that land outside the
      // bitmap are skipped instead of written past its buffer.
      if (ty + r < 0 || ty + r >= full->GetHeight()) continue;
      for (int c = 0; c < e->w; ++c) {
        if (tx + c < 0 || tx + c >= full->GetWidth()) continue;
        // Both buffers hold 4 bytes per pixel, row after row, but with different row widths: e->w
        // for the rectangle read back, the full bitmap width for the target.
        std::memcpy(px + (static_cast<size_t>(ty + r) * full->GetWidth() + tx + c) * 4,
                    rect + (static_cast<size_t>(r) * e->w + c) * 4, 4);
      }
    }
    MEM_FREE(rect);
    frames[i] = full;
  }
  if (!ok) {
    for (int i = 0; i < m_numb; ++i) delete frames[i];
    MEM_FREE(frames);
    return false;
  }
  // The old bitmaps are released only now that every frame has been read. m_ppTPE is left alone,
  // so drawing goes on from the page entries.
  for (int i = 0; i < m_numBitmaps; ++i) delete m_ppBitmaps[i];
  MEM_FREE(m_ppBitmaps);
  m_ppBitmaps = frames;
  m_numBitmaps = m_numb;
  return true;
}

// Returns a fresh copy that the caller must delete, so changes to it do not reach the sprite.
// Unlike drawing, it does not wrap the frame number: one out of range gives null.
CBitmap32* CSprite::GetBitmap32(int frame) {
  // Both counts are checked because a sprite drawn from data-file entries can have frames in
  // m_numb but no bitmaps.
  if (m_kind != SPRITE_BITMAP || frame < 0 || frame >= m_numb || frame >= m_numBitmaps) return nullptr;
  if (m_ppBitmaps[frame] == nullptr) return nullptr;
  return new CBitmap32(m_ppBitmaps[frame]);
}
