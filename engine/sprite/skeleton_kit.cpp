// skeleton_kit.cpp -- the skeleton layer: reading atlas and skeleton
// documents with json-c, bone world transforms, attachments' world
// vertices, the animation state and the bounding-box bounds.
#include "engine/sprite/skeleton_kit.h"

#include <json-c/json.h>

#include <algorithm>
#include <cmath>

namespace skel {

bool g_YDown = false;

namespace {

constexpr float kDegToRad = 0.017453292519943295f;
constexpr size_t kMaxItems = 1 << 16;  // bones, slots, vertices of one document part

// A parsed document, freed with the reader.
struct Doc {
  json_object* root = nullptr;
  explicit Doc(const char* text, size_t length) {
    if (text == nullptr || length > (size_t{1} << 30)) return;
    json_tokener* tok = json_tokener_new();
    if (tok == nullptr) return;
    root = json_tokener_parse_ex(tok, text, static_cast<int>(length));
    if (json_tokener_get_error(tok) != json_tokener_success && root != nullptr) {
      json_object_put(root);
      root = nullptr;
    }
    json_tokener_free(tok);
  }
  ~Doc() {
    if (root != nullptr) json_object_put(root);
  }
};

json_object* Field(json_object* o, const char* key) {
  json_object* v = nullptr;
  if (o == nullptr || !json_object_is_type(o, json_type_object) || !json_object_object_get_ex(o, key, &v)) return nullptr;
  return v;
}
float Num(json_object* o, const char* key, float fallback) {
  json_object* v = Field(o, key);
  if (v == nullptr || !(json_object_is_type(v, json_type_double) || json_object_is_type(v, json_type_int))) return fallback;
  const double d = json_object_get_double(v);
  return std::isfinite(d) ? static_cast<float>(d) : fallback;
}
// A whole number field, clamped into a range every caller can add to.
int Int(json_object* o, const char* key, int fallback) {
  const float v = Num(o, key, static_cast<float>(fallback));
  return static_cast<int>(std::clamp(v, -1.0e8f, 1.0e8f));
}
std::string Text(json_object* o, const char* key) {
  json_object* v = Field(o, key);
  return v != nullptr && json_object_is_type(v, json_type_string) ? json_object_get_string(v) : "";
}
// An array field (null when missing or not an array).
json_object* Array(json_object* o, const char* key) {
  json_object* v = Field(o, key);
  return v != nullptr && json_object_is_type(v, json_type_array) ? v : nullptr;
}
// The length of an array; 0 for anything else (json-c asserts on a
// non-array, and a document may hold any value where an array belongs).
size_t Length(json_object* a) {
  return a != nullptr && json_object_is_type(a, json_type_array) ? json_object_array_length(a) : 0;
}
json_object* At(json_object* a, size_t i) { return json_object_array_get_idx(a, i); }
bool Floats(json_object* a, std::vector<float>* out) {
  if (a != nullptr && !json_object_is_type(a, json_type_array)) return false;  // a key that is no list
  if (Length(a) > kMaxItems * 2) return false;
  for (size_t i = 0; i < Length(a); ++i) {
    json_object* v = At(a, i);
    if (!(json_object_is_type(v, json_type_double) || json_object_is_type(v, json_type_int))) return false;
    const double d = json_object_get_double(v);
    if (!std::isfinite(d)) return false;
    out->push_back(static_cast<float>(d));
  }
  return true;
}

bool Fail(std::string* error, const std::string& why) {
  if (error != nullptr) *error = why;
  return false;
}

}  // namespace

// ---- atlas

Atlas::~Atlas() {
  for (AtlasPage& p : pages) DisposePageTexture(&p);
}

void Atlas::ReserveRegions(size_t more) {
  regions.reserve(regions.size() + more);
  regionIndex_.reserve(regions.size() + more);
}

void Atlas::AddRegion(const AtlasRegion& region) {
  regionIndex_.emplace(region.name, regions.size());
  regions.push_back(region);
}

const AtlasRegion* Atlas::FindRegion(const std::string& name) const {
  auto it = regionIndex_.find(name);
  return it != regionIndex_.end() ? &regions[it->second] : nullptr;
}

Atlas* ReadAtlas(const char* text, size_t length, std::string* error) {
  Doc doc(text, length);
  json_object* pages = Array(doc.root, "pages");
  if (pages == nullptr || Length(pages) == 0 || Length(pages) > 64) {
    Fail(error, "atlas: no pages");
    return nullptr;
  }
  auto atlas = std::make_unique<Atlas>();
  for (size_t p = 0; p < Length(pages); ++p) {
    json_object* po = At(pages, p);
    AtlasPage page;
    page.name = Text(po, "name");
    page.width = Int(po, "width", 0);
    page.height = Int(po, "height", 0);
    if (page.name.empty()) {
      Fail(error, "atlas: a page without a name");
      return nullptr;
    }
    atlas->pages.push_back(page);
    AtlasPage& kept = atlas->pages.back();
    if (!CreatePageTexture(&kept, kept.name.c_str())) {
      Fail(error, "atlas: page " + kept.name + " holds more pixels than the pages may make");
      return nullptr;
    }
    if (kept.width <= 0 || kept.height <= 0 || kept.width > 65535 || kept.height > 65535) {
      Fail(error, "atlas: page " + kept.name + " has no size");
      return nullptr;
    }
    json_object* regions = Array(po, "regions");
    if (Length(regions) > kMaxItems) {
      Fail(error, "atlas: too many regions");
      return nullptr;
    }
    atlas->ReserveRegions(Length(regions));
    for (size_t i = 0; i < Length(regions); ++i) {
      json_object* ro = At(regions, i);
      AtlasRegion r;
      r.name = Text(ro, "name");
      r.page = static_cast<int>(p);
      r.x = Int(ro, "x", -1);
      r.y = Int(ro, "y", -1);
      r.width = Int(ro, "width", 0);
      r.height = Int(ro, "height", 0);
      if (r.name.empty() || r.x < 0 || r.y < 0 || r.width <= 0 || r.height <= 0 || r.x + r.width > kept.width ||
          r.y + r.height > kept.height) {
        Fail(error, "atlas: region " + r.name + " lies outside its page");
        return nullptr;
      }
      r.u = static_cast<float>(r.x) / static_cast<float>(kept.width);
      r.v = static_cast<float>(r.y) / static_cast<float>(kept.height);
      r.u2 = static_cast<float>(r.x + r.width) / static_cast<float>(kept.width);
      r.v2 = static_cast<float>(r.y + r.height) / static_cast<float>(kept.height);
      atlas->AddRegion(r);
    }
  }
  return atlas.release();
}

// ---- skeleton data

int SkeletonData::FindBone(const std::string& name) const {
  auto it = boneIndex.find(name);
  return it != boneIndex.end() ? it->second : -1;
}
int SkeletonData::FindSlot(const std::string& name) const {
  auto it = slotIndex.find(name);
  return it != slotIndex.end() ? it->second : -1;
}
Skin* SkeletonData::FindSkin(const std::string& name) const {
  auto it = skinIndex.find(name);
  return it != skinIndex.end() ? skins[it->second].get() : nullptr;
}
const Animation* SkeletonData::FindAnimation(const std::string& name) const {
  auto it = animationIndex.find(name);
  return it != animationIndex.end() ? &animations[it->second] : nullptr;
}
const EventData* SkeletonData::FindEvent(const std::string& name) const {
  auto it = eventIndex.find(name);
  return it != eventIndex.end() ? events[it->second].get() : nullptr;
}

Attachment* Skin::Get(int slot, const std::string& name) const {
  auto it = attachments.find({slot, name});
  return it != attachments.end() ? it->second.get() : nullptr;
}

void Attachment::UpdateOffset() {
  const float lx = -width / 2 * scaleX, ly = -height / 2 * scaleY, rx = width / 2 * scaleX, ry = height / 2 * scaleY;
  const float r = rotation * kDegToRad, c = std::cos(r), s = std::sin(r);
  // Corners in the bone's space (y up in the document): bottom left, top
  // left, top right, bottom right.
  const float cx[4] = {lx, lx, rx, rx}, cy[4] = {ly, ry, ry, ly};
  for (int i = 0; i < 4; ++i) {
    offset[i * 2] = cx[i] * c - cy[i] * s + x;
    offset[i * 2 + 1] = cx[i] * s + cy[i] * c + y;
  }
}

namespace {

bool ReadAttachment(json_object* o, int slotVertexLimit, const Atlas& atlas, Attachment* a, std::string* error) {
  (void)slotVertexLimit;
  const std::string type = Text(o, "type");
  a->name = Text(o, "name");
  if (a->name.empty()) return Fail(error, "skeleton: an attachment without a name");
  if (type == "boundingbox") {
    a->type = ATTACHMENT_BOUNDING_BOX;
    if (!Floats(Array(o, "vertices"), &a->vertices) || a->vertices.size() < 6 || a->vertices.size() % 2 != 0)
      return Fail(error, "skeleton: bounding box " + a->name + " needs three or more points");
    return true;
  }
  std::string path = Text(o, "path");
  if (path.empty()) path = a->name;
  const AtlasRegion* region = atlas.FindRegion(path);
  if (region == nullptr) return Fail(error, "skeleton: no region " + path);
  a->texture = atlas.pages[static_cast<size_t>(region->page)].texture;
  if (type == "mesh") {
    a->type = ATTACHMENT_MESH;
    std::vector<float> uvs;
    if (!Floats(Array(o, "vertices"), &a->vertices) || !Floats(Array(o, "uvs"), &uvs) || a->vertices.size() % 2 != 0 ||
        uvs.size() != a->vertices.size() || a->vertices.empty())
      return Fail(error, "skeleton: mesh " + a->name + " has mismatched vertices");
    // Page coordinates of the region's 0-1 coordinates.
    for (size_t i = 0; i < uvs.size(); i += 2) {
      a->meshUVs.push_back(region->u + uvs[i] * (region->u2 - region->u));
      a->meshUVs.push_back(region->v + uvs[i + 1] * (region->v2 - region->v));
    }
    json_object* tris = Array(o, "triangles");
    const size_t count = a->vertices.size() / 2;
    if (Length(tris) == 0 || Length(tris) % 3 != 0 || Length(tris) > kMaxItems * 3)
      return Fail(error, "skeleton: mesh " + a->name + " has no whole triangles");
    for (size_t i = 0; i < Length(tris); ++i) {
      json_object* v = At(tris, i);
      const int64_t index = json_object_is_type(v, json_type_int) ? json_object_get_int64(v) : -1;
      if (index < 0 || static_cast<size_t>(index) >= count)
        return Fail(error, "skeleton: mesh " + a->name + " names a vertex it does not have");
      a->triangles.push_back(static_cast<uint32_t>(index));
    }
    return true;
  }
  if (!type.empty() && type != "region") return Fail(error, "skeleton: unknown attachment type " + type);
  a->type = ATTACHMENT_REGION;
  a->x = Num(o, "x", 0);
  a->y = Num(o, "y", 0);
  a->rotation = Num(o, "rotation", 0);
  a->scaleX = Num(o, "scaleX", 1);
  a->scaleY = Num(o, "scaleY", 1);
  a->width = Num(o, "width", static_cast<float>(region->width));
  a->height = Num(o, "height", static_cast<float>(region->height));
  const float u = region->u, v = region->v, u2 = region->u2, v2 = region->v2;
  const float uv[8] = {u, v2, u, v, u2, v, u2, v2};
  std::copy(uv, uv + 8, a->uvs);
  a->UpdateOffset();
  return true;
}

bool ReadKeys(json_object* keys, int values, std::vector<float>* out, float* duration) {
  if (Length(keys) > kMaxItems) return false;
  float last = -1;
  for (size_t i = 0; i < Length(keys); ++i) {
    std::vector<float> k;
    if (!Floats(At(keys, i), &k) || k.size() != static_cast<size_t>(1 + values) || k[0] < 0 || k[0] < last) return false;
    last = k[0];
    *duration = std::max(*duration, k[0]);
    out->insert(out->end(), k.begin(), k.end());
  }
  return true;
}

}  // namespace

SkeletonData* ReadSkeletonData(const char* json, size_t length, const Atlas& atlas, std::string* error) {
  Doc doc(json, length);
  if (doc.root == nullptr) {
    Fail(error, "skeleton: not a JSON document");
    return nullptr;
  }
  auto data = std::make_unique<SkeletonData>();
  json_object* bones = Array(doc.root, "bones");
  if (Length(bones) == 0 || Length(bones) > kMaxItems) {
    Fail(error, "skeleton: no bones");
    return nullptr;
  }
  data->bones.reserve(Length(bones));
  data->boneIndex.reserve(Length(bones));
  for (size_t i = 0; i < Length(bones); ++i) {
    json_object* o = At(bones, i);
    BoneData b;
    b.name = Text(o, "name");
    const std::string parent = Text(o, "parent");
    // A parent must come before its children: no cycles, no forward names.
    if (!parent.empty() && (b.parent = data->FindBone(parent)) < 0) {
      Fail(error, "skeleton: bone " + b.name + " has an unknown parent " + parent);
      return nullptr;
    }
    if (b.name.empty() || data->FindBone(b.name) >= 0 || (i > 0 && b.parent < 0)) {
      Fail(error, "skeleton: bone " + b.name + " is unnamed, repeated or a second root");
      return nullptr;
    }
    b.length = Num(o, "length", 0);
    b.x = Num(o, "x", 0);
    b.y = Num(o, "y", 0);
    b.rotation = Num(o, "rotation", 0);
    b.scaleX = Num(o, "scaleX", 1);
    b.scaleY = Num(o, "scaleY", 1);
    data->boneIndex.emplace(b.name, static_cast<int>(data->bones.size()));
    data->bones.push_back(std::move(b));
  }
  json_object* slots = Array(doc.root, "slots");
  if (Length(slots) > kMaxItems) {
    Fail(error, "skeleton: too many slots");
    return nullptr;
  }
  data->slots.reserve(Length(slots));
  data->slotIndex.reserve(Length(slots));
  for (size_t i = 0; i < Length(slots); ++i) {
    json_object* o = At(slots, i);
    SlotData s;
    s.name = Text(o, "name");
    s.bone = data->FindBone(Text(o, "bone"));
    if (s.name.empty() || s.bone < 0 || data->FindSlot(s.name) >= 0) {
      Fail(error, "skeleton: slot " + s.name + " is unnamed, repeated or on no bone");
      return nullptr;
    }
    s.attachment = Text(o, "attachment");
    std::vector<float> colour;
    if (Floats(Array(o, "color"), &colour) && colour.size() == 4) {
      s.r = colour[0];
      s.g = colour[1];
      s.b = colour[2];
      s.a = colour[3];
    }
    data->slotIndex.emplace(s.name, static_cast<int>(data->slots.size()));
    data->slots.push_back(std::move(s));
  }
  json_object* skins = Array(doc.root, "skins");
  for (size_t i = 0; i < Length(skins) && i < 256; ++i) {
    json_object* o = At(skins, i);
    auto skin = std::make_unique<Skin>();
    skin->name = Text(o, "name");
    json_object* list = Array(o, "attachments");
    if (Length(list) > kMaxItems) {
      Fail(error, "skeleton: too many attachments");
      return nullptr;
    }
    for (size_t k = 0; k < Length(list); ++k) {
      json_object* ao = At(list, k);
      const int slot = data->FindSlot(Text(ao, "slot"));
      if (slot < 0) {
        Fail(error, "skeleton: an attachment of skin " + skin->name + " is on no slot");
        return nullptr;
      }
      auto a = std::make_unique<Attachment>();
      if (!ReadAttachment(ao, 0, atlas, a.get(), error)) return nullptr;
      const std::string name = a->name;
      skin->attachments[{slot, name}] = std::move(a);
    }
    data->skinIndex.emplace(skin->name, data->skins.size());
    data->skins.push_back(std::move(skin));
  }
  data->defaultSkin = data->FindSkin("default");
  if (data->defaultSkin == nullptr && !data->skins.empty()) data->defaultSkin = data->skins.front().get();
  json_object* events = Array(doc.root, "events");
  data->events.reserve(std::min(Length(events), kMaxItems));
  data->eventIndex.reserve(std::min(Length(events), kMaxItems));
  for (size_t i = 0; i < Length(events) && i < kMaxItems; ++i) {
    json_object* o = At(events, i);
    auto e = std::make_unique<EventData>();
    e->name = Text(o, "name");
    e->intValue = Int(o, "int", 0);
    e->floatValue = Num(o, "float", 0);
    e->stringValue = Text(o, "string");
    data->eventIndex[e->name] = data->events.size();
    data->events.push_back(std::move(e));
  }
  json_object* animations = Array(doc.root, "animations");
  for (size_t i = 0; i < Length(animations) && i < kMaxItems; ++i) {
    json_object* o = At(animations, i);
    Animation anim;
    anim.name = Text(o, "name");
    float duration = 0;
    json_object* boneList = Array(o, "bones");
    for (size_t k = 0; k < Length(boneList) && k < kMaxItems; ++k) {
      json_object* bo = At(boneList, k);
      const int bone = data->FindBone(Text(bo, "bone"));
      if (bone < 0) {
        Fail(error, "skeleton: animation " + anim.name + " moves an unknown bone");
        return nullptr;
      }
      const std::pair<const char*, BoneTimelineKind> kinds[] = {
          {"rotate", TIMELINE_ROTATE}, {"translate", TIMELINE_TRANSLATE}, {"scale", TIMELINE_SCALE}};
      for (const auto& [key, kind] : kinds) {
        json_object* keys = Array(bo, key);
        if (keys == nullptr) continue;
        BoneTimeline t;
        t.bone = bone;
        t.kind = kind;
        if (!ReadKeys(keys, kind == TIMELINE_ROTATE ? 1 : 2, &t.frames, &duration)) {
          Fail(error, "skeleton: animation " + anim.name + " has damaged keys");
          return nullptr;
        }
        if (!t.frames.empty()) anim.bones.push_back(std::move(t));
      }
    }
    json_object* slotList = Array(o, "slots");
    for (size_t k = 0; k < Length(slotList) && k < kMaxItems; ++k) {
      json_object* so = At(slotList, k);
      AttachmentTimeline t;
      t.slot = data->FindSlot(Text(so, "slot"));
      json_object* keys = Array(so, "attachment");
      if (t.slot < 0 || Length(keys) > kMaxItems) {
        Fail(error, "skeleton: animation " + anim.name + " changes an unknown slot");
        return nullptr;
      }
      for (size_t j = 0; j < Length(keys); ++j) {
        json_object* key = At(keys, j);
        if (Length(key) != 2) {
          Fail(error, "skeleton: animation " + anim.name + " has a damaged attachment key");
          return nullptr;
        }
        const double time = json_object_get_double(At(key, 0));
        json_object* name = At(key, 1);
        t.times.push_back(std::isfinite(time) ? static_cast<float>(std::max(time, 0.0)) : 0.0f);
        t.names.push_back(name != nullptr && json_object_is_type(name, json_type_string) ? json_object_get_string(name) : "");
        duration = std::max(duration, t.times.back());
      }
      anim.slots.push_back(std::move(t));
    }
    json_object* eventList = Array(o, "events");
    for (size_t k = 0; k < Length(eventList) && k < kMaxItems; ++k) {
      json_object* eo = At(eventList, k);
      const std::string name = Text(eo, "name");
      const EventData* ed = data->FindEvent(name);
      if (ed == nullptr) {
        Fail(error, "skeleton: animation " + anim.name + " raises an unknown event " + name);
        return nullptr;
      }
      Event ev;
      ev.data = ed;
      ev.time = std::max(Num(eo, "time", 0), 0.0f);
      ev.intValue = Int(eo, "int", ed->intValue);
      ev.floatValue = Num(eo, "float", ed->floatValue);
      ev.stringValue = Text(eo, "string");
      duration = std::max(duration, ev.time);
      anim.events.push_back(ev);
    }
    std::stable_sort(anim.events.begin(), anim.events.end(), [](const Event& a, const Event& b) { return a.time < b.time; });
    anim.duration = std::max(Num(o, "duration", duration), 0.0f);
    data->animationIndex.emplace(anim.name, data->animations.size());
    data->animations.push_back(std::move(anim));
  }
  return data.release();
}

// ---- skeletons

void Bone::SetToSetupPose() {
  x = data->x;
  y = data->y;
  rotation = data->rotation;
  scaleX = data->scaleX;
  scaleY = data->scaleY;
}

Skeleton::Skeleton(const SkeletonData* d) : data(d) {
  for (size_t i = 0; i < d->bones.size(); ++i) {
    Bone b;
    b.data = &d->bones[i];
    b.parent = d->bones[i].parent;
    b.SetToSetupPose();
    bones.push_back(b);
  }
  for (const SlotData& sd : d->slots) {
    Slot s;
    s.data = &sd;
    s.bone = sd.bone;
    slots.push_back(s);
  }
}

void Skeleton::UpdateWorldTransform() {
  const float ySign = g_YDown ? -1.0f : 1.0f;
  for (Bone& b : bones) {
    const float r = b.rotation * kDegToRad, c = std::cos(r), s = std::sin(r);
    // The bone's axes: x' = la x + lc y, y' = lb x + ld y; with y down the
    // turn is counterclockwise on the screen.
    float la = c * b.scaleX, lb = ySign * s * b.scaleX, lc = -ySign * s * b.scaleY, ld = c * b.scaleY;
    float bx = b.x, by = ySign * b.y;
    if (b.parent < 0) {
      if (flipX) {
        la = -la;
        lc = -lc;
        bx = -bx;
      }
      if (flipY) {
        lb = -lb;
        ld = -ld;
        by = -by;
      }
      b.a = la;
      b.b = lb;
      b.c = lc;
      b.d = ld;
      b.worldX = x + bx;
      b.worldY = y + by;
    } else {
      const Bone& p = bones[static_cast<size_t>(b.parent)];
      b.worldX = p.a * bx + p.c * by + p.worldX;
      b.worldY = p.b * bx + p.d * by + p.worldY;
      b.a = p.a * la + p.c * lb;
      b.b = p.b * la + p.d * lb;
      b.c = p.a * lc + p.c * ld;
      b.d = p.b * lc + p.d * ld;
    }
  }
}

void Skeleton::SetBonesToSetupPose() {
  for (Bone& b : bones) b.SetToSetupPose();
}

void Skeleton::SetSlotsToSetupPose() {
  for (size_t i = 0; i < slots.size(); ++i) {
    Slot& s = slots[i];
    s.r = s.data->r;
    s.g = s.data->g;
    s.b = s.data->b;
    s.a = s.data->a;
    s.attachment = s.data->attachment.empty() ? nullptr : GetAttachment(static_cast<int>(i), s.data->attachment);
  }
}

void Skeleton::SetSkin(Skin* newSkin) { skin = newSkin; }

Attachment* Skeleton::GetAttachment(int slot, const std::string& name) const {
  if (skin != nullptr)
    if (Attachment* a = skin->Get(slot, name)) return a;
  return data->defaultSkin != nullptr ? data->defaultSkin->Get(slot, name) : nullptr;
}

void RegionWorldVertices(const Attachment& a, const Bone& bone, float out[8]) {
  const float ySign = g_YDown ? -1.0f : 1.0f;
  for (int i = 0; i < 4; ++i) {
    const float lx = a.offset[i * 2], ly = ySign * a.offset[i * 2 + 1];
    out[i * 2] = lx * bone.a + ly * bone.c + bone.worldX;
    out[i * 2 + 1] = lx * bone.b + ly * bone.d + bone.worldY;
  }
}

void VertexWorldVertices(const Attachment& a, const Bone& bone, float* out) {
  const float ySign = g_YDown ? -1.0f : 1.0f;
  for (size_t i = 0; i + 1 < a.vertices.size(); i += 2) {
    const float lx = a.vertices[i], ly = ySign * a.vertices[i + 1];
    out[i] = lx * bone.a + ly * bone.c + bone.worldX;
    out[i + 1] = lx * bone.b + ly * bone.d + bone.worldY;
  }
}

// ---- animation state

float MixTable::Get(const Animation* from, const Animation* to) const {
  auto it = mixes.find({from, to});
  return it != mixes.end() ? it->second : 0.0f;
}

void AnimationState::SetAnimation(int track, const Animation* animation, bool loop) {
  if (track < 0 || track >= kTrackCount) return;
  Track& t = tracks[track];
  const float mix = t.animation != nullptr ? table->Get(t.animation, animation) : 0.0f;
  t.previous = mix > 0 ? t.animation : nullptr;
  t.previousTime = t.time;
  t.mixTime = 0;
  t.mixDuration = mix;
  t.animation = animation;
  t.loop = loop;
  t.time = 0;
}

void AnimationState::ClearTrack(int track) {
  if (track < 0 || track >= kTrackCount) return;
  tracks[track] = Track{};
}

namespace {

float AnimationTime(const Animation& a, float time, bool loop) {
  if (a.duration <= 0) return 0;
  if (!loop) return std::clamp(time, 0.0f, a.duration);
  float t = std::fmod(time, a.duration);
  return t < 0 ? t + a.duration : t;
}

// The keyed values at time t (linear between keys), stride values a key.
void Sample(const std::vector<float>& frames, int values, float t, float* out) {
  const size_t stride = static_cast<size_t>(values) + 1, keys = frames.size() / stride;
  if (keys == 0) return;
  size_t k = 0;
  while (k + 1 < keys && frames[(k + 1) * stride] <= t) ++k;
  for (int v = 0; v < values; ++v) out[v] = frames[k * stride + 1 + static_cast<size_t>(v)];
  if (k + 1 >= keys || t <= frames[k * stride]) return;
  const float t0 = frames[k * stride], t1 = frames[(k + 1) * stride];
  const float f = t1 > t0 ? (t - t0) / (t1 - t0) : 0.0f;
  for (int v = 0; v < values; ++v) out[v] += (frames[(k + 1) * stride + 1 + static_cast<size_t>(v)] - out[v]) * f;
}

void ApplyAnimation(const Animation& a, float time, float alpha, Skeleton& s) {
  for (const BoneTimeline& t : a.bones) {
    Bone& b = s.bones[static_cast<size_t>(t.bone)];
    float v[2] = {0, 0};
    if (t.kind == TIMELINE_ROTATE) {
      Sample(t.frames, 1, time, v);
      b.rotation += (b.data->rotation + v[0] - b.rotation) * alpha;
    } else if (t.kind == TIMELINE_TRANSLATE) {
      Sample(t.frames, 2, time, v);
      b.x += (b.data->x + v[0] - b.x) * alpha;
      b.y += (b.data->y + v[1] - b.y) * alpha;
    } else {
      Sample(t.frames, 2, time, v);
      b.scaleX += (b.data->scaleX * v[0] - b.scaleX) * alpha;
      b.scaleY += (b.data->scaleY * v[1] - b.scaleY) * alpha;
    }
  }
  for (const AttachmentTimeline& t : a.slots) {
    if (t.times.empty() || time < t.times.front()) continue;
    size_t k = 0;
    while (k + 1 < t.times.size() && t.times[k + 1] <= time) ++k;
    Slot& slot = s.slots[static_cast<size_t>(t.slot)];
    slot.attachment = t.names[k].empty() ? nullptr : s.GetAttachment(t.slot, t.names[k]);
  }
}

}  // namespace

void AnimationState::Update(float delta) {
  for (int i = 0; i < kTrackCount; ++i) {
    Track& t = tracks[i];
    if (t.animation == nullptr) continue;
    const float before = t.time;
    t.time += delta;
    t.mixTime += delta;
    if (t.mixTime >= t.mixDuration) t.previous = nullptr;
    if (t.previous != nullptr) t.previousTime += delta;
    if (delta <= 0 || listener == nullptr || t.animation->events.empty()) continue;
    const Animation* anim = t.animation;
    const float d = anim->duration;
    // Every event passed in (before, after], over each loop crossed.
    float from = before, to = t.time;
    if (t.loop && d > 0) {
      const float loops = std::floor(from / d);
      from -= loops * d;
      to -= loops * d;
    }
    for (int pass = 0; pass < 64 && from < to; ++pass) {
      const float end = (t.loop && d > 0) ? std::min(to, d) : to;
      for (const Event& e : anim->events)
        if (e.time > from && e.time <= end) {
          listener(this, i, kEventUser, &e, pass);
          if (tracks[i].animation != anim) return;  // the listener changed the track
        }
      if (!(t.loop && d > 0) || to <= d) break;
      from = 0;
      to -= d;
      // Events at time 0 belong to the start of the next loop.
      for (const Event& e : anim->events)
        if (e.time == 0.0f && to > 0) listener(this, i, kEventUser, &e, pass + 1);
    }
  }
}

void AnimationState::Apply(Skeleton& skeleton) const {
  for (const Track& t : tracks) {
    if (t.animation == nullptr) continue;
    if (t.previous != nullptr && t.mixDuration > 0) {
      ApplyAnimation(*t.previous, AnimationTime(*t.previous, t.previousTime, t.loop), 1.0f, skeleton);
      ApplyAnimation(*t.animation, AnimationTime(*t.animation, t.time, t.loop), std::min(t.mixTime / t.mixDuration, 1.0f),
                     skeleton);
    } else {
      ApplyAnimation(*t.animation, AnimationTime(*t.animation, t.time, t.loop), 1.0f, skeleton);
    }
  }
}

// ---- bounds

void Bounds::Update(const Skeleton& skeleton, bool aabb) {
  boxes.clear();
  polygons.clear();
  minX = minY = 1e30f;
  maxX = maxY = -1e30f;
  for (const Slot& s : skeleton.slots) {
    if (s.attachment == nullptr || s.attachment->type != ATTACHMENT_BOUNDING_BOX) continue;
    std::vector<float> p(s.attachment->vertices.size());
    VertexWorldVertices(*s.attachment, skeleton.bones[static_cast<size_t>(s.bone)], p.data());
    for (size_t i = 0; aabb && i + 1 < p.size(); i += 2) {
      minX = std::min(minX, p[i]);
      maxX = std::max(maxX, p[i]);
      minY = std::min(minY, p[i + 1]);
      maxY = std::max(maxY, p[i + 1]);
    }
    boxes.push_back(s.attachment);
    polygons.push_back(std::move(p));
  }
  if (polygons.empty()) minX = minY = maxX = maxY = 0;
}

bool Bounds::ContainsPoint(float x, float y) const {
  for (const std::vector<float>& p : polygons) {
    bool inside = false;
    const size_t n = p.size() / 2;
    for (size_t i = 0, j = n - 1; i < n; j = i++) {
      const float xi = p[i * 2], yi = p[i * 2 + 1], xj = p[j * 2], yj = p[j * 2 + 1];
      if ((yi > y) != (yj > y) && x < (xj - xi) * (y - yi) / (yj - yi) + xi) inside = !inside;
    }
    if (inside) return true;
  }
  return false;
}

bool SegmentsIntersect(float x1, float y1, float x2, float y2, float x3, float y3, float x4, float y4) {
  auto cross = [](float ax, float ay, float bx, float by) { return ax * by - ay * bx; };
  const float d1 = cross(x4 - x3, y4 - y3, x1 - x3, y1 - y3), d2 = cross(x4 - x3, y4 - y3, x2 - x3, y2 - y3);
  const float d3 = cross(x2 - x1, y2 - y1, x3 - x1, y3 - y1), d4 = cross(x2 - x1, y2 - y1, x4 - x1, y4 - y1);
  return ((d1 > 0) != (d2 > 0) || d1 == 0 || d2 == 0) && ((d3 > 0) != (d4 > 0) || d3 == 0 || d4 == 0) &&
         !(d1 == 0 && d2 == 0 && d3 == 0 && d4 == 0 &&
           (std::max(x1, x2) < std::min(x3, x4) || std::max(x3, x4) < std::min(x1, x2) ||
            std::max(y1, y2) < std::min(y3, y4) || std::max(y3, y4) < std::min(y1, y2)));
}

bool Bounds::IntersectsSegment(float x1, float y1, float x2, float y2) const {
  for (const std::vector<float>& p : polygons) {
    const size_t n = p.size() / 2;
    for (size_t i = 0, j = n - 1; i < n; j = i++)
      if (SegmentsIntersect(x1, y1, x2, y2, p[j * 2], p[j * 2 + 1], p[i * 2], p[i * 2 + 1])) return true;
  }
  return false;
}

}  // namespace skel
