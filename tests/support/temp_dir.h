// temp_dir.h -- a folder of the test's own under /tmp, removed with it.
#pragma once

#include <gtest/gtest.h>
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

// A case that works in a folder of its own (dir_), removed after it.
class FolderTest : public testing::Test {
 protected:
  void SetUp() override { ASSERT_FALSE(dir_.empty()) << "no folder under /tmp"; }
  TempDir folder_;
  std::filesystem::path dir_ = folder_.path;
};

}  // namespace testsupport
