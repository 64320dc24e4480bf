// layer_builtins.cpp -- the layer built-ins: finding, making and destroying
// layers, the instances on them, their visibility, position, scroll speed,
// scripts and shader; and the rules every layer built-in shares.
#include "engine/draw/layer_builtins.h"

#include <string>
#include <vector>

#include "engine/core/console.h"
#include "engine/core/error.h"
#include "engine/core/ref_array.h"
#include "engine/object/instance.h"
#include "engine/object/object.h"
#include "engine/room/room.h"
#include "engine/room/room_registry.h"

namespace layer_builtins {

// Callers return as soon as this is false, which keeps them from reading args past argc.
bool ArgCount(int argc, int wanted, const char* message) {
  if (argc == wanted) return true;
  Error_Show(message, false);
  return false;
}

bool ArgCountNamed(int argc, int wanted, const char* scriptName) {
  // A right count returns before the string is built, so a normal call pays nothing for the
  // message. For "layer_x" the text becomes "layer_x() - wrong number of arguments".
  if (argc == wanted) return true;
  const std::string message = std::string(scriptName) + "() - wrong number of arguments";
  Error_Show(message.c_str(), false);
  return false;
}

// The kind of the value picks the lookup, not its content: the number 3 is a layer id, while the
// string "3" is searched for as a name. Without a room the argument is not read at all.
CLayer* LayerArg(CRoom* room, const RValue* args, int index) {
  if (!room) return nullptr;
  if (RValue_Kind(&args[index]) == VALUE_STRING) return CLayerManager::GetLayerFromName(room, QXGetString(args, index));
  return CLayerManager::GetLayerFromID(room, QXGetInt32(args, index));
}

// The layer is not tested for null here, so F_LayerBackgroundExists makes sure it has one before
// calling.
int LayerHoldsKind(CLayer* layer, const RValue* args, int index, int32_t type) {
  CLayerElementBase* e = CLayerManager::GetElementFromID(layer, QXGetInt32(args, index));
  return e && e->m_type == type ? 1 : 0;
}

// Only the first match by name counts. If layer "Sky" holds a sprite named "Sky" and behind it a
// background of that name, asking for a background gives -1. A null layer is accepted, so callers
// can pass the answer of LayerArg straight in.
int ElementNamedLikeLayer(CLayer* layer, int32_t type) {
  if (!layer || !layer->m_pName) return -1;
  CLayerElementBase* e = CLayerManager::GetElementFromName(layer, layer->m_pName);
  return e && e->m_type == type ? e->m_id : -1;
}

void RemoveElementOfId(CRoom* room, const RValue* args, int index) {
  if (!room) return;
  CLayerManager::RemoveElement(room, QXGetInt32(args, index), true, false);
}

int AddElement(CRoom* room, CLayer* layer, CLayerElementBase* element) {
  return CLayerManager::AddNewElement(room, layer, element, room == Run_Room);
}

// Each id becomes a real in its own cell, so the ids 4 and 9 give the array [4, 9]. If no row
// could be made, the function returns without writing any cell.
void SetIdArray(RValue& result, const int32_t* ids, int count) {
  RValue* cells = CreateArrayRow(&result, count);
  if (!cells) return;
  for (int i = 0; i < count; ++i) RValue_SetReal(&cells[i], ids[i]);
}

}  // namespace layer_builtins

using namespace layer_builtins;

namespace {

// Asked for anew in each built-in and not kept, since scripts can change the target room between
// calls.
CRoom* Target() { return CLayerManager::GetTargetRoomObj(); }

// The text goes through "%s" so that a percent sign in it would not be taken as a format.
void NotFound(const char* line) { dbg_csol->Output("%s", line); }

// The layer of the first argument in the target room.
CLayer* TargetLayer(const RValue* args) { return LayerArg(Target(), args, 0); }

// A getter of one layer field: the default stands for a wrong count too.
template <typename Field>
void GetField(RValue& result, int argc, RValue* args, const char* name, double fallback, Field field) {
  // On a wrong count GetFoundField shows the error and writes -1; the next line then replaces that
  // with the fallback. So layer_get_x() without an argument ends as 0, not -1.
  GetFoundField(result, argc, args, name, fallback, TargetLayer, field);
  if (argc != 1) RValue_SetReal(&result, fallback);
}

// The script instance is shared by the layers and made once, by the first call that sets a real
// script. Storing -1 clears the slot but neither makes the instance nor removes one that already
// exists.
void SetScript(int32_t& slot, int32_t script) {
  slot = script;
  // The layer-script instance is the self of the scripts when the layer draws.
  if (script != -1 && CLayerManager::m_pScriptInstance == nullptr)
    CLayerManager::m_pScriptInstance = new CInstance(0, 0, 0, -1, false);
}

}  // namespace

// The argument is read as a name whatever its kind. Unlike the built-ins that use LayerArg, this
// one does not accept a layer id.
void F_LayerGetId(RValue& result, CInstance*, CInstance*, int argc, RValue* args) {
  RValue_SetReal(&result, -1);
  if (!ArgCount(argc, 1, "layer_get_id() - wrong number of arguments")) return;
  const char* name = QXGetString(args, 0);
  if (CLayer* layer = CLayerManager::GetLayerFromName(Target(), name)) RValue_SetReal(&result, layer->m_id);
}

// The result is an array even on a miss: [-1] stands for a wrong count, no room or no layer at
// that depth. With layers 3 and 7 at depth 100 and a dynamic layer 9 also there, asking for 100
// gives [3, 7], since dynamic layers are left out.
void F_LayerGetIdAtDepth(RValue& result, CInstance*, CInstance*, int argc, RValue* args) {
  const int32_t none = -1;
  SetIdArray(result, &none, 1);
  if (!ArgCount(argc, 1, "layer_get_id_at_depth() - takes a single argument")) return;
  CRoom* room = Target();
  if (!room) return;
  const int depth = QXGetInt32(args, 0);
  std::vector<int32_t> ids;
  for (CLayer* l = room->m_pFirstLayer; l; l = l->m_pNext)
    if (l->m_depth == depth && !l->m_dynamic) ids.push_back(l->m_id);
  if (ids.empty()) return;
  // The result already holds the one-cell [-1] array, which has to be released before a new array
  // takes its place.
  FREE_RValue(&result);
  SetIdArray(result, ids.data(), static_cast<int>(ids.size()));
}

// A layer whose depth is -1 answers the same as a miss; only a layer that was not found writes the
// console line.
void F_LayerGetDepth(RValue& result, CInstance*, CInstance*, int argc, RValue* args) {
  RValue_SetReal(&result, -1);
  if (!ArgCount(argc, 1, "layer_get_depth() - wrong number of arguments")) return;
  CRoom* room = Target();
  if (!room) return;
  if (CLayer* layer = LayerArg(room, args, 0)) RValue_SetReal(&result, layer->m_depth);
  else NotFound("layer_get_depth() - layer not found in current room\n");
}

void F_LayerCreate(RValue& result, CInstance*, CInstance*, int argc, RValue* args) {
  RValue_SetReal(&result, -1);
  // Only the lower bound is checked: arguments after the second are ignored. Without a second one,
  // AddLayer gets a null name.
  if (argc < 1) {
    Error_Show("layer_create() - must have at least 1 argument", false);
    return;
  }
  CRoom* room = Target();
  if (!room) return;
  const int depth = QXGetInt32(args, 0);
  const char* name = argc >= 2 ? QXGetString(args, 1) : nullptr;
  RValue_SetReal(&result, CLayerManager::AddLayer(room, depth, name)->m_id);
}

void F_LayerDestroy(RValue& result, CInstance*, CInstance*, int argc, RValue* args) {
  RValue_SetReal(&result, -1);
  if (!ArgCount(argc, 1, "layer_destroy() - wrong number of arguments")) return;
  CRoom* room = Target();
  if (!room) return;
  // The layer may be given by name or id, but the removal goes by the id of the layer found. The
  // result is -1 on success as well.
  CLayer* layer = LayerArg(room, args, 0);
  if (!layer) {
    NotFound("layer_destroy() - layer not found in current room\n");
    return;
  }
  // Deactivated instances lose their element but live on, on no layer,
  // also once reactivated.
  CLayerManager::RemoveLayer(room, layer->m_id);
}

void F_LayerDestroyInstances(RValue& result, CInstance*, CInstance*, int argc, RValue* args) {
  RValue_SetReal(&result, -1);
  if (!ArgCount(argc, 1, "layer_destroy_instances() - takes one argument")) return;
  CRoom* room = Target();
  if (!room) return;
  CLayer* layer = LayerArg(room, args, 0);
  if (!layer) {
    NotFound("layer_destroy_instances() - can't find specified layer\n");
    return;
  }
  // The instance elements there now, front to back. The Destroy events of
  // their instances may change the layer, even remove it, so each is looked
  // up again by id before it goes.
  std::vector<int> elements;
  // Only ids are collected, because removing elements while walking the list would break the
  // m_pNext chain. Elements that Destroy events add later are not in the list and stay.
  for (CLayerElementBase* e = layer->m_elements.head; e; e = e->m_pNext)
    if (e->m_type == eLayerElement_Instance) elements.push_back(e->m_id);
  // Saved now because layer may be gone once the loop has started; from then on the pointer is
  // only compared until the lookup confirms it.
  const int layerId = layer->m_id;
  for (int id : elements) {
    if (CLayerManager::GetLayerFromID(room, layerId) != layer) break;
    // This looks through the whole room, so an element that an event moved elsewhere is still
    // found. The m_pLayer test then leaves it alone.
    CLayerElementBase* e = CLayerManager::GetElementFromID(room, id);
    if (e && e->m_pLayer == layer && e->m_type == eLayerElement_Instance) CLayerManager::RemoveElement(room, layer, e, true);
  }
}

// Works in two ways. In the running room the live instance is moved onto the layer; in another
// room only a stored element with the instance id is added, and no instance has to exist. The
// result is -1 in both cases.
void F_LayerAddInstance(RValue& result, CInstance*, CInstance*, int argc, RValue* args) {
  RValue_SetReal(&result, -1);
  if (!ArgCount(argc, 2, "layer_add_instance() - wrong number of arguments")) return;
  CRoom* room = Target();
  if (!room) return;
  CLayer* layer = LayerArg(room, args, 0);
  if (!layer) {
    Error_Show("layer_add_instance() - could not find specified layer in current room", false);
    return;
  }
  const int id = QXGetInt32(args, 1);
  if (room == Run_Room) {
    // Negative ids are turned away before the lookup and end in the same error as an unknown
    // instance.
    CInstance* instance = id >= 0 ? Instance_Find(id) : nullptr;
    if (!instance) {
      Error_Show("layer_add_instance() - could not find specified instance", false);
      return;
    }
    // The instance has to leave its old layer before it joins the new one, or it would be listed
    // on both. If its layer id no longer leads to a layer, there is nothing to remove it from and
    // only its own marks are reset.
    if (instance->m_onLayer) {
      if (CLayer* on = CLayerManager::GetLayerFromID(room, instance->m_layerId))
        CLayerManager::RemoveInstanceFromLayer(room, on, instance);
      else {
        instance->m_onLayer = false;
        instance->m_layerId = -1;
      }
    }
    CLayerManager::AddInstanceToLayer(room, layer, instance);
    return;
  }
  // A room resource: an element that binds to its instance when the room starts.
  if (auto* found = room->m_InstanceElementLookup.Find(id))
    CLayerManager::RemoveStorageInstanceFromLayer(room, found->v->m_pLayer, id);
  // By now an element already stored for this id has been taken off its layer, so the id does not
  // end up on two layers.
  CLayerInstanceElement* e = CLayerManager::GetNewInstanceElement();
  e->m_instanceID = id;
  // The last argument is false because this point is reached only when room is not the running
  // room, as in AddElement.
  CLayerManager::AddNewElement(room, layer, e, false);
}

void F_LayerRemoveInstance(RValue& result, CInstance*, CInstance*, int argc, RValue* args) {
  RValue_SetReal(&result, -1);
  if (!ArgCount(argc, 2, "layer_remove_instance() - wrong number of arguments")) return;
  CRoom* room = Target();
  if (!room) return;
  CLayer* layer = LayerArg(room, args, 0);
  if (!layer) {
    Error_Show("layer_remove_instance() - could not find specified layer in current room", false);
    return;
  }
  const int id = QXGetInt32(args, 1);
  // The instance is looked up among the live ones, also when another room is the target.
  CInstance* instance = id >= 0 ? Instance_Find(id) : nullptr;
  if (!instance) {
    Error_Show("layer_remove_instance() - could not find specified instance", false);
    return;
  }
  // An instance on no layer and one on a different layer each get their own console line, and
  // neither is changed. The layer ids are compared only once m_onLayer says the stored id counts.
  if (!instance->m_onLayer) NotFound("layer_remove_instance() - instance not on any layer\n");
  else if (instance->m_layerId != layer->m_id) NotFound("layer_remove_instance() - instance not on specified layer\n");
  else if (Run_Room) CLayerManager::RemoveInstanceFromLayer(Run_Room, layer, instance);
}

// Answers 1 for a hit and -1 for everything else, including a valid question whose answer is no; 0
// is not used.
void F_LayerHasInstance(RValue& result, CInstance*, CInstance*, int argc, RValue* args) {
  RValue_SetReal(&result, -1);
  if (!ArgCount(argc, 2, "layer_has_instance() - wrong number of arguments")) return;
  CRoom* room = Target();
  if (!room) return;
  CLayer* layer = LayerArg(room, args, 0);
  if (!layer) {
    NotFound("layer_has_instance() - could not find specified layer in current room\n");
    return;
  }
  const int x = QXGetInt32(args, 1);
  // One argument serves two questions. Values from INSTANCE_FIRST_ID up name a single instance,
  // which is checked through its own layer id without walking the elements; lower values are taken
  // as an object index.
  if (x >= INSTANCE_FIRST_ID) {
    CInstance* instance = Instance_Find(x);
    if (!instance) NotFound("layer_has_instance() - could not find specified instance\n");
    else if (instance->m_onLayer && instance->m_layerId == layer->m_id) RValue_SetReal(&result, 1);
    return;
  }
  for (CLayerElementBase* e = layer->m_elements.head; e; e = e->m_pNext) {
    if (e->m_type != eLayerElement_Instance) continue;
    CInstance* i = static_cast<CLayerInstanceElement*>(e)->m_pInstance;
    // An element may have no instance bound to it, as those that layer_add_instance stores in a
    // room resource; it cannot match an object.
    if (!i) continue;
    // Descendants count too: if object 5 descends from object 2, an instance of 5 on the layer
    // answers 1 when asked for 2.
    if (i->m_objectIndex == x || (i->m_pObject && i->m_pObject->IsDecendentOf(x))) {
      RValue_SetReal(&result, 1);
      return;
    }
  }
}

void F_LayerSetVisible(RValue& result, CInstance*, CInstance*, int argc, RValue* args) {
  RValue_SetReal(&result, -1);
  if (!ArgCount(argc, 2, "layer_set_visible() - wrong number of arguments")) return;
  CRoom* room = Target();
  if (!room) return;
  if (CLayer* layer = LayerArg(room, args, 0)) layer->m_visible = QXGetBool(args, 1);
  else NotFound("layer_set_visible() - could not find specified layer in current room\n");
}

// A layer that is not found reads as 0, the same as a hidden one; the console line tells them
// apart.
void F_LayerGetVisible(RValue& result, CInstance*, CInstance*, int argc, RValue* args) {
  RValue_SetReal(&result, 0);
  if (!ArgCount(argc, 1, "layer_get_visible() - wrong number of arguments")) return;
  CRoom* room = Target();
  if (!room) return;
  if (CLayer* layer = LayerArg(room, args, 0)) RValue_SetReal(&result, layer->m_visible ? 1 : 0);
  else NotFound("layer_get_visible() - could not find specified layer in current room\n");
}

void F_LayerExists(RValue& result, CInstance*, CInstance*, int argc, RValue* args) {
  RValue_SetReal(&result, 0);
  if (!ArgCount(argc, 1, "layer_exists() - wrong number of arguments")) return;
  // LayerArg gives null for a missing room as well, so no separate room test is needed, and a miss
  // writes nothing to the console.
  RValue_SetReal(&result, LayerArg(Target(), args, 0) ? 1 : 0);
}

// Changes the layer's offset only; the positions of its elements are not touched.
void F_LayerX(RValue& result, CInstance*, CInstance*, int argc, RValue* args) {
  SetFoundField(result, argc, args, "layer_x", TargetLayer, [&](CLayer& l) { l.m_xoffset = QXGetFloat(args, 1); });
}
void F_LayerY(RValue& result, CInstance*, CInstance*, int argc, RValue* args) {
  SetFoundField(result, argc, args, "layer_y", TargetLayer, [&](CLayer& l) { l.m_yoffset = QXGetFloat(args, 1); });
}
// Stores the speed and moves nothing by itself; m_xoffset keeps its value here.
void F_LayerHspeed(RValue& result, CInstance*, CInstance*, int argc, RValue* args) {
  SetFoundField(result, argc, args, "layer_hspeed", TargetLayer, [&](CLayer& l) { l.m_hspeed = QXGetFloat(args, 1); });
}
void F_LayerVspeed(RValue& result, CInstance*, CInstance*, int argc, RValue* args) {
  SetFoundField(result, argc, args, "layer_vspeed", TargetLayer, [&](CLayer& l) { l.m_vspeed = QXGetFloat(args, 1); });
}
// Goes through SetScript, not a plain assignment, so that the script instance exists once a script
// has been set.
void F_LayerScriptBegin(RValue& result, CInstance*, CInstance*, int argc, RValue* args) {
  SetFoundField(result, argc, args, "layer_script_begin", TargetLayer,
           [&](CLayer& l) { SetScript(l.m_beginScript, QXGetInt32(args, 1)); });
}
void F_LayerScriptEnd(RValue& result, CInstance*, CInstance*, int argc, RValue* args) {
  SetFoundField(result, argc, args, "layer_script_end", TargetLayer,
           [&](CLayer& l) { SetScript(l.m_endScript, QXGetInt32(args, 1)); });
}
// The shader id is stored without a check that such a shader exists.
void F_LayerShader(RValue& result, CInstance*, CInstance*, int argc, RValue* args) {
  SetFoundField(result, argc, args, "layer_shader", TargetLayer, [&](CLayer& l) { l.m_shaderID = QXGetInt32(args, 1); });
}

// Uses GetField, so a wrong count and a missing layer both read as 0, which is also a valid
// offset.
void F_LayerGetX(RValue& result, CInstance*, CInstance*, int argc, RValue* args) {
  GetField(result, argc, args, "layer_get_x", 0, [](const CLayer& l) { return l.m_xoffset; });
}
void F_LayerGetY(RValue& result, CInstance*, CInstance*, int argc, RValue* args) {
  GetField(result, argc, args, "layer_get_y", 0, [](const CLayer& l) { return l.m_yoffset; });
}
void F_LayerGetHspeed(RValue& result, CInstance*, CInstance*, int argc, RValue* args) {
  GetField(result, argc, args, "layer_get_hspeed", 0, [](const CLayer& l) { return l.m_hspeed; });
}
void F_LayerGetVspeed(RValue& result, CInstance*, CInstance*, int argc, RValue* args) {
  GetField(result, argc, args, "layer_get_vspeed", 0, [](const CLayer& l) { return l.m_vspeed; });
}
// A stored -1, a missing layer and a wrong count all read as -1, the value SetScript treats as no
// script.
void F_LayerGetScriptBegin(RValue& result, CInstance*, CInstance*, int argc, RValue* args) {
  GetField(result, argc, args, "layer_get_script_begin", -1, [](const CLayer& l) { return l.m_beginScript; });
}
void F_LayerGetScriptEnd(RValue& result, CInstance*, CInstance*, int argc, RValue* args) {
  GetField(result, argc, args, "layer_get_script_end", -1, [](const CLayer& l) { return l.m_endScript; });
}
void F_LayerGetShader(RValue& result, CInstance*, CInstance*, int argc, RValue* args) {
  GetField(result, argc, args, "layer_get_shader", -1, [](const CLayer& l) { return l.m_shaderID; });
}
