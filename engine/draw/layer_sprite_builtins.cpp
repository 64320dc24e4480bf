// layer_sprite_builtins.cpp -- the sprite-element built-ins: finding, making
// and destroying sprite elements and their frame, speed, scale, angle,
// colour, alpha and position. Misses are silent.
#include "engine/core/console.h"
#include "engine/draw/layer_builtins.h"
#include "engine/room/room.h"

using namespace layer_builtins;

namespace {

// Turns argument 0 into a sprite element of the target room, or null when there is none. The
// setters and getters below pass this function to SetFoundField and GetFoundField, together with a
// small lambda that touches one field, so the lookup rule for all of them is kept here.
CLayerSpriteElement* SpriteArg(const RValue* args) {
  return ElementArg<CLayerSpriteElement>(CLayerManager::GetTargetRoomObj(), args, 0);
}

}  // namespace

// Searches by name within one layer and only then tests the kind. If the element found under that
// name is not a sprite, the result stays -1.
void F_LayerSpriteGetID(RValue& result, CInstance*, CInstance*, int argc, RValue* args) {
  RValue_SetReal(&result, -1);
  if (!ArgCountNamed(argc, 2, "layer_sprite_get_id")) return;
  CLayer* layer = LayerArg(CLayerManager::GetTargetRoomObj(), args, 0);
  if (!layer) return;
  CLayerElementBase* e = CLayerManager::GetElementFromName(layer, QXGetString(args, 1));
  if (e && e->m_type == eLayerElement_Sprite) RValue_SetReal(&result, e->m_id);
}

// A missing layer and a layer without such a sprite element both answer 0.
void F_LayerSpriteExists(RValue& result, CInstance*, CInstance*, int argc, RValue* args) {
  RValue_SetReal(&result, 0);
  if (!ArgCountNamed(argc, 2, "layer_sprite_exists")) return;
  if (CLayer* layer = LayerArg(CLayerManager::GetTargetRoomObj(), args, 0))
    RValue_SetReal(&result, LayerHoldsKind(layer, args, 1, eLayerElement_Sprite));
}

// Takes the layer, x, y and the sprite index, in that order. Unlike the lookups by SpriteArg, a
// missing layer is printed to the console here.
void F_LayerSpriteCreate(RValue& result, CInstance*, CInstance*, int argc, RValue* args) {
  RValue_SetReal(&result, -1);
  if (!ArgCountNamed(argc, 4, "layer_sprite_create")) return;
  CRoom* room = CLayerManager::GetTargetRoomObj();
  CLayer* layer = LayerArg(room, args, 0);
  if (!layer) {
    dbg_csol->Output("layer_sprite_create() - could not find specified layer in current room\n");
    return;
  }
  // Made only after the layer is found, so the early returns leave no unattached element behind.
  // Fields not set below, such as scale, blend and alpha, keep what GetNewSpriteElement gave them.
  CLayerSpriteElement* e = CLayerManager::GetNewSpriteElement();
  e->m_x = QXGetFloat(args, 1);
  e->m_y = QXGetFloat(args, 2);
  e->m_spriteIndex = QXGetInt32(args, 3);
  // The element is filled in before it is added, and the value AddElement returns becomes the
  // script's handle in place of the -1.
  RValue_SetReal(&result, AddElement(room, layer, e));
}

// The result is -1 in every case, after a removal as well as after a wrong count.
void F_LayerSpriteDestroy(RValue& result, CInstance*, CInstance*, int argc, RValue* args) {
  RValue_SetReal(&result, -1);
  if (!ArgCountNamed(argc, 1, "layer_sprite_destroy")) return;
  RemoveElementOfId(CLayerManager::GetTargetRoomObj(), args, 0);
}

// Swaps the sprite and nothing else: frame, speed, scale and angle carry over from the old one.
// The lambda reads argument 1 only when the helper calls it, and it captures by reference, so it
// must not be kept beyond this call.
void F_LayerSpriteChange(RValue& result, CInstance*, CInstance*, int argc, RValue* args) {
  SetFoundField(result, argc, args, "layer_sprite_change", SpriteArg,
           [&](CLayerSpriteElement& e) { e.m_spriteIndex = QXGetInt32(args, 1); });
}
// Sets the frame within the sprite, not the sprite itself, which is F_LayerSpriteChange's field.
// It is read as a float, so a frame of 2.5 keeps its fraction.
void F_LayerSpriteIndex(RValue& result, CInstance*, CInstance*, int argc, RValue* args) {
  SetFoundField(result, argc, args, "layer_sprite_index", SpriteArg,
           [&](CLayerSpriteElement& e) { e.m_imageIndex = QXGetFloat(args, 1); });
}
void F_LayerSpriteSpeed(RValue& result, CInstance*, CInstance*, int argc, RValue* args) {
  SetFoundField(result, argc, args, "layer_sprite_speed", SpriteArg,
           [&](CLayerSpriteElement& e) { e.m_imageSpeed = QXGetFloat(args, 1); });
}
// Stored as read, without a limit: 0 and negative factors go into the field unchanged.
void F_LayerSpriteXScale(RValue& result, CInstance*, CInstance*, int argc, RValue* args) {
  SetFoundField(result, argc, args, "layer_sprite_xscale", SpriteArg, [&](CLayerSpriteElement& e) { e.m_xscale = QXGetFloat(args, 1); });
}
void F_LayerSpriteYScale(RValue& result, CInstance*, CInstance*, int argc, RValue* args) {
  SetFoundField(result, argc, args, "layer_sprite_yscale", SpriteArg, [&](CLayerSpriteElement& e) { e.m_yscale = QXGetFloat(args, 1); });
}
// The angle is not wrapped here, so 450 is stored as 450 and read back so by
// F_LayerSpriteGetAngle.
void F_LayerSpriteAngle(RValue& result, CInstance*, CInstance*, int argc, RValue* args) {
  SetFoundField(result, argc, args, "layer_sprite_angle", SpriteArg, [&](CLayerSpriteElement& e) { e.m_angle = QXGetFloat(args, 1); });
}
// The cast to unsigned keeps the bit pattern, so -1 is stored as 0xFFFFFFFF.
void F_LayerSpriteBlend(RValue& result, CInstance*, CInstance*, int argc, RValue* args) {
  SetFoundField(result, argc, args, "layer_sprite_blend", SpriteArg,
           [&](CLayerSpriteElement& e) { e.m_blend = static_cast<uint32_t>(QXGetInt32(args, 1)); });
}
// No clamping takes place: an alpha of 1.5 is stored as 1.5.
void F_LayerSpriteAlpha(RValue& result, CInstance*, CInstance*, int argc, RValue* args) {
  SetFoundField(result, argc, args, "layer_sprite_alpha", SpriteArg, [&](CLayerSpriteElement& e) { e.m_alpha = QXGetFloat(args, 1); });
}
// Writes the element's own position, the same field that F_LayerSpriteCreate fills from its
// argument 1; the layer is not touched.
void F_LayerSpriteX(RValue& result, CInstance*, CInstance*, int argc, RValue* args) {
  SetFoundField(result, argc, args, "layer_sprite_x", SpriteArg, [&](CLayerSpriteElement& e) { e.m_x = QXGetFloat(args, 1); });
}
void F_LayerSpriteY(RValue& result, CInstance*, CInstance*, int argc, RValue* args) {
  SetFoundField(result, argc, args, "layer_sprite_y", SpriteArg, [&](CLayerSpriteElement& e) { e.m_y = QXGetFloat(args, 1); });
}

// Answers -1 for a missing element, which is also what a stored index of -1 gives.
void F_LayerSpriteGetSprite(RValue& result, CInstance*, CInstance*, int argc, RValue* args) {
  GetFoundField(result, argc, args, "layer_sprite_get_sprite", -1, SpriteArg, [](const CLayerSpriteElement& e) { return e.m_spriteIndex; });
}
// Reads the frame as it is stored, fraction included, so the answer need not be a whole number.
void F_LayerSpriteGetIndex(RValue& result, CInstance*, CInstance*, int argc, RValue* args) {
  GetFoundField(result, argc, args, "layer_sprite_get_index", -1, SpriteArg, [](const CLayerSpriteElement& e) { return e.m_imageIndex; });
}
void F_LayerSpriteGetSpeed(RValue& result, CInstance*, CInstance*, int argc, RValue* args) {
  GetFoundField(result, argc, args, "layer_sprite_get_speed", -1, SpriteArg, [](const CLayerSpriteElement& e) { return e.m_imageSpeed; });
}
// The fallback is 1 and not -1, so a missing element reads as unscaled. A script that must know
// the difference has to ask layer_sprite_exists first.
void F_LayerSpriteGetXScale(RValue& result, CInstance*, CInstance*, int argc, RValue* args) {
  GetFoundField(result, argc, args, "layer_sprite_get_xscale", 1, SpriteArg, [](const CLayerSpriteElement& e) { return e.m_xscale; });
}
void F_LayerSpriteGetYScale(RValue& result, CInstance*, CInstance*, int argc, RValue* args) {
  GetFoundField(result, argc, args, "layer_sprite_get_yscale", 1, SpriteArg, [](const CLayerSpriteElement& e) { return e.m_yscale; });
}
// An angle of -1 can be a real value, so this answer alone does not prove that the element is
// missing.
void F_LayerSpriteGetAngle(RValue& result, CInstance*, CInstance*, int argc, RValue* args) {
  GetFoundField(result, argc, args, "layer_sprite_get_angle", -1, SpriteArg, [](const CLayerSpriteElement& e) { return e.m_angle; });
}
void F_LayerSpriteGetBlend(RValue& result, CInstance*, CInstance*, int argc, RValue* args) {
  GetFoundField(result, argc, args, "layer_sprite_get_blend", -1, SpriteArg, [](const CLayerSpriteElement& e) { return e.m_blend; });
}
void F_LayerSpriteGetAlpha(RValue& result, CInstance*, CInstance*, int argc, RValue* args) {
  GetFoundField(result, argc, args, "layer_sprite_get_alpha", -1, SpriteArg, [](const CLayerSpriteElement& e) { return e.m_alpha; });
}
// As with the angle, -1 is a possible position as well as the fallback; the same holds for y.
void F_LayerSpriteGetX(RValue& result, CInstance*, CInstance*, int argc, RValue* args) {
  GetFoundField(result, argc, args, "layer_sprite_get_x", -1, SpriteArg, [](const CLayerSpriteElement& e) { return e.m_x; });
}
void F_LayerSpriteGetY(RValue& result, CInstance*, CInstance*, int argc, RValue* args) {
  GetFoundField(result, argc, args, "layer_sprite_get_y", -1, SpriteArg, [](const CLayerSpriteElement& e) { return e.m_y; });
}
