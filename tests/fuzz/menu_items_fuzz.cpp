// The menu service's item descriptions: each line is a command name, a space
// and its JSON payload, run in order against one service (so later lines can
// refer to what earlier lines made: resource ids start at 1). Oracles: every
// command is answered exactly once, and whatever menu gets shown is a finite
// tree (no menu contains itself).
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "base/json.hpp"
#include "bridge/reply_channel.hpp"
#include "fuzz_input.hpp"
#include "unit/support/menu_service_rig.hpp"

namespace {

using namespace vorlix;

std::size_t tree_size(const shell::MenuTree& tree, int depth) {
  VORLIX_FUZZ_CHECK(depth < 10000, tree.id);
  std::size_t n = 1;
  for (const auto& child : tree.children) n += tree_size(child, depth + 1);
  return n;
}

class Presenter final : public shell::MenuPresenter {
 public:
  Result<void> set_app_menu(const shell::MenuTree& menu) override {
    (void)tree_size(menu, 0);
    return {};
  }
  Result<void> set_window_menu(std::string_view label, const shell::MenuTree& menu) override {
    if (label != "main") return fail("window " + std::string(label) + " not found");
    (void)tree_size(menu, 0);
    return {};
  }
  Result<void> popup(std::string_view label, const shell::MenuTree& menu,
                     std::optional<shell::PositionValue>) override {
    if (label != "main") return fail("window " + std::string(label) + " not found");
    (void)tree_size(menu, 0);
    return {};
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  test::MenuServiceRig<Presenter> rig;
  if (!rig.set_up()) return 0;

  fuzz::Fields in(data, size);
  for (int lines = 0; !in.empty() && lines < 64; ++lines) {
    const std::string_view line = in.line();
    const auto space = line.find(' ');
    if (space == std::string_view::npos) continue;
    auto document = json::Document::parse(line.substr(space + 1));
    if (!document) continue;
    bridge::CommandRequest request =
        test::menu_request(line.substr(0, space), std::move(*document));
    int replies = 0;
    bridge::ReplyChannel channel([&](bridge::Reply) { ++replies; }, rig.main_thread);
    const bool handled = rig.service.handle(request, channel);
    VORLIX_FUZZ_CHECK(replies == (handled ? 1 : 0), line);
  }
  return 0;
}
