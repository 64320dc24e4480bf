// room_draw_fixture.h -- a running second-generation room on the headless
// device for the room drawing tests: objects with recording events, layers,
// recording layer scripts, a 16 x 16 sprite, backgrounds made in code and
// every draw recorded.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/draw_recorder.h"
#include "engine/app/event_passes.h"
#include "engine/core/collector.h"
#include "engine/core/link_record.h"
#include "engine/core/qx_rvalue.h"
#include "engine/core/script.h"
#include "engine/datafile/game_header.h"
#include "engine/gfx/device.h"
#include "engine/gfx/draw.h"
#include "engine/gfx/shader.h"
#include "engine/gfx/texture_table.h"
#include "engine/platform/gl_context.h"
#include "engine/platform/gl_functions.h"
#include "engine/room/background.h"
#include "engine/room/background_table.h"
#include "engine/room/layer_manager.h"
#include "engine/room/room.h"
#include "engine/room/room_draw.h"
#include "engine/room/room_registry.h"
#include "engine/sprite/sprite.h"
#include "engine/sprite/sprite_rect.h"
#include "engine/sprite/sprite_table.h"
#include "gfx/gfx_fixture.h"
#include "tests/object/object_test_support.h"

namespace roomdraw {

// What ran, in order: events ("event"), layer scripts ("begin"/"end"), with
// the current object and event, the self (-2 for the global object) and
// whether a shader was in effect.
struct Ran {
  std::string what;
  int object, type, number, self;
  bool shader;
  bool operator==(const Ran&) const = default;
};
inline std::vector<Ran> g_runs;

inline int SelfId(CInstance* self) {
  if (self != nullptr && self == reinterpret_cast<CInstance*>(g_pGlobal)) return -2;
  return self ? self->m_id : -1;
}
inline void Note(const char* what, CInstance* self) {
  g_runs.push_back(Ran{what, Current_Object, Current_Event_Type, Current_Event_Number, SelfId(self),
                       Shader_InEffect() != nullptr});
}
inline QXRValue& BeginScript(CInstance* self, CInstance*, QXRValue& result, int, QXRValue**) {
  Note("begin", self);
  return result;
}
inline QXRValue& EndScript(CInstance* self, CInstance*, QXRValue& result, int, QXRValue**) {
  Note("end", self);
  return result;
}
inline const CompiledFunctionEntry g_beginEntry{"layer_begin", CompiledFunction(BeginScript)};
inline const CompiledFunctionEntry g_endEntry{"layer_end", CompiledFunction(EndScript)};
constexpr int kBeginScript = 0, kEndScript = 1;

class RoomDraw : public object_test::Fixture {
 protected:
  void SetUp() override {
    Fixture::SetUp();
    ASSERT_TRUE(GLContext_Create(64, 64, false));
    ASSERT_TRUE(GR_D3D_Init(nullptr, 64, 64, 0));
    INITIALIZE_Graphics_Draw();
    QXOSL_draw_set_alpha(1.0f);
    QXOSL_draw_set_colour(0xFFFFFF);
    Graphics::Flush();
    drawtest::Recorder_Install();

    g_isVireo = true;
    CLayerManager::Init();
    room.m_width = 640;
    room.m_height = 480;
    Run_Room = &room;
    g_runs.clear();
    object_test::g_onRun = [](CInstance* self, CInstance*) { Note("event", self); };

    Script_Table_Begin(2);
    auto* begin = new CScript("layer_begin");
    begin->m_pFunc = &g_beginEntry;
    Script_Table_Set(kBeginScript, begin);
    auto* end = new CScript("layer_end");
    end->m_pFunc = &g_endEntry;
    Script_Table_Set(kEndScript, end);

    // Sprite 0: a 16 x 16 white square with its origin at the top left.
    std::vector<uint32_t> white(16 * 16, 0xFFFFFFFF);
    squareTexture = GR_Texture_Create_And_Fill(16, 16, white.data(), 16 * 16 * 4);
    square.m_numb = 1;
    square.m_width = square.m_height = 16;
    square.m_cullRadius = 16;
    square.m_numTextures = 1;
    square.m_pTextures = &squareTexture;
    spriteItems[0] = &square;
    g_SpriteItems = spriteItems;
    g_NumberOfSprites = 1;
  }

  void TearDown() override {
    square.m_pTextures = nullptr;
    square.m_numTextures = 0;
    g_SpriteItems = nullptr;
    g_NumberOfSprites = 0;
    object_test::g_onRun = nullptr;
    g_ParticleDrawHooks = ParticleDrawHooks{};
    g_pGlobal = nullptr;
    g_fJSGarbageCollection = false;
    Script_Init();
    CLayerManager::CleanRoomLayers(&room);
    room.m_Active = RoomInstanceList();
    room.ClearTiles();
    Run_Room = nullptr;
    CLayerManager::Close();
    FINALIZE_Background();
    g_Shaders = ShaderTable{};  // the slots were the fixture's own
    drawtest::Recorder_Uninstall();
    GR_D3D_End();
    TPageEntries_Clear();
    Texture_FreePages();
    GLContext_Destroy();
    Fixture::TearDown();
  }

  // An instance of object 0 on the layer (the front of its elements).
  CInstance* On(CLayer* layer, int object = 0) {
    CInstance* i = Make(object);
    CLayerManager::AddInstanceToLayer(&room, layer, i);
    return i;
  }
  void Scripts(CLayer* layer) {
    layer->m_beginScript = kBeginScript;
    layer->m_endScript = kEndScript;
  }
  // A shader slot that selects no program: enough to see the selection.
  void OneShader() {
    shaderSlots[0] = &shader;
    shader.program = -1;
    g_ShaderArray = shaderSlots;
    g_ShaderTotal = 1;
  }
  std::vector<std::string> Whats() {
    std::vector<std::string> out;
    for (const Ran& r : g_runs) out.push_back(r.what + (r.self >= 0 ? " " + std::to_string(r.self) : ""));
    g_runs.clear();
    return out;
  }

  CRoom room;
  tagQXRECT rect{0, 0, 64, 64};
  CSprite square;
  int squareTexture = -1;
  CSprite* spriteItems[1] = {};
  Shader shader{};
  Shader* shaderSlots[1] = {};
};

}  // namespace roomdraw
