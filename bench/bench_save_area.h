// bench_save_area.h -- a game layout in a temporary folder for benchmarks of
// the file layer: a bundle folder holding the data file's name and a save
// area under a private XDG_DATA_HOME, removed with everything in it at the
// end.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <string>

#include "engine/core/memory_manager.h"
#include "engine/core/rvalue.h"
#include "engine/data/full_path.h"
#include "engine/data/save_paths.h"

struct BenchSaveArea {
  std::string root;  // the temporary folder
  std::string save;  // the save area, with its closing "/"
  explicit BenchSaveArea(const char* name) {
    MemoryManager::Init();
    std::string pattern = std::string("/tmp/") + name + "_XXXXXX";
    if (!mkdtemp(pattern.data())) std::abort();
    root = pattern;
    std::filesystem::create_directories(root + "/bundle");
    setenv("XDG_DATA_HOME", (root + "/xdg").c_str(), 1);
    MEM_FREE(g_pGameName);
    g_pGameName = QXStrDup((root + "/bundle/game.dat").c_str());
    g_InitFilePathBuffer = false;
    save = GetSavePrePend();
    std::filesystem::create_directories(save);
    MEM_FREE(g_pWorkingDirectory);
    g_pWorkingDirectory = QXStrDup((root + "/bundle/").c_str());
  }
  ~BenchSaveArea() {
    std::error_code ec;
    std::filesystem::remove_all(root, ec);
  }
  BenchSaveArea(const BenchSaveArea&) = delete;
  BenchSaveArea& operator=(const BenchSaveArea&) = delete;
};
