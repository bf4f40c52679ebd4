#include "shell/bridge_wiring.hpp"

#include <memory>

#include "bridge/document_guard.hpp"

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
    const bridge::MessageSender sender{message.frame_url, message.main_frame};
    // The reply script belongs to the document that posted: queued behind the
    // page's other scripts, and never run in a document committed after it.
    // The load check covers what the UI process has seen; the document guard
    // covers a commit the engine has made but not yet reported.
    const bridge::PageRef page{label, loads.current(label).value_or(0)};
    bridge.handle_script_message(
        message.text, sender, label,
        [&scripts, page, document = std::move(message.document)](std::string script) {
          (void)scripts.evaluate(page, bridge::for_document(document, script));
        });
  };
}

}  // namespace vorlix::shell
