/*
 * Pins the exact wording of download sizes, progress lines and the quit question. Sizes use units
 * of 1000 with one decimal, and a progress line joins two such sizes with a whole percentage.
 */
#include "platform/download_text.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace vorlix::platform {
namespace {

TEST(DownloadText, Sizes) {
  struct Case {
    std::uint64_t bytes;
    std::string expect;
  };
  // Rounding can move a size to the next unit: 999'949 stays "999.9 kB", but 999'950 would round
  // to 1000.0 kB and so becomes "1.0 MB".
  const Case cases[] = {
      {0, "0 bytes"},          {1, "1 byte"},           {999, "999 bytes"},
      {1000, "1.0 kB"},        {1500, "1.5 kB"},        {999'949, "999.9 kB"},
      {999'950, "1.0 MB"},     {52'428'800, "52.4 MB"}, {5'000'000'000, "5.0 GB"},
      {UINT64_MAX, "18.4 EB"},
  };
  for (const auto& c : cases) EXPECT_EQ(byte_size_text(c.bytes), c.expect) << c.bytes;
}

TEST(DownloadText, Progress) {
  struct Case {
    std::uint64_t received;
    std::uint64_t total;
    std::string expect;
  };
  // A total of 0 leaves out the total and the percentage, which also avoids a division by zero.
  const Case cases[] = {
      {3'100'000, 0, "3.1 MB"},
      {0, 52'428'800, "0 bytes of 52.4 MB (0 %)"},
      {26'214'400, 52'428'800, "26.2 MB of 52.4 MB (50 %)"},
      // Almost done is not done.
      {52'428'799, 52'428'800, "52.4 MB of 52.4 MB (99 %)"},
      {52'428'800, 52'428'800, "52.4 MB of 52.4 MB (100 %)"},
      // A server that sends more than it announced does not pass 100 %.
      {60'000'000, 52'428'800, "60.0 MB of 52.4 MB (100 %)"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(download_progress_text(c.received, c.total), c.expect) << c.received;
}

// One download takes the singular sentence without a number.
TEST(DownloadText, QuitQuestion) {
  EXPECT_EQ(quit_with_downloads_question(1), "A download is still running: quit anyway?");
  EXPECT_EQ(quit_with_downloads_question(3), "3 downloads are still running: quit anyway?");
}

}  // namespace
}  // namespace vorlix::platform
