#include "shell/bridge_wiring.hpp"

#include <memory>

namespace vorlix::shell {

void wire_bridge(platform::WebViewOptions& view, const std::string& window_label,
                 bridge::Bridge& bridge, bridge::ScriptEvaluator& scripts,
                 const bridge::PageLoads& loads) {
  const std::string label = view.label;
  view.document_start_scripts = bridge.page_scripts(window_label, label);

  view.scheme_handler = [&bridge, label](SchemeRequest request,
                                         std::shared_ptr<platform::SchemeResponder> responder) {
    bridge.handle_scheme_request(std::move(request), label, [responder](SchemeResponse response) {
      responder->finish(std::move(response));
    });
  };

  view.message_handler = [&bridge, &scripts, &loads, label](platform::ScriptMessage message) {
    // The bridge addresses every script it sends back to the posting
    // document (its token); the load check here covers what the UI process
    // has seen, the token a commit the engine has made but not yet reported.
    const bridge::MessageSender sender{message.frame_url, message.main_frame, message.document};
    const bridge::PageRef page{label, loads.current(label).value_or(0), message.document};
    bridge.handle_script_message(message.text, sender, label, [&scripts, page](std::string script) {
      (void)scripts.evaluate(page, std::move(script));
    });
  };
}

}  // namespace vorlix::shell
