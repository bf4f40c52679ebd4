/*
 * Offers the page one command, close, which removes the resource with the 32-bit id `rid` from the
 * shared tables.
 */
#include "shell/services/resources_service.hpp"

#include <array>

#include "shell/services/command_names.hpp"

namespace vorlix::shell {

namespace {

using S = ResourceTables;

struct CloseArgs {
  ResourceId rid = 0;
};
Result<CloseArgs> read_close(S&, const CommandCall& call) {
  const std::uint32_t rid = VORLIX_TRY(call.args.u32("rid"));
  return CloseArgs{rid};
}
// The owner labels come from the request, not from the arguments, so an id held only by another
// window or web view is not found.
Result<nlohmann::json> close(S& tables, const CommandCall& call, CloseArgs args) {
  VORLIX_TRY(tables.close(args.rid, {call.request.window_label, call.request.webview_label}));
  // Success carries no data: nullptr becomes JSON null.
  return nullptr;
}

constexpr auto kCommands = std::to_array<Command<S>>({
    command<S, read_close, close>("close"),
});

}  // namespace

ResourcesService::ResourcesService(std::shared_ptr<ResourceTables> tables)
    : tables_(std::move(tables)) {}

std::vector<std::string_view> ResourcesService::commands() const {
  return bridge::command_names(std::span<const Command<S>>(kCommands));
}

bool ResourcesService::handle(bridge::CommandRequest& request, bridge::ReplyChannel& reply) {
  return run_command(std::span<const Command<S>>(kCommands), *tables_, request, reply);
}

}  // namespace vorlix::shell
