#include "base/file_name.hpp"

#include <gtest/gtest.h>

#include <string>

namespace vorlix {
namespace {

TEST(SafeFileName, CleansSuggestedNames) {
  struct Case {
    std::string suggested;
    std::string expect;
  };
  const Case cases[] = {
      {"report.csv", "report.csv"},
      {"Quarterly report (final).pdf", "Quarterly report (final).pdf"},
      {"Übersicht – März.xlsx", "Übersicht – März.xlsx"},
      // No folder part survives, and no hidden file is made.
      {"../../.bashrc", "_.._.bashrc"},
      {"/etc/passwd", "_etc_passwd"},
      {"..\\..\\boot.ini", "_.._boot.ini"},
      {".bashrc", "bashrc"},
      {"..", std::string(kFallbackFileName)},
      {".", std::string(kFallbackFileName)},
      {"", std::string(kFallbackFileName)},
      {" . ", std::string(kFallbackFileName)},
      {"name. ", "name"},
      // Control characters are removed, not replaced.
      {"report\n.csv", "report.csv"},
      {"a\r\nb\tc\x7f"
       "d.txt",
       "abcd.txt"},
      {"\x1b[31mred.txt", "[31mred.txt"},
      {"c1\xc2\x85"
       "next.txt",
       "c1next.txt"},
      {"\n", std::string(kFallbackFileName)},
      // A right-to-left override would show "invoice_exe.txt" for an .exe.
      {"invoice_\xe2\x80\xaetxt.exe", "invoice_txt.exe"},
      {"a\xe2\x81\xa6"
       "b\xe2\x81\xa9"
       "c",
       "abc"},
      // Bytes that are not UTF-8 become "_"; overlong and surrogate forms too.
      {"bad\xff"
       "byte.bin",
       "bad_byte.bin"},
      {"cut\xe2\x82", "cut__"},
      {"over\xc0\xaf"
       "long",
       "over__long"},
      {"sur\xed\xa0\x80"
       "rogate",
       "sur___rogate"},
      {"emoji \xf0\x9f\x93\x84.txt", "emoji \xf0\x9f\x93\x84.txt"},
  };
  for (const auto& c : cases) EXPECT_EQ(safe_file_name(c.suggested), c.expect) << c.suggested;
}

TEST(SafeFileName, LongNamesFitTheFileSystemAndKeepTheirExtension) {
  const std::string long_stem(300, 'a');
  const std::string plain = safe_file_name(long_stem + ".csv");
  EXPECT_EQ(plain.size(), kMaxFileNameBytes);
  EXPECT_TRUE(plain.ends_with(".csv"));

  // Cut on a character boundary: "é" is two bytes.
  std::string accents;
  for (int i = 0; i < 200; ++i) accents += "\xc3\xa9";
  const std::string cut = safe_file_name(accents);
  EXPECT_LE(cut.size(), kMaxFileNameBytes);
  EXPECT_EQ(cut.size() % 2, 0u);
  EXPECT_EQ(cut, accents.substr(0, cut.size()));

  // A long "extension" is just part of the name.
  const std::string no_ext = safe_file_name("a." + std::string(300, 'b'));
  EXPECT_EQ(no_ext.size(), kMaxFileNameBytes);
  EXPECT_TRUE(no_ext.starts_with("a.b"));
}

}  // namespace
}  // namespace vorlix
