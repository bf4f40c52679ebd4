#include "shell/services/resources_service.hpp"

#include "shell/services/service_reply.hpp"

namespace vorlix::shell {

ResourcesService::ResourcesService(std::shared_ptr<ResourceTables> tables)
    : tables_(std::move(tables)) {}

bool ResourcesService::handle(bridge::CommandRequest& request, bridge::ReplyChannel& reply) {
  if (request.command != "close") return false;
  const bridge::Args args(request);
  auto rid = args.u32("rid");
  if (!rid) {
    send_result(reply, std::unexpected(rid.error()));
    return true;
  }
  auto closed = tables_->close(*rid, {request.window_label, request.webview_label});
  if (!closed) {
    send_result(reply, std::unexpected(closed.error()));
  } else {
    send_result(reply, nullptr);
  }
  return true;
}

}  // namespace vorlix::shell
