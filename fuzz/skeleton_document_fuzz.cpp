// skeleton_document_fuzz.cpp -- libFuzzer target: arbitrary bytes as a
// skeleton sprite's documents. The input up to its first zero byte is the
// atlas document, the rest the skeleton document; what the reader accepts is
// walked the way posing and drawing walk it.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "engine/sprite/skeleton_kit.h"

namespace {

// Volatile, so the reads added into it cannot be optimised away.
volatile float g_sink;

void Touch(const skel::SkeletonData& data) {
  skel::Skeleton s(&data);
  s.SetSkin(data.defaultSkin);
  s.SetSlotsToSetupPose();
  skel::MixTable table(&data);
  skel::AnimationState state(&table);
  state.listener = [](skel::AnimationState*, int, int, const skel::Event* e, int) { g_sink = g_sink + e->floatValue; };
  // Animation i goes on track i, four at most. Update runs once per pass, so with four animations
  // the state is stepped by 0.7 four times, the first track being set before all of them.
  for (size_t i = 0; i < data.animations.size() && i < 4; ++i) {
    state.SetAnimation(static_cast<int>(i), &data.animations[i], true);
    state.Update(0.7f);
  }
  // Bone world transforms are computed from the applied pose, so this order must hold before any
  // vertices are computed.
  state.Apply(s);
  s.UpdateWorldTransform();
  std::vector<float> world;
  for (const skel::Slot& slot : s.slots) {
    if (slot.attachment == nullptr) continue;
    const skel::Bone& bone = s.bones.at(static_cast<size_t>(slot.bone));
    // The extra eight floats keep the buffer non-empty when an attachment has no vertices of its
    // own.
    world.resize(slot.attachment->vertices.size() + 8);
    if (slot.attachment->type == skel::ATTACHMENT_REGION) skel::RegionWorldVertices(*slot.attachment, bone, world.data());
    else skel::VertexWorldVertices(*slot.attachment, bone, world.data());
    // Vertices are x,y pairs, so index 3 reads element 6; at() throws on an index outside the
    // array, which ends the run.
    for (uint32_t t : slot.attachment->triangles) g_sink = g_sink + world.at(t * 2) + slot.attachment->meshUVs.at(t * 2);
  }
  skel::Bounds bounds;
  bounds.Update(s, true);
  g_sink = g_sink + (bounds.ContainsPoint(1, 1) ? 1.0f : 0.0f) + (bounds.IntersectsSegment(0, 0, 9, 9) ? 1.0f : 0.0f);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const char* text = reinterpret_cast<const char*>(data);
  const void* zero = std::memchr(data, 0, size);
  const size_t split = zero != nullptr ? static_cast<size_t>(static_cast<const uint8_t*>(zero) - data) : size;
  std::string error;
  std::unique_ptr<skel::Atlas> atlas(skel::ReadAtlas(text, split, &error));
  if (atlas == nullptr) return 0;
  // Skips the zero byte itself: for "ab", zero, "cd", split is 2 and rest is 3, leaving two bytes.
  // With no zero, the skeleton document is empty.
  const size_t rest = split < size ? split + 1 : size;
  std::unique_ptr<skel::SkeletonData> skeleton(skel::ReadSkeletonData(text + rest, size - rest, *atlas, &error));
  if (skeleton != nullptr) Touch(*skeleton);
  return 0;
}
