// renderer_core_program_test.cpp -- the renderer core and sprite drawing as
// the program's own start-up offers them to a game: the GPU state stack
// below its bottom, the fast vertex writers, surfaces of any size and their
// depth buffers, screen grabs clipped to the visible room rectangle,
// collision-mask tolerances, vector sprites drawn stretched or skipped for
// an oversized fringe (pixels read back from the offscreen GL), and the
// played-back mouse through a view's camera.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/object/event.h"
#include "tests/app/probe_game.h"
#include "tests/support/run_program.h"
#include "tools/datafile/vector_writer.h"
#include "tools/inputscript/input_script.h"

namespace {

using probe_game::Answers;
using probe_game::Call;

using RendererCoreProgram = probe_game::ProgramTest;

// A pop with nothing pushed takes the bottom entry back: the set the last
// push at the bottom saved, as often as it is asked.
TEST_F(RendererCoreProgram, PoppingAnEmptyGpuStateStackTakesTheBottomEntryBack) {
  probe_game::Game game;
  game.layers = {probe_game::AssetLayer()};
  game.calls = {
      {"", "gpu_set_zfunc", {"3"}},   {"", "gpu_push_state", {}}, {"", "gpu_pop_state", {}},
      {"", "gpu_set_zfunc", {"5"}},   {"", "gpu_pop_state", {}},  {"first", "gpu_get_zfunc", {}},
      {"", "gpu_set_zfunc", {"6"}},   {"", "gpu_pop_state", {}},  {"again", "gpu_get_zfunc", {}},
  };
  std::string log;
  const std::vector<std::string> lines = probe_game::Run(dir_, game, &log);
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines[0], "status 0") << log;
  EXPECT_EQ(Answers(lines), (std::vector<std::string>{"first 3", "again 3"})) << log;
  EXPECT_NE(log.find("Attempting to drop below bottom of GPU state stack\n"), std::string::npos) << log;
}

// In release mode the vertex writers, vertex_submit and vertex_freeze check
// nothing and report nothing: what they cannot draw stays undrawn and the
// game goes on.
TEST_F(RendererCoreProgram, FastVertexSubmitAndFreezeReportNothing) {
  probe_game::Game game;
  game.layers = {probe_game::AssetLayer()};
  game.calls = {
      {"", "osl_release_mode", {"1"}},
      {"", "vertex_format_begin", {}},
      {"", "vertex_format_add_position", {}},
      {"", "vertex_format_end", {}, "f"},
      {"", "vertex_create_buffer", {}, "b"},
      {"", "vertex_submit", {"99", "4", "-1"}},   // no such buffer
      {"", "vertex_submit", {"@b", "4", "-1"}},   // never ended
      {"", "vertex_begin", {"@b", "@f"}},
      {"", "vertex_position", {"@b", "1", "2"}},
      {"", "vertex_freeze", {"@b"}},               // still being built
      {"", "vertex_freeze", {"99"}},
      {"", "vertex_submit", {"@b", "9", "-1"}},   // no such primitive kind
      {"vertices", "vertex_get_number", {"@b"}},
  };
  std::string log;
  const std::vector<std::string> lines = probe_game::Run(dir_, game, &log);
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines[0], "status 0") << log;
  EXPECT_EQ(Answers(lines), (std::vector<std::string>{"vertices 1"})) << log;
  for (const char* report : {"vertex_submit:", "vertex_freeze:", "VERTEX BUILDER", "ERROR"})
    EXPECT_EQ(log.find(report), std::string::npos) << report << "\n" << log;
}

// surface_create checks only for a side of 0; the renderer makes nothing of
// a negative side and the built-in answers -1. A surface made while surface
// depth buffers are off still has one: a draw that fails its depth test
// leaves the surface as it was.
TEST_F(RendererCoreProgram, SurfacesOfAnySizeAndTheirDepthBuffers) {
  probe_game::Game game;
  game.layers = {probe_game::AssetLayer()};
  game.calls = {
      {"negative", "surface_create", {"-5", "10"}},
      {"", "surface_depth_disable", {"1"}},
  };
  // A red rectangle into each surface, under each depth comparison: 1
  // never passes, 8 always does.
  struct Case {
    const char* name;
    const char* zfunc;
    std::string pixel;
  };
  const Case cases[] = {{"never", "1", "0"}, {"always", "8", std::to_string(0xFF0000FFu)}};
  std::vector<std::string> expected = {"negative -1"};
  for (const Case& c : cases) {
    const std::string s = std::string("s_") + c.name;
    game.calls.insert(game.calls.end(), {
                                            {"", "surface_create", {"8", "8"}, s},
                                            {"", "surface_set_target", {"@" + s}},
                                            {"", "draw_clear_alpha", {"0", "0"}},
                                            {"", "gpu_set_ztestenable", {"1"}},
                                            {"", "gpu_set_zfunc", {c.zfunc}},
                                            {"", "draw_set_colour", {"255"}},
                                            {"", "draw_rectangle", {"0", "0", "7", "7", "0"}},
                                            {"", "gpu_set_ztestenable", {"0"}},
                                            {"", "surface_reset_target", {}},
                                            {c.name, "surface_getpixel_ext", {"@" + s, "3", "3"}},
                                        });
    expected.push_back(std::string(c.name) + " " + c.pixel);
  }
  std::string log;
  const std::vector<std::string> lines = probe_game::Run(dir_, game, &log);
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines[0], "status 0") << log;
  EXPECT_EQ(Answers(lines), expected) << log;
  EXPECT_EQ(log.find("Can't create a surface"), std::string::npos) << log;
}

// A grab of the screen is clipped to the size of the visible room
// rectangle: a negative corner moves to 0 and keeps the size asked for; the
// far sides stop at that size, which is a surface's own while it is the
// target.
TEST_F(RendererCoreProgram, ScreenGrabsClipToTheVisibleRoomRectangle) {
  probe_game::Game game;
  game.layers = {probe_game::AssetLayer()};
  game.calls = {{"", "surface_create", {"16", "16"}, "sf"}};
  game.createEnds = false;
  const std::vector<std::string> grab = {"0", "0", "0", "0"};  // remove back, smooth, origin
  auto grabbed = [&](std::string label, std::vector<std::string> rect) {
    rect.insert(rect.end(), grab.begin(), grab.end());
    return std::vector<Call>{{"", "sprite_create_from_screen", rect, "g"}, {label, "sprite_get_width", {"@g"}}};
  };
  std::vector<Call> draw;
  for (const auto& [label, rect] : std::vector<std::pair<std::string, std::vector<std::string>>>{
           {"negative_x", {"-10", "0", "40", "20"}}, {"past_the_room", {"50", "0", "40", "20"}}})
    for (const Call& c : grabbed(label, rect)) draw.push_back(c);
  draw.push_back({"", "surface_set_target", {"@sf"}});
  for (const Call& c : grabbed("in_surface", {"0", "0", "40", "10"})) draw.push_back(c);
  draw.push_back({"", "surface_reset_target", {}});
  // Nothing left: no bitmap, so a sprite without frames.
  draw.push_back({"", "sprite_create_from_screen", {"70", "0", "10", "10", "0", "0", "0", "0"}, "none"});
  draw.push_back({"nothing_left", "sprite_get_number", {"@none"}});
  game.events.push_back({EVENT_DRAW, DRAW_NORMAL, draw, true});
  std::string log;
  const std::vector<std::string> lines = probe_game::Run(dir_, game, &log);
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines[0], "status 0") << log;
  EXPECT_EQ(Answers(lines),
            (std::vector<std::string>{"negative_x 40", "past_the_room 14", "in_surface 16", "nothing_left 0"}))
      << log;
}

// A run-time mask's tolerance is compared, unsigned, with a pixel's alpha
// in its top-byte place: pixels of alpha one half are solid under
// tolerances 0, 255 and 0x7E000000, and under -1 (the largest unsigned
// value) none is.
TEST_F(RendererCoreProgram, MaskToleranceIsComparedWithTheAlphaInItsTopByte) {
  probe_game::Game game;
  game.calls = {
      {"", "surface_create", {"8", "8"}, "sf"},
      {"", "surface_set_target", {"@sf"}},
      {"", "draw_clear_alpha", {"16777215", "0.5"}},
      {"", "surface_reset_target", {}},
      {"", "sprite_create_from_surface", {"@sf", "0", "0", "8", "8", "0", "0", "0", "0"}, "sp"},
      {"", "variable_instance_set", {"100001", "'sprite_index'", "@sp"}},
  };
  struct Case {
    std::string tolerance;
    bool hit;
  };
  const Case cases[] = {{"0", true}, {"255", true}, {std::to_string(0x7E000000), true}, {"-1", false}};
  std::vector<std::string> expected;
  for (const Case& c : cases) {
    game.calls.push_back({"", "sprite_collision_mask", {"@sp", "0", "1", "0", "0", "0", "0", "0", c.tolerance}});
    game.calls.push_back({"tolerance_" + c.tolerance, "collision_point", {"18", "26", "0", "1", "0"}});
    expected.push_back("tolerance_" + c.tolerance + " " + (c.hit ? "100001" : "-4"));
  }
  std::string log;
  const std::vector<std::string> lines = probe_game::Run(dir_, game, &log);
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines[0], "status 0") << log;
  EXPECT_EQ(Answers(lines), expected) << log;
}

// Vector sprites added at run time from ".qxs" files beside the game: one
// drawn stretched goes through the vector drawer at the size asked for; a
// mesh whose anti-aliasing fringe has more vertices than the fringe buffer
// holds is left out whole, with its message.
TEST_F(RendererCoreProgram, VectorSpritesDrawStretchedAndSkipAnOversizedFringe) {
  using namespace datafile;
  constexpr float kTw = 20.0f;  // twips a pixel
  // A 24 x 24 art of one green square; the second one's mesh carries a
  // fringe of 65537 offsets.
  auto art = [&](size_t fringe) {
    VectorArt a;
    a.version = 5;
    VectorItem it;
    it.type = 1;
    it.charId = 1;
    VectorSubShape sub;
    VectorFill fill;
    fill.kind = 1;
    fill.colour = 0xFF00FF00u;
    sub.fills.push_back(fill);
    VectorMesh m;
    m.fillStyle = 0;
    m.fillVerts = {0, 0, 24 * kTw, 0, 24 * kTw, 24 * kTw, 0, 24 * kTw};
    m.fillTris = {0, 1, 2, 2, 3, 0};
    if (fringe > 0) {
      m.fillFringeEdges = {0, 1};
      m.fillFringeOffsets.assign(fringe * 2, 0.0f);
    }
    sub.meshes.push_back(m);
    it.subshapes.push_back(sub);
    a.items.push_back(it);
    a.bounds[1] = a.bounds[3] = 24 * kTw;
    VectorFrame f;
    VectorObject o;
    o.dictIndex = 0;
    o.depth = 1;
    f.objects.push_back(o);
    a.frames.push_back(f);
    return WriteVectorData(a);
  };
  std::filesystem::create_directories(dir_);
  ASSERT_TRUE(testsupport::WriteAll(dir_ / "square.qxs", art(0)));
  ASSERT_TRUE(testsupport::WriteAll(dir_ / "fringed.qxs", art(65537)));
  probe_game::Game game;
  game.layers = {probe_game::AssetLayer()};
  game.calls = {{"", "sprite_add", {"'square.qxs'", "1", "0", "0", "0", "0"}, "sq"},
                {"", "sprite_add", {"'fringed.qxs'", "1", "0", "0", "0", "0"}, "fr"},
                {"width", "sprite_get_width", {"@sq"}}};
  game.createEnds = false;
  game.events.push_back({EVENT_DRAW,
                         DRAW_NORMAL,
                         {{"", "draw_sprite_stretched", {"@sq", "0", "8", "8", "48", "48"}},
                          {"inside", "draw_getpixel", {"50", "50"}},
                          {"outside", "draw_getpixel", {"4", "4"}},
                          {"", "draw_enable_swf_aa", {"1"}},
                          {"", "draw_sprite", {"@fr", "0", "0", "0"}},
                          {"", "draw_enable_swf_aa", {"0"}},
                          {"fringed", "draw_getpixel", {"2", "2"}}},
                         true});
  std::string log;
  const std::vector<std::string> lines = probe_game::Run(dir_, game, &log);
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines[0], "status 0") << log;
  const std::vector<std::string> answers = Answers(lines);
  ASSERT_EQ(answers.size(), 4u) << log;
  EXPECT_EQ(answers[0], "width 24");
  // The square's green, give or take the blending's rounding.
  ASSERT_EQ(answers[1].rfind("inside ", 0), 0u);
  const long inside = std::stol(answers[1].substr(7));
  EXPECT_TRUE((inside & 0xFF00FF) == 0 && ((inside >> 8) & 0xFF) >= 250) << answers[1];
  EXPECT_EQ(answers[2], "outside 0");
  EXPECT_EQ(answers[3], "fringed 0");
  EXPECT_NE(log.find("SWF subshape has too many aa verts!!\n"), std::string::npos) << log;
}

// The mouse played back over a room whose one view fills the 320 x 240
// window through its camera: each window position the step sees gives the
// room position the view's rectangle says exactly, for a view the port's
// size and for one zoomed in.
TEST_F(RendererCoreProgram, TheMouseThroughAViewsCameraGivesTheExactRoomPosition) {
  struct View {
    const char* name;
    int x, y, w, h;
  };
  const View views[] = {{"port size", 0, 0, 320, 240}, {"zoomed in", 37, 21, 160, 120}};
  const int positions[][2] = {{1, 0}, {10, 10}, {123, 77}, {200, 150}, {319, 239}, {1, 239}};
  std::string script;
  int step = 1;
  for (const auto& p : positions) {
    script += std::to_string(step) + " mouse " + std::to_string(p[0]) + " " + std::to_string(p[1]) + "\n";
    step += 2;
  }
  script += std::to_string(step + 1) + " end\n";
  std::vector<uint8_t> record;
  std::string error;
  ASSERT_TRUE(InputScript_Compile(script, &record, &error)) << error;
  for (const View& v : views) {
    SCOPED_TRACE(v.name);
    probe_game::Game game;
    game.layers = {probe_game::AssetLayer()};
    game.roomWidth = 640;
    game.roomHeight = 480;
    game.windowWidth = 320;
    game.windowHeight = 240;
    datafile::RoomViewRecord view;
    view.visible = true;
    view.viewX = v.x;
    view.viewY = v.y;
    view.viewW = v.w;
    view.viewH = v.h;
    view.portW = 320;
    view.portH = 240;
    game.views = {view};
    game.calls = {{"", "show_debug_message", {"'started'"}}};
    game.createEnds = false;
    game.events.push_back({EVENT_STEP,
                           STEP_NORMAL,
                           {{"wx", "window_mouse_get_x", {}},
                            {"wy", "window_mouse_get_y", {}},
                            {"rx", "window_views_mouse_get_x", {}},
                            {"ry", "window_views_mouse_get_y", {}}},
                           false});
    game.events.push_back({EVENT_OTHER, 10, {}, true});  // never raised: the recording ends the game
    const std::filesystem::path dir = dir_ / (v.w == 320 ? "port" : "zoomed");
    std::filesystem::create_directories(dir);
    const std::filesystem::path file = dir / "probe.ios", input = dir / "input.rec", out = dir / "probe.txt";
    ASSERT_TRUE(testsupport::WriteAll(file, probe_game::Build(game)));
    ASSERT_TRUE(testsupport::WriteAll(input, record));
    setenv("XDG_DATA_HOME", (dir / "data").c_str(), 1);
    setenv("TUFFET_FRAME_LIMIT", "60", 1);
    const int status = testsupport::RunProgram(
        {"/usr/bin/timeout", "-s", "KILL", "100", TUFFET_PROGRAM_WITHOUT_GAME, "-headless", "-debugoutput",
         out.string(), "-playback", input.string(), "-game", file.string()},
        dir / "probe.out", dir / "probe.err");
    unsetenv("TUFFET_FRAME_LIMIT");
    EXPECT_EQ(status, 0) << testsupport::ReadAll(dir / "probe.err");
    const std::string log = testsupport::ReadAll(out);
    // Every step's four answers: the window position and the room position.
    std::vector<int> values;
    for (size_t at = log.find("game: "); at != std::string::npos; at = log.find("game: ", at + 1)) {
      const size_t space = log.find(' ', at + 6);
      values.push_back(std::atoi(log.c_str() + space + 1));
    }
    ASSERT_GE(values.size(), 4u) << log;
    int seen = 0;
    for (size_t i = 0; i + 3 < values.size(); i += 4) {
      const int wx = values[i], wy = values[i + 1];
      bool played = false;
      for (const auto& p : positions) played = played || (p[0] == wx && p[1] == wy);
      if (!played) continue;
      ++seen;
      EXPECT_EQ(values[i + 2], v.x + wx * v.w / 320) << "window x " << wx;
      EXPECT_EQ(values[i + 3], v.y + wy * v.h / 240) << "window y " << wy;
    }
    EXPECT_GE(seen, static_cast<int>(std::size(positions))) << log;
  }
}

}  // namespace
