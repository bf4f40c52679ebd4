/*
 * Wraps one WebKit view: builds it with its scripts, settings and signal handlers, and translates
 * between the engine's callbacks and the functions in the view's options. The widget carries an
 * unowned pointer back to its C++ object, which lets code that only has the widget find the owner.
 * Custom-scheme requests go out to the scheme handler with a responder that later hands the reply
 * back to the engine. Two URLs are kept beside the engine's own: the last committed one, for
 * permission questions, and the one saved when the content process ended, for url() and reload().
 */
#include "platform/gtk4/gtk4_web_view.hpp"

#include <libsoup/soup.h>

#include <cmath>
#include <utility>

#include "base/main_thread_check.hpp"
#include "platform/glib/frame_message.h"
#include "platform/glib/heap_trim.hpp"
#include "platform/glib/scheme_body.hpp"
#include "platform/gtk4/gtk4_developer_tools.hpp"
#include "platform/gtk4/gtk4_file_chooser.hpp"
#include "platform/gtk4/web_session.hpp"
#include "platform/toolkit/download_link_names.hpp"
#include "platform/toolkit/page_notifications.hpp"
#include "platform/toolkit/permission_prompt.hpp"

namespace vorlix::platform::gtk4 {
namespace {

using glib::GBytesPtr;
using glib::GObjectPtr;
using glib::kLargeBuffer;
using glib::note_buffer;

// Key of the object data that links a widget to its Gtk4WebView. The pointer is not owned, so the
// destructor has to clear it.
constexpr const char* kOwnerKey = "vorlix-web-view";

// Answers one scheme request, at once or later. It holds a reference on the request, so the
// request stays valid until finish() or until the responder is dropped.
class Gtk4SchemeResponder final : public SchemeResponder {
 public:
  explicit Gtk4SchemeResponder(WebKitURISchemeRequest* request)
      : request_(GObjectPtr<WebKitURISchemeRequest>::ref(request)) {}

  void finish(SchemeResponse response) override {
    VORLIX_ASSERT_MAIN_THREAD();
    if (!request_) return;
    // Taking the request out of the member makes the answer a one-time act: a second finish()
    // stops at the check above.
    auto request = std::move(request_);
    // The bytes are handed over, not copied: the reply may be megabytes.
    auto* body = new std::string(std::move(response.body));
    const gsize length = body->size();
    note_buffer(length);
    // The bytes point into the heap string and the callback deletes it with their last reference.
    // The string object itself must live that long, not just its buffer, since a short text may be
    // stored inside the object.
    GBytesPtr bytes(g_bytes_new_with_free_func(
        body->data(), length, [](gpointer p) { delete static_cast<std::string*>(p); }, body));
    auto stream =
        GObjectPtr<GInputStream>::adopt(g_memory_input_stream_new_from_bytes(bytes.get()));
    auto reply = GObjectPtr<WebKitURISchemeResponse>::adopt(
        webkit_uri_scheme_response_new(stream.get(), static_cast<gint64>(length)));
    webkit_uri_scheme_response_set_status(reply.get(), static_cast<guint>(response.status),
                                          nullptr);
    SoupMessageHeaders* headers = soup_message_headers_new(SOUP_MESSAGE_HEADERS_RESPONSE);
    for (const auto& h : response.headers)
      soup_message_headers_append(headers, h.name.c_str(), h.value.c_str());
    webkit_uri_scheme_response_set_http_headers(reply.get(), headers);  // takes the headers
    webkit_uri_scheme_request_finish_with_response(request.get(), reply.get());
  }

 private:
  GObjectPtr<WebKitURISchemeRequest> request_;
};

gboolean on_permission_request(WebKitWebView* view, WebKitPermissionRequest* request, gpointer) {
  // The origin in question is taken from the committed document, not from the view's current URI,
  // which may already name a page still loading. A view without an owner asks with an empty URL.
  const Gtk4WebView* owner = Gtk4WebView::from_widget(view);
  return toolkit::ask_permission(view, request, owner ? owner->committed_url() : std::string(),
                                 web_context());
}

gboolean on_show_notification(WebKitWebView* view, WebKitNotification* notification, gpointer) {
  GtkWindow* window = toolkit::window_of(GTK_WIDGET(view));
  return toolkit::show_page_notification(view, notification,
                                         window ? gtk_window_get_icon_name(window) : nullptr);
}

}  // namespace

// Scripts and settings are in place before the view is built, and the first load comes last, after
// the signals are connected; loading earlier could lose messages or load events of the first page.
// On failure the partly built object is destroyed by its unique_ptr.
Result<std::unique_ptr<Gtk4WebView>> Gtk4WebView::create(WebViewOptions options) {
  std::unique_ptr<Gtk4WebView> self(new Gtk4WebView(std::move(options)));
  WebKitWebContext* context = web_context();
  WebKitNetworkSession* session = network_session();
  if (!context || !session) return fail("the web engine's context is not set up");

  self->content_ = GObjectPtr<WebKitUserContentManager>::adopt(webkit_user_content_manager_new());
  for (const auto& source : self->options_.document_start_scripts) {
    // Runs in the top frame only, before the page's own scripts; embedded frames do not get these
    // sources. The manager keeps its own reference, hence the unref after adding.
    WebKitUserScript* script =
        webkit_user_script_new(source.c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                               WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, nullptr, nullptr);
    webkit_user_content_manager_add_script(self->content_.get(), script);
    webkit_user_script_unref(script);
  }
  toolkit::keep_download_names_usable(self->content_.get());
  if (self->options_.scheme_handler) ensure_scheme_registered(self->options_.scheme.c_str());

  auto settings = GObjectPtr<WebKitSettings>::adopt(webkit_settings_new());
  webkit_settings_set_enable_developer_extras(settings.get(), self->options_.devtools);
  webkit_settings_set_enable_javascript(settings.get(), TRUE);
  if (self->options_.user_agent)
    webkit_settings_set_user_agent(settings.get(), self->options_.user_agent->c_str());

  // Context, network session and content manager can be given only at construction, so the view is
  // made with g_object_new and not changed afterwards.
  self->view_ = GObjectPtr<WebKitWebView>::ref(WEBKIT_WEB_VIEW(g_object_new(
      WEBKIT_TYPE_WEB_VIEW, "web-context", context, "network-session", session,
      "user-content-manager", self->content_.get(), "settings", settings.get(), nullptr)));
  if (!self->view_) return fail("unable to create the web view");
  add_developer_tools(self->view_.get(), settings.get());
  gtk_widget_set_hexpand(self->widget(), TRUE);
  gtk_widget_set_vexpand(self->widget(), TRUE);
  // The raw address stays good when the unique_ptr is returned: moving it changes the owner, not
  // the object.
  g_object_set_data(G_OBJECT(self->view_.get()), kOwnerKey, self.get());
  if (self->options_.shell_handles_file_drops) {
    Gtk4WebView* view = self.get();
    // The callback captures the bare view pointer, so the drop target must not outlive this
    // object; the destructor resets it first.
    self->drop_target_ =
        std::make_unique<FileDropTarget>(self->widget(), [view](const FileDrag& d) {
          if (view->options_.on_file_drag) view->options_.on_file_drag(d);
        });
  }
  self->connect_signals();
  if (!self->options_.url.empty()) self->load_url(self->options_.url);
  return self;
}

// A container may still hold the widget after this object is gone. Disconnecting the handlers that
// carry `this` and clearing the owner key keep later signals and from_widget() from reaching a
// dead object.
Gtk4WebView::~Gtk4WebView() {
  drop_target_.reset();
  if (view_) {
    g_signal_handlers_disconnect_by_data(view_.get(), this);
    g_object_set_data(G_OBJECT(view_.get()), kOwnerKey, nullptr);
  }
}

Gtk4WebView* Gtk4WebView::from_widget(WebKitWebView* view) {
  return static_cast<Gtk4WebView*>(g_object_get_data(G_OBJECT(view), kOwnerKey));
}

void Gtk4WebView::connect_signals() {
  g_signal_connect(view_.get(), "create", G_CALLBACK(on_create), this);
  g_signal_connect(view_.get(), "decide-policy", G_CALLBACK(on_decide_policy), this);
  g_signal_connect(view_.get(), "web-process-terminated", G_CALLBACK(on_web_process_terminated),
                   this);
  g_signal_connect(view_.get(), "load-changed", G_CALLBACK(on_load_changed), this);
  g_signal_connect(view_.get(), "permission-request", G_CALLBACK(on_permission_request), this);
  g_signal_connect(view_.get(), "show-notification", G_CALLBACK(on_show_notification), this);
  // Connected without `this`, so the destructor's disconnect by data leaves this handler in place.
  g_signal_connect(view_.get(), "run-file-chooser", G_CALLBACK(on_run_file_chooser), nullptr);
  // Messages come from the web-process extension, tagged with their frame.
  // The engine's own script-message handler is not registered: it is exposed
  // to every frame and does not say which one posted.
  if (options_.message_handler)
    g_signal_connect(view_.get(), "user-message-received", G_CALLBACK(on_user_message), this);
}

void Gtk4WebView::handle_scheme_request(WebKitURISchemeRequest* request) {
  auto responder = std::make_shared<Gtk4SchemeResponder>(request);
  if (!options_.scheme_handler) return;  // pending: nothing serves this view's scheme
  SchemeRequest out;
  if (const char* method = webkit_uri_scheme_request_get_http_method(request)) out.method = method;
  if (const char* path = webkit_uri_scheme_request_get_path(request)) out.path = path;
  SoupMessageHeaders* request_headers = webkit_uri_scheme_request_get_http_headers(request);
  const std::size_t expected = glib::declared_length(request_headers);
  // The engine has already copied the body into this process, read or not:
  // the trim that follows large traffic is scheduled from the declared size,
  // now and when the engine lets go of the request (see the GTK 3 view).
  if (expected >= kLargeBuffer) {
    note_buffer(expected);
    // The size travels inside the pointer argument itself, so there is nothing to allocate or free
    // for the notification.
    g_object_weak_ref(
        G_OBJECT(request), [](gpointer size, GObject*) { note_buffer(GPOINTER_TO_SIZE(size)); },
        GSIZE_TO_POINTER(expected));
  }
  if (request_headers) {
    SoupMessageHeadersIter iter;
    soup_message_headers_iter_init(&iter, request_headers);
    const char* name = nullptr;
    const char* value = nullptr;
    while (soup_message_headers_iter_next(&iter, &name, &value))
      out.headers.push_back({name, value});
  }
  // Captures the request as a bare pointer. The reference held by the responder is what keeps it
  // valid here, so the body has to be read before the responder finishes or is dropped.
  out.read_body = [request, expected](std::size_t limit) -> std::optional<std::string> {
    auto body = GObjectPtr<GInputStream>::adopt(webkit_uri_scheme_request_get_http_body(request));
    auto read = glib::read_limited(body.get(), limit, expected);
    if (read) note_buffer(read->size());
    return read;
  };
  options_.scheme_handler(std::move(out), std::move(responder));
}

void Gtk4WebView::load_url(std::string_view url) {
  VORLIX_ASSERT_MAIN_THREAD();
  // From here on url() and reload() trust the engine's URI again instead of the saved one.
  terminated_ = false;
  webkit_web_view_load_uri(view_.get(), std::string(url).c_str());
}

void Gtk4WebView::reload() {
  VORLIX_ASSERT_MAIN_THREAD();
  // The URI reads "" shortly after the content process ended: the one saved
  // then is loaded instead.
  const char* current = webkit_web_view_get_uri(view_.get());
  if (terminated_ && (!current || !*current) && !uri_at_termination_.empty()) {
    load_url(uri_at_termination_);
    return;
  }
  terminated_ = false;
  webkit_web_view_reload(view_.get());
}

void Gtk4WebView::evaluate_script(std::string_view script) {
  VORLIX_ASSERT_MAIN_THREAD();
  // The length goes along with the text because a string_view need not end in a zero byte.
  note_buffer(script.size());
  // Evaluations reach the page in call order; their results are not needed.
  webkit_web_view_evaluate_javascript(view_.get(), script.data(),
                                      static_cast<gssize>(script.size()), nullptr, nullptr, nullptr,
                                      nullptr, nullptr);
}

std::string Gtk4WebView::url() const {
  const char* uri = webkit_web_view_get_uri(view_.get());
  // Falls back to the saved address only after a termination; a view that has loaded nothing yet
  // still reports an empty string.
  if ((!uri || !*uri) && terminated_) return uri_at_termination_;
  return uri ? uri : "";
}

// Position is relative to the root widget, and stays at 0, 0 when the view is in no window.
// Logical coordinates are rounded first and then scaled: x = 10.4 at scale 2 gives 10 and then 20,
// and a width of 800 gives 1600.
PhysicalRect Gtk4WebView::bounds() const {
  GtkWidget* view = widget();
  GtkWidget* root = GTK_WIDGET(gtk_widget_get_root(view));
  double x = 0;
  double y = 0;
  if (root && root != view) gtk_widget_translate_coordinates(view, root, 0, 0, &x, &y);
  const int scale = gtk_widget_get_scale_factor(view);
  return {{static_cast<int>(std::lround(x)) * scale, static_cast<int>(std::lround(y)) * scale},
          {gtk_widget_get_width(view) * scale, gtk_widget_get_height(view) * scale}};
}

Result<void> Gtk4WebView::set_zoom(double factor) {
  // NaN and infinity fail the first test, zero and negative factors the second, so the engine gets
  // only finite factors above 0.
  if (!std::isfinite(factor) || factor <= 0) return fail("the zoom factor must be above 0");
  webkit_web_view_set_zoom_level(view_.get(), factor);
  return {};
}

Result<void> Gtk4WebView::set_visible(bool on) {
  gtk_widget_set_visible(widget(), on);
  return {};
}

Result<void> Gtk4WebView::focus() {
  gtk_widget_grab_focus(widget());
  return {};
}

gboolean Gtk4WebView::on_user_message(WebKitWebView*, WebKitUserMessage* user_message,
                                      gpointer self_ptr) {
  auto* self = static_cast<Gtk4WebView*>(self_ptr);
  const char* name = webkit_user_message_get_name(user_message);
  // FALSE leaves messages of other names to other handlers. A message with this name but the wrong
  // parameters is swallowed below with TRUE, as it was meant for this handler.
  if (!name || std::string_view(name) != VORLIX_FRAME_MESSAGE_NAME) return FALSE;
  GVariant* parameters = webkit_user_message_get_parameters(user_message);
  if (!parameters || !g_variant_is_of_type(parameters, G_VARIANT_TYPE(VORLIX_FRAME_MESSAGE_TYPE)))
    return TRUE;
  gboolean main_frame = FALSE;
  const char* frame_url = nullptr;
  const char* document = nullptr;
  const char* text = nullptr;
  // The format must agree with VORLIX_FRAME_MESSAGE_TYPE, which was checked above; change them
  // together. The `&s` strings are borrowed from the variant and are not freed here.
  g_variant_get(parameters, "(b&s&s&s)", &main_frame, &frame_url, &document, &text);
  ScriptMessage message;
  message.text = text;
  note_buffer(message.text.size());
  message.main_frame = main_frame;
  message.frame_url = frame_url;
  message.document = document;
  // Called without a check for an empty function: this signal is connected only when a handler was
  // given.
  self->options_.message_handler(std::move(message));
  return TRUE;
}

GtkWidget* Gtk4WebView::on_create(WebKitWebView*, WebKitNavigationAction*, gpointer) {
  // No new windows: window.open returns null.
  return nullptr;
}

gboolean Gtk4WebView::on_decide_policy(WebKitWebView*, WebKitPolicyDecision* decision,
                                       WebKitPolicyDecisionType type, gpointer) {
  // A link that asks for a new window, such as one with target="_blank", is dropped here and does
  // not load in this view either.
  if (type == WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION) {
    webkit_policy_decision_ignore(decision);
    return TRUE;
  }
  return FALSE;  // navigation and responses: the engine's default (allowed)
}

void Gtk4WebView::on_web_process_terminated(WebKitWebView* view, WebKitWebProcessTerminationReason,
                                            gpointer self_ptr) {
  auto* self = static_cast<Gtk4WebView*>(self_ptr);
  // Saved before the callback runs, because the callback may call reload() or url(), which rely on
  // both the address and the flag.
  if (const char* uri = webkit_web_view_get_uri(view)) self->uri_at_termination_ = uri;
  self->terminated_ = true;
  if (self->options_.on_web_process_terminated) self->options_.on_web_process_terminated();
}

void Gtk4WebView::on_load_changed(WebKitWebView* view, WebKitLoadEvent event, gpointer self_ptr) {
  auto* self = static_cast<Gtk4WebView*>(self_ptr);
  // The document that runs from now on: webkit_web_view_get_uri already
  // follows a load before it commits.
  if (event == WEBKIT_LOAD_COMMITTED) {
    const char* committed = webkit_web_view_get_uri(view);
    // Updated before the commit callback, so that committed_url() already gives the new document
    // when the callback asks.
    self->committed_url_ = committed ? committed : "";
    if (self->options_.on_main_frame_commit)
      self->options_.on_main_frame_commit(self->committed_url_);
  }
  if (!self->options_.on_page_load) return;
  // Redirects and commits are not reported as page loads. The second argument is false at the
  // start and true at the end; the engine also sends the finished event after a failed load, so
  // true does not mean success.
  if (event != WEBKIT_LOAD_STARTED && event != WEBKIT_LOAD_FINISHED) return;
  const char* uri = webkit_web_view_get_uri(view);
  self->options_.on_page_load(uri ? uri : "", event == WEBKIT_LOAD_FINISHED);
}

}  // namespace vorlix::platform::gtk4
