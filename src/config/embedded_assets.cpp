/*
 * Looks a page file up by exact path, without building a std::string.
 */
#include "config/embedded_assets.hpp"

namespace vorlix {

const EmbeddedAsset* EmbeddedAssets::find(std::string_view path) const {
  const auto it = files.find(path);
  return it == files.end() ? nullptr : &it->second;
}

}  // namespace vorlix
