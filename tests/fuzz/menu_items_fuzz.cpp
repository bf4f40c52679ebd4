// The menu service's item descriptions: each line is a command name, a space
// and its JSON payload, run in order against one service (so later lines can
// refer to what earlier lines made: resource ids start at 1). Oracles: every
// command is answered exactly once, and whatever menu gets shown is a finite
// tree (no menu contains itself).
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "acl/scope_store.hpp"
#include "base/json.hpp"
#include "bridge/channel_data_queue.hpp"
#include "bridge/reply_channel.hpp"
#include "fuzz_input.hpp"
#include "menu/default_menu.hpp"
#include "shell/services/menu_service.hpp"
#include "unit/support/main_thread_doubles.hpp"
#include "unit/support/recording_scripts.hpp"
#include "unit/support/worker_pool_doubles.hpp"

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
  test::InlineMainThread main_thread;
  test::InlineWorkerPool runtime;
  test::RecordingScripts scripts;
  acl::ScopeStore scopes;
  auto tables = std::make_shared<shell::ResourceTables>();
  shell::MenuService service{
      shell::MenuServiceSetup{tables, std::make_shared<bridge::ChannelDataQueue>(),
                              std::make_shared<Presenter>(), "Vorlix", [] {
                                return menu::build_default_menu(menu::DefaultMenuInputs{
                                    "Vorlix", "1.0.0", "Vorlix", std::nullopt, std::nullopt});
                              }}};
  if (!service.setup(bridge::ServiceContext{main_thread, runtime, scripts, scopes})) return 0;

  fuzz::Fields in(data, size);
  for (int lines = 0; !in.empty() && lines < 64; ++lines) {
    const std::string_view line = in.line();
    const auto space = line.find(' ');
    if (space == std::string_view::npos) continue;
    auto document = json::Document::parse(line.substr(space + 1));
    if (!document) continue;
    bridge::CommandRequest request;
    request.command = std::string(line.substr(0, space));
    request.key = "plugin:menu|" + request.command;
    request.window_label = "main";
    request.webview_label = "main";
    request.payload = std::move(*document);
    int replies = 0;
    bridge::ReplyChannel channel([&](bridge::Reply) { ++replies; }, main_thread);
    const bool handled = service.handle(request, channel);
    VORLIX_FUZZ_CHECK(replies == (handled ? 1 : 0), line);
  }
  return 0;
}
