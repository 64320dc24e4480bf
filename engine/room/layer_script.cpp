// layer_script.cpp -- a layer's begin and end scripts and its shader, run
// around the drawing of its elements and around each draw-event pass.
#include "engine/room/layer_script.h"

#include "engine/core/collector.h"
#include "engine/core/error.h"
#include "engine/core/rvalue.h"
#include "engine/core/script.h"
#include "engine/gfx/batch.h"
#include "engine/gfx/shader.h"
#include "engine/object/event.h"
#include "engine/room/layer_manager.h"

void ExecuteLayerScript(int layerId, int script, int type, int subtype) {
  if (script == -1) return;
  CInstance* self = g_fJSGarbageCollection ? reinterpret_cast<CInstance*>(g_pGlobal) : CLayerManager::m_pScriptInstance;
  if (self == nullptr) return;
  int savedObject = Current_Object, savedType = Current_Event_Type, savedNumber = Current_Event_Number;
  Current_Object = layerId;
  Current_Event_Type = type;
  Current_Event_Number = subtype;
  RValue result;
  RValue_SetUndefined(&result);
  Script_Perform(script, self, self, 0, &result, nullptr);
  FREE_RValue(&result);
  Current_Object = savedObject;
  Current_Event_Type = savedType;
  Current_Event_Number = savedNumber;
}

// As the script's shader_set: a handle outside the table is reported and
// changes nothing.
void SetLayerShader(int shader) {
  if (shader == -1) return;
  if (shader < 0 || shader >= g_ShaderTotal) {
    Error_Show("Illegal shader handle", false);
    return;
  }
  Shader_Select(GetShader(shader));
}

// As the script's shader_reset.
void ResetLayerShader(int shader) {
  if (shader == -1) return;
  Graphics::Flush();
  Shader_Select(nullptr);
}
