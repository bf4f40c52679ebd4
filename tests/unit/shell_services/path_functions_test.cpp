/*
 * Checks the path functions as plain text operations, mostly with tables of input and expected
 * output. Normalising is the base that joining and resolving share, while the functions that take
 * a path apart leave dots as they are.
 */
#include "shell/services/path/path_functions.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vorlix::shell {
namespace {

struct OneArg {
  std::string input;
  std::string expected;
};

TEST(NormalizePath, FoldsDotsSlashesAndKeepsTrailingSeparator) {
  // A ".." cancels the name before it; with none left it stays in a relative path and is dropped
  // at the root. So in "a/../../b/" the first ".." removes a, the second is kept, and the result
  // is "../b/". A final slash survives, but a final "." or ".." leaves none behind.
  const OneArg cases[] = {
      {"", "."},
      {".", "."},
      {"./", "./"},
      {"/", "/"},
      {"//", "/"},
      {"/..", "/"},
      {"/../a", "/a"},
      {"/a/b/../c", "/a/c"},
      {"/a/./b/.", "/a/b"},
      {"/a//b///c", "/a/b/c"},
      {"/a/b/", "/a/b/"},
      {"/a/b/..", "/a"},
      {"/a/b/../", "/a/"},
      {"a/..", "."},
      {"a/../", "./"},
      {"a/../..", ".."},
      {"../../a", "../../a"},
      {"a/../../b/", "../b/"},
      {"..", ".."},
      {"./a", "a"},
      {"a/b/c/../../..", "."},
      {"/a/b/c/../../../../..", "/"},
      {"...", "..."},
      {"a/.../b", "a/.../b"},
  };
  for (const auto& c : cases) EXPECT_EQ(normalize_path(c.input), c.expected) << c.input;
}

TEST(JoinPaths, SkipsEmptyPartsAndNormalises) {
  struct Case {
    std::vector<std::string> parts;
    std::string expected;
  };
  // Parts are joined with slashes first and folded afterwards, so a ".." can reach back into an
  // earlier part: "/a", "./b", "../c" loses b and gives "/a/c".
  const Case cases[] = {
      {{}, "."},
      {{"", ""}, "."},
      {{"/a", "b", "c"}, "/a/b/c"},
      {{"/a", "", "b"}, "/a/b"},
      {{"a", "/b"}, "a/b"},  // an absolute part does not restart the path
      {{"/a/", "/b/"}, "/a/b/"},
      {{"a", ".."}, "."},
      {{"a", "../.."}, ".."},
      {{"/", ".."}, "/"},
      {{"/a", "./b", "../c"}, "/a/c"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(join_paths(c.parts), c.expected) << ::testing::PrintToString(c.parts);
  }
}

TEST(ResolvePaths, StopsAtTheLastAbsolutePartAndUsesCwdOtherwise) {
  struct Case {
    std::vector<std::string> parts;
    std::string expected;
  };
  // For "/x", "y", "/z", "w/" the last absolute part is "/z", so everything before it is dropped
  // and the result is "/z/w". Unlike joining, resolving also drops the trailing slash. The working
  // directory is an argument, so the results do not depend on where the test runs.
  const Case cases[] = {
      {{}, "/work/dir"},
      {{""}, "/work/dir"},
      {{"a/b"}, "/work/dir/a/b"},
      {{".."}, "/work"},
      {{"../../../.."}, "/"},
      {{"/x", "y", "/z", "w/"}, "/z/w"},
      {{"/x", "", "y/./"}, "/x/y"},
      {{"/"}, "/"},
      {{"/a/b/", ".."}, "/a"},
      {{"a", "/b/..", "c"}, "/c"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(resolve_paths(c.parts, "/work/dir"), c.expected) << ::testing::PrintToString(c.parts);
  }
}

TEST(Dirname, IgnoresTrailingSeparators) {
  // The last part is cut off without folding the rest: "/a/b/../c" gives "/a/b/..", not "/a".
  const OneArg cases[] = {
      {"", "."},       {"/", "/"},   {"//", "/"},    {"a", "."},      {"a/", "."},
      {"/a", "/"},     {"/a/", "/"}, {"/a/b", "/a"}, {"/a/b/", "/a"}, {"a/b//", "a"},
      {"/a//b", "/a"}, {"..", "."},  {"../a", ".."}, {"./a", "."},    {"/a/b/../c", "/a/b/.."},
  };
  for (const auto& c : cases) EXPECT_EQ(dirname_of(c.input), c.expected) << c.input;
}

TEST(Basename, TakesTheLastPartAndStripsAProperSuffix) {
  EXPECT_EQ(basename_of(""), "");
  EXPECT_EQ(basename_of("/"), "");
  EXPECT_EQ(basename_of("/a/b.txt"), "b.txt");
  EXPECT_EQ(basename_of("/a/b/"), "b");
  EXPECT_EQ(basename_of("a//"), "a");
  EXPECT_EQ(basename_of("/a/.."), "..");
  EXPECT_EQ(basename_of("/a/b.txt", ".txt"), "b");
  EXPECT_EQ(basename_of("/a/b.txt", "b.txt"), "b.txt");  // never strips the whole name
  EXPECT_EQ(basename_of("/a/b.txt", ".md"), "b.txt");
  EXPECT_EQ(basename_of("/a/b.txt", ""), "b.txt");
}

TEST(Extname, FromTheLastDotOfTheLastPart) {
  // A dot that starts the name does not begin an extension, so ".bashrc" has none while ".a.b" has
  // ".b". Dots in parent directories do not count, and a trailing slash is ignored.
  const OneArg cases[] = {
      {"", ""},        {"/", ""},    {"a", ""},         {"a.txt", ".txt"},   {"a.tar.gz", ".gz"},
      {".bashrc", ""}, {"a.", "."},  {"/x.d/file", ""}, {"/x/f.md/", ".md"}, {"..", ""},
      {".", ""},       {"a..", "."}, {".a.b", ".b"},
  };
  for (const auto& c : cases) EXPECT_EQ(extname_of(c.input), c.expected) << c.input;
}

TEST(IsAbsolute, OnlyALeadingSlash) {
  EXPECT_TRUE(is_absolute_path("/"));
  EXPECT_TRUE(is_absolute_path("/a/../b"));
  EXPECT_FALSE(is_absolute_path(""));
  EXPECT_FALSE(is_absolute_path("a/b"));
  EXPECT_FALSE(is_absolute_path("./a"));
  // The tilde is an ordinary character here and is not expanded to a home directory.
  EXPECT_FALSE(is_absolute_path("~/a"));
}

}  // namespace
}  // namespace vorlix::shell
