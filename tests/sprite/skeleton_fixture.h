// skeleton_fixture.h -- the fixture skeleton of the skeleton sprite and
// built-in tests: its atlas and skeleton documents (skeleton_format.md) and
// its 16 x 16 page.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "sprite_test_file.h"

namespace spritetest {

// Page 16 x 16: body green (0, 0), body_red red (8, 0), arm blue (0, 8).
inline std::vector<uint32_t> SkeletonPage() {
  std::vector<uint32_t> px(256, 0);
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 16; ++x) px[static_cast<size_t>(y * 16 + x)] = y < 8 ? (x < 8 ? kGreen : kRed) : (x < 8 ? kBlue : 0);
  return px;
}

inline const char* const kAtlas = R"({"pages": [{"name": "hero.png", "width": 16, "height": 16, "regions": [
  {"name": "body", "x": 0, "y": 0, "width": 8, "height": 8},
  {"name": "body_red", "x": 8, "y": 0, "width": 8, "height": 8},
  {"name": "arm", "x": 0, "y": 8, "width": 8, "height": 8}]}]})";

// walk: 10 frames at 30 a second; idle: 2 seconds.
inline std::string SkeletonJson(const std::string& meshTriangles = "[0, 1, 2, 2, 3, 0]") {
  return R"({"bones": [{"name": "root"}, {"name": "arm", "parent": "root", "length": 4, "x": 8}],
 "slots": [{"name": "body", "bone": "root", "attachment": "body"},
           {"name": "arm", "bone": "arm", "attachment": "armmesh"},
           {"name": "hit", "bone": "root", "attachment": "hitbox"},
           {"name": "empty", "bone": "root"}],
 "skins": [{"name": "default", "attachments": [
     {"slot": "body", "name": "body", "width": 8, "height": 8},
     {"slot": "arm", "name": "armmesh", "type": "mesh", "path": "arm",
      "vertices": [0, -2, 8, -2, 8, 2, 0, 2], "uvs": [0, 0, 1, 0, 1, 1, 0, 1], "triangles": )" +
         meshTriangles + R"(},
     {"slot": "hit", "name": "hitbox", "type": "boundingbox", "vertices": [-4, -4, 4, -4, 4, 4, -4, 4]}]},
   {"name": "red", "attachments": [{"slot": "body", "name": "body", "path": "body_red", "width": 8, "height": 8}]}],
 "events": [{"name": "step", "int": 7, "float": 0.25, "string": "left"}],
 "animations": [
   {"name": "walk", "duration": 0.33333334, "bones": [{"bone": "arm", "rotate": [[0, 0], [0.33333334, 90]]}],
    "events": [{"time": 0.1, "name": "step"}]},
   {"name": "idle", "duration": 2}]})";
}


// The fixture skeleton with its hitbox, a 4 x 2 bar, on the arm that turns
// a quarter round while it walks.
inline std::string ArmHitSkeletonJson() {
  std::string json = SkeletonJson();
  const std::pair<std::string, std::string> edits[] = {
      {"{\"name\": \"hit\", \"bone\": \"root\"", "{\"name\": \"hit\", \"bone\": \"arm\""},
      {"\"vertices\": [-4, -4, 4, -4, 4, 4, -4, 4]", "\"vertices\": [0, -1, 4, -1, 4, 1, 0, 1]"}};
  for (const auto& [from, to] : edits) {
    const size_t at = json.find(from);
    if (at != std::string::npos) json.replace(at, from.size(), to);
  }
  return json;
}

// A document of n bones, n slots on the last bone, n regions with an
// attachment each on the last slot, and n events, the last of which an
// animation raises n times.
inline std::string WideSkeletonDocument(int n, std::string* atlas) {
  std::string bones = R"({"name": "b0"})", slots, attachments, events, regions, raised;
  for (int i = 1; i < n; ++i) bones += R"(, {"name": "b)" + std::to_string(i) + R"(", "parent": "b0"})";
  const std::string last = "b" + std::to_string(n - 1);
  for (int i = 0; i < n; ++i) {
    const std::string k = std::to_string(i), comma = i > 0 ? ", " : "";
    slots += comma + R"({"name": "s)" + k + R"(", "bone": ")" + last + R"("})";
    regions += comma + R"({"name": "r)" + k + R"(", "x": 0, "y": 0, "width": 1, "height": 1})";
    attachments += comma + R"({"slot": "s)" + std::to_string(n - 1) + R"(", "name": "r)" + k + R"("})";
    events += comma + R"({"name": "e)" + k + R"("})";
    raised += comma + R"({"time": 0.5, "name": "e)" + std::to_string(n - 1) + R"("})";
  }
  *atlas = R"({"pages": [{"name": "none.png", "width": 4, "height": 4, "regions": [)" + regions + "]}]}";
  return R"({"bones": [)" + bones + R"(], "slots": [)" + slots + R"(], "skins": [{"name": "default", "attachments": [)" +
         attachments + R"(]}], "events": [)" + events + R"(], "animations": [{"name": "go", "events": [)" + raised +
         "]}]}";
}

// A data-file record of the fixture as a kind-2 sprite.
inline datafile::SpriteRecord SkeletonRecord(const std::string& json = SkeletonJson(), const std::string& atlas = kAtlas) {
  datafile::SpriteRecord r = Record("spr_hero", 16, 16, 0, 0);
  r.kind = 2;
  r.skeletonJson = json;
  r.skeletonAtlas = atlas;
  r.skeletonPng = datafile::PNGPage(SkeletonPage(), 16, 16).blob;
  r.skeletonPageWidth = r.skeletonPageHeight = 16;
  return r;
}

}  // namespace spritetest
