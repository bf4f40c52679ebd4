#include "shell/bridge_wiring.hpp"

#include <memory>

namespace vorlix::shell {

void wire_bridge(platform::WebViewOptions& view, const std::string& window_label,
                 bridge::Bridge& bridge, const WindowManager& windows) {
  const std::string label = view.label;
  view.document_start_scripts = bridge.page_scripts(window_label, label);

  view.scheme_handler = [&bridge, label](platform::SchemeRequest request,
                                         std::shared_ptr<platform::SchemeResponder> responder) {
    bridge::SchemeRequest in;
    in.method = std::move(request.method);
    in.path = std::move(request.path);
    in.headers.reserve(request.headers.size());
    for (auto& h : request.headers) in.headers.push_back({std::move(h.name), std::move(h.value)});
    in.body = std::move(request.body);
    bridge.handle_scheme_request(std::move(in), label, [responder](bridge::SchemeResponse reply) {
      platform::SchemeResponse out;
      out.status = reply.status;
      out.headers.reserve(reply.headers.size());
      for (auto& h : reply.headers) out.headers.push_back({std::move(h.name), std::move(h.value)});
      out.body = std::move(reply.body);
      responder->finish(std::move(out));
    });
  };

  view.message_handler = [&bridge, &windows, label](platform::ScriptMessage message) {
    const bridge::MessageSender sender{message.frame_url, message.main_frame};
    bridge.handle_script_message(message.text, sender, label,
                                 [&windows, label](std::string script) {
                                   // The view may be gone by the time a reply comes.
                                   if (auto* v = windows.find_web_view(label))
                                     v->evaluate_script(script);
                                 });
  };
}

}  // namespace vorlix::shell
