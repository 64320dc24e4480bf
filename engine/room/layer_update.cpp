// layer_update.cpp -- the per-step advance of a live room's layers: layer
// positions by their speeds, and the frames of background, sprite and
// tilemap elements.
#include <cmath>

#include "engine/core/timing.h"
#include "engine/object/instance.h"
#include "engine/room/background.h"
#include "engine/room/background_table.h"
#include "engine/room/layer_manager.h"
#include "engine/room/room.h"
#include "engine/sprite/sprite.h"
#include "engine/sprite/sprite_table.h"

namespace {

// Frame += speed (per game frame) or speed / fps (per second), wrapped by
// at most one cycle of the sprite's frame count.
void AdvanceFrame(float& frame, float speed, int speedType, int sprite, double fps) {
  // Speed 15 per second at 60 fps adds 0.25 a step; an fps of 0 adds nothing instead of dividing
  // by it.
  if (speedType == 1) frame += speed;
  else if (fps != 0) frame += static_cast<float>(speed / fps);
  // Stays 0 for a missing sprite, which turns the wrap below into adding or subtracting nothing.
  float n = 0;
  if (Sprite_Exists(sprite)) {
    CSprite* s = Sprite_Data(sprite);
    // A skeleton sprite counts as one frame, so its position wraps within 0 to 1.
    n = s->m_kind == SPRITE_SKELETON ? 1.0f : static_cast<float>(s->m_numb);
  }
  if (n > frame && frame >= 0) return;
  // With 4 frames, 4.5 becomes 0.5 and -0.25 becomes 3.75, but 9 becomes 5 and needs a further
  // step to come back in range.
  if (n > frame) frame += n;
  else frame -= n;
}

}  // namespace

void CLayerManager::UpdateLayers(CRoom* room) {
  if (!room) return;
  // Read once, so all elements advance by the same rate within a step.
  double fps = g_GameTimer.GetFPS();
  for (CLayer* layer = room->m_pFirstLayer; layer; layer = layer->m_pNext) {
    layer->m_xoffset += layer->m_hspeed;
    layer->m_yoffset += layer->m_vspeed;
    for (CLayerElementBase* e = layer->m_elements.head; e; e = e->m_pNext) {
      if (e->m_type == eLayerElement_Background) {
        CBackZU2* b = static_cast<CLayerBackgroundElement*>(e)->m_pBackground;
        if (b) AdvanceFrame(b->imageIndex, b->imageSpeed, b->speedType, b->index, fps);
      } else if (e->m_type == eLayerElement_Sprite) {
        auto* s = static_cast<CLayerSpriteElement*>(e);
        AdvanceFrame(s->m_imageIndex, s->m_imageSpeed, s->m_speedType, s->m_spriteIndex, fps);
      } else if (e->m_type == eLayerElement_Tilemap) {
        auto* t = static_cast<CLayerTilemapElement*>(e);
        if (!Background_Exists(t->m_backgroundIndex)) continue;
        CBackground* set = Background_Data(t->m_backgroundIndex);
        // A frame time of 50000 at 20 fps adds 1000000 / 1000000 = 1 frame. All three tests guard
        // a divisor, and fmod, unlike AdvanceFrame, takes off any number of cycles.
        if (set->m_frameTime > 0 && fps > 0 && set->m_framesPerTile > 0)
          t->m_animationFrame = static_cast<float>(
              std::fmod(static_cast<double>(t->m_animationFrame) + 1000000.0 / (static_cast<double>(set->m_frameTime) * fps),
                        static_cast<double>(set->m_framesPerTile)));
      } else if (e->m_type == eLayerElement_Instance) {
        CInstance* i = static_cast<CLayerInstanceElement*>(e)->m_pInstance;
        // Ends the walk of this layer, not just this element: whatever stands behind the first
        // deactivated instance is not advanced, so the result depends on the order of the
        // elements.
        if (i && i->m_deactivated) break;
      }
    }
  }
}
