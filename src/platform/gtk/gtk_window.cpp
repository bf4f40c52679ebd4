/*
 * Puts a GTK toplevel behind the platform's Window interface, with menu bar, web view and
 * downloads strip stacked in one column. The factory at the end creates the object and has it
 * build its widgets and connect its signals; the web view is added afterwards by a separate call.
 * Requests go to GTK directly or through the helpers for state, menus and icons, and GTK's signals
 * come back through static handlers that turn them into the caller's callbacks. Creation options
 * are in logical units, while the sizes and positions reported back are physical.
 */
#include "platform/gtk/gtk_window.hpp"

#include <gtk/gtk.h>

#include <cmath>
#include <string>

#include "base/main_thread_check.hpp"
#include "platform/glib/gobject_ptr.hpp"
#include "platform/gtk/desktop.hpp"
#include "platform/gtk/download_strip.hpp"
#include "platform/gtk/gtk_web_view.hpp"
#include "platform/gtk/window_icon.hpp"
#include "platform/gtk/window_present.hpp"
#include "platform/gtk/window_state.hpp"
#include "platform/toolkit/appearance.hpp"

namespace vorlix::platform::gtk {
namespace {

// Rounds to the nearest whole unit, halves away from zero: 800.5 becomes 801, where a bare cast
// would give 800.
int whole(double logical) { return static_cast<int>(std::lround(logical)); }

// The object and its GTK window can end in either order. If GTK destroys the window first,
// destroyed_ records it and the object lives on until its owner drops it; if the object goes
// first, its destructor takes the window down.
class NativeWindow final : public Window {
 public:
  NativeWindow(WindowOptions options, WindowCallbacks callbacks, MenuEnvironment* menus)
      : options_(std::move(options)), callbacks_(std::move(callbacks)), menus_(menus) {}

  ~NativeWindow() override {
    VORLIX_ASSERT_MAIN_THREAD();
    // The menu and the web view go first, while the toplevel and the content box they were given
    // can still be there.
    menu_.reset();
    web_view_.reset();
    // The settings object outlives this window, so a handler left connected would later be called
    // with a dangling pointer. It is null when build() failed before reaching it.
    if (settings_) g_signal_handlers_disconnect_by_data(settings_, this);
    if (window_) {
      // Disconnecting before the destroy keeps on_destroy from running, so dropping the object
      // does not report on_destroyed.
      g_signal_handlers_disconnect_by_data(window_.get(), this);
      if (!destroyed_) gtk_widget_destroy(GTK_WIDGET(window_.get()));
    }
  }

  Result<void> build() {
    // GTK keeps the first reference to a toplevel for itself, so this object takes one of its own.
    window_ = glib::GObjectPtr<GtkWindow>::ref(GTK_WINDOW(gtk_window_new(GTK_WINDOW_TOPLEVEL)));
    if (!window_) return fail("unable to create the window");
    GtkWindow* w = window_.get();
    gtk_window_set_title(w, options_.title.c_str());
    set_initial_window_icons(w, options_.icon, options_.icon_name);
    gtk_window_set_default_size(w, whole(options_.inner_size.width),
                                whole(options_.inner_size.height));
    gtk_window_set_resizable(w, options_.resizable);
    gtk_window_set_decorated(w, options_.decorations);
    // Only the limits named in flags count. With a minimum of 400 by 300 and no maximum, flags
    // holds GDK_HINT_MIN_SIZE alone and the zeros left in max_width and max_height are ignored.
    GdkGeometry hints{};
    int flags = 0;
    if (options_.min_inner_size) {
      hints.min_width = whole(options_.min_inner_size->width);
      hints.min_height = whole(options_.min_inner_size->height);
      flags |= GDK_HINT_MIN_SIZE;
    }
    if (options_.max_inner_size) {
      hints.max_width = whole(options_.max_inner_size->width);
      hints.max_height = whole(options_.max_inner_size->height);
      flags |= GDK_HINT_MAX_SIZE;
    }
    if (flags)
      gtk_window_set_geometry_hints(w, nullptr, &hints, static_cast<GdkWindowHints>(flags));
    if (options_.position)
      gtk_window_move(w, whole(options_.position->x), whole(options_.position->y));

    // The content column: the menu bar's place on top, then the web view,
    // then the downloads strip.
    content_ = gtk_box_new(GTK_ORIENTATION_VERTICAL, 0);
    gtk_container_add(GTK_CONTAINER(w), content_);
    menu_ = std::make_unique<WindowMenu>(w, GTK_BOX(content_), menus_);
    // Packed at the end before the view is, so it stays below the page.
    DownloadStrip::attach(w, GTK_BOX(content_));

    g_signal_connect(w, "delete-event", G_CALLBACK(on_delete), this);
    g_signal_connect(w, "destroy", G_CALLBACK(on_destroy), this);
    g_signal_connect(w, "configure-event", G_CALLBACK(on_configure), this);
    g_signal_connect(w, "focus-in-event", G_CALLBACK(on_focus_in), this);
    g_signal_connect(w, "focus-out-event", G_CALLBACK(on_focus_out), this);
    g_signal_connect(w, "notify::scale-factor", G_CALLBACK(on_scale), this);
    settings_ = gtk_settings_get_default();
    // Read before the handlers are connected, so on_theme has the theme at creation to compare
    // with and reports only a departure from it.
    last_theme_ = toolkit::theme_of(settings_);
    g_signal_connect(settings_, "notify::gtk-application-prefer-dark-theme", G_CALLBACK(on_theme),
                     this);
    g_signal_connect(settings_, "notify::gtk-theme-name", G_CALLBACK(on_theme), this);

    // Both requests may precede the first show: GTK keeps them and applies them when the window is
    // mapped.
    if (options_.maximized) gtk_window_maximize(w);
    if (options_.fullscreen) gtk_window_fullscreen(w);
    if (options_.visible) {
      gtk_widget_show_all(GTK_WIDGET(w));
      // Presenting would also show a hidden window, so focus counts only together with visible.
      if (options_.focus) gtk_window_present(w);
    }
    return {};
  }

  const std::string& label() const override { return options_.label; }

  // A window takes one web view. The returned pointer is borrowed: the window owns the view and
  // frees it in its destructor.
  Result<WebView*> add_web_view(WebViewOptions options) override {
    VORLIX_ASSERT_MAIN_THREAD();
    if (web_view_) return fail("window \"" + options_.label + "\" already has a web view");
    auto view = GtkWebView::create(std::move(options), GTK_WIDGET(window_.get()));
    if (!view) return std::unexpected(view.error());
    web_view_ = std::move(*view);
    // Expand and fill give the page all the height that the menu bar and the strip leave over.
    gtk_box_pack_end(GTK_BOX(content_), web_view_->widget(), TRUE, TRUE, 0);
    // The show_all in build() ran before this widget existed, so it has to be shown by itself.
    gtk_widget_show(web_view_->widget());
    // The window was shown before the view existed, so nothing has the
    // keyboard focus: give it to the page, where the user types.
    gtk_widget_grab_focus(web_view_->widget());
    return web_view_.get();
  }
  WebView* web_view() override { return web_view_.get(); }

  void show() override {
    VORLIX_ASSERT_MAIN_THREAD();
    gtk_widget_show_all(GTK_WIDGET(window_.get()));
  }
  void focus() override {
    VORLIX_ASSERT_MAIN_THREAD();
    gtk_window_present(window_.get());
  }
  void present(std::string_view activation_token) override {
    VORLIX_ASSERT_MAIN_THREAD();
    present_window(window_.get(), activation_token);
  }
  // Goes through delete-event, as the close button does.
  void request_close() override {
    VORLIX_ASSERT_MAIN_THREAD();
    gtk_window_close(window_.get());
  }
  // Skips delete-event, so on_close_requested is not asked. on_destroy runs within this call and
  // its callback may delete this object; a second call does nothing.
  void destroy() override {
    VORLIX_ASSERT_MAIN_THREAD();
    if (!destroyed_) gtk_widget_destroy(GTK_WIDGET(window_.get()));
  }

  double scale_factor() const override {
    return gtk_widget_get_scale_factor(GTK_WIDGET(window_.get()));
  }
  // GTK answers in logical units: 800 by 600 at scale 2 is reported as 1600 by 1200.
  PhysicalSize inner_size() const override {
    int width = 0;
    int height = 0;
    gtk_window_get_size(window_.get(), &width, &height);
    return physical_size(width, height);
  }
  // The frame extents take in the window manager's decorations. Without a GDK window the rectangle
  // stays zero, and so does the result.
  PhysicalSize outer_size() const override {
    GdkRectangle frame{};
    if (GdkWindow* g = gdk()) gdk_window_get_frame_extents(g, &frame);
    return physical_size(frame.width, frame.height);
  }
  PhysicalPosition inner_position() const override {
    int x = 0;
    int y = 0;
    if (GdkWindow* g = gdk()) gdk_window_get_origin(g, &x, &y);
    return physical_position(x, y);
  }
  PhysicalPosition outer_position() const override {
    GdkRectangle frame{};
    if (GdkWindow* g = gdk()) gdk_window_get_frame_extents(g, &frame);
    return physical_position(frame.x, frame.y);
  }
  bool is_focused() const override { return gtk_window_is_active(window_.get()); }
  bool is_maximized() const override { return gtk_window_is_maximized(window_.get()); }
  // Read from the GDK window's state bits; a window not yet realized counts as not fullscreen.
  bool is_fullscreen() const override {
    GdkWindow* g = gdk();
    return g && (gdk_window_get_state(g) & GDK_WINDOW_STATE_FULLSCREEN);
  }
  void iconify() override {
    VORLIX_ASSERT_MAIN_THREAD();
    gtk_window_iconify(window_.get());
  }
  void toggle_maximize() override {
    VORLIX_ASSERT_MAIN_THREAD();
    if (is_maximized())
      gtk_window_unmaximize(window_.get());
    else
      gtk_window_maximize(window_.get());
  }
  void set_fullscreen(bool on) override {
    VORLIX_ASSERT_MAIN_THREAD();
    if (on)
      gtk_window_fullscreen(window_.get());
    else
      gtk_window_unfullscreen(window_.get());
  }
  // Properties and changes of the page's window commands (window_state.cpp).
  std::string title() const override { return window_title(window_.get()); }
  bool trait(WindowTrait trait) const override {
    return window_trait(window_.get(), remembered_, trait);
  }
  Result<void> set_trait(WindowTrait trait, bool on) override {
    VORLIX_ASSERT_MAIN_THREAD();
    return set_window_trait(window_.get(), remembered_, trait, on);
  }
  Result<void> set_title(std::string_view title) override {
    VORLIX_ASSERT_MAIN_THREAD();
    // A string_view need not end in a null byte, which GTK requires, hence the copy.
    gtk_window_set_title(window_.get(), std::string(title).c_str());
    return {};
  }
  Result<void> set_maximized(bool on) override {
    VORLIX_ASSERT_MAIN_THREAD();
    return set_window_maximized(window_.get(), on);
  }
  Result<void> set_outer_position(PhysicalPosition position) override {
    VORLIX_ASSERT_MAIN_THREAD();
    return move_window(window_.get(), position);
  }
  Result<void> set_inner_size(PhysicalSize size) override {
    VORLIX_ASSERT_MAIN_THREAD();
    return resize_window(window_.get(), size);
  }
  Result<void> set_size_limits(std::optional<PhysicalSize> min,
                               std::optional<PhysicalSize> max) override {
    VORLIX_ASSERT_MAIN_THREAD();
    return set_window_size_limits(window_.get(), min, max);
  }
  Result<void> begin_move_drag() override {
    VORLIX_ASSERT_MAIN_THREAD();
    return begin_window_move_drag(window_.get());
  }
  Result<void> set_icon(std::string_view rgba, int width, int height) override {
    VORLIX_ASSERT_MAIN_THREAD();
    return set_window_icon(window_.get(), rgba, width, height);
  }

  Result<void> set_menu_bar(std::optional<MenuBar> menu,
                            MenuActivationHandler on_activate) override {
    VORLIX_ASSERT_MAIN_THREAD();
    // menu_ is still set after GTK has destroyed the window, but the content box it works on went
    // with that window, so the flag has to be tested here.
    if (destroyed_) return fail("window \"" + options_.label + "\" is gone");
    menu_->set_own(std::move(menu), std::move(on_activate));
    return {};
  }
  Result<void> popup_menu(MenuItem menu, std::optional<LogicalPosition> at,
                          MenuActivationHandler on_activate) override {
    VORLIX_ASSERT_MAIN_THREAD();
    if (destroyed_) return fail("window \"" + options_.label + "\" is gone");
    return menu_->popup(std::move(menu), at, std::move(on_activate));
  }

 private:
  // Null until the window is realized and again once it is destroyed; callers must check.
  GdkWindow* gdk() const { return gtk_widget_get_window(GTK_WIDGET(window_.get())); }
  PhysicalSize physical_size(int w, int h) const {
    const int s = gtk_widget_get_scale_factor(GTK_WIDGET(window_.get()));
    return {w * s, h * s};
  }
  PhysicalPosition physical_position(int x, int y) const {
    const int s = gtk_widget_get_scale_factor(GTK_WIDGET(window_.get()));
    return {x * s, y * s};
  }

  // TRUE stops GTK's default handling and keeps the window open. FALSE lets GTK destroy it, which
  // leads to on_destroy. Without a callback the window closes.
  static gboolean on_delete(GtkWidget*, GdkEvent*, gpointer self_ptr) {
    auto* self = static_cast<NativeWindow*>(self_ptr);
    const bool keep = self->callbacks_.on_close_requested && self->callbacks_.on_close_requested();
    return keep ? TRUE : FALSE;
  }
  static void on_destroy(GtkWidget*, gpointer self_ptr) {
    auto* self = static_cast<NativeWindow*>(self_ptr);
    // Set before the callback, so a destroy() made from inside it does nothing.
    self->destroyed_ = true;
    // The callback may drop this object: copy it and touch nothing after.
    auto destroyed = self->callbacks_.on_destroyed;
    if (destroyed) destroyed();
  }
  // One event serves both moves and resizes, so each value is compared with the last one reported.
  // Dragging from x 100 to x 120 at scale 2 changes the position from 200 to 240 and leaves the
  // size alone: only on_moved is called. The object is used again after on_resized, so that
  // callback must not delete it.
  static gboolean on_configure(GtkWidget*, GdkEventConfigure*, gpointer self_ptr) {
    auto* self = static_cast<NativeWindow*>(self_ptr);
    const PhysicalSize size = self->inner_size();
    const PhysicalPosition position = self->outer_position();
    if (size != self->last_size_) {
      // Stored before the callback, so an event arriving while it runs does not report the same
      // size twice.
      self->last_size_ = size;
      if (self->callbacks_.on_resized) self->callbacks_.on_resized(size);
    }
    if (position != self->last_position_) {
      self->last_position_ = position;
      if (self->callbacks_.on_moved) self->callbacks_.on_moved(position);
    }
    // FALSE passes the event on to GtkWindow's own handler, which needs it for layout.
    return FALSE;
  }
  static gboolean on_focus_in(GtkWidget*, GdkEvent*, gpointer self_ptr) {
    auto* self = static_cast<NativeWindow*>(self_ptr);
    if (self->callbacks_.on_focus_changed) self->callbacks_.on_focus_changed(true);
    // GtkWindow's own handler must still run to keep its focus state current, so the event is not
    // consumed.
    return FALSE;
  }
  static gboolean on_focus_out(GtkWidget*, GdkEvent*, gpointer self_ptr) {
    auto* self = static_cast<NativeWindow*>(self_ptr);
    if (self->callbacks_.on_focus_changed) self->callbacks_.on_focus_changed(false);
    return FALSE;
  }
  static void on_scale(GObject*, GParamSpec*, gpointer self_ptr) {
    auto* self = static_cast<NativeWindow*>(self_ptr);
    if (self->callbacks_.on_scale_changed) self->callbacks_.on_scale_changed(self->scale_factor());
  }
  // Connected to two settings, which may change one after the other. Comparing the resulting theme
  // drops a change that makes no difference, such as a new theme name that is still light.
  static void on_theme(GObject*, GParamSpec*, gpointer self_ptr) {
    auto* self = static_cast<NativeWindow*>(self_ptr);
    const Theme theme = toolkit::theme_of(self->settings_);
    if (theme == self->last_theme_) return;
    self->last_theme_ = theme;
    if (self->callbacks_.on_theme_changed) self->callbacks_.on_theme_changed(theme);
  }

  WindowOptions options_;
  WindowCallbacks callbacks_;
  MenuEnvironment* menus_;  // the platform's, outlives every window
  // The reference keeps the GtkWindow object valid after GTK has destroyed it, so calls made
  // through it still have an object to work on.
  glib::GObjectPtr<GtkWindow> window_;
  GtkWidget* content_ = nullptr;     // owned by the window
  GtkSettings* settings_ = nullptr;  // process-wide, not owned
  std::unique_ptr<GtkWebView> web_view_;
  std::unique_ptr<WindowMenu> menu_;
  // Set once by on_destroy and never cleared.
  bool destroyed_ = false;
  // Shared by trait() and set_trait(), which hand it to the helpers along with the window.
  RememberedTraits remembered_;
  // Last reported values, in physical pixels; only on_configure writes them.
  PhysicalSize last_size_;
  PhysicalPosition last_position_;
  Theme last_theme_ = Theme::light;
};

}  // namespace

Result<std::unique_ptr<Window>> create_gtk_window(WindowOptions options, WindowCallbacks callbacks,
                                                  MenuEnvironment* menus) {
  VORLIX_ASSERT_MAIN_THREAD();
  // The signal handlers hold this object's raw address, so it lives on the heap and only the
  // owning pointer moves.
  auto window = std::make_unique<NativeWindow>(std::move(options), std::move(callbacks), menus);
  // Building is a separate step because a constructor cannot return an error. On failure the
  // half-built object is destroyed here, which is why its destructor checks each pointer.
  if (auto built = window->build(); !built) return std::unexpected(built.error());
  return window;
}

}  // namespace vorlix::platform::gtk
