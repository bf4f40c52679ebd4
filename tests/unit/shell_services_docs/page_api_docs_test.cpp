// docs/page-api.md is what panel developers code against: every command the
// grant lets the page call must have its entry there, and every entry must
// name a command the page can actually call.
#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <sstream>
#include <string>

#include "acl/grant.hpp"

namespace {

std::string read_doc(const std::string& relative) {
  std::ifstream in(std::string(VORLIX_SOURCE_DIR) + "/" + relative);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// Keys of the entries: lines "### `plugin:<service>|<command>`".
std::set<std::string> documented_keys(const std::string& doc) {
  std::set<std::string> keys;
  std::istringstream lines(doc);
  std::string line;
  const std::string open = "### `plugin:";
  while (std::getline(lines, line)) {
    if (!line.starts_with(open) || !line.ends_with("`")) continue;
    keys.insert(line.substr(5, line.size() - 6));
  }
  return keys;
}

TEST(PageApiDocs, EveryGrantedKeyHasAnEntryAndEveryEntryIsGranted) {
  const std::string doc = read_doc("docs/page-api.md");
  ASSERT_FALSE(doc.empty()) << "docs/page-api.md is missing";
  auto access = vorlix::acl::build_access_data();
  ASSERT_TRUE(access.has_value()) << access.error().message;
  ASSERT_FALSE(access->allowed.empty());

  const std::set<std::string> documented = documented_keys(doc);
  for (const auto& [key, entries] : access->allowed) {
    EXPECT_TRUE(documented.contains(key)) << "no entry for granted key " << key;
  }
  for (const std::string& key : documented) {
    EXPECT_TRUE(access->allowed.contains(key)) << "entry for a key the page cannot call: " << key;
  }
}

TEST(PageApiDocs, EntryHeadingsAreRecognised) {
  // Guards the reader above: an entry written slightly differently would be
  // skipped silently and the test would pass for the wrong reason.
  const auto keys = documented_keys("### `plugin:a|b`\n### `plugin:c|d` x\n## `plugin:e|f`\n");
  EXPECT_EQ(keys, (std::set<std::string>{"plugin:a|b"}));
}

TEST(PageApiDocs, TypeDeclarationsNameEveryGrantedKey) {
  const std::string dts = read_doc("docs/vorlix.d.ts");
  ASSERT_FALSE(dts.empty()) << "docs/vorlix.d.ts is missing";
  auto access = vorlix::acl::build_access_data();
  ASSERT_TRUE(access.has_value());
  for (const auto& [key, entries] : access->allowed) {
    EXPECT_NE(dts.find("'" + key + "'"), std::string::npos) << "vorlix.d.ts lacks " << key;
  }
}

}  // namespace
