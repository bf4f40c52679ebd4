#pragma once
// The table of page files compiled into the executable, with their
// content-security-policy hashes. This application loads its page from the
// network, so its table is empty and every lookup finds nothing.
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace vorlix {

struct EmbeddedAsset {
  std::vector<std::uint8_t> bytes;
  std::vector<std::string> csp_hashes;  // hashes of the inline scripts/styles of this page
};

struct EmbeddedAssets {
  std::map<std::string, EmbeddedAsset, std::less<>> files;  // page path -> file
  std::vector<std::string> global_csp_hashes;

  // The file at `path`, or nullptr when the table has no entry for it. The
  // pointer lives as long as the table.
  const EmbeddedAsset* find(std::string_view path) const;
};

}  // namespace vorlix
