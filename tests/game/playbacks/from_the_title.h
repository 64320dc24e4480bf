// from_the_title.h -- the player that plays the level from the very start
// of the game: it answers the title, walks and takes things by what it
// sees of the level, and writes down the keys it pressed as an input
// script, which the goal tests then play back in the game loop.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "engine/app/command_line.h"
#include "tests/game/playbacks/level_playback.h"
#include "tests/game/playbacks/playback_support.h"
#include "tests/game/world/goal_rewards.h"
#include "tests/game/world/level_play.h"

namespace gametest {

class FromTheTitle : public LevelPlayback {
 protected:
  bool StartsInPlay() const override { return false; }
  // The keys the steering player changes, written down as the input
  // script's lines at the frame they change in.
  void BeforeFrame() override {
    static const std::map<SDL_Scancode, const char*> kNames = {
        {SDL_SCANCODE_LEFT, "left"}, {SDL_SCANCODE_RIGHT, "right"}, {SDL_SCANCODE_UP, "up"},
        {SDL_SCANCODE_DOWN, "down"}, {SDL_SCANCODE_X, "x"},         {SDL_SCANCODE_Z, "z"}};
    for (const auto& [code, name] : kNames) {
      const bool now = heldKeys_.count(code) && heldKeys_[code];
      bool& was = written_[code];
      if (now != was) script_ << frames_ << (now ? " down " : " up ") << name << "\n";
      was = now;
    }
  }
  void WriteScript(const std::string& name, const std::string& header) {
    HoldArrows(0, 0);
    HoldKey(SDL_SCANCODE_X, false);
    HoldKey(SDL_SCANCODE_Z, false);
    Play();
    std::ofstream out(std::string(TUFFET_PLAYBACKS_DIR) + "/" + name + ".txt");
    out << header << script_.str() << frames_ << " end\n";
  }

  void Log(const std::string& what) const {
    std::printf("[%d] %s: man (%.0f, %.0f, %.0f) item %d\n", frames_, what.c_str(), game::X(man_), game::Y(man_),
                game::Get(man_, kSlot_z), Item());
  }
  // From the first frame: the logo, the title answered with X, "play"
  // chosen with X, and the frames until the player has control.
  bool ThroughTheTitle() {
    Play(412);
    Tap();
    Play(440 - frames_);
    Tap();
    const bool ok = PlayUntil([&] { return game::Get(man_, kSlot_controlled) == 1; }, 600);
    Log("in control");
    return ok;
  }
  // From the first frame: through the title, the window test's walk into
  // the orchard, and the orchard's shovel taken there.
  bool IntoTheOrchardForTheShovel() {
    if (!ThroughTheTitle()) return false;
    Follow("window_play.txt", 2010);
    Log("after the walk into the orchard");
    HoldArrows(0, 0);
    const bool taken = Take(NearestOf(kObject_obj_schep, -569, 627));
    Log("the shovel");
    return taken;
  }
  void Tap(SDL_Scancode code = SDL_SCANCODE_X) {
    HoldKey(code, true);
    Play();
    HoldKey(code, false);
  }
  // The keys of another script, from its own steps, up to the step given.
  void Follow(const std::string& name, int until) {
    std::ifstream in(std::string(TUFFET_PLAYBACKS_DIR) + "/../" + name);
    static const std::map<std::string, SDL_Scancode> kCodes = {
        {"left", SDL_SCANCODE_LEFT}, {"right", SDL_SCANCODE_RIGHT}, {"up", SDL_SCANCODE_UP},
        {"down", SDL_SCANCODE_DOWN}, {"x", SDL_SCANCODE_X},         {"z", SDL_SCANCODE_Z}};
    std::vector<std::tuple<int, std::string, std::string>> events;
    for (std::string line; std::getline(in, line);) {
      if (line.empty() || line[0] == '#') continue;
      std::istringstream words(line);
      int step;
      std::string what, key;
      words >> step >> what >> key;
      if (what == "tap") {
        events.emplace_back(step, "down", key);
        events.emplace_back(step + 1, "up", key);
      } else if (what == "down" || what == "up") {
        events.emplace_back(step, what, key);
      }
    }
    size_t next = 0;
    while (frames_ < until && !HasFatalFailure()) {
      for (; next < events.size() && std::get<0>(events[next]) <= frames_; ++next)
        if (kCodes.count(std::get<2>(events[next])))
          HoldKey(kCodes.at(std::get<2>(events[next])), std::get<1>(events[next]) == "down");
      Play();
    }
  }
  bool Go(double x, double y, double reach = 12, int limit = 600) {
    bool ok = WalkTo(x, y, reach, limit);
    Log("at (" + std::to_string(int(x)) + ", " + std::to_string(int(y)) + ")" + (ok ? "" : " NOT REACHED"));
    return ok;
  }
  // Walks through the way points in turn.
  bool Route(std::initializer_list<std::pair<double, double>> points, double reach = 20) {
    for (auto [x, y] : points)
      if (!Go(x, y, reach)) return false;
    return true;
  }
  int NewOf(int object, const std::vector<int>& before) {
    int found = -1;
    game::With(nullptr, nullptr, object, [&](CInstance* s, CInstance*) {
      int id = game::SelfId(s);
      if (std::find(before.begin(), before.end(), id) == before.end()) found = id;
    });
    return found;
  }
  std::vector<int> AllOf(int object) {
    std::vector<int> out;
    game::With(nullptr, nullptr, object, [&](CInstance* s, CInstance*) { out.push_back(game::SelfId(s)); });
    return out;
  }

  // Up to the item with empty hands, then X held until the hands take it;
  // anything else taken on the way is let go and the item tried again.
  bool Pick(int item) {
    for (int tries = 0; tries < 4; ++tries) {
      Go(game::X(item), game::Y(item), 26);
      if (Take(item, 120)) return true;
      HoldKey(SDL_SCANCODE_X, false);
      HoldArrows(0, 0);
      Play(10);
    }
    return false;
  }
  std::map<SDL_Scancode, bool> written_;
  std::ostringstream script_;
};

// How far off the world's origin a goal's piece of the map may lie when
// the recording plays on a step past the goal.
constexpr double kSettled = 1;

// A recording of thousands of whole frames of the level: too slow for the
// sanitizer build.
#if defined(__SANITIZE_ADDRESS__)
#define SKIP_UNDER_THE_SANITIZER() GTEST_SKIP() << "thousands of frames of the whole level: run in the Release build"
#else
#define SKIP_UNDER_THE_SANITIZER() (void)0
#endif

}  // namespace gametest
