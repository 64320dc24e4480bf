// skeleton_kit.h -- the engine's own small skeleton layer under skeleton
// sprites: atlases of page regions, skeleton data (bones, slots, skins with
// region, mesh and bounding-box attachments, animations with events) read
// from the JSON documents described in skeleton_format.md, posed skeletons,
// an animation state of tracks with mixing, and bounding-box bounds. It
// gives only what the skeleton sprite wrapper uses. Documents are outside
// input: every reference is checked at load and a bad document is refused.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace skel {

struct AtlasPage {
  std::string name;
  int width = 0, height = 0;
  int texture = -1;  // the renderer's texture-table id, set by CreatePageTexture
};

struct AtlasRegion {
  std::string name;
  int page = 0;
  int x = 0, y = 0, width = 0, height = 0;
  float u = 0, v = 0, u2 = 1, v2 = 1;
};

// The page textures, defined with skeleton sprites
// (engine/sprite/skeleton_sprite.cpp): make the page's texture from the
// skeleton's own page image or from the page path (and set the page's size
// from the image); dispose of it. False when the page is refused: its
// image would take the atlas past the pixels its pages may make.
bool CreatePageTexture(AtlasPage* page, const char* path);
void DisposePageTexture(AtlasPage* page);

struct Atlas {
  std::vector<AtlasPage> pages;
  std::vector<AtlasRegion> regions;
  Atlas() = default;
  Atlas(const Atlas&) = delete;
  Atlas& operator=(const Atlas&) = delete;
  ~Atlas();  // disposes of every page's texture
  // Adds a region; a name already there keeps naming the first region.
  void AddRegion(const AtlasRegion& region);
  void ReserveRegions(size_t more);
  const AtlasRegion* FindRegion(const std::string& name) const;

 private:
  std::unordered_map<std::string, size_t> regionIndex_;
};

// Reads an atlas document; null (reason in *error) when it is damaged or a
// region lies outside its page. Pages get their textures while it reads.
Atlas* ReadAtlas(const char* text, size_t length, std::string* error);

enum AttachmentType { ATTACHMENT_REGION = 0, ATTACHMENT_BOUNDING_BOX = 1, ATTACHMENT_MESH = 2 };

struct Attachment {
  AttachmentType type = ATTACHMENT_REGION;
  std::string name;
  int texture = -1;  // the page's texture id
  // Region: placement on the bone, size, page coordinates of the corners
  // (bottom left, top left, top right, bottom right as u, v pairs), and the
  // corner offsets made by UpdateOffset.
  float x = 0, y = 0, rotation = 0, scaleX = 1, scaleY = 1, width = 0, height = 0;
  float uvs[8] = {};
  float offset[8] = {};
  // Mesh and bounding box: x, y pairs in the bone's space; mesh page
  // coordinates and triangles (indices of vertices).
  std::vector<float> vertices;
  std::vector<float> meshUVs;
  std::vector<uint32_t> triangles;
  void UpdateOffset();
};

struct BoneData {
  std::string name;
  int parent = -1;
  float length = 0, x = 0, y = 0, rotation = 0, scaleX = 1, scaleY = 1;
};

struct SlotData {
  std::string name;
  int bone = 0;
  std::string attachment;  // empty: none
  float r = 1, g = 1, b = 1, a = 1;
};

struct Skin {
  std::string name;
  std::map<std::pair<int, std::string>, std::unique_ptr<Attachment>> attachments;
  Attachment* Get(int slot, const std::string& name) const;
};

struct EventData {
  std::string name;
  int intValue = 0;
  float floatValue = 0;
  std::string stringValue;
};

struct Event {
  const EventData* data = nullptr;
  float time = 0;
  int intValue = 0;
  float floatValue = 0;
  std::string stringValue;
};

enum BoneTimelineKind { TIMELINE_ROTATE = 0, TIMELINE_TRANSLATE = 1, TIMELINE_SCALE = 2 };

struct BoneTimeline {
  int bone = 0;
  BoneTimelineKind kind = TIMELINE_ROTATE;
  std::vector<float> frames;  // time, value (rotate) or time, x, y
};

struct AttachmentTimeline {
  int slot = 0;
  std::vector<float> times;
  std::vector<std::string> names;  // empty: none
};

struct Animation {
  std::string name;
  float duration = 0;
  std::vector<BoneTimeline> bones;
  std::vector<AttachmentTimeline> slots;
  std::vector<Event> events;  // by time
};

struct SkeletonData {
  std::vector<BoneData> bones;
  std::vector<SlotData> slots;
  std::vector<std::unique_ptr<Skin>> skins;
  Skin* defaultSkin = nullptr;
  std::vector<Animation> animations;
  std::vector<std::unique_ptr<EventData>> events;
  int FindBone(const std::string& name) const;
  int FindSlot(const std::string& name) const;
  Skin* FindSkin(const std::string& name) const;
  const Animation* FindAnimation(const std::string& name) const;
  // The last event of the name (null when none).
  const EventData* FindEvent(const std::string& name) const;
  // Names looked up by hash, so a document's load costs time in proportion
  // to its size: bones, slots, skins and animations by their first item of
  // a name, events by their last. The reader fills them as it adds items.
  std::unordered_map<std::string, int> boneIndex, slotIndex;
  std::unordered_map<std::string, size_t> skinIndex, animationIndex, eventIndex;
};

// Reads a skeleton document against its atlas; null (reason in *error) when
// it is damaged or names what does not exist.
SkeletonData* ReadSkeletonData(const char* json, size_t length, const Atlas& atlas, std::string* error);

// Whether y grows downward (angles then turn counterclockwise on screen).
extern bool g_YDown;

struct Bone {
  const BoneData* data = nullptr;
  int parent = -1;
  float x = 0, y = 0, rotation = 0, scaleX = 1, scaleY = 1;
  float a = 1, b = 0, c = 0, d = 1, worldX = 0, worldY = 0;
  void SetToSetupPose();
};

struct Slot {
  const SlotData* data = nullptr;
  int bone = 0;
  Attachment* attachment = nullptr;
  float r = 1, g = 1, b = 1, a = 1;
};

struct Skeleton {
  explicit Skeleton(const SkeletonData* data);
  const SkeletonData* data;
  std::vector<Bone> bones;
  std::vector<Slot> slots;
  Skin* skin = nullptr;
  float x = 0, y = 0;
  bool flipX = false, flipY = false;
  float r = 1, g = 1, b = 1, a = 1;
  void UpdateWorldTransform();
  void SetBonesToSetupPose();
  void SetSlotsToSetupPose();
  void SetSkin(Skin* newSkin);
  // The skin's attachment for the slot, else the default skin's.
  Attachment* GetAttachment(int slot, const std::string& name) const;
  int FindBone(const std::string& name) const { return data->FindBone(name); }
  int FindSlot(const std::string& name) const { return data->FindSlot(name); }
};

// World corners of a region attachment on its bone: bottom left, top left,
// top right, bottom right (x, y each).
void RegionWorldVertices(const Attachment& a, const Bone& bone, float out[8]);
// World positions of a mesh's or bounding box's vertices.
void VertexWorldVertices(const Attachment& a, const Bone& bone, float* out);

struct MixTable {
  explicit MixTable(const SkeletonData* d) : data(d) {}
  const SkeletonData* data;
  std::map<std::pair<const Animation*, const Animation*>, float> mixes;
  void Set(const Animation* from, const Animation* to, float seconds) { mixes[{from, to}] = seconds; }
  float Get(const Animation* from, const Animation* to) const;
};

constexpr int kTrackCount = 16;
constexpr int kEventUser = 3;  // the listener's type of an animation's own event

struct Track {
  const Animation* animation = nullptr;
  bool loop = false;
  float time = 0;
  const Animation* previous = nullptr;
  float previousTime = 0;
  float mixTime = 0, mixDuration = 0;
};

struct AnimationState;
using Listener = void (*)(AnimationState* state, int track, int type, const Event* event, int loopCount);

struct AnimationState {
  explicit AnimationState(const MixTable* t) : table(t) {}
  const MixTable* table;
  Track tracks[kTrackCount];
  void* userData = nullptr;
  Listener listener = nullptr;
  // Tracks outside 0 .. kTrackCount - 1 are ignored.
  void SetAnimation(int track, const Animation* animation, bool loop);
  void ClearTrack(int track);
  // Advances every track by delta seconds (negative goes back), raising the
  // events passed on the way forward.
  void Update(float delta);
  // Poses the skeleton's bones and slot attachments from the tracks.
  void Apply(Skeleton& skeleton) const;
};

struct Bounds {
  std::vector<const Attachment*> boxes;
  std::vector<std::vector<float>> polygons;
  float minX = 0, minY = 0, maxX = 0, maxY = 0;
  void Update(const Skeleton& skeleton, bool aabb);
  bool ContainsPoint(float x, float y) const;
  bool IntersectsSegment(float x1, float y1, float x2, float y2) const;
};

// True when segment (x1, y1)-(x2, y2) meets (x3, y3)-(x4, y4).
bool SegmentsIntersect(float x1, float y1, float x2, float y2, float x3, float y3, float x4, float y4);

}  // namespace skel
