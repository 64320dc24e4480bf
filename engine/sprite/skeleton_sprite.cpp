// skeleton_sprite.cpp -- skeleton sprites: building from the data file's
// payload or from files, the page textures, per-instance states, posing
// from the frame index, drawing into the batch, collision tests, bone maps
// and animation events.
#include "engine/sprite/skeleton_sprite.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <new>
#include <vector>

#include "engine/core/console.h"
#include "engine/core/memory_manager.h"
#include "engine/core/rvalue.h"
#include "engine/data/ds_list.h"
#include "engine/data/ds_map.h"
#include "engine/data/ds_native.h"
#include "engine/data/ds_tables.h"
#include "engine/data/sandbox_text.h"
#include "engine/gfx/batch.h"
#include "engine/gfx/draw.h"
#include "engine/gfx/texture_table.h"
#include "engine/image/image_limits.h"
#include "engine/image/image_png.h"
#include "engine/sprite/sprite.h"

// Hooks into the rest of the engine. Every use here tests the pointer first, so an unset hook
// means no instance state, no script event, and 30 frames a second in Fps.
SkeletonHooks g_SkeletonHooks;
// Tells DisposePageTexture whether an atlas owns its textures. Build and the sprite's destructor
// raise it just around deleting the sprite's own atlas. The one-region atlases made by
// CreateAttachment are deleted with it down, because they borrow a texture that others still use.
bool g_bFreeingSpineSprite = false;
// The instance being drawn. The frame-only Draw looks up its state, and EventCallback sends
// animation events to it; while it is null, those events are dropped.
CInstance* CSkeletonSprite::ms_drawInstance = nullptr;

namespace {
// Each sprite takes the next number, and a state remembers the number of the sprite it was built
// for. Comparing numbers rather than pointers means a state cannot match a new sprite that happens
// to reuse a freed address.
uint64_t s_nextSerial = 1;
}  // namespace

namespace {

// The page image of the skeleton being built from the data file.
const uint8_t* gs_pTextureData = nullptr;
// These describe the packed image while a sprite is built from the data file. A non-null
// gs_pTextureData is what switches CreatePageTexture to the payload, so both the constructor and
// LoadFromFile clear it.
int gs_textureSize = 0;
int gs_textureWidth = 0, gs_textureHeight = 0;

constexpr float kDegToRad = 0.017453292f;

// The pixels the pages of the atlas being read have made so far: a data
// file's pages together make at most one decoded image's pixels, the pages
// of files a script adds at most an added image's. The textures they made
// are given back when the atlas is refused.
int64_t gs_pagePixels = 0;
// Ids made during the current atlas read. Build frees them if the atlas is refused and forgets
// them once it is accepted, since the atlas then owns them.
std::vector<int> gs_pageTextures;

// A page path from the atlas text: a plain relative name, so it resolves
// only inside the save area or the bundle.
bool SafePagePath(const char* path) {
  // Refuses an empty path, a path from the root, and a colon anywhere, which covers drive letters
  // and URL schemes.
  if (path == nullptr || path[0] == '\0' || path[0] == '/' || path[0] == '\\' || std::strchr(path, ':') != nullptr)
    return false;
  const char* p = path;
  while (*p != '\0') {
    // Takes the path one segment at a time, splitting on either slash. A segment must be exactly
    // two dots to be refused: "a/../b.png" fails on its second segment, while "a..b/c.png" passes
    // because "a..b" is four characters long.
    const char* end = p;
    while (*end != '\0' && *end != '/' && *end != '\\') ++end;
    if (end - p == 2 && p[0] == '.' && p[1] == '.') return false;
    // Steps over the separator, or stays on the terminator so that the outer loop ends.
    p = *end != '\0' ? end + 1 : end;
  }
  return true;
}

}  // namespace

// Finds the PNG in the payload or in a file, checks its size against what is left of the pixel
// allowance, decodes it and uploads it. True does not promise a texture: when the path is refused,
// the file cannot be read or decoding fails, the page keeps the texture id and size it came with
// and the atlas goes on loading.
bool skel::CreatePageTexture(AtlasPage* page, const char* path) {
  unsigned char* file = nullptr;
  int length = 0;
  void* png = nullptr;
  const bool payload = gs_pTextureData != nullptr;
  // The payload belongs to the data file's buffer, so file stays null on this branch and the
  // MEM_FREE calls below leave the payload alone.
  if (payload) {
    png = const_cast<uint8_t*>(gs_pTextureData);
    length = gs_textureSize;
  } else if (SafePagePath(path)) {
    file = reinterpret_cast<unsigned char*>(ReadSaveOrBundleText(path, &length));
    png = file;
  } else {
    dbg_csol->Output("Skeleton atlas page \"%s\" refused: it leaves the game's folders\n", path != nullptr ? path : "");
  }
  // Weighed by its header before any pixel is made.
  const int64_t most = payload ? kImageMaxPixels : kImageMaxAddedPixels;
  int w = 0, h = 0;
  // The allowance is shared by the pages of one atlas. If it were 100 pixels with 60 already used,
  // a 10 x 5 page would be refused, as 50 is more than the 40 left. The product is taken in 64
  // bits so that large sides cannot overflow it.
  if (png != nullptr && ReadPNGFileHeader(png, length, &w, &h, false) &&
      (!Image_SizeAcceptable(w, h) || int64_t{w} * h > most - gs_pagePixels)) {
    dbg_csol->Output("Image of %d x %d pixels refused: an image may hold at most %lld pixels, %lld on a side\n", w, h,
                     static_cast<long long>(most), static_cast<long long>(kImageMaxSide));
    if (file != nullptr) MEM_FREE(file);
    return false;
  }
  // The decoder gets the same remaining allowance, so the limit still holds when the header could
  // not be read above and that check was passed over.
  unsigned char* px = png != nullptr ? ReadPNGFileWithin(png, length, most - gs_pagePixels, &w, &h, false) : nullptr;
  if (px != nullptr) {
    gs_pagePixels += int64_t{w} * h;
    // A payload page reports the size recorded in the data file, while the texture itself is made
    // at the decoded size. A page from a file uses the decoded size for both.
    page->width = payload ? gs_textureWidth : w;
    page->height = payload ? gs_textureHeight : h;
    page->texture = GR_Texture_Create_And_Fill(w, h, px, static_cast<uint32_t>(w) * static_cast<uint32_t>(h) * 4);
    MEM_FREE(px);
    if (page->texture >= 0) gs_pageTextures.push_back(page->texture);
  }
  if (file != nullptr) MEM_FREE(file);
  return true;
}

// Only a skeleton sprite being freed gives its page textures back.
void skel::DisposePageTexture(AtlasPage* page) {
  // With the flag down the id is merely forgotten, which is what lets several atlases point at one
  // texture.
  if (g_bFreeingSpineSprite && page->texture > 0) GR_Texture_Free(page->texture);
  page->texture = -1;
}

namespace {

// The animation state takes a plain function pointer, so this passes the call on to the instance
// that SetupSkeletonData stored in userData.
void Listener(skel::AnimationState* state, int track, int type, const skel::Event* event, int loopCount) {
  auto* self = static_cast<CSkeletonInstance*>(state->userData);
  if (self != nullptr) self->EventCallback(track, type, event, loopCount);
}

std::string Str(const char* s) { return s != nullptr ? s : ""; }

// Multiplies the draw colour by the skeleton's and the slot's tints. Red is in the lowest byte on
// the way in and out, and alpha goes in the top byte. Colour 0x0000FF at alpha 0.5 with plain
// tints gives red 255 and alpha 127 (127.5 cut down), so 0x7F0000FF.
uint32_t PackColour(const skel::Skeleton* sk, const skel::Slot& slot, unsigned colour, float alpha) {
  const int r = static_cast<int>(sk->r * static_cast<float>(colour & 0xFF) * slot.r);
  const int g = static_cast<int>(sk->g * static_cast<float>((colour >> 8) & 0xFF) * slot.g);
  const int b = static_cast<int>(sk->b * static_cast<float>((colour >> 16) & 0xFF) * slot.b);
  const int a = static_cast<int>(alpha * 255.0f * sk->a * slot.a);
  // Without the clamp a tint above 1 could push a channel past 255, and its extra bits would spill
  // into the next channel when shifted.
  auto c = [](int v) { return static_cast<uint32_t>(std::clamp(v, 0, 255)); };
  return c(r) | c(g) << 8 | c(b) << 16 | c(a) << 24;
}

// Gives null for a negative id or one with no table entry. DrawSkeleton passes that null on to the
// batch rather than leaving the slot out.
Texture* TableTexture(int id) {
  TextureTableEntry* e = id >= 0 ? GR_Texture_Entry(id) : nullptr;
  return e != nullptr ? e->texture : nullptr;
}

}  // namespace

// Rounds to the nearest whole frame: 1.25 seconds at 30 a second is 37.5, which becomes 38. A very
// short animation can give 0 (0.01 seconds gives 0.3), so callers must test before dividing by the
// result. The clamp keeps the cast within int, and a duration that is not finite counts as 0.
int Skeleton_Frames(float duration, int fps) {
  const double f = static_cast<double>(fps) * duration + 0.5;
  return std::isfinite(f) ? static_cast<int>(std::clamp(f, 0.0, 2.0e9)) : 0;
}

// ---- CSkeletonSprite

void CSkeletonSprite::SimpleDecode(unsigned char* data, int length) {
  // The running key depends on the position alone, so a text must be decoded from its first byte
  // and in one piece. The subtraction wraps within 8 bits.
  uint8_t key = 0x5A;
  for (int i = 0; i < length; ++i) {
    data[i] = static_cast<uint8_t>(data[i] - key);
    key = static_cast<uint8_t>(key * 13 + 7);
  }
}

// Reads the atlas first, because the skeleton's attachments are resolved against its regions. On
// success both m_pAtlas and m_pData are set; on failure both are null and m_error holds the
// reason. Running out of memory while reading is turned into an ordinary refusal.
bool CSkeletonSprite::Build(const char* atlas, size_t atlasLength, const char* json, size_t jsonLength) {
  gs_pagePixels = 0;
  gs_pageTextures.clear();
  try {
    m_pAtlas = skel::ReadAtlas(atlas, atlasLength, &m_error);
  } catch (const std::bad_alloc&) {
    m_pAtlas = nullptr;
    m_error = "atlas: out of memory while reading it";
  }
  if (m_pAtlas == nullptr) {
    // The flag is down while an atlas is read, so pages dropped during a refused read do not free
    // their textures. This list is then the one record of them.
    for (int texture : gs_pageTextures) GR_Texture_Free(texture);
    gs_pageTextures.clear();
    return false;
  }
  // The accepted atlas now answers for these textures; leaving them listed here would give them
  // two owners.
  gs_pageTextures.clear();
  try {
    m_pData = skel::ReadSkeletonData(json, jsonLength, *m_pAtlas, &m_error);
  } catch (const std::bad_alloc&) {
    m_pData = nullptr;
    m_error = "skeleton: out of memory while reading it";
  }
  if (m_pData == nullptr) {
    // The atlas was good but the skeleton was not, so the atlas goes and the flag makes it take
    // its textures along.
    g_bFreeingSpineSprite = true;
    delete m_pAtlas;
    g_bFreeingSpineSprite = false;
    m_pAtlas = nullptr;
    return false;
  }
  return true;
}

CSkeletonSprite::CSkeletonSprite(const uint8_t* buf, unsigned json, unsigned atlas, unsigned pngSize, unsigned pngWidth,
                                 unsigned pngHeight)
    : m_serial(s_nextSerial++) {
  if (buf == nullptr) return;
  // The buffer holds the skeleton text, then the atlas text, then the PNG, with no gaps. With json
  // 100 and atlas 40, the texts start at 0 and 100 and the image at 140.
  gs_pTextureData = buf + json + atlas;
  gs_textureSize = static_cast<int>(pngSize);
  gs_textureWidth = static_cast<int>(pngWidth);
  gs_textureHeight = static_cast<int>(pngHeight);
  // The texts are unscrambled into copies: the data file stays as read.
  std::string j(reinterpret_cast<const char*>(buf), json), a(reinterpret_cast<const char*>(buf) + json, atlas);
  SimpleDecode(reinterpret_cast<unsigned char*>(j.data()), static_cast<int>(j.size()));
  SimpleDecode(reinterpret_cast<unsigned char*>(a.data()), static_cast<int>(a.size()));
  if (!Build(a.data(), a.size(), j.data(), j.size()))
    dbg_csol->Output("Skeleton sprite refused: %s\n", m_error.c_str());
  // The pointer borrows the caller's buffer for the length of the build. Left set, it would make
  // the next file-based sprite take its pages from this payload.
  gs_pTextureData = nullptr;
  gs_textureSize = 0;
}

CSkeletonSprite::CSkeletonSprite(const char* path) : m_serial(s_nextSerial++) {
  if (path == nullptr) return;
  std::string p = path;
  // Splits off the folder before looking for the dot, so a dot in a folder name does no harm:
  // "v1.2/hero" keeps its folder and the name "hero". Just the last extension is dropped, so
  // "hero.v2.json" looks for "hero.v2.atlas" and "hero.v2.json".
  const size_t slash = p.find_last_of("/\\");
  std::string dir = slash == std::string::npos ? "" : p.substr(0, slash + 1);
  std::string name = slash == std::string::npos ? p : p.substr(slash + 1);
  const size_t dot = name.find_last_of('.');
  if (dot != std::string::npos) name.resize(dot);
  LoadFromFile(name.c_str(), dir.c_str());
}

// Needs both the .atlas and the .json text. If either cannot be read it returns false with no
// message and leaves m_error as it was; a refusal by Build is reported on the console. The two
// buffers belong to this method and are freed on every way out after reading.
bool CSkeletonSprite::LoadFromFile(const char* name, const char* dir) {
  gs_pTextureData = nullptr;
  gs_textureSize = 0;
  const std::string base = Str(dir) + Str(name);
  int atlasLength = 0, jsonLength = 0;
  char* atlas = ReadSaveOrBundleText((base + ".atlas").c_str(), &atlasLength);
  char* json = ReadSaveOrBundleText((base + ".json").c_str(), &jsonLength);
  bool ok = false;
  if (atlas != nullptr && json != nullptr) {
    ok = Build(atlas, static_cast<size_t>(atlasLength), json, static_cast<size_t>(jsonLength));
    if (m_pAtlas != nullptr && !m_pAtlas->regions.empty()) {
      const skel::AtlasRegion& r = m_pAtlas->regions.front();
      dbg_csol->Output("First region name: %s, x: %d, y: %d\n", r.name.c_str(), r.x, r.y);
      const skel::AtlasPage& pg = m_pAtlas->pages.front();
      dbg_csol->Output("First page name: %s, size: %d, %d\n", pg.name.c_str(), pg.width, pg.height);
    }
    if (ok)
      dbg_csol->Output("Default skin name: %s\n", m_pData->defaultSkin != nullptr ? m_pData->defaultSkin->name.c_str() : "");
    else
      dbg_csol->Output("Error: %s\n", m_error.c_str());
  }
  if (atlas != nullptr) MEM_FREE(atlas);
  if (json != nullptr) MEM_FREE(json);
  return ok;
}

// States keep a bare pointer to m_pData, so none may be posed or drawn once its sprite is gone.
// The flag is raised for the atlas alone, since the skeleton data holds texture ids without owning
// them.
CSkeletonSprite::~CSkeletonSprite() {
  delete m_pData;
  g_bFreeingSpineSprite = true;
  delete m_pAtlas;
  g_bFreeingSpineSprite = false;
}

// The caller owns the result. It starts with the first animation, if there is one, and the default
// skin.
CSkeletonInstance* CSkeletonSprite::Temporary() { return new CSkeletonInstance(this); }

// Draws the slots in their stored order, so later slots cover earlier ones. It reads the bones'
// world transforms as they stand, so UpdateWorldTransform must have run after the last bone
// change. Bounding boxes are passed over.
void CSkeletonSprite::DrawSkeleton(const skel::Skeleton* sk, unsigned colour, float alpha) {
  if (sk == nullptr) return;
  std::vector<float> world;
  for (const skel::Slot& slot : sk->slots) {
    const skel::Attachment* a = slot.attachment;
    if (a == nullptr) continue;
    const skel::Bone& bone = sk->bones[static_cast<size_t>(slot.bone)];
    const uint32_t c = PackColour(sk, slot, colour, alpha);
    Texture* tex = TableTexture(a->texture);
    if (a->type == skel::ATTACHMENT_REGION) {
      float w[8];
      skel::RegionWorldVertices(*a, bone, w);
      auto* v = static_cast<Vertex24*>(Graphics::AllocVerts(PT_TRIANGLELIST, tex, 24, 6));
      if (v == nullptr) continue;
      // Corners: 0 bottom left, 1 top left, 2 top right, 3 bottom right.
      const int order[6] = {1, 2, 3, 3, 0, 1};
      // Two triangles, 1-2-3 and 3-0-1, share the diagonal from top left to bottom right.
      for (int i = 0; i < 6; ++i) {
        const int k = order[i];
        v[i] = {w[k * 2], w[k * 2 + 1], GR_Depth, c, a->uvs[k * 2], a->uvs[k * 2 + 1]};
      }
    } else if (a->type == skel::ATTACHMENT_MESH) {
      // Two floats a vertex. The buffer is declared outside the loop so that its storage is reused
      // from one mesh to the next.
      world.resize(a->vertices.size());
      skel::VertexWorldVertices(*a, bone, world.data());
      // One vertex a triangle index, in pieces the batch accepts.
      const size_t total = a->triangles.size(), piece = (kBatchVertexLimit / 3) * 3;
      // The piece size is a multiple of three, so no triangle is split between two allocations; a
      // limit of 1000 would give pieces of 999. When the batch has no room the rest of this mesh
      // is dropped, but later slots are still tried.
      for (size_t at = 0; at < total; at += piece) {
        const int n = static_cast<int>(std::min(piece, total - at));
        auto* v = static_cast<Vertex24*>(Graphics::AllocVerts(PT_TRIANGLELIST, tex, 24, n));
        if (v == nullptr) break;
        for (int i = 0; i < n; ++i) {
          // The index is used without a range check: each triangle index must be below the vertex
          // count, and meshUVs must hold a pair for each vertex.
          const size_t k = a->triangles[at + static_cast<size_t>(i)];
          v[i] = {world[k * 2], world[k * 2 + 1], GR_Depth, c, a->meshUVs[k * 2], a->meshUVs[k * 2 + 1]};
        }
      }
    }
  }
}

void CSkeletonSprite::DrawCollisionBounds(const skel::Bounds* b) {
  if (b == nullptr) return;
  GR_Draw_Line(b->minX, b->minY, b->maxX, b->minY);
  GR_Draw_Line(b->maxX, b->minY, b->maxX, b->maxY);
  GR_Draw_Line(b->maxX, b->maxY, b->minX, b->maxY);
  GR_Draw_Line(b->minX, b->maxY, b->minX, b->minY);
  for (const std::vector<float>& p : b->polygons) {
    const size_t n = p.size() / 2;
    for (size_t i = 0; i < n; ++i) {
      // Wraps the last point to the first to close the polygon: with 4 points, i = 3 joins to 0.
      // An empty polygon never gets here, so n is not 0.
      const size_t j = (i + 1) % n;
      GR_Draw_Line(p[i * 2], p[i * 2 + 1], p[j * 2], p[j * 2 + 1]);
    }
  }
}

void CSkeletonSprite::Draw(int frame, float x, float y, float xscale, float yscale, float angle, unsigned colour,
                           float alpha) {
  if (!HasData()) return;
  skel::g_YDown = true;
  CInstance* instance = ms_drawInstance;
  CSkeletonInstance* state =
      instance != nullptr && g_SkeletonHooks.instanceState != nullptr ? g_SkeletonHooks.instanceState(instance) : nullptr;
  // A state left from another sprite holds that sprite's bones and data, so it is not used. The
  // call at the end then draws a temporary state in the first animation and default skin.
  if (state != nullptr && state->m_spriteSerial == m_serial) {
    // Posing can run script events, and a script may release this very state. Busy puts the
    // deletion off until this scope ends, so the drawing below still has a skeleton.
    CSkeletonInstance::Busy busy(state);
    state->SetAnimationTransform(frame, x, y, xscale, yscale, angle, instance);
    DrawSkeleton(state->m_pSkeleton, colour, alpha);
    if (state->m_drawBounds) DrawCollisionBounds(state->m_pBounds);
    return;
  }
  Draw(nullptr, nullptr, frame, x, y, xscale, yscale, angle, colour, alpha, nullptr);
}

namespace {

// The named animation (null: the first) looping on track 0 of a state.
void ChooseAnimation(CSkeletonInstance* s, const char* animation, bool onlyWhenDifferent) {
  if (animation == nullptr || animation[0] == '\0') {
    s->SelectAnimation(nullptr);
    return;
  }
  // Selecting an animation restarts it and sets m_frame to 0, so a live state that already plays
  // the named one is left alone. An unknown name keeps the current animation. A null or empty name
  // goes back to the first one, even on a live state.
  const char* current = s->GetAnimation(0);
  if (onlyWhenDifferent && current != nullptr && std::strcmp(current, animation) == 0) return;
  if (s->m_pSkeletonData->FindAnimation(animation) != nullptr) s->SelectAnimation(animation);
}

void ChooseSkin(CSkeletonInstance* s, const char* skin, bool onlyWhenDifferent) {
  if (skin == nullptr || skin[0] == '\0') {
    s->SelectSkin(nullptr);
    return;
  }
  // Selecting a skin also resets the slots to their setup attachments, so choosing the one already
  // in use would throw away what scripts had put in them.
  if (onlyWhenDifferent && std::strcmp(s->GetSkin(), skin) == 0) return;
  s->SelectSkin(skin);
}

}  // namespace

// When the instance has a matching state, the chosen animation and skin stay on it after the draw.
// The null passed to SetAnimationTransform keeps the skeleton update event from running, unlike in
// the frame-only Draw.
void CSkeletonSprite::Draw(const char* animation, const char* skin, int frame, float x, float y, float xscale,
                           float yscale, float angle, unsigned colour, float alpha, CInstance* instance) {
  if (!HasData()) return;
  skel::g_YDown = true;
  CSkeletonInstance* state =
      instance != nullptr && g_SkeletonHooks.instanceState != nullptr ? g_SkeletonHooks.instanceState(instance) : nullptr;
  if (state != nullptr && state->m_spriteSerial != m_serial) state = nullptr;
  // Must be declared before busy. Locals are destroyed in reverse order, so Busy lets go of the
  // state before the temporary is deleted; the other way round it would write to freed memory.
  std::unique_ptr<CSkeletonInstance> temporary;
  if (state == nullptr) {
    temporary.reset(Temporary());
    state = temporary.get();
  }
  CSkeletonInstance::Busy busy(state);
  ChooseAnimation(state, animation, true);
  ChooseSkin(state, skin, true);
  state->SetAnimationTransform(frame, x, y, xscale, yscale, angle, nullptr);
  DrawSkeleton(state->m_pSkeleton, colour, alpha);
}

void CSkeletonSprite::DrawTime(const char* animation, const char* skin, float time, float x, float y, float xscale,
                               float yscale, float angle, unsigned colour, float alpha) {
  if (!HasData()) return;
  skel::g_YDown = true;
  std::unique_ptr<CSkeletonInstance> s(Temporary());
  ChooseAnimation(s.get(), animation, false);
  ChooseSkin(s.get(), skin, false);
  s->SetAnimationTransformTime(time, x, y, xscale, yscale, angle);
  DrawSkeleton(s->m_pSkeleton, colour, alpha);
}

// Works on a copy, so the source keeps its animation, skin and pose. The fraction of frame is cut
// off.
void CSkeletonSprite::DrawFrame(CSkeletonInstance* src, const char* animation, const char* skin, float frame, float x,
                                float y, float xscale, float yscale, float angle, unsigned colour, float alpha) {
  if (!HasData() || src == nullptr || src->m_pSkeleton == nullptr) return;
  skel::g_YDown = true;
  std::unique_ptr<CSkeletonInstance> s(new CSkeletonInstance(src));
  ChooseAnimation(s.get(), animation, false);
  ChooseSkin(s.get(), skin, false);
  s->SetAnimationTransform(static_cast<int>(frame), x, y, xscale, yscale, angle, nullptr);
  // Comes after the skin and the pose, as choosing a skin resets the slots. Just the attachments
  // made at run time are carried over (madeOnly); those from the skeleton's skins stay as the new
  // animation and skin left them.
  for (size_t i = 0; i < src->m_pSkeleton->slots.size() && i < s->m_pSkeleton->slots.size(); ++i) {
    const skel::Attachment* a = src->m_pSkeleton->slots[i].attachment;
    if (a != nullptr) s->SetAttachment(s->m_pSkeleton->slots[i].data->name.c_str(), a->name.c_str(), true);
  }
  DrawSkeleton(s->m_pSkeleton, colour, alpha);
}

void CSkeletonSprite::DrawCollision(const char* animation, int frame, float x, float y, float xscale, float yscale,
                                    float angle, unsigned colour) {
  (void)colour;  // the bounds draw in the draw colour
  if (!HasData()) return;
  skel::g_YDown = true;
  std::unique_ptr<CSkeletonInstance> s(Temporary());
  ChooseAnimation(s.get(), animation, false);
  s->SetAnimationTransform(frame, x, y, xscale, yscale, angle, nullptr);
  DrawCollisionBounds(s->m_pBounds);
}

// Appends the names in the data's order and does not clear the list first, as do the two methods
// below.
void CSkeletonSprite::GetAnimationList(int list) {
  if (!HasData()) return;
  for (const skel::Animation& a : m_pData->animations) dsListAddString(list, a.name.c_str());
}

void CSkeletonSprite::GetSkinList(int list) {
  if (!HasData()) return;
  for (const auto& s : m_pData->skins) dsListAddString(list, s->name.c_str());
}

void CSkeletonSprite::GetSlotData(int list) {
  if (!HasData()) return;
  for (const skel::SlotData& s : m_pData->slots) {
    const int map = dsMapCreate();
    dsMapAddString(map, "name", s.name.c_str());
    dsMapAddString(map, "bone", m_pData->bones[static_cast<size_t>(s.bone)].name.c_str());
    dsMapAddString(map, "attachment", s.attachment.empty() ? "(none)" : s.attachment.c_str());
    dsListAddMap(list, map);
  }
}

// ---- CSkeletonInstance

CSkeletonInstance::CSkeletonInstance(CSkeletonSprite* sprite) {
  if (sprite != nullptr) m_spriteSerial = sprite->m_serial;
  if (sprite != nullptr && sprite->HasData()) SetupSkeletonData(sprite->m_pData);
}

// The order matters. The root's scale is read before any pose overwrites it, because Pose
// multiplies it into every draw scale. SelectAnimation needs m_pAnimationState, and the skin is
// set before the slots so that they are reset under the right one. The data itself is borrowed
// from the sprite.
void CSkeletonInstance::SetupSkeletonData(const skel::SkeletonData* data) {
  m_pSkeletonData = data;
  m_pSkeleton = new skel::Skeleton(data);
  m_baseXScale = m_pSkeleton->bones.empty() ? 1.0f : m_pSkeleton->bones[0].scaleX;
  m_baseYScale = m_pSkeleton->bones.empty() ? 1.0f : m_pSkeleton->bones[0].scaleY;
  m_pAnimationStateData = new skel::MixTable(data);
  m_pAnimationState = new skel::AnimationState(m_pAnimationStateData);
  m_pAnimationState->userData = this;
  m_pAnimationState->listener = Listener;
  if (!data->animations.empty()) SelectAnimation(nullptr);
  if (data->defaultSkin != nullptr) m_pSkeleton->SetSkin(data->defaultSkin);
  m_pSkeleton->SetSlotsToSetupPose();
  m_pBounds = new skel::Bounds();
}

CSkeletonInstance::CSkeletonInstance(CSkeletonInstance* src) {
  if (src == nullptr || src->m_pSkeletonData == nullptr) return;
  SetupSkeletonData(src->m_pSkeletonData);
  m_pOwner = src->m_pOwner;
  m_spriteSerial = src->m_spriteSerial;
  if (src->m_pCurrentAnimation != nullptr) SelectAnimation(src->m_pCurrentAnimation->name.c_str());
  skel::Skin* skin = nullptr;
  if (src->m_pSkeleton != nullptr && src->m_pSkeleton->skin != nullptr)
    skin = src->m_pSkeleton->skin->name.empty() ? m_pSkeletonData->defaultSkin : src->m_pSkeleton->skin;
  else
    skin = m_pSkeletonData->FindSkin("");
  m_pSkeleton->SetSkin(skin);
  m_pSkeleton->SetSlotsToSetupPose();
  // Made attachments are rebuilt so that the copy owns its own, while the texture id is shared.
  // CreateAttachment stores the corners as bottom left, top left, top right, bottom right, so
  // uvs[2] and [3] are left and top, and uvs[6] and [7] are right and bottom. This must come
  // before the slots are filled, which finds them by name.
  for (size_t i = 0; i < src->m_attachments.size(); ++i) {
    const skel::Attachment* a = src->m_attachments[i];
    const skel::Atlas* atlas = src->m_attachmentAtlases[i];
    const skel::AtlasPage& page = atlas->pages.front();
    const skel::AtlasRegion& r = atlas->regions.front();
    CreateAttachment(a->name.c_str(), page.name.c_str(), page.texture, r.width, r.height, a->uvs[2], a->uvs[3],
                     a->uvs[6], a->uvs[7], a->x, a->y, a->scaleX, a->scaleY, a->rotation);
  }
  // Goes by name rather than copying the pointer, so a made attachment resolves to the copy's own
  // object and not to one the source will delete.
  if (src->m_pSkeleton != nullptr)
    for (size_t i = 0; i < src->m_pSkeleton->slots.size(); ++i)
      if (const skel::Attachment* a = src->m_pSkeleton->slots[i].attachment)
        SetAttachment(m_pSkeleton->slots[i].data->name.c_str(), a->name.c_str(), false);
  // The table's keys are animation pointers into the shared skeleton data, so they mean the same
  // thing in the copy.
  m_pAnimationStateData->mixes = src->m_pAnimationStateData->mixes;
  m_drawBounds = src->m_drawBounds;
  if (src->m_pSkeleton != nullptr && !src->m_pSkeleton->bones.empty()) {
    const skel::Bone& root = src->m_pSkeleton->bones[0];
    m_pSkeleton->x = -src->m_pSkeleton->x;  // the pose below is always computed
    const float sx = src->m_pSkeleton->flipX ? -root.scaleX : root.scaleX;
    const float sy = src->m_pSkeleton->flipY ? -root.scaleY : root.scaleY;
    // Pose multiplies by the base scale, so it is divided out here and the sign restored from the
    // flips. With base 2 and a draw scale of -1.5, the source's root holds 3 with flipX set; -3 /
    // 2 gives back -1.5.
    Pose(src->m_frame, src->m_pSkeleton->x, src->m_pSkeleton->y, sx / m_baseXScale, sy / m_baseYScale, root.rotation);
  }
  m_dirty = false;
}

CSkeletonInstance::~CSkeletonInstance() {
  delete m_pAnimationState;
  delete m_pAnimationStateData;
  delete m_pBounds;
  delete m_pSkeleton;
  for (skel::Attachment* a : m_attachments) delete a;
  for (skel::Atlas* a : m_attachmentAtlases) delete a;  // never frees the textures it points at
}

// The caller must treat the state as gone whichever branch runs. While a Busy is held the deletion
// is just noted, and the last Busy to end carries it out.
void CSkeletonInstance::Release(CSkeletonInstance* state) {
  if (state == nullptr) return;
  if (state->m_busy > 0) {
    state->m_released = true;
    return;
  }
  delete state;
}

CSkeletonInstance::Busy::~Busy() {
  // Scopes nest: Draw holds one Busy and SetAnimationTransform a second, so the inner one brings
  // the count from 2 to 1 and just the outer one may delete.
  if (--state->m_busy == 0 && state->m_released) delete state;
}

int CSkeletonInstance::Fps() const {
  return g_SkeletonHooks.framesPerSecond != nullptr ? g_SkeletonHooks.framesPerSecond() : 30;
}

void CSkeletonInstance::Pose(int frame, float x, float y, float xscale, float yscale, float angle) {
  skel::Skeleton* sk = m_pSkeleton;
  const skel::Track& t0 = m_pAnimationState->tracks[0];
  if (t0.animation != nullptr && m_pCurrentAnimation != nullptr) {
    const int m = Skeleton_Frames(t0.animation->duration, Fps());
    if (m > 0) {
      // The animation state moves by time steps, so the frame is turned into a distance from the
      // last one posed. With 30 frames, 29 to 0 gives -29, and 29 >= 29 adds 30 to make one step
      // forward, which raises events at the loop point. A move from 10 to 5 stays at -5 and goes
      // back.
      const int now = frame % m, old = m_frame % m;
      int steps = now - old;
      if (old - now >= m - 1) steps += m;  // the last frame to the first is one step on
      // Turns steps into seconds as a share of the duration, so m steps make exactly one loop even
      // when the frame count was rounded: 1.25 seconds at 30 a second takes 38 steps of 1.25 / 38.
      // The other tracks advance by the same time.
      m_pAnimationState->Update(static_cast<float>(steps) / static_cast<float>(m) * m_pCurrentAnimation->duration);
      // Bones are reset before the tracks are applied, so that one the animation does not move
      // returns to its setup values. This also drops earlier SetBoneState changes.
      sk->SetBonesToSetupPose();
      m_pAnimationState->Apply(*sk);
    }
  }
  ++m_poses;
  m_frame = frame;
  sk->x = x;
  sk->y = y;
  // A negative scale becomes a flip of the whole skeleton, and the root bone gets just the size.
  // Scale and angle are written after the animation was applied, so they replace whatever it gave
  // the root.
  sk->flipX = xscale * m_baseXScale < 0;
  sk->flipY = yscale * m_baseYScale < 0;
  if (!sk->bones.empty()) {
    sk->bones[0].scaleX = std::fabs(xscale * m_baseXScale);
    sk->bones[0].scaleY = std::fabs(yscale * m_baseYScale);
    sk->bones[0].rotation = angle;
  }
  m_dirty = false;
}

void CSkeletonInstance::SetAnimationTransform(int frame, float x, float y, float xscale, float yscale, float angle,
                                              CInstance* instance) {
  if (m_pSkeleton == nullptr) return;
  // Both the animation events raised in Pose and the update event can run script that releases
  // this state.
  Busy busy(this);
  skel::Skeleton* sk = m_pSkeleton;
  const float sx = std::fabs(xscale * m_baseXScale), sy = std::fabs(yscale * m_baseYScale);
  const skel::Bone* root = sk->bones.empty() ? nullptr : &sk->bones[0];
  // Compares against what Pose stored, with exact equality, so a repeated call with the same
  // arguments does not pose again. Posing again would reset the bones and lose a script's changes.
  // A skeleton without bones is posed each time, and m_dirty forces a new pose after
  // SetImageIndex.
  const bool same = !m_dirty && frame == m_frame && x == sk->x && y == sk->y && root != nullptr && root->scaleX == sx &&
                    root->scaleY == sy && root->rotation == angle && sk->flipX == (xscale * m_baseXScale < 0) &&
                    sk->flipY == (yscale * m_baseYScale < 0);
  if (same) {
    if (instance == nullptr) return;
    if (g_SkeletonHooks.performEvent != nullptr) g_SkeletonHooks.performEvent(instance, kSkeletonUpdateEvent);
  } else {
    // The update event comes between the pose and UpdateWorldTransform, so bones the script moves
    // with SetBoneState are included in the world transforms and the bounds. The unchanged case
    // above also falls through to both when the event may have run.
    Pose(frame, x, y, xscale, yscale, angle);
    if (instance != nullptr && g_SkeletonHooks.performEvent != nullptr)
      g_SkeletonHooks.performEvent(instance, kSkeletonUpdateEvent);
  }
  sk->UpdateWorldTransform();
  m_pBounds->Update(*sk, true);
}

void CSkeletonInstance::SetAnimationTransformTime(float time, float x, float y, float xscale, float yscale,
                                                  float angle) {
  if (m_pSkeleton == nullptr) return;
  int frame = 0;
  const skel::Track& t0 = m_pAnimationState->tracks[0];
  if (m_pCurrentAnimation != nullptr && t0.animation != nullptr && m_pCurrentAnimation->duration > 0) {
    // Turns seconds into the nearest frame: 0.5 seconds into a 2 second animation at 30 a second
    // is 0.25 * 60 + 0.5, cut down to 15. The frame is not wrapped here, as Pose takes it modulo
    // the frame count.
    const double f = static_cast<double>(time) / m_pCurrentAnimation->duration *
                         Skeleton_Frames(t0.animation->duration, Fps()) +
                     0.5;
    frame = std::isfinite(f) ? static_cast<int>(std::clamp(f, -2.0e9, 2.0e9)) : 0;
  }
  SetAnimationTransform(frame, x, y, xscale, yscale, angle, nullptr);
}

void CSkeletonInstance::SelectAnimation(const char* name) {
  if (m_pSkeletonData == nullptr) return;
  const skel::Animation* a = name == nullptr ? (m_pSkeletonData->animations.empty() ? nullptr
                                                                                   : &m_pSkeletonData->animations[0])
                                             : m_pSkeletonData->FindAnimation(name);
  // An unknown name changes nothing. m_frame returns to 0 along with the track, because Pose
  // measures its next step from it.
  if (a == nullptr) return;
  m_pAnimationState->SetAnimation(0, a, true);
  m_pCurrentAnimation = a;
  m_frame = 0;
}

void CSkeletonInstance::SelectAnimationExt(const char* name, int track) {
  if (m_pSkeletonData == nullptr || track < 0 || track >= skel::kTrackCount) return;
  // Track 0 must go through SelectAnimation, which keeps m_pCurrentAnimation and m_frame in step
  // with the track. On the other tracks a null name does nothing instead of choosing the first
  // animation.
  if (track == 0) {
    SelectAnimation(name);
    return;
  }
  const skel::Animation* a = name != nullptr ? m_pSkeletonData->FindAnimation(name) : nullptr;
  if (a != nullptr) m_pAnimationState->SetAnimation(track, a, true);
}

void CSkeletonInstance::ClearAnimation(int track) {
  if (m_pAnimationState != nullptr) m_pAnimationState->ClearTrack(track);
}

const char* CSkeletonInstance::GetAnimation(int track) const {
  // Null means no such track, while an empty string means a track with nothing on it. The text
  // belongs to the skeleton data.
  if (m_pAnimationState == nullptr || track < 0 || track >= skel::kTrackCount) return nullptr;
  const skel::Animation* a = m_pAnimationState->tracks[track].animation;
  return a != nullptr ? a->name.c_str() : "";
}

void CSkeletonInstance::SetAnimationMix(const char* from, const char* to, float seconds) {
  if (m_pSkeletonData == nullptr || from == nullptr || to == nullptr) return;
  const skel::Animation* a = m_pSkeletonData->FindAnimation(from);
  const skel::Animation* b = m_pSkeletonData->FindAnimation(to);
  // Sets the mix for one direction; going from b back to a needs its own call.
  if (a != nullptr && b != nullptr) m_pAnimationStateData->Set(a, b, seconds);
}

void CSkeletonInstance::SelectSkin(const char* name) {
  if (m_pSkeleton == nullptr) return;
  skel::Skin* skin = name == nullptr ? m_pSkeletonData->defaultSkin : m_pSkeletonData->FindSkin(name);
  if (skin == nullptr) return;
  m_pSkeleton->SetSkin(skin);
  // Puts the setup attachments back under the new skin, so anything placed with SetAttachment has
  // to be placed again.
  m_pSkeleton->SetSlotsToSetupPose();
}

const char* CSkeletonInstance::GetSkin() const {
  return m_pSkeleton != nullptr && m_pSkeleton->skin != nullptr ? m_pSkeleton->skin->name.c_str() : "";
}

int CSkeletonInstance::FrameCount(int track) const {
  if (m_pAnimationState == nullptr || track < 0 || track >= skel::kTrackCount) return 0;
  const skel::Animation* a = m_pAnimationState->tracks[track].animation;
  return a != nullptr ? Skeleton_Frames(a->duration, Fps()) : 0;
}

float CSkeletonInstance::ImageIndex(int track) const {
  if (m_pAnimationState == nullptr || track < 0 || track >= skel::kTrackCount) return 0;
  const skel::Track& t = m_pAnimationState->tracks[track];
  const float fps = static_cast<float>(Fps());
  if (t.animation == nullptr || fps <= 0) return 0;
  // Uses the exact length in frames, not the rounded FrameCount. For 1.25 seconds at 30 a second
  // the span is 37.5, so a track at 3 seconds is at 90 mod 37.5 = 15. A negative time counts back
  // from the end.
  const float span = fps * t.animation->duration;
  if (!(span > 0)) return 0;  // an animation of no length is at frame 0
  float f = std::fmod(t.time * fps, span);
  return f < 0 ? f + span : f;
}

void CSkeletonInstance::SetImageIndex(int track, float frame) {
  if (m_pAnimationState == nullptr || track < 0 || track >= skel::kTrackCount) return;
  skel::Track& t = m_pAnimationState->tracks[track];
  const float fps = static_cast<float>(Fps());
  if (t.animation == nullptr || fps <= 0) return;
  const float span = fps * t.animation->duration;
  // The reverse of ImageIndex: with a span of 37.5, frame 40 wraps to 2.5, which is about 0.083
  // seconds. A frame that is not finite becomes 0. The time is written directly, so events in
  // between are not raised.
  float f = span > 0 && std::isfinite(frame) ? std::fmod(frame, span) : 0.0f;
  if (f < 0) f += span;
  t.time = f / fps;
  // The draw arguments may not change, and without this SetAnimationTransform would keep the old
  // pose.
  m_dirty = true;
}

float CSkeletonInstance::GetDuration(const char* name) const {
  const skel::Animation* a = m_pSkeletonData != nullptr && name != nullptr ? m_pSkeletonData->FindAnimation(name) : nullptr;
  if (a == nullptr) {
    dbg_csol->Output("WARNING: Could not find animation \"%s\"\n", name != nullptr ? name : "");
    return 0;
  }
  return a->duration;
}

int CSkeletonInstance::GetFrames(const char* name) const {
  const skel::Animation* a = m_pSkeletonData != nullptr && name != nullptr ? m_pSkeletonData->FindAnimation(name) : nullptr;
  if (a == nullptr) {
    dbg_csol->Output("WARNING: Could not find animation \"%s\"\n", name != nullptr ? name : "");
    return 0;
  }
  return Skeleton_Frames(a->duration, Fps());
}

void CSkeletonInstance::SetAttachment(const char* slot, const char* name, bool madeOnly) {
  if (m_pSkeleton == nullptr || slot == nullptr) return;
  const int index = m_pSkeleton->FindSlot(slot);
  if (index < 0) return;
  skel::Slot& s = m_pSkeleton->slots[static_cast<size_t>(index)];
  if (name == nullptr) {
    s.attachment = nullptr;
    return;
  }
  skel::Attachment* found = nullptr;
  // Looks in the current skin, then in the other skins in order, then among the made attachments,
  // and stops at the first match. Skins are searched for this slot, whereas a made attachment fits
  // any slot and the earliest of a name wins. A name found nowhere leaves the slot as it is; a
  // null name empties it.
  if (!madeOnly) {
    if (m_pSkeleton->skin != nullptr) found = m_pSkeleton->skin->Get(index, name);
    for (size_t i = 0; found == nullptr && i < m_pSkeletonData->skins.size(); ++i)
      if (m_pSkeletonData->skins[i].get() != m_pSkeleton->skin) found = m_pSkeletonData->skins[i]->Get(index, name);
  }
  for (size_t i = 0; found == nullptr && i < m_attachments.size(); ++i)
    if (m_attachments[i]->name == name) found = m_attachments[i];
  if (found != nullptr) s.attachment = found;
}

const char* CSkeletonInstance::GetAttachment(const char* slot) const {
  if (m_pSkeleton == nullptr || slot == nullptr) return "";
  const int index = m_pSkeleton->FindSlot(slot);
  if (index < 0) return "";
  const skel::Attachment* a = m_pSkeleton->slots[static_cast<size_t>(index)].attachment;
  return a != nullptr ? a->name.c_str() : "";
}

const char* CSkeletonInstance::FindAttachment(const char* slot, const char* name) const {
  if (m_pSkeleton == nullptr || slot == nullptr || name == nullptr) return nullptr;
  const int index = m_pSkeleton->FindSlot(slot);
  // Changes nothing and returns the stored name, or null when neither a skin nor a made attachment
  // has it. An unknown slot still lets a made attachment match.
  if (index >= 0)
    for (const auto& skin : m_pSkeletonData->skins)
      if (const skel::Attachment* a = skin->Get(index, name)) return a->name.c_str();
  for (const skel::Attachment* a : m_attachments)
    if (a->name == name) return a->name.c_str();
  return nullptr;
}

bool CSkeletonInstance::CreateAttachment(const char* name, CSprite* sprite, int frame, float x, float y, float xscale,
                                         float yscale, float angle) {
  if (sprite == nullptr || sprite->m_ppTPE == nullptr || sprite->m_numb <= 0) {
    rel_csol->Output("ERROR: Sprite '%s' is not valid for use as an attachment\n",
                     sprite != nullptr && sprite->m_pName != nullptr ? sprite->m_pName : "");
    return false;
  }
  const QXTPageEntry* e = sprite->m_ppTPE[Sprite_WrapFrame(frame, sprite->m_numb)];
  TextureTableEntry* t = e != nullptr ? GR_Texture_Entry(e->tp) : nullptr;
  if (t == nullptr) {
    rel_csol->Output("ERROR: Sprite '%s' is not valid for use as an attachment\n",
                     sprite->m_pName != nullptr ? sprite->m_pName : "");
    return false;
  }
  // The page entry is in pixels and the table's scales turn it into texture coordinates: at a
  // scale of 1/1024, x 256 and width 128 give 0.25 to 0.375. The entry's offsets are taken off the
  // position asked for.
  return CreateAttachment(name, sprite->m_pName, e->tp, e->w, e->h, e->x * t->uScale, e->y * t->vScale,
                          (e->x + e->w) * t->uScale, (e->y + e->h) * t->vScale, x - e->XOffset, y - e->YOffset,
                          xscale, yscale, angle);
}

// Makes the attachment and a one-region atlas that records its page and size for the copy
// constructor. It does not place it in a slot; SetAttachment does that by name. The texture is
// borrowed and must outlive the attachment's use.
bool CSkeletonInstance::CreateAttachment(const char* name, const char* page, int texture, int w, int h, float left,
                                         float top, float right, float bottom, float x, float y, float xscale,
                                         float yscale, float angle) {
  if (m_pSkeleton == nullptr || name == nullptr || w <= 0 || h <= 0) return false;
  auto* atlas = new skel::Atlas();
  skel::AtlasPage p;
  p.name = Str(page);
  p.texture = texture;
  if (TextureTableEntry* t = GR_Texture_Entry(texture)) {
    p.width = t->width;
    p.height = t->height;
  }
  atlas->pages.push_back(p);
  skel::AtlasRegion r;
  r.name = name;
  r.width = w;
  r.height = h;
  r.u = left;
  r.v = top;
  r.u2 = right;
  r.v2 = bottom;
  atlas->AddRegion(r);
  auto* a = new skel::Attachment();
  a->type = skel::ATTACHMENT_REGION;
  a->name = name;
  a->texture = texture;
  a->width = static_cast<float>(w);
  a->height = static_cast<float>(h);
  const float uv[8] = {left, bottom, left, top, right, top, right, bottom};
  std::copy(uv, uv + 8, a->uvs);
  a->x = x;
  a->y = y;
  a->scaleX = xscale;
  a->scaleY = yscale;
  a->rotation = angle;
  // Works out the corner offsets from the placement and size, so it must follow those assignments.
  a->UpdateOffset();
  // The two lists run in parallel: the copy constructor reads the same index from both, so always
  // add to them together.
  m_attachments.push_back(a);
  m_attachmentAtlases.push_back(atlas);
  return true;
}

bool CSkeletonInstance::ComputeBoundingBox(tagQXRECT* box, int frame, float x, float y, float xscale, float yscale,
                                           float angle) {
  if (m_pSkeleton == nullptr || box == nullptr) return false;
  // Leaves the state in the pose asked for. The box is written just when there is a polygon, with
  // coordinates rounded by adding a half: 10.4 gives 10 and 10.6 gives 11.
  SetAnimationTransform(frame, x, y, xscale, yscale, angle, nullptr);
  if (m_pBounds->polygons.empty()) return false;
  box->left = static_cast<int32_t>(m_pBounds->minX + 0.5f);
  box->top = static_cast<int32_t>(m_pBounds->minY + 0.5f);
  box->right = static_cast<int32_t>(m_pBounds->maxX + 0.5f);
  box->bottom = static_cast<int32_t>(m_pBounds->maxY + 0.5f);
  return true;
}

bool CSkeletonInstance::GetBoundingBox(float& left, float& top, float& right, float& bottom) {
  if (m_pSkeleton == nullptr) return false;
  // Keeps the current pose but recomputes the transforms, so bones changed since the last draw are
  // counted. With no polygons it returns false and leaves the four outputs untouched.
  m_pSkeleton->UpdateWorldTransform();
  m_pBounds->Update(*m_pSkeleton, true);
  if (m_pBounds->polygons.empty()) return false;
  left = m_pBounds->minX;
  top = m_pBounds->minY;
  right = m_pBounds->maxX;
  bottom = m_pBounds->maxY;
  return true;
}

int CSkeletonInstance::GetNumBoundingBoxAttachments() {
  if (m_pSkeleton == nullptr) return 0;
  m_pBounds->Update(*m_pSkeleton, true);
  return static_cast<int>(m_pBounds->polygons.size());
}

bool CSkeletonInstance::GetBoundingBoxAttachment(int i, const char** name, int* points, float* xy) {
  if (m_pSkeleton == nullptr) return false;
  m_pSkeleton->UpdateWorldTransform();
  m_pBounds->Update(*m_pSkeleton, true);
  if (i < 0 || static_cast<size_t>(i) >= m_pBounds->polygons.size()) return false;
  const std::vector<float>& p = m_pBounds->polygons[static_cast<size_t>(i)];
  if (name != nullptr) *name = m_pBounds->boxes[static_cast<size_t>(i)]->name.c_str();
  if (points != nullptr) *points = static_cast<int>(p.size() / 2);
  // The caller's array must hold two floats a point. A first call with xy null gives the number of
  // points to make room for.
  if (xy != nullptr) std::copy(p.begin(), p.end(), xy);
  return true;
}

bool CSkeletonInstance::PointCollision(int frame, float x, float y, float xscale, float yscale, float angle, float px,
                                       float py) {
  if (m_pSkeleton == nullptr) return false;
  // Like the other tests below, this moves the state to the given frame, which can raise animation
  // events on the way. The null instance keeps the update event from running, and a repeat with
  // the same arguments reuses the pose.
  SetAnimationTransform(frame, x, y, xscale, yscale, angle, nullptr);
  return m_pBounds->ContainsPoint(px, py);
}

bool CSkeletonInstance::LineCollision(int frame, float x, float y, float xscale, float yscale, float angle, float x1,
                                      float y1, float x2, float y2) {
  if (m_pSkeleton == nullptr) return false;
  SetAnimationTransform(frame, x, y, xscale, yscale, angle, nullptr);
  return m_pBounds->IntersectsSegment(x1, y1, x2, y2);
}

bool CSkeletonInstance::RectangleCollision(int frame, float x, float y, float xscale, float yscale, float angle,
                                           float x1, float y1, float x2, float y2) {
  if (m_pSkeleton == nullptr) return false;
  SetAnimationTransform(frame, x, y, xscale, yscale, angle, nullptr);
  const skel::Bounds& b = *m_pBounds;
  // Tests one diagonal and the four edges.
  if (b.IntersectsSegment(x1, y1, x2, y2) || b.IntersectsSegment(x1, y1, x2, y1) ||
      b.IntersectsSegment(x2, y1, x2, y2) || b.IntersectsSegment(x2, y2, x1, y2) ||
      b.IntersectsSegment(x1, y2, x1, y1))
    return true;
  // No edge crosses: the rectangle lies wholly inside a polygon, or a
  // polygon wholly inside the rectangle.
  if (b.ContainsPoint(x1, y1)) return true;
  // The corners may come in any order. As no edge crosses, a polygon is wholly inside or wholly
  // outside, so its first point settles it.
  const float left = std::min(x1, x2), right = std::max(x1, x2), top = std::min(y1, y2), bottom = std::max(y1, y2);
  for (const std::vector<float>& p : b.polygons)
    if (p.size() >= 2 && p[0] >= left && p[0] <= right && p[1] >= top && p[1] <= bottom) return true;
  return false;
}

bool CSkeletonInstance::EllipseCollision(int frame, float x, float y, float xscale, float yscale, float angle,
                                         const tagQXRECT* box) {
  if (m_pSkeleton == nullptr || box == nullptr) return false;
  SetAnimationTransform(frame, x, y, xscale, yscale, angle, nullptr);
  const skel::Bounds& b = *m_pBounds;
  if (b.polygons.empty()) return false;
  // Limits the scan to where the box and the bounds overlap, rounding the bounds outward: 10.3 to
  // 20.2 becomes 10 to 21. With no overlap left ends up above right and the loops do not run.
  const int left = std::max(box->left, static_cast<int>(std::floor(b.minX)));
  const int right = std::min(box->right, static_cast<int>(std::ceil(b.maxX)));
  const int top = std::max(box->top, static_cast<int>(std::floor(b.minY)));
  const int bottom = std::min(box->bottom, static_cast<int>(std::ceil(b.maxY)));
  const float cx = (static_cast<float>(box->left) + static_cast<float>(box->right)) / 2;
  const float cy = (static_cast<float>(box->top) + static_cast<float>(box->bottom)) / 2;
  // At least half a pixel, so a box of no width or height does not divide by zero below.
  const float rx = std::max((static_cast<float>(box->right) - static_cast<float>(box->left)) / 2, 0.5f);
  const float ry = std::max((static_cast<float>(box->bottom) - static_cast<float>(box->top)) / 2, 0.5f);
  for (int j = top; j <= bottom; ++j)
    for (int i = left; i <= right; ++i) {
      const float dx = (static_cast<float>(i) - cx) / rx, dy = (static_cast<float>(j) - cy) / ry;
      // Scales the point so that the ellipse becomes a unit circle. For a box 0 to 10 by 0 to 4,
      // the point (9, 3) gives 0.64 + 0.25 = 0.89 and is inside, while (10, 3) gives 1.25 and is
      // not.
      if (dx * dx + dy * dy > 1.0f) continue;
      if (b.ContainsPoint(static_cast<float>(i), static_cast<float>(j))) return true;
    }
  return false;
}

bool CSkeletonInstance::SpriteCollision(int frame, float x, float y, float xscale, float yscale, float angle,
                                        CSprite* sprite, const tagQXRECT* box, int image, float sx, float sy,
                                        float sxscale, float syscale, float sangle) {
  if (m_pSkeleton == nullptr || sprite == nullptr || box == nullptr || sprite->m_numb <= 0) return false;
  SetAnimationTransform(frame, x, y, xscale, yscale, angle, nullptr);
  const skel::Bounds& b = *m_pBounds;
  // A zero scale covers no pixels and would divide by zero in the mapping below.
  if (b.polygons.empty() || sxscale == 0 || syscale == 0) return false;
  sprite->UnpackWADMask(0);
  const int left = std::max(box->left, static_cast<int>(std::floor(b.minX)));
  const int right = std::min(box->right, static_cast<int>(std::ceil(b.maxX)));
  const int top = std::max(box->top, static_cast<int>(std::floor(b.minY)));
  const int bottom = std::min(box->bottom, static_cast<int>(std::ceil(b.maxY)));
  const float r = -sangle * kDegToRad, c = std::cos(r), s = std::sin(r);
  // Null when the sprite is not precise or has no masks; its whole rectangle then counts as solid.
  const uint8_t* mask = sprite->m_precise && sprite->m_numMasks > 0
                            ? sprite->MaskOf(Sprite_WrapFrame(image, std::max(sprite->m_numMasks, 1)))
                            : nullptr;
  for (int j = top; j <= bottom; ++j)
    for (int i = left; i <= right; ++i) {
      const float dx = static_cast<float>(i) - sx, dy = static_cast<float>(j) - sy;
      // Undoes the sprite's position, rotation and scale to find the image pixel under a room
      // point. At 90 degrees c is 0 and s is -1, so a point 5 above the sprite (dy = -5) maps to 5
      // pixels right of its origin: positive angles turn counterclockwise with y down.
      const float lx = (dx * c + dy * s) / sxscale + static_cast<float>(sprite->m_xOrigin);
      const float ly = (-dx * s + dy * c) / syscale + static_cast<float>(sprite->m_yOrigin);
      const int mx = static_cast<int>(std::floor(lx)), my = static_cast<int>(std::floor(ly));
      // Must come before the mask is read, since the mask has no entries outside the image.
      if (mx < 0 || my < 0 || mx >= sprite->m_width || my >= sprite->m_height) continue;
      if (mask != nullptr && mask[static_cast<size_t>(my) * static_cast<size_t>(sprite->m_width) + static_cast<size_t>(mx)] == 0)
        continue;
      if (b.ContainsPoint(static_cast<float>(i), static_cast<float>(j))) return true;
    }
  return false;
}

bool CSkeletonInstance::SkeletonCollision(int frame, float x, float y, float xscale, float yscale, float angle,
                                          CSkeletonInstance* other, int frame2, float x2, float y2, float xscale2,
                                          float yscale2, float angle2) {
  if (m_pSkeleton == nullptr || other == nullptr || other->m_pSkeleton == nullptr) return false;
  SetAnimationTransform(frame, x, y, xscale, yscale, angle, nullptr);
  other->SetAnimationTransform(frame2, x2, y2, xscale2, yscale2, angle2, nullptr);
  for (const std::vector<float>& p : other->m_pBounds->polygons) {
    const size_t n = p.size() / 2;
    for (size_t i = 0; i < n; ++i) {
      const size_t j = (i + 1) % n;
      if (m_pBounds->IntersectsSegment(p[i * 2], p[i * 2 + 1], p[j * 2], p[j * 2 + 1])) return true;
    }
  }
  // No edges cross: one skeleton's polygon may lie wholly inside the other's.
  for (const std::vector<float>& p : other->m_pBounds->polygons)
    if (p.size() >= 2 && m_pBounds->ContainsPoint(p[0], p[1])) return true;
  // Containment is tried both ways, because either skeleton may be the smaller one.
  for (const std::vector<float>& p : m_pBounds->polygons)
    if (p.size() >= 2 && other->m_pBounds->ContainsPoint(p[0], p[1])) return true;
  return false;
}

namespace {

// A map of the table by id, or null.
CDS_Map* MapOf(int id) { return GetDsMap(id); }

bool MapNumber(CDS_Map* map, const char* key, float* out) {
  RValue k{};
  QXCreateString(&k, key);
  MapStore* e = map->Find(&k);
  FREE_RValue(&k);
  // A key that is not in the map leaves *out as it was, so a script can set just the values it
  // wants to change.
  if (e == nullptr) return false;
  *out = static_cast<float>(REAL_RValue_Ex(&e->m_value));
  return true;
}

// The five local values every bone map holds.
void AddLocal(int map, float x, float y, float angle, float xscale, float yscale) {
  dsMapAddDouble(map, "x", x);
  dsMapAddDouble(map, "y", y);
  dsMapAddDouble(map, "angle", angle);
  dsMapAddDouble(map, "xscale", xscale);
  dsMapAddDouble(map, "yscale", yscale);
}
void ReadLocal(CDS_Map* m, float* x, float* y, float* angle, float* xscale, float* yscale) {
  MapNumber(m, "x", x);
  MapNumber(m, "y", y);
  MapNumber(m, "angle", angle);
  MapNumber(m, "xscale", xscale);
  MapNumber(m, "yscale", yscale);
}

}  // namespace

bool CSkeletonInstance::GetBoneData(const char* bone, int map) const {
  DS_AutoMutex lock;
  if (m_pSkeletonData == nullptr || bone == nullptr || MapOf(map) == nullptr) return false;
  const int index = m_pSkeletonData->FindBone(bone);
  if (index < 0) return false;
  const skel::BoneData& b = m_pSkeletonData->bones[static_cast<size_t>(index)];
  // Cleared once nothing can fail any more, so a refused call leaves the script's map alone.
  // Clearing also removes an old "parent" key, which a root bone would not overwrite.
  dsMapClear(map);
  dsMapAddDouble(map, "length", b.length);
  AddLocal(map, b.x, b.y, b.rotation, b.scaleX, b.scaleY);
  if (b.parent >= 0) dsMapAddString(map, "parent", m_pSkeletonData->bones[static_cast<size_t>(b.parent)].name.c_str());
  return true;
}

bool CSkeletonInstance::SetBoneData(const char* bone, int map) {
  DS_AutoMutex lock;
  CDS_Map* m = MapOf(map);
  if (m_pSkeletonData == nullptr || bone == nullptr || m == nullptr) return false;
  const int index = m_pSkeletonData->FindBone(bone);
  if (index < 0) return false;
  // The setup values are shared by every instance of the data.
  auto& b = const_cast<skel::BoneData&>(m_pSkeletonData->bones[static_cast<size_t>(index)]);
  // The new values reach a pose when its bones are next reset to setup. Existing states keep the
  // root scale they read when they were made, and "parent" is not read back.
  MapNumber(m, "length", &b.length);
  ReadLocal(m, &b.x, &b.y, &b.rotation, &b.scaleX, &b.scaleY);
  return true;
}

bool CSkeletonInstance::GetBoneState(const char* bone, int map) const {
  DS_AutoMutex lock;
  if (m_pSkeleton == nullptr || bone == nullptr || MapOf(map) == nullptr) return false;
  const int index = m_pSkeleton->FindBone(bone);
  if (index < 0) return false;
  const skel::Bone& b = m_pSkeleton->bones[static_cast<size_t>(index)];
  dsMapClear(map);
  AddLocal(map, b.x, b.y, b.rotation, b.scaleX, b.scaleY);
  // The world values date from the last UpdateWorldTransform, so a SetBoneState just before does
  // not show in them yet.
  dsMapAddDouble(map, "worldX", b.worldX);
  dsMapAddDouble(map, "worldY", b.worldY);
  const double toDeg = 57.29577951308232;
  // The sign is turned because y grows downward, giving counterclockwise degrees: a = 0 and b = -1
  // reads as 90.
  dsMapAddDouble(map, "worldAngleX", std::atan2(-b.b, b.a) * toDeg);
  dsMapAddDouble(map, "worldAngleY", std::atan2(-b.d, b.c) * toDeg);
  dsMapAddDouble(map, "worldScaleX", std::sqrt(b.a * b.a + b.b * b.b));
  dsMapAddDouble(map, "worldScaleY", std::sqrt(b.c * b.c + b.d * b.d));
  dsMapAddDouble(map, "appliedAngle", b.rotation);
  dsMapAddDouble(map, "worldSignX", m_pSkeleton->flipX ? -1.0 : 1.0);
  dsMapAddDouble(map, "worldSignY", m_pSkeleton->flipY ? -1.0 : 1.0);
  if (b.parent >= 0) dsMapAddString(map, "parent", m_pSkeleton->bones[static_cast<size_t>(b.parent)].data->name.c_str());
  return true;
}

bool CSkeletonInstance::SetBoneState(const char* bone, int map) {
  DS_AutoMutex lock;
  CDS_Map* m = MapOf(map);
  if (m_pSkeleton == nullptr || bone == nullptr || m == nullptr) return false;
  const int index = m_pSkeleton->FindBone(bone);
  if (index < 0) return false;
  skel::Bone& b = m_pSkeleton->bones[static_cast<size_t>(index)];
  // Changes the posed bone of this state alone. The world transforms are not recomputed here, and
  // the next Pose that applies an animation resets the bones, so the update event is the place for
  // changes meant to be drawn.
  ReadLocal(m, &b.x, &b.y, &b.rotation, &b.scaleX, &b.scaleY);
  return true;
}

void CSkeletonInstance::EventCallback(int track, int type, const skel::Event* event, int loopCount) {
  (void)loopCount;
  CInstance* instance = CSkeletonSprite::ms_drawInstance;
  if (type != skel::kEventUser || event == nullptr || event->data == nullptr || instance == nullptr) return;
  int map;
  CDS_Map* made;
  {
    // The lock covers building the map and ends before the script runs, so the maps are not held
    // locked during the event.
    DS_AutoMutex lock;
    map = dsMapCreate();
    dsMapAddString(map, "name", event->data->name.c_str());
    dsMapAddDouble(map, "track", track);
    dsMapAddDouble(map, "integer", event->intValue);
    dsMapAddDouble(map, "float", event->floatValue);
    // The event's own text wins; the text in the event's definition fills in when it is empty.
    const std::string& s = !event->stringValue.empty() ? event->stringValue : event->data->stringValue;
    dsMapAddString(map, "string", s.c_str());
    made = GetDsMap(map);
  }
  if (g_SkeletonHooks.setEventData != nullptr) g_SkeletonHooks.setEventData(map);
  if (g_SkeletonHooks.performEvent != nullptr) g_SkeletonHooks.performEvent(instance, kSkeletonAnimationEvent);
  {
    // Only the map this call made, if the script has not destroyed it.
    DS_AutoMutex lock;
    // The id alone is not enough: the script could destroy the map and get the same id for a new
    // one, so the pointer is compared as well.
    if (made != nullptr && GetDsMap(map) == made) DestroyDsMap(map);
  }
  // Withdraws the map's id, which is no longer good once the event is over.
  if (g_SkeletonHooks.setEventData != nullptr) g_SkeletonHooks.setEventData(-1);
}
