#pragma once
// A WebKitGTK 6.0 view behind the platform's WebView interface.
#include <gtk/gtk.h>
#include <webkit/webkit.h>

#include <memory>
#include <string>

#include "base/error.hpp"
#include "platform/glib/gobject_ptr.hpp"
#include "platform/gtk4/gtk4_file_drop.hpp"
#include "platform/platform.hpp"

namespace vorlix::platform::gtk4 {

class Gtk4WebView final : public WebView {
 public:
  static Result<std::unique_ptr<Gtk4WebView>> create(WebViewOptions options);
  ~Gtk4WebView() override;
  Gtk4WebView(const Gtk4WebView&) = delete;
  Gtk4WebView& operator=(const Gtk4WebView&) = delete;

  // The object behind a view we created, or null.
  static Gtk4WebView* from_widget(WebKitWebView* view);
  GtkWidget* widget() const { return GTK_WIDGET(view_.get()); }
  WebKitWebView* view() const { return view_.get(); }

  void handle_scheme_request(WebKitURISchemeRequest* request);
  // The URL of the document that runs in the top frame: the one the last
  // committed load brought. Empty before the first commit.
  const std::string& committed_url() const { return committed_url_; }

  const std::string& label() const override { return options_.label; }
  void load_url(std::string_view url) override;
  void reload() override;
  void evaluate_script(std::string_view script) override;
  std::string url() const override;
  PhysicalRect bounds() const override;
  Result<void> set_zoom(double factor) override;
  Result<void> set_visible(bool on) override;
  Result<void> focus() override;

 private:
  explicit Gtk4WebView(WebViewOptions options) : options_(std::move(options)) {}
  void connect_signals();

  static gboolean on_user_message(WebKitWebView*, WebKitUserMessage* message, gpointer self);
  static GtkWidget* on_create(WebKitWebView*, WebKitNavigationAction*, gpointer);
  static gboolean on_decide_policy(WebKitWebView*, WebKitPolicyDecision* decision,
                                   WebKitPolicyDecisionType type, gpointer);
  static void on_web_process_terminated(WebKitWebView* view, WebKitWebProcessTerminationReason,
                                        gpointer self);
  static void on_load_changed(WebKitWebView* view, WebKitLoadEvent event, gpointer self);

  WebViewOptions options_;
  glib::GObjectPtr<WebKitUserContentManager> content_;
  glib::GObjectPtr<WebKitWebView> view_;
  std::unique_ptr<FileDropTarget> drop_target_;  // goes before the view
  std::string uri_at_termination_;
  std::string committed_url_;
  bool terminated_ = false;
};

}  // namespace vorlix::platform::gtk4
