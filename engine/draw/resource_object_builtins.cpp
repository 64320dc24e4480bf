// resource_object_builtins.cpp -- object and room resource built-ins:
// object fields, ancestry and parents, new and deleted objects; room sizes,
// captions, code, colours, legacy backgrounds, views, stored instances and
// tiles, new and copied rooms. Indices are looked up before use: a missing
// object or room answers its row's value and changes nothing.
#include <cmath>
#include <cstdint>

#include "engine/core/console.h"
#include "engine/core/error.h"
#include "engine/core/memory_manager.h"
#include "engine/core/ref_array.h"
#include "engine/core/result_setters.h"
#include "engine/core/rvalue.h"
#include "engine/draw/resource_builtins.h"
#include "engine/object/event.h"
#include "engine/object/object.h"
#include "engine/object/object_lists.h"
#include "engine/room/background_table.h"
#include "engine/room/room.h"
#include "engine/room/room_registry.h"

namespace {

CObjectZU* ObjectArg(RValue* args) { return Object_Data(QXGetInt32(args, 0)); }
CRoom* RoomArg(RValue* args) { return Room_Data(QXGetInt32(args, 0)); }

// ---- objects

void F_ObjectExists(RValue& result, CInstance*, CInstance*, int, RValue* args) {
  SetNumber(result, Object_Exists(QXGetInt32(args, 0)) ? 1 : 0);
}

void F_ObjectGetName(RValue& result, CInstance*, CInstance*, int, RValue* args) {
  QXCreateString(&result, Object_Name(QXGetInt32(args, 0)));
}

// Getters: the field of the object, or the row's answer for a missing one.
template <double (*Field)(const CObjectZU&), int kMissing>
void F_ObjectGet(RValue& result, CInstance*, CInstance*, int, RValue* args) {
  const CObjectZU* o = ObjectArg(args);
  SetNumber(result, o != nullptr ? Field(*o) : kMissing);
}
double Sprite(const CObjectZU& o) { return o.m_spriteIndex; }
double Solid(const CObjectZU& o) { return o.IsSolid() ? 1 : 0; }
double Visible(const CObjectZU& o) { return o.IsVisible() ? 1 : 0; }
double Persistent(const CObjectZU& o) { return o.IsPersistent() ? 1 : 0; }
double Depth(const CObjectZU& o) { return o.m_depth; }
double Mask(const CObjectZU& o) { return o.m_maskIndex; }
double Parent(const CObjectZU& o) { return o.m_parentIndex >= 0 ? o.m_parentIndex : -1; }
double Physics(const CObjectZU& o) { return o.m_physicsEnabled ? 1 : 0; }

// Follows parent indices from the object; an object is not its own
// ancestor. The walk is bounded by the object count, so a parent loop ends.
bool IsAncestor(const CObjectZU* o, int ancestor) {
  for (int steps = g_ObjectHash != nullptr ? g_ObjectHash->Count() : 0; o != nullptr && steps >= 0; --steps) {
    const int parent = o->m_parentIndex;
    if (parent < 0) return false;
    if (parent == ancestor) return true;
    o = Object_Data(parent);
  }
  return false;
}

void F_ObjectIsAncestor(RValue& result, CInstance*, CInstance*, int, RValue* args) {
  const CObjectZU* o = ObjectArg(args);
  const int ancestor = QXGetInt32(args, 1);
  SetNumber(result, IsAncestor(o, ancestor) ? 1 : 0);
}

void SetFlag(CObjectZU* o, uint32_t bit, bool on) {
  if (on)
    o->m_flags |= bit;
  else
    o->m_flags &= ~bit;
}

template <uint32_t kBit>
void F_ObjectSetFlag(RValue&, CInstance*, CInstance*, int, RValue* args) {
  CObjectZU* o = ObjectArg(args);
  const bool on = QXGetBool(args, 1);
  if (o != nullptr) SetFlag(o, kBit, on);
}

void F_ObjectSetSprite(RValue&, CInstance*, CInstance*, int, RValue* args) {
  CObjectZU* o = ObjectArg(args);
  const int sprite = QXGetInt32(args, 1);
  if (o != nullptr) o->m_spriteIndex = sprite;
}

void F_ObjectSetDepth(RValue&, CInstance*, CInstance*, int, RValue* args) {
  CObjectZU* o = ObjectArg(args);
  const int depth = QXGetInt32(args, 1);
  if (o != nullptr) o->m_depth = depth;
}

void F_ObjectSetMask(RValue&, CInstance*, CInstance*, int, RValue* args) {
  CObjectZU* o = ObjectArg(args);
  const int mask = QXGetInt32(args, 1);
  if (o != nullptr) o->m_maskIndex = mask;
}

void F_ObjectSetParent(RValue&, CInstance*, CInstance*, int, RValue* args) {
  const int index = QXGetInt32(args, 0);
  const int parent = QXGetInt32(args, 1);
  CObjectZU* o = Object_Data(index);
  if (index == parent || o == nullptr) return;
  if (parent < 0) {
    o->m_parentIndex = -1;
    o->m_pParent = nullptr;
    Create_Object_Lists();
    return;
  }
  CObjectZU* p = Object_Data(parent);
  if (p == nullptr) {
    Error_Show_Action("Setting a non-existing parent.", false);
    return;
  }
  if (IsAncestor(p, index)) {
    Error_Show_Action("Creating a cycle in the parent relation.", false);
    return;
  }
  o->m_parentIndex = parent;
  o->m_pParent = p;
  Create_Object_Lists();
}

void F_ObjectAdd(RValue& result, CInstance*, CInstance*, int, RValue*) { SetNumber(result, Object_Add()); }

void F_ObjectDelete(RValue& result, CInstance*, CInstance*, int, RValue* args) {
  const int index = QXGetInt32(args, 0);
  if (!Object_Exists(index)) {
    Error_Show_Action("Trying to delete non-existing object.", false);
    SetNumber(result, 0);
    return;
  }
  Object_Delete(index);
  SetNumber(result, 1);
}

void F_ObjectEventClear(RValue&, CInstance*, CInstance*, int, RValue* args) {
  CObjectZU* o = ObjectArg(args);
  const int type = QXGetInt32(args, 1), subtype = QXGetInt32(args, 2);
  // An event that cannot exist is nothing to clear.
  if (o == nullptr || type < 0 || type >= OBJECT_EVENT_TYPES || subtype < 0) return;
  CEvent* e = o->GetEventDirect(type, subtype);
  if (e == nullptr) return;
  e->Clear();
  Create_Object_Lists();
}

void F_ObjectEventAdd(RValue&, CInstance*, CInstance*, int, RValue*) {
  dbg_csol->Output("object_event_add :: deprecated function\n");
}

// ---- rooms

void F_RoomExists(RValue& result, CInstance*, CInstance*, int, RValue* args) {
  SetNumber(result, Room_Exists(QXGetInt32(args, 0)) ? 1 : 0);
}

void F_RoomGetName(RValue& result, CInstance*, CInstance*, int, RValue* args) {
  QXCreateString(&result, Room_Name(QXGetInt32(args, 0)));
}

void F_RoomSetWidth(RValue&, CInstance*, CInstance*, int, RValue* args) {
  CRoom* r = RoomArg(args);
  const int w = QXGetInt32(args, 1);
  if (r != nullptr) r->m_width = w;
}

void F_RoomSetHeight(RValue&, CInstance*, CInstance*, int, RValue* args) {
  CRoom* r = RoomArg(args);
  const int h = QXGetInt32(args, 1);
  if (r != nullptr) r->m_height = h;
}

// Frees the text a room held and keeps a copy of the new one.
void F_RoomSetCaption(RValue&, CInstance*, CInstance*, int, RValue* args) {
  CRoom* r = RoomArg(args);
  const char* text = QXGetString(args, 1);
  if (r != nullptr) QXStrReplace(&r->m_pCaption, text != nullptr ? text : "");
}

void F_RoomSetCode(RValue&, CInstance*, CInstance*, int, RValue* args) {
  CRoom* r = RoomArg(args);
  const char* text = QXGetString(args, 1);
  if (r != nullptr) QXStrReplace(&r->m_pCode, text != nullptr ? text : "");
}

void F_RoomSetPersistent(RValue&, CInstance*, CInstance*, int, RValue* args) {
  CRoom* r = RoomArg(args);
  const bool on = QXGetBool(args, 1);
  if (r != nullptr) r->m_persistent = on;
}

void F_RoomSetBackgroundColour(RValue&, CInstance*, CInstance*, int, RValue* args) {
  CRoom* r = RoomArg(args);
  const uint32_t colour = static_cast<uint32_t>(QXGetInt32(args, 1));
  const bool show = QXGetBool(args, 2);
  if (r == nullptr) return;
  r->m_colour = colour;
  r->m_showColour = show;
}

// The room's slot or view n (0-7), or null.
template <class T>
T* Slot8(T* items, int n) {
  return n >= 0 && n < 8 ? &items[n] : nullptr;
}

void F_RoomSetBackground(RValue&, CInstance*, CInstance*, int, RValue* args) {
  CRoom* r = RoomArg(args);
  const int slot = QXGetInt32(args, 1);
  CBackZU b;
  b.visible = QXGetBool(args, 2);
  b.foreground = QXGetBool(args, 3);
  b.index = QXGetInt32(args, 4);
  b.x = QXGetFloat(args, 5);
  b.y = QXGetFloat(args, 6);
  b.htiled = QXGetBool(args, 7);
  b.vtiled = QXGetBool(args, 8);
  b.hspeed = QXGetFloat(args, 9);
  b.vspeed = QXGetFloat(args, 10);
  b.alpha = QXGetFloat(args, 11);
  CBackZU* to = r != nullptr ? Slot8(r->m_backgrounds, slot) : nullptr;
  if (to == nullptr) return;
  b.blend = to->blend;  // the blend colour is left as it was
  *to = b;
}

void F_RoomSetView(RValue&, CInstance*, CInstance*, int, RValue* args) {
  CRoom* r = RoomArg(args);
  CViewZU* v = r != nullptr ? Slot8(r->m_views, QXGetInt32(args, 1)) : nullptr;
  if (v == nullptr) return;
  v->visible = QXGetBool(args, 2);
  v->xview = QXGetFloat(args, 3);
  v->yview = QXGetFloat(args, 4);
  v->wview = QXGetFloat(args, 5);
  v->hview = QXGetFloat(args, 6);
  v->xport = QXGetInt32(args, 7);
  v->yport = QXGetInt32(args, 8);
  v->wport = QXGetInt32(args, 9);
  v->hport = QXGetInt32(args, 10);
  v->hborder = QXGetInt32(args, 11);
  v->vborder = QXGetInt32(args, 12);
  v->hspeed = QXGetInt32(args, 13);
  v->vspeed = QXGetInt32(args, 14);
  v->index = QXGetInt32(args, 15);
}

void F_RoomSetViewport(RValue&, CInstance*, CInstance*, int, RValue* args) {
  CRoom* r = RoomArg(args);
  CViewZU* v = r != nullptr ? Slot8(r->m_views, QXGetInt32(args, 1)) : nullptr;
  if (v == nullptr) return;
  v->visible = QXGetBool(args, 2);
  v->xport = QXGetInt32(args, 3);
  v->yport = QXGetInt32(args, 4);
  v->wport = QXGetInt32(args, 5);
  v->hport = QXGetInt32(args, 6);
}

void F_RoomGetViewport(RValue& result, CInstance*, CInstance*, int, RValue* args) {
  CRoom* r = RoomArg(args);
  const CViewZU* v = r != nullptr ? Slot8(r->m_views, QXGetInt32(args, 1)) : nullptr;
  if (v == nullptr) {
    CreateArray(&result, 5, 0.0, 0.0, 0.0, 0.0, 0.0);
    return;
  }
  CreateArray(&result, 5, v->visible ? 1.0 : 0.0, static_cast<double>(v->xport), static_cast<double>(v->yport),
              static_cast<double>(v->wport), static_cast<double>(v->hport));
}

void F_RoomSetViewEnabled(RValue&, CInstance*, CInstance*, int, RValue* args) {
  CRoom* r = RoomArg(args);
  const bool on = QXGetBool(args, 1);
  if (r != nullptr) r->m_enableViews = on;
}

void F_RoomGetCamera(RValue& result, CInstance*, CInstance*, int, RValue* args) {
  CRoom* r = RoomArg(args);
  const CViewZU* v = r != nullptr ? Slot8(r->m_views, QXGetInt32(args, 1)) : nullptr;
  SetNumber(result, v != nullptr ? v->cameraId : -1);
}

void F_RoomSetCamera(RValue&, CInstance*, CInstance*, int, RValue* args) {
  CRoom* r = RoomArg(args);
  CViewZU* v = r != nullptr ? Slot8(r->m_views, QXGetInt32(args, 1)) : nullptr;
  const int camera = QXGetInt32(args, 2);
  if (v != nullptr) v->cameraId = camera;
}

void F_RoomAdd(RValue& result, CInstance*, CInstance*, int, RValue*) { SetNumber(result, Room_Add()); }

void F_RoomDuplicate(RValue& result, CInstance*, CInstance*, int, RValue* args) {
  SetNumber(result, Room_Duplicate(QXGetInt32(args, 0)));
}

void F_RoomAssign(RValue&, CInstance*, CInstance*, int, RValue* args) {
  const int room = QXGetInt32(args, 0), source = QXGetInt32(args, 1);
  if (!Room_Assign(room, source)) Error_Show_Action("Error assigning a room.", false);
}

void F_RoomInstanceAdd(RValue& result, CInstance*, CInstance*, int, RValue* args) {
  CRoom* r = RoomArg(args);
  const float x = QXGetFloat(args, 1), y = QXGetFloat(args, 2);
  const int object = QXGetInt32(args, 3);
  SetNumber(result, r != nullptr ? r->AddInstanceToStorage(x, y, object) : -1);
}

void F_RoomInstanceClear(RValue&, CInstance*, CInstance*, int, RValue* args) {
  CRoom* r = RoomArg(args);
  if (r != nullptr) r->ClearStorageInstances();
}

// Both tile forms: the background must exist (reported), then the room.
int AddStoredTile(RValue* args, float xscale, float yscale, uint32_t colour) {
  const int room = QXGetInt32(args, 0), background = QXGetInt32(args, 1);
  const int left = QXGetInt32(args, 2), top = QXGetInt32(args, 3), w = QXGetInt32(args, 4), h = QXGetInt32(args, 5);
  const int x = QXGetInt32(args, 6), y = QXGetInt32(args, 7), depth = QXGetInt32(args, 8);
  if (!Background_Exists(background)) {
    Error_Show_Action("Background does not exist.", false);
    return -1;
  }
  CRoom* r = Room_Data(room);
  if (r == nullptr) return -1;
  return r->AddTileToStorage(background, left, top, w, h, x, y, depth, xscale, yscale, colour);
}

void F_RoomTileAdd(RValue& result, CInstance*, CInstance*, int, RValue* args) {
  SetNumber(result, AddStoredTile(args, 1.0f, 1.0f, 0xFFFFFFFFu));
}

void F_RoomTileAddExt(RValue& result, CInstance*, CInstance*, int, RValue* args) {
  const float xscale = QXGetFloat(args, 9), yscale = QXGetFloat(args, 10);
  float alpha = QXGetFloat(args, 11);
  if (std::isnan(alpha)) alpha = 0.0f;
  alpha = alpha < 0.0f ? 0.0f : alpha > 1.0f ? 1.0f : alpha;
  const uint32_t colour = (static_cast<uint32_t>(alpha * 255.0f) << 24) | 0xFFFFFFu;
  SetNumber(result, AddStoredTile(args, xscale, yscale, colour));
}

void F_RoomTileClear(RValue&, CInstance*, CInstance*, int, RValue* args) {
  CRoom* r = RoomArg(args);
  if (r != nullptr) r->ClearStorageTiles();
}

}  // namespace

void Resource_RegisterObjects(bool vireo) {
  static const FunctionRow kHead[] = {
      {"object_name", F_ObjectGetName, 1, false},
      {"object_exists", F_ObjectExists, 1, false},
      {"object_get_name", F_ObjectGetName, 1, false},
      {"object_get_sprite", F_ObjectGet<Sprite, -1>, 1, false},
      {"object_get_solid", F_ObjectGet<Solid, 0>, 1, false},
      {"object_get_visible", F_ObjectGet<Visible, 0>, 1, false},
  };
  static const FunctionRow kDepth[] = {
      {"object_get_depth", F_ObjectGet<Depth, -1>, 1, false},
      {"object_set_depth", F_ObjectSetDepth, 2, true},
  };
  static const FunctionRow kTail[] = {
      {"object_get_persistent", F_ObjectGet<Persistent, 0>, 1, false},
      {"object_get_mask", F_ObjectGet<Mask, -1>, 1, false},
      {"object_get_parent", F_ObjectGet<Parent, -1>, 1, false},
      {"object_get_physics", F_ObjectGet<Physics, 0>, 1, false},
      {"object_is_ancestor", F_ObjectIsAncestor, 2, false},
      {"object_set_sprite", F_ObjectSetSprite, 2, true},
      {"object_set_solid", F_ObjectSetFlag<OBJECT_SOLID>, 2, true},
      {"object_set_visible", F_ObjectSetFlag<OBJECT_VISIBLE>, 2, true},
      {"object_set_persistent", F_ObjectSetFlag<OBJECT_PERSISTENT>, 2, true},
      {"object_set_mask", F_ObjectSetMask, 2, true},
      {"object_set_parent", F_ObjectSetParent, 2, true},
      {"object_set_collisions", F_ObjectSetFlag<OBJECT_COLLISIONS>, 2, true},
      {"object_add", F_ObjectAdd, 0, true},
      {"object_delete", F_ObjectDelete, 1, true},
      {"object_event_clear", F_ObjectEventClear, 3, true},
      {"object_event_add", F_ObjectEventAdd, 4, true},
  };
  Function_AddRows(kHead);
  if (!vireo) Function_AddRows(kDepth);
  Function_AddRows(kTail);
}

void Resource_RegisterRooms(bool vireo) {
  static const FunctionRow kHead[] = {
      {"room_name", F_RoomGetName, 1, false},
      {"room_exists", F_RoomExists, 1, false},
      {"room_get_name", F_RoomGetName, 1, false},
      {"room_set_width", F_RoomSetWidth, 2, true},
      {"room_set_height", F_RoomSetHeight, 2, true},
      {"room_set_caption", F_RoomSetCaption, 2, true},
      {"room_set_persistent", F_RoomSetPersistent, 2, true},
      {"room_set_code", F_RoomSetCode, 2, true},
      {"room_set_background_color", F_RoomSetBackgroundColour, 3, true},
      {"room_set_background_colour", F_RoomSetBackgroundColour, 3, true},
      {"room_set_background", F_RoomSetBackground, 12, true},
  };
  static const FunctionRow kView[] = {{"room_set_view", F_RoomSetView, 16, true}};
  static const FunctionRow kViewport[] = {
      {"room_set_viewport", F_RoomSetViewport, 7, true},
      {"room_get_viewport", F_RoomGetViewport, 2, true},
  };
  static const FunctionRow kMiddle[] = {
      {"room_set_view_enabled", F_RoomSetViewEnabled, 2, true},
      {"room_add", F_RoomAdd, 0, true},
      {"room_duplicate", F_RoomDuplicate, 1, true},
      {"room_assign", F_RoomAssign, 2, true},
      {"room_instance_add", F_RoomInstanceAdd, 4, true},
      {"room_instance_clear", F_RoomInstanceClear, 1, true},
      {"room_tile_add", F_RoomTileAdd, 9, true},
      {"room_tile_add_ext", F_RoomTileAddExt, 12, true},
      {"room_tile_clear", F_RoomTileClear, 1, true},
  };
  static const FunctionRow kCamera[] = {
      {"room_get_camera", F_RoomGetCamera, 2, true},
      {"room_set_camera", F_RoomSetCamera, 3, true},
  };
  Function_AddRows(kHead);
  if (vireo)
    Function_AddRows(kViewport);
  else
    Function_AddRows(kView);
  Function_AddRows(kMiddle);
  if (vireo) Function_AddRows(kCamera);
}
