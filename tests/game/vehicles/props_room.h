// props_room.h -- the fixture room for the garden's room-only props: the
// game's room with the draw recorder installed, the editor present (its
// `is_active` flag switches the markers' drawing), instances made with the
// camera set, their events called as the frame loop calls them, and what a
// draw event recorded compared with what the kit draws for the same calls.
#pragma once

#include <functional>
#include <vector>

#include "engine/app/frame_loop.h"
#include "tests/game/kit/kit_draws.h"

extern LinkVariableRecord g_VAR_depth;

namespace gametest {

class PropsRoom : public KitDraws {
 protected:
  void SetUp() override {
    KitDraws::SetUp();
    editor_ = Make(kObject_editor, 0, 0);
  }
  void EditorActive(bool on) { game::Set(editor_, kSlot_is_active, on ? 1 : 0); }
  // An instance of the object whose Create ran, looking through the camera.
  int Prop(int object, double x, double y) {
    int id = Make(object, x, y);
    game::Set(id, kSlot_camera, camera_);
    return id;
  }
  using Event = void (*)(CInstance*, CInstance*);
  static void Run(Event event, int id) { event(Instance_Find(id), Instance_Find(id)); }
  // The draws one event of the instance makes.
  static std::vector<RecordedDraw> DrawnBy(Event event, int id) {
    return Drawn([&] { Run(event, id); });
  }
  // The draws of the given code run with the instance as self.
  static std::vector<RecordedDraw> DrawnAs(int id, const std::function<void(CInstance*)>& draw) {
    return Drawn([&] { draw(Instance_Find(id)); });
  }
  static double Depth(int id) { return game::GetBuiltin(id, g_VAR_depth); }

  int editor_ = -1;
};

}  // namespace gametest
