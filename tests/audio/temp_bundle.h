// temp_bundle.h -- a temporary game folder for the audio tests: the bundle
// (where the data file lies) and a private save area, removed afterwards.
#pragma once

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/app/startup.h"
#include "engine/core/memory_manager.h"
#include "engine/core/rvalue.h"
#include "engine/data/full_path.h"

// Points the engine's process-wide path settings at a fresh directory under /tmp for as long as
// the object lives. The constructor makes the tree and redirects XDG_DATA_HOME, the game name and
// the working directory into it; the destructor drops the working directory and deletes the tree.
// Two live at once would overwrite each other's settings.
struct TempBundle {
  std::string root, bundle, save;

  TempBundle() {
    char tmpl[] = "/tmp/tuffet_audio_XXXXXX";
    if (!mkdtemp(tmpl)) return;
    root = tmpl;
    bundle = root + "/";
    save = root + "/xdg/tuffet/";
    std::filesystem::create_directories(save);
    setenv("XDG_DATA_HOME", (root + "/xdg").c_str(), 1);
    MEM_FREE(g_pGameName);
    g_pGameName = QXStrDup((bundle + "game.dat").c_str());
    g_InitFilePathBuffer = false;
    MEM_FREE(g_pWorkingDirectory);
    g_pWorkingDirectory = QXStrDup(bundle.c_str());
  }
  ~TempBundle() {
    MEM_FREE(g_pWorkingDirectory);
    g_pWorkingDirectory = nullptr;
    // With an error_code, a failed removal is reported in ec rather than thrown out of the
    // destructor.
    std::error_code ec;
    std::filesystem::remove_all(root, ec);
  }
  TempBundle(const TempBundle&) = delete;
  TempBundle& operator=(const TempBundle&) = delete;

  static void Put(const std::string& path, const std::vector<uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  }
};
