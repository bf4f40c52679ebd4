#pragma once
// The "image" service: images made from RGBA pixels that page script hands
// in, kept in the caller's web-view resource table. Decoding image files
// (PNG, ICO) is not part of this build.
#include <memory>

#include "bridge/service.hpp"
#include "shell/services/resource_table.hpp"

namespace vorlix::shell {

inline constexpr std::string_view kImageFromBytesUnsupported =
    "creating an image from bytes is not supported in this build";
inline constexpr std::string_view kImageFromPathUnsupported =
    "creating an image from a path is not supported in this build";

class ImageService final : public bridge::Service {
 public:
  explicit ImageService(std::shared_ptr<ResourceTables> tables);
  std::string_view name() const override { return "image"; }
  std::vector<std::string_view> commands() const override;
  bool handle(bridge::CommandRequest& request, bridge::ReplyChannel& reply) override;

 private:
  std::shared_ptr<ResourceTables> tables_;
};

}  // namespace vorlix::shell
