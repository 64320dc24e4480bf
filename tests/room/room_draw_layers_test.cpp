// room_draw_layers_test.cpp -- layers around their elements: begin and end
// scripts with their self and current event, the layer shader, the walk that
// ends at the first deactivated instance, the single-instance pass shortcut,
// tile elements culled where they are drawn, and the solid background fill
// (plain, or textured under a user shader).
#include "room_draw_fixture.h"

#include "engine/core/collector.h"
#include "engine/gfx/window_view.h"
#include "engine/object/event.h"
#include "engine/room/layer_script.h"

using namespace roomdraw;

namespace {

class LayerDraw : public RoomDraw {
 protected:
  void SetUp() override {
    RoomDraw::SetUp();
    obj = AddObject(0);
    other = AddObject(1);
  }
  void Lists() { Create_Object_Lists(); }
  CObjectZU* obj = nullptr;
  CObjectZU* other = nullptr;
};

TEST_F(LayerDraw, LayerScriptRunsAsGlobalOrScriptInstanceWithTheLayerAsCurrentObject) {
  struct Case {
    const char* name;
    bool collection, scriptInstance;
    int self;  // -2 global, 0 the layer-script instance, -1 does not run
  } cases[] = {
      {"collection on: the global object", true, true, -2},
      {"collection off: the layer-script instance", false, true, 0},
      {"collection off, no layer-script instance: not run", false, false, -1},
  };
  CInstance global(0, 0, 77, -1, false);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    g_fJSGarbageCollection = c.collection;
    g_pGlobal = &global;
    delete CLayerManager::m_pScriptInstance;
    CLayerManager::m_pScriptInstance = c.scriptInstance ? new CInstance(0, 0, 0, -1, false) : nullptr;
    Current_Object = 3;
    Current_Event_Type = EVENT_STEP;
    Current_Event_Number = 1;
    ExecuteLayerScript(12, kBeginScript, EVENT_DRAW, DRAW_GUI);
    ExecuteLayerScript(12, -1, EVENT_DRAW, DRAW_GUI);  // no script: nothing
    if (c.self == -1) {
      EXPECT_TRUE(g_runs.empty());
    } else {
      ASSERT_EQ(g_runs.size(), 1u);
      EXPECT_EQ(g_runs[0], (Ran{"begin", 12, EVENT_DRAW, DRAW_GUI, c.self, false}));
    }
    EXPECT_EQ(Current_Object, 3);
    EXPECT_EQ(Current_Event_Type, EVENT_STEP);
    EXPECT_EQ(Current_Event_Number, 1);
    g_runs.clear();
  }
}

TEST_F(LayerDraw, DeactivatedSecondElementEndsTheLayerButEndScriptAndShaderResetStillRun) {
  SetEvent(obj, EVENT_DRAW, DRAW_NORMAL);
  Lists();
  OneShader();
  CLayerManager::m_pScriptInstance = new CInstance(0, 0, 0, -1, false);
  CLayer* layer = CLayerManager::AddLayer(&room, 0, "stage");
  Scripts(layer);
  layer->m_shaderID = 0;
  CInstance* off = On(layer);
  off->m_deactivated = true;
  CLayerManager::UpdateInstanceActivation(&room, off);
  CInstance* first = On(layer);  // the front: [first, off]
  // A sprite behind the deactivated instance is never reached.
  auto* sprite = CLayerManager::GetNewSpriteElement();
  sprite->m_spriteIndex = 0;
  sprite->m_id = CLayerManager::m_CurrentElementID++;
  CLayerManager::AddElementToLayer(&room, layer, sprite, true);
  ASSERT_EQ(static_cast<CLayerInstanceElement*>(layer->m_elements.head)->m_pInstance, first);
  ASSERT_EQ(layer->m_elements.tail, sprite);

  DrawRoomLayers(rect);
  EXPECT_EQ(g_runs, (std::vector<Ran>{{"begin", layer->m_id, EVENT_DRAW, DRAW_NORMAL, 0, true},
                                      {"event", 0, EVENT_DRAW, DRAW_NORMAL, first->m_id, true},
                                      {"end", layer->m_id, EVENT_DRAW, DRAW_NORMAL, 0, true}}));
  EXPECT_EQ(Shader_InEffect(), nullptr);
  EXPECT_TRUE(drawtest::Recorder_Take().empty());  // the sprite was not drawn
}

TEST_F(LayerDraw, PassForAnEventNoObjectHasRunsNoLayerScript) {
  SetEvent(obj, EVENT_DRAW, DRAW_BEGIN);
  Lists();
  CInstance global(0, 0, 77, -1, false);
  g_pGlobal = &global;
  g_fJSGarbageCollection = true;  // scripts would run as the global object
  CLayer* layer = CLayerManager::AddLayer(&room, 0, "ui");
  Scripts(layer);
  CInstance* i = On(layer);

  ExecuteDrawEvent(rect, EVENT_DRAW, DRAW_GUI);
  EXPECT_TRUE(Whats().empty());
  ExecuteDrawEvent(rect, EVENT_DRAW, DRAW_BEGIN);
  EXPECT_EQ(Whats(), (std::vector<std::string>{"begin", "event " + std::to_string(i->m_id), "end"}));

  // Once a layer-script instance exists every pass walks the layers and
  // runs their scripts.
  g_fJSGarbageCollection = false;
  CLayerManager::m_pScriptInstance = new CInstance(0, 0, 0, -1, false);
  ExecuteDrawEvent(rect, EVENT_DRAW, DRAW_GUI);
  EXPECT_EQ(Whats(), (std::vector<std::string>{"begin 0", "end 0"}));
}

TEST_F(LayerDraw, SingleInstanceOfTheOnlyObjectVisitsOnlyItsLayer) {
  SetEvent(obj, EVENT_DRAW, DRAW_BEGIN);
  Lists();
  CInstance global(0, 0, 77, -1, false);
  g_pGlobal = &global;
  g_fJSGarbageCollection = true;
  CLayer* near = CLayerManager::AddLayer(&room, 10, "near");
  CLayer* far = CLayerManager::AddLayer(&room, 20, "far");
  Scripts(near);
  Scripts(far);
  CInstance* a = On(near);
  On(far, 1);  // an object without the event
  auto layers = [&] {
    std::vector<int> ids;
    for (const Ran& r : g_runs)
      if (r.what == "begin") ids.push_back(r.object);
    return ids;
  };

  ExecuteDrawEvent(rect, EVENT_DRAW, DRAW_BEGIN);
  EXPECT_EQ(layers(), (std::vector<int>{near->m_id}));
  EXPECT_EQ(Whats(), (std::vector<std::string>{"begin", "event " + std::to_string(a->m_id), "end"}));

  // Deactivated, it skips only its event; on an invisible layer nothing runs.
  a->m_deactivated = true;
  ExecuteDrawEvent(rect, EVENT_DRAW, DRAW_BEGIN);
  EXPECT_EQ(Whats(), (std::vector<std::string>{"begin", "end"}));
  a->m_deactivated = false;
  near->m_visible = false;
  ExecuteDrawEvent(rect, EVENT_DRAW, DRAW_BEGIN);
  EXPECT_TRUE(Whats().empty());
  near->m_visible = true;

  // A second instance: the general walk, every layer from the deepest.
  CInstance* b = On(far);
  ExecuteDrawEvent(rect, EVENT_DRAW, DRAW_BEGIN);
  EXPECT_EQ(layers(), (std::vector<int>{far->m_id, near->m_id}));
  EXPECT_EQ(Whats(), (std::vector<std::string>{"begin", "event " + std::to_string(b->m_id), "end", "begin",
                                               "event " + std::to_string(a->m_id), "end"}));
}

TEST_F(LayerDraw, PreDrawClearsOnceRightBeforeTheFirstEvent) {
  SetEvent(obj, EVENT_DRAW, DRAW_PRE);
  Lists();
  CLayer* layer = CLayerManager::AddLayer(&room, 0, "l");
  On(layer);
  On(layer);
  GR_Window_Set_Color(0x0000FF);  // red
  Graphics::Clear(0xFF000000, 1, 0, CLEAR_COLOUR);
  std::vector<uint32_t> seen;
  static std::vector<uint32_t>* s_seen;
  s_seen = &seen;
  object_test::g_onRun = [](CInstance*, CInstance*) {
    s_seen->push_back(GR_D3D_GetPixel(5, 5) & 0xFFFFFF);
    Graphics::Clear(0xFF000000, 1, 0, CLEAR_COLOUR);  // a second clear would show as red again
  };
  EXPECT_TRUE(ExecutePreDrawEvent(rect, EVENT_DRAW, DRAW_PRE, true));
  EXPECT_EQ(seen, (std::vector<uint32_t>{0x0000FF, 0x000000}));
  EXPECT_FALSE(ExecutePreDrawEvent(rect, EVENT_DRAW, DRAW_END, true));  // no event ran: no clear
}

TEST_F(LayerDraw, TileElementIsCulledWhereTheLayerDrawsIt) {
  CLayer* layer = CLayerManager::AddLayer(&room, 0, "tiles");
  layer->m_xoffset = 500;
  auto tile = [&](float x) {
    auto* t = CLayerManager::GetNewTileElement();
    t->m_visible = true;
    t->m_index = 0;
    t->m_x = x;
    t->m_w = t->m_h = 16;
    CLayerManager::AddNewElement(&room, layer, t, false);
  };
  tile(0);     // its own place lies in view, where it is drawn does not
  tile(-480);  // the other way round: drawn at 20
  DrawRoomLayers(rect);
  std::vector<drawtest::RecordedDraw> draws = drawtest::Recorder_Take();
  ASSERT_EQ(draws.size(), 1u);
  ASSERT_EQ(draws[0].vertices.size(), 6u);
  for (const drawtest::RecordedVertex& v : draws[0].vertices) {
    EXPECT_TRUE(v.x == 20 || v.x == 36) << v.x;
    EXPECT_TRUE(v.y == 0 || v.y == 16) << v.y;
  }
}

TEST_F(LayerDraw, SolidBackgroundFillsTheTargetWithClampedAlpha) {
  struct Case {
    float alpha;
    uint32_t colour;  // the vertex colour word
  } cases[] = {{1.5f, 0xFF0000FF}, {0.5f, 0x7F0000FF}, {-1.0f, 0x000000FF}};
  CLayer* layer = CLayerManager::AddLayer(&room, 0, "sky");
  auto* e = CLayerManager::GetNewBackgroundElement();
  e->m_pBackground = new (MEM_ALLOC(sizeof(CBackZU2))) CBackZU2();
  CBackZU2* b = e->m_pBackground;
  b->visible = true;
  b->index = -1;  // no sprite
  b->blend = 0x0000FF;
  CLayerManager::AddNewElement(&room, layer, e, false);
  // A view matrix of its own, to see it come back.
  qxMatrix scaled;
  scaled.SetIdentity();
  scaled.m[0][0] = 2;
  Graphics::SetMatrix(MATRIX_VIEW, scaled.Data());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.alpha);
    Graphics::Clear(0xFF000000, 1, 0, CLEAR_COLOUR);
    b->alpha = c.alpha;
    DrawRoomLayers(rect);
    std::vector<drawtest::RecordedDraw> draws = drawtest::Recorder_Take();
    ASSERT_EQ(draws.size(), 1u);
    ASSERT_EQ(draws[0].vertices.size(), 4u);
    EXPECT_EQ(draws[0].stride, 16);
    EXPECT_EQ(draws[0].vertices[0].colour, c.colour);
    EXPECT_EQ(draws[0].vertices[3].x, 1.0f);
    int red = static_cast<int>(GR_D3D_GetPixel(0, 0) & 255), red2 = static_cast<int>(GR_D3D_GetPixel(63, 63) & 255);
    int want = static_cast<int>(c.colour >> 24);
    EXPECT_NEAR(red, want, 2);
    EXPECT_NEAR(red2, want, 2);
  }
  // Under a user shader the fill is textured with the solid white texture.
  OneShader();
  layer->m_shaderID = 0;
  b->alpha = 1;
  DrawRoomLayers(rect);
  std::vector<drawtest::RecordedDraw> draws = drawtest::Recorder_Take();
  ASSERT_EQ(draws.size(), 1u);
  EXPECT_EQ(draws[0].stride, 24);
  EXPECT_EQ(draws[0].texture, g_SolidWhiteTexturePtr->texture);
  ASSERT_EQ(draws[0].vertices.size(), 4u);
  EXPECT_EQ(draws[0].vertices[1].v, 1.0f);
  EXPECT_EQ(draws[0].vertices[2].u, 1.0f);
  // The matrices come back as they were.
  float view[16];
  Graphics::GetMatrix(MATRIX_VIEW, view);
  EXPECT_EQ(view[0], 2.0f);
}

}  // namespace
