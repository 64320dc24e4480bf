// skeleton_sprite.h -- kind-2 sprites over the skeleton layer
// (skeleton_kit.h): CSkeletonSprite, the shared skeleton data and atlas of a
// sprite, and CSkeletonInstance, one instance's posed skeleton with its
// animation tracks, skin, made attachments and bounds; their drawing into
// the vertex batch, collision tests against bounding boxes, bone values
// through ds_maps, and animation events raised as Other events.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/sprite/skeleton_kit.h"
#include "engine/sprite/sprite_rect.h"

struct CInstance;
class CSprite;
class CDS_List;
class CSkeletonInstance;

// What the layers above supply; null entries do nothing (events are not
// raised, 30 frames a second).
// Start-up fills every entry (engine/app/wiring.cpp) and leaves none null.
struct SkeletonHooks {
  // Raises Other event subtype on the instance for itself.
  void (*performEvent)(CInstance* instance, int subtype) = nullptr;
  // Makes a ds_map the event-data map of the next event (-1 none).
  void (*setEventData)(int map) = nullptr;
  // Frames a second of the running game.
  int (*framesPerSecond)() = nullptr;
  // The instance's skeleton state, made when its sprite is a skeleton
  // sprite; null otherwise.
  CSkeletonInstance* (*instanceState)(CInstance* instance) = nullptr;
};
extern SkeletonHooks g_SkeletonHooks;

constexpr int kSkeletonUpdateEvent = 58;  // Other event: posed, bones may move
constexpr int kSkeletonAnimationEvent = 59;  // Other event: an animation's event

extern bool g_bFreeingSpineSprite;

class CSkeletonSprite {
 public:
  // From the data file's payload: the scrambled JSON and atlas texts and
  // the page PNG with its size.
  CSkeletonSprite(const uint8_t* buf, unsigned json, unsigned atlas, unsigned pngSize, unsigned pngWidth,
                  unsigned pngHeight);
  // From files: "dir/name.ext" loads "dir/name.atlas" and "dir/name.json".
  explicit CSkeletonSprite(const char* path);
  ~CSkeletonSprite();
  CSkeletonSprite(const CSkeletonSprite&) = delete;
  CSkeletonSprite& operator=(const CSkeletonSprite&) = delete;

  bool LoadFromFile(const char* name, const char* dir);
  bool HasData() const { return m_pData != nullptr && m_pAtlas != nullptr; }

  void Draw(int frame, float x, float y, float xscale, float yscale, float angle, unsigned colour, float alpha);
  void Draw(const char* animation, const char* skin, int frame, float x, float y, float xscale, float yscale,
            float angle, unsigned colour, float alpha, CInstance* instance);
  void DrawTime(const char* animation, const char* skin, float time, float x, float y, float xscale, float yscale,
                float angle, unsigned colour, float alpha);
  void DrawFrame(CSkeletonInstance* instance, const char* animation, const char* skin, float frame, float x, float y,
                 float xscale, float yscale, float angle, unsigned colour, float alpha);
  void DrawCollision(const char* animation, int frame, float x, float y, float xscale, float yscale, float angle,
                     unsigned colour);
  void GetAnimationList(int list);
  void GetSkinList(int list);
  void GetSlotData(int list);

  static void DrawSkeleton(const skel::Skeleton* skeleton, unsigned colour, float alpha);
  static void DrawCollisionBounds(const skel::Bounds* bounds);
  // Undoes the data file's scrambling of a skeleton text, in place.
  static void SimpleDecode(unsigned char* data, int length);

  // The instance being drawn or tested; it receives animation events.
  static CInstance* ms_drawInstance;

  skel::SkeletonData* m_pData = nullptr;
  skel::Atlas* m_pAtlas = nullptr;
  std::string m_error;  // why the documents were refused
  // Tells skeletons apart even when a new one reuses a freed one's memory.
  const uint64_t m_serial;

 private:
  bool Build(const char* atlas, size_t atlasLength, const char* json, size_t jsonLength);
  // A pose without an instance, for the drawing forms that make their own.
  CSkeletonInstance* Temporary();
};

class CSkeletonInstance {
 public:
  explicit CSkeletonInstance(CSkeletonSprite* sprite);
  explicit CSkeletonInstance(CSkeletonInstance* src);
  ~CSkeletonInstance();
  CSkeletonInstance(const CSkeletonInstance&) = delete;
  CSkeletonInstance& operator=(const CSkeletonInstance&) = delete;
  // Deletes the state, or, while a pose or draw of it is running (an event
  // script changed the sprite or destroyed the instance), when it returns.
  static void Release(CSkeletonInstance* state);

  void SetupSkeletonData(const skel::SkeletonData* data);
  void SetAnimationTransform(int frame, float x, float y, float xscale, float yscale, float angle, CInstance* instance);
  void SetAnimationTransformTime(float time, float x, float y, float xscale, float yscale, float angle);
  void SelectAnimation(const char* name);
  void SelectAnimationExt(const char* name, int track);
  void ClearAnimation(int track);
  // Null for a missing state of the track (outside 0-15 or empty).
  const char* GetAnimation(int track) const;
  void SetAnimationMix(const char* from, const char* to, float seconds);
  void SelectSkin(const char* name);
  const char* GetSkin() const;
  int FrameCount(int track) const;
  float ImageIndex(int track) const;
  void SetImageIndex(int track, float frame);
  float GetDuration(const char* name) const;
  int GetFrames(const char* name) const;
  void SetAttachment(const char* slot, const char* name, bool madeOnly);
  const char* GetAttachment(const char* slot) const;
  const char* FindAttachment(const char* slot, const char* name) const;
  bool CreateAttachment(const char* name, CSprite* sprite, int frame, float x, float y, float xscale, float yscale,
                        float angle);
  bool CreateAttachment(const char* name, const char* page, int texture, int w, int h, float left, float top,
                        float right, float bottom, float x, float y, float xscale, float yscale, float angle);
  bool ComputeBoundingBox(tagQXRECT* box, int frame, float x, float y, float xscale, float yscale, float angle);
  bool GetBoundingBox(float& left, float& top, float& right, float& bottom);
  int GetNumBoundingBoxAttachments();
  // Polygon i: its attachment's name and point count, and, when xy is given,
  // its 2 x count coordinates (xy must hold them). False when there is none.
  bool GetBoundingBoxAttachment(int i, const char** name, int* points, float* xy);
  bool PointCollision(int frame, float x, float y, float xscale, float yscale, float angle, float px, float py);
  bool LineCollision(int frame, float x, float y, float xscale, float yscale, float angle, float x1, float y1, float x2,
                     float y2);
  bool RectangleCollision(int frame, float x, float y, float xscale, float yscale, float angle, float x1, float y1,
                          float x2, float y2);
  bool EllipseCollision(int frame, float x, float y, float xscale, float yscale, float angle, const tagQXRECT* box);
  bool SpriteCollision(int frame, float x, float y, float xscale, float yscale, float angle, CSprite* sprite,
                       const tagQXRECT* box, int image, float sx, float sy, float sxscale, float syscale,
                       float sangle);
  bool SkeletonCollision(int frame, float x, float y, float xscale, float yscale, float angle,
                         CSkeletonInstance* other, int frame2, float x2, float y2, float xscale2, float yscale2,
                         float angle2);
  bool GetBoneData(const char* bone, int map) const;
  bool SetBoneData(const char* bone, int map);
  bool GetBoneState(const char* bone, int map) const;
  bool SetBoneState(const char* bone, int map);
  void EventCallback(int track, int type, const skel::Event* event, int loopCount);

  int32_t m_frame = 0;
  bool m_drawBounds = false;
  bool m_dirty = false;
  float m_baseXScale = 1, m_baseYScale = 1;
  std::vector<skel::Attachment*> m_attachments;  // made at run time, owned
  std::vector<skel::Atlas*> m_attachmentAtlases;  // one a made attachment, owned
  skel::Skeleton* m_pSkeleton = nullptr;
  skel::Bounds* m_pBounds = nullptr;
  const skel::Animation* m_pCurrentAnimation = nullptr;
  skel::AnimationState* m_pAnimationState = nullptr;
  skel::MixTable* m_pAnimationStateData = nullptr;
  const skel::SkeletonData* m_pSkeletonData = nullptr;
  const CSprite* m_pOwner = nullptr;  // the sprite the state was made for
  uint64_t m_spriteSerial = 0;        // and its skeleton's serial
  int m_poses = 0;  // poses computed (not skipped), for tests and benches

  // Keeps the state alive through a pose or draw.
  struct Busy {
    explicit Busy(CSkeletonInstance* s) : state(s) { ++s->m_busy; }
    ~Busy();
    CSkeletonInstance* state;
  };

 private:
  void Pose(int frame, float x, float y, float xscale, float yscale, float angle);
  int Fps() const;
  int m_busy = 0;
  bool m_released = false;
};

// Frames of an animation of d seconds at fps frames a second.
int Skeleton_Frames(float duration, int fps);
