// layer_background_builtins.cpp -- the background-element built-ins: a
// layer's background, making and destroying background elements, and the
// fields of their records. Misses are silent: setters do nothing, getters
// give their defaults.
#include <new>
#include <string>

#include "engine/core/console.h"
#include "engine/core/error.h"
#include "engine/core/memory_manager.h"
#include "engine/draw/layer_builtins.h"
#include "engine/room/room.h"

using namespace layer_builtins;

namespace {

// The record of the background element of the id argument, or null.
CBackZU2* RecordArg(const RValue* args) {
  // ElementArg checks the element's kind before it casts, so the id of a sprite or tile element
  // ends as null here, just like an unknown id or a missing target room. An element without a
  // record ends the same way, which leaves the setters and getters below a single pointer to test.
  auto* e = ElementArg<CLayerBackgroundElement>(CLayerManager::GetTargetRoomObj(), args, 0);
  return e ? e->m_pBackground : nullptr;
}

}  // namespace

// Goes by name first and kind second: ElementNamedLikeLayer takes the first element that carries
// the layer's own name and answers its id only if that element is a background. A background under
// another name gives -1.
void F_LayerBackgroundGetID(RValue& result, CInstance*, CInstance*, int argc, RValue* args) {
  // The miss value goes in first, so each early return below leaves a defined result.
  RValue_SetReal(&result, -1);
  if (!ArgCountNamed(argc, 1, "layer_background_get_id")) return;
  RValue_SetReal(&result, ElementNamedLikeLayer(LayerArg(CLayerManager::GetTargetRoomObj(), args, 0),
                                                eLayerElement_Background));
}

// The element has to be found on the given layer, not merely somewhere in the room. An id that
// belongs to another kind of element answers 0.
void F_LayerBackgroundExists(RValue& result, CInstance*, CInstance*, int argc, RValue* args) {
  RValue_SetReal(&result, 0);
  if (!ArgCountNamed(argc, 2, "layer_background_exists")) return;
  if (CLayer* layer = LayerArg(CLayerManager::GetTargetRoomObj(), args, 0))
    RValue_SetReal(&result, LayerHoldsKind(layer, args, 1, eLayerElement_Background));
}

void F_LayerBackgroundCreate(RValue& result, CInstance*, CInstance*, int argc, RValue* args) {
  RValue_SetReal(&result, -1);
  if (!ArgCountNamed(argc, 2, "layer_background_create")) return;
  CRoom* room = CLayerManager::GetTargetRoomObj();
  CLayer* layer = LayerArg(room, args, 0);
  // The layer is settled before anything is allocated, so a miss has nothing to release.
  if (!layer) {
    dbg_csol->Output("layer_background_create() - could not find specified layer in current room");
    return;
  }
  CLayerBackgroundElement* e = CLayerManager::GetNewBackgroundElement();
  // Placement new builds the record in memory taken from the engine's allocator, so a plain delete
  // does not match it.
  auto* b = new (MEM_ALLOC_CLEAR(sizeof(CBackZU2))) CBackZU2();
  b->visible = true;
  b->foreground = false;
  // The sprite index is stored as given; nothing here checks that such a sprite exists.
  b->index = QXGetInt32(args, 1);
  b->htiled = b->vtiled = b->stretch = false;
  b->xscale = b->yscale = 1;
  // All 32 bits set. layer_background_get_blend casts the field to a signed integer and so reads
  // this value back as -1.
  b->blend = 0xFFFFFFFF;
  b->alpha = 1;
  b->imageIndex = 0;
  b->imageSpeed = 1;
  b->speedType = 0;
  // The record must hang on the element before AddElement runs, because in the running room that
  // call also builds the element's run-time data.
  e->m_pBackground = b;
  RValue_SetReal(&result, AddElement(room, layer, e));
}

// Answers -1 whether or not something was removed. The kind is not tested, so the id of a sprite
// element passed here removes that sprite element.
void F_LayerBackgroundDestroy(RValue& result, CInstance*, CInstance*, int argc, RValue* args) {
  RValue_SetReal(&result, -1);
  if (!ArgCountNamed(argc, 1, "layer_background_destroy")) return;
  RemoveElementOfId(CLayerManager::GetTargetRoomObj(), args, 0);
}

// SetFoundField runs RecordArg first and calls the lambda only with a record in hand. The result
// stays -1 on success too, so a script has to read the field back to learn whether the call took
// effect.
void F_LayerBackgroundVisible(RValue& result, CInstance*, CInstance*, int argc, RValue* args) {
  SetFoundField(result, argc, args, "layer_background_visible", RecordArg, [&](CBackZU2& b) { b.visible = QXGetBool(args, 1); });
}
void F_LayerBackgroundHtiled(RValue& result, CInstance*, CInstance*, int argc, RValue* args) {
  SetFoundField(result, argc, args, "layer_background_htiled", RecordArg, [&](CBackZU2& b) { b.htiled = QXGetBool(args, 1); });
}
void F_LayerBackgroundVtiled(RValue& result, CInstance*, CInstance*, int argc, RValue* args) {
  SetFoundField(result, argc, args, "layer_background_vtiled", RecordArg, [&](CBackZU2& b) { b.vtiled = QXGetBool(args, 1); });
}
// Leaves htiled and vtiled as they are; the three flags are stored independently.
void F_LayerBackgroundStretch(RValue& result, CInstance*, CInstance*, int argc, RValue* args) {
  SetFoundField(result, argc, args, "layer_background_stretch", RecordArg, [&](CBackZU2& b) { b.stretch = QXGetBool(args, 1); });
}
void F_LayerBackgroundXscale(RValue& result, CInstance*, CInstance*, int argc, RValue* args) {
  SetFoundField(result, argc, args, "layer_background_xscale", RecordArg, [&](CBackZU2& b) { b.xscale = QXGetFloat(args, 1); });
}
void F_LayerBackgroundYscale(RValue& result, CInstance*, CInstance*, int argc, RValue* args) {
  SetFoundField(result, argc, args, "layer_background_yscale", RecordArg, [&](CBackZU2& b) { b.yscale = QXGetFloat(args, 1); });
}
// The value passes through a signed integer, so -1 stores 0xFFFFFFFF, the blend a new background
// starts with.
void F_LayerBackgroundBlend(RValue& result, CInstance*, CInstance*, int argc, RValue* args) {
  SetFoundField(result, argc, args, "layer_background_blend", RecordArg,
           [&](CBackZU2& b) { b.blend = static_cast<uint32_t>(QXGetInt32(args, 1)); });
}
void F_LayerBackgroundAlpha(RValue& result, CInstance*, CInstance*, int argc, RValue* args) {
  SetFoundField(result, argc, args, "layer_background_alpha", RecordArg, [&](CBackZU2& b) { b.alpha = QXGetFloat(args, 1); });
}
// Writes imageIndex, not index; the sprite itself is changed by layer_background_sprite.
void F_LayerBackgroundIndex(RValue& result, CInstance*, CInstance*, int argc, RValue* args) {
  SetFoundField(result, argc, args, "layer_background_index", RecordArg, [&](CBackZU2& b) { b.imageIndex = QXGetFloat(args, 1); });
}
void F_LayerBackgroundSpeed(RValue& result, CInstance*, CInstance*, int argc, RValue* args) {
  SetFoundField(result, argc, args, "layer_background_speed", RecordArg, [&](CBackZU2& b) { b.imageSpeed = QXGetFloat(args, 1); });
}
// Registered as layer_background_sprite and as layer_background_change.
void F_LayerBackgroundSprite(RValue& result, CInstance*, CInstance*, int argc, RValue* args) {
  // Replaces the sprite index alone: scale, blend, imageIndex and the rest of the record keep
  // their values.
  SetFoundField(result, argc, args, "layer_background_sprite", RecordArg, [&](CBackZU2& b) { b.index = QXGetInt32(args, 1); });
}

// A missing background reads as visible (1), while a wrong argument count gives -1.
void F_LayerBackgroundGetVisible(RValue& result, CInstance*, CInstance*, int argc, RValue* args) {
  GetFoundField(result, argc, args, "layer_background_get_visible", 1, RecordArg, [](const CBackZU2& b) { return b.visible ? 1 : 0; });
}
void F_LayerBackgroundGetSprite(RValue& result, CInstance*, CInstance*, int argc, RValue* args) {
  GetFoundField(result, argc, args, "layer_background_get_sprite", -1, RecordArg, [](const CBackZU2& b) { return b.index; });
}
void F_LayerBackgroundGetHtiled(RValue& result, CInstance*, CInstance*, int argc, RValue* args) {
  GetFoundField(result, argc, args, "layer_background_get_htiled", 0, RecordArg, [](const CBackZU2& b) { return b.htiled ? 1 : 0; });
}
void F_LayerBackgroundGetVtiled(RValue& result, CInstance*, CInstance*, int argc, RValue* args) {
  GetFoundField(result, argc, args, "layer_background_get_vtiled", 0, RecordArg, [](const CBackZU2& b) { return b.vtiled ? 1 : 0; });
}
void F_LayerBackgroundGetStretch(RValue& result, CInstance*, CInstance*, int argc, RValue* args) {
  GetFoundField(result, argc, args, "layer_background_get_stretch", 0, RecordArg,
           [](const CBackZU2& b) { return b.stretch ? 1 : 0; });
}
void F_LayerBackgroundGetXscale(RValue& result, CInstance*, CInstance*, int argc, RValue* args) {
  GetFoundField(result, argc, args, "layer_background_get_xscale", 1, RecordArg, [](const CBackZU2& b) { return b.xscale; });
}
void F_LayerBackgroundGetYscale(RValue& result, CInstance*, CInstance*, int argc, RValue* args) {
  GetFoundField(result, argc, args, "layer_background_get_yscale", 1, RecordArg, [](const CBackZU2& b) { return b.yscale; });
}
// The signed cast decides what scripts see: 0xFFFFFFFF comes back as -1, and without the cast it
// would be 4294967295. A missing background gives 0.
void F_LayerBackgroundGetBlend(RValue& result, CInstance*, CInstance*, int argc, RValue* args) {
  GetFoundField(result, argc, args, "layer_background_get_blend", 0, RecordArg,
           [](const CBackZU2& b) { return static_cast<int32_t>(b.blend); });
}
// A missing background reads as 0, although a new one starts at 1.
void F_LayerBackgroundGetAlpha(RValue& result, CInstance*, CInstance*, int argc, RValue* args) {
  GetFoundField(result, argc, args, "layer_background_get_alpha", 0, RecordArg, [](const CBackZU2& b) { return b.alpha; });
}
// Reads imageIndex. The -1 for a missing background stands apart from the 0 a new one holds.
void F_LayerBackgroundGetIndex(RValue& result, CInstance*, CInstance*, int argc, RValue* args) {
  GetFoundField(result, argc, args, "layer_background_get_index", -1, RecordArg, [](const CBackZU2& b) { return b.imageIndex; });
}
void F_LayerBackgroundGetSpeed(RValue& result, CInstance*, CInstance*, int argc, RValue* args) {
  GetFoundField(result, argc, args, "layer_background_get_speed", 0, RecordArg, [](const CBackZU2& b) { return b.imageSpeed; });
}
