/*
 * Checks which paths files_under returns, and in which order, for folder trees built on disk. Each
 * test lays out its tree below root_, a temporary folder of its own, and asks for one part of it.
 * Whole vectors are compared, so an extra, missing or misplaced path fails the test.
 */
#include "platform/glib/upload_files.hpp"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>

namespace vorlix::platform::glib {
namespace {

namespace fs = std::filesystem;

class FilesUnder : public ::testing::Test {
 protected:
  void SetUp() override {
    char tmpl[] = "/tmp/vorlix-upload-XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    root_ = tmpl;
  }
  void TearDown() override {
    std::error_code ignored;
    fs::remove_all(root_, ignored);
  }
  fs::path file(const fs::path& relative, const char* text = "x") {
    const fs::path path = root_ / relative;
    fs::create_directories(path.parent_path());
    // The temporary stream closes at the end of this statement, so the text is written before the
    // test goes on.
    std::ofstream(path) << text;
    return path;
  }
  std::vector<std::string> under(const fs::path& relative) {
    return files_under((root_ / relative).string());
  }
  std::string at(const char* relative) const { return (root_ / relative).string(); }

  fs::path root_;
};

TEST_F(FilesUnder, EveryFileDepthFirstInNameOrder) {
  file("pick/b.csv");
  file("pick/a.txt");
  file("pick/inner/c.txt");
  file("pick/inner/deeper/d.txt");
  // Created last but expected first: names compare by byte, and 'Z' (0x5A) comes before 'a'
  // (0x61).
  file("pick/Z.txt");
  fs::create_directories(root_ / "pick/empty");
  EXPECT_EQ(under("pick"),
            (std::vector<std::string>{at("pick/Z.txt"), at("pick/a.txt"), at("pick/b.csv"),
                                      at("pick/inner/c.txt"), at("pick/inner/deeper/d.txt")}));
}

TEST_F(FilesUnder, LinksAreNotFollowedOutOfTheFolder) {
  file("outside/secret.txt");
  file("pick/kept.txt");
  fs::create_symlink(root_ / "outside", root_ / "pick/to-folder");
  fs::create_symlink(root_ / "outside/secret.txt", root_ / "pick/to-file");
  // A loop would never end if links were followed.
  fs::create_symlink(root_ / "pick", root_ / "pick/loop");
  EXPECT_EQ(under("pick"), std::vector<std::string>{at("pick/kept.txt")});
}

TEST_F(FilesUnder, OnlyRegularFilesAreHandedOver) {
  file("pick/kept.txt");
  // A FIFO is neither a folder nor a regular file, and opening one to read would block until a
  // writer came.
  ASSERT_EQ(mkfifo((root_ / "pick/pipe").c_str(), 0600), 0);
  EXPECT_EQ(under("pick"), std::vector<std::string>{at("pick/kept.txt")});
}

TEST_F(FilesUnder, AMissingOrPlainFileGivesNothing) {
  file("plain.txt");
  EXPECT_TRUE(under("missing").empty());
  EXPECT_TRUE(under("plain.txt").empty());
}

}  // namespace
}  // namespace vorlix::platform::glib
