#pragma once
// A WebKitGTK view behind the platform's WebView interface.
#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <memory>
#include <string>

#include "base/error.hpp"
#include "platform/glib/gobject_ptr.hpp"
#include "platform/gtk/file_drop.hpp"
#include "platform/platform.hpp"

namespace vorlix::platform::gtk {

class GtkWebView final : public WebView {
 public:
  // `toplevel` is the window the view goes into; it takes the file drags
  // when the shell handles them.
  static Result<std::unique_ptr<GtkWebView>> create(WebViewOptions options, GtkWidget* toplevel);
  ~GtkWebView() override;
  GtkWebView(const GtkWebView&) = delete;
  GtkWebView& operator=(const GtkWebView&) = delete;

  // The object behind a view we created, or null.
  static GtkWebView* from_widget(WebKitWebView* view);
  GtkWidget* widget() const { return GTK_WIDGET(view_.get()); }

  void handle_scheme_request(WebKitURISchemeRequest* request);
  // The URL of the document that runs in the top frame: the one the last
  // committed load brought, never a load still in progress. Empty before the
  // first commit.
  const std::string& committed_url() const { return committed_url_; }

  const std::string& label() const override { return options_.label; }
  void load_url(std::string_view url) override;
  void reload() override;
  void evaluate_script(std::string_view script) override;
  std::string url() const override;
  // Place and changes (gtk_web_view_place.cpp).
  PhysicalRect bounds() const override;
  Result<void> set_zoom(double factor) override;
  Result<void> set_visible(bool on) override;
  Result<void> focus() override;

 private:
  explicit GtkWebView(WebViewOptions options) : options_(std::move(options)) {}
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
  std::unique_ptr<FileDropTarget> drop_target_;
  std::string uri_at_termination_;
  std::string committed_url_;
  bool terminated_ = false;
};

}  // namespace vorlix::platform::gtk
