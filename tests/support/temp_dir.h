// temp_dir.h -- a folder of the test's own under /tmp, removed with it.
#pragma once

#include <unistd.h>

#include <filesystem>
#include <string>
#include <system_error>

namespace testsupport {

// path is empty when the folder could not be made.
struct TempDir {
  std::filesystem::path path;
  explicit TempDir(const std::string& prefix = "tuffet_test") {
    std::string pattern = "/tmp/" + prefix + "_XXXXXX";
    if (mkdtemp(pattern.data())) path = pattern;
  }
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  ~TempDir() {
    std::error_code ec;
    if (!path.empty()) std::filesystem::remove_all(path, ec);
  }
};

}  // namespace testsupport
