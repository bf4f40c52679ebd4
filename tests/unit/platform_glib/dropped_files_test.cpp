/*
 * Checks which dropped URIs become local paths, using a real temporary folder because existence on
 * disk decides part of the answer.
 */
#include "platform/glib/dropped_files.hpp"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace vorlix::platform::glib {
namespace {

namespace fs = std::filesystem;

// A folder with "r\u00e9sum\u00e9 #1.txt" and "sub folder/" in it.
class DroppedFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "vorlix-drop-XXXXXX").string();
    // mkdtemp replaces the X characters in `pattern` itself, so dir_ can only be set afterwards.
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
    // The bytes C3 A9 are one UTF-8 letter and match %C3%A9 in the URI below. The space and # are
    // in the name because a URI must encode them, as %20 and %23.
    file_ = (dir_ / "r\xc3\xa9sum\xc3\xa9 #1.txt").string();
    std::ofstream(file_) << "x";
    folder_ = (dir_ / "sub folder").string();
    fs::create_directory(folder_);
  }
  void TearDown() override { fs::remove_all(dir_); }

  fs::path dir_;
  std::string file_;
  std::string folder_;
};

TEST_F(DroppedFiles, KeepsTheLocalPathsThatExistInTheirOrder) {
  // Percent-encoded as a file manager writes them.
  const std::string file_uri = "file://" + dir_.string() + "/r%C3%A9sum%C3%A9%20%231.txt";
  const std::string folder_uri = "file://" + dir_.string() + "/sub%20folder";
  const std::vector<std::string> uris = {
      folder_uri,
      "file://" + dir_.string() + "/gone.txt",           // nothing there
      "https://example.com/a",                           // not a file
      "file://other-host.invalid" + file_uri.substr(7),  // another machine's file
      "file://localhost" + folder_uri.substr(7),
      "not a uri",
      "",
      file_uri,
  };
  EXPECT_EQ(existing_local_paths(uris), (std::vector<std::string>{folder_, folder_, file_}));
}

// An empty list and a list with nothing usable give the same empty result.
TEST_F(DroppedFiles, NoFileThatExistsMeansNoFileDrag) {
  EXPECT_TRUE(existing_local_paths({}).empty());
  EXPECT_TRUE(existing_local_paths({"https://example.com/a", "file:///etc/vorlix-no-such-file",
                                    "file://" + dir_.string() + "/gone.txt"})
                  .empty());
}

}  // namespace
}  // namespace vorlix::platform::glib
