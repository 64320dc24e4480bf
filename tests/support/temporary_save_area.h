// temporary_save_area.h -- points the save area at a fresh temporary folder
// for one test, the game's working directory beside it (script names are
// taken inside it), and puts both back afterwards.
#pragma once

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

#include "engine/data/full_path.h"
#include "engine/data/save_paths.h"

namespace testsupport {

struct TemporarySaveArea {
  std::filesystem::path home;
  std::string working;
  explicit TemporarySaveArea(const char* tag = "tuffet_save_") {
    home = std::filesystem::temp_directory_path() / (std::string(tag) + std::to_string(getpid()));
    std::filesystem::create_directories(home / "game");
    setenv("XDG_DATA_HOME", home.c_str(), 1);
    g_InitFilePathBuffer = false;
    working = (home / "game").string() + "/";
    g_pWorkingDirectory = working.data();
  }
  TemporarySaveArea(const TemporarySaveArea&) = delete;
  TemporarySaveArea& operator=(const TemporarySaveArea&) = delete;
  ~TemporarySaveArea() {
    g_pWorkingDirectory = nullptr;
    g_InitFilePathBuffer = false;
    std::error_code ec;
    std::filesystem::remove_all(home, ec);
  }
};

}  // namespace testsupport
