#include "platform/gtk4/gtk4_window.hpp"

#include <gtk/gtk.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "base/main_thread_check.hpp"
#include "platform/glib/gobject_ptr.hpp"
#include "platform/gtk4/gtk4_desktop.hpp"
#include "platform/gtk4/gtk4_download_strip.hpp"
#include "platform/gtk4/gtk4_web_view.hpp"
#include "platform/gtk4/gtk4_window_icon.hpp"
#include "platform/gtk4/gtk4_window_present.hpp"
#include "platform/gtk4/gtk4_window_state.hpp"
#include "platform/gtk4/x11.hpp"
#include "platform/toolkit/appearance.hpp"

namespace vorlix::platform::gtk4 {
namespace {

using glib::GObjectPtr;

int whole(double logical) { return static_cast<int>(std::lround(logical)); }

class Gtk4Window final : public Window {
 public:
  Gtk4Window(WindowOptions options, WindowCallbacks callbacks, MenuEnvironment* menus)
      : options_(std::move(options)), callbacks_(std::move(callbacks)), menus_(menus) {}

  ~Gtk4Window() override {
    menu_.reset();
    web_view_.reset();
    if (settings_) g_signal_handlers_disconnect_by_data(settings_, this);
    forget_surface();
    if (window_) {
      if (!destroyed_) {
        x11::unwatch_moves(window_.get(), move_watch_);
        x11::unwatch_moves(window_.get(), hints_watch_);
      }
      g_signal_handlers_disconnect_by_data(window_.get(), this);
      if (!destroyed_) gtk_window_destroy(window_.get());
    }
  }

  Result<void> build() {
    window_ = GObjectPtr<GtkWindow>::ref(GTK_WINDOW(gtk_window_new()));
    if (!window_) return fail("unable to create the window");
    GtkWindow* w = window_.get();
    gtk_window_set_title(w, options_.title.c_str());
    gtk_window_set_default_size(w, whole(options_.inner_size.width),
                                whole(options_.inner_size.height));
    gtk_window_set_resizable(w, options_.resizable);
    gtk_window_set_decorated(w, options_.decorations);

    // The content column: the menu bar's place on top, then the web view.
    // GTK 4 has no size hints: the minimum is the content's size request.
    content_ = gtk_box_new(GTK_ORIENTATION_VERTICAL, 0);
    if (options_.min_inner_size)
      gtk_widget_set_size_request(content_, whole(options_.min_inner_size->width),
                                  whole(options_.min_inner_size->height));
    gtk_window_set_child(w, content_);
    extras_.content = content_;
    if (options_.max_inner_size && x11::is_x11(gtk_widget_get_display(GTK_WIDGET(w))))
      extras_.hints.max_size =
          x11::Point{whole(options_.max_inner_size->width), whole(options_.max_inner_size->height)};
    if (!options_.icon_name.empty()) gtk_window_set_icon_name(w, options_.icon_name.c_str());
    icon_ = initial_icon_images(w, options_.icon, options_.icon_name);
    menu_ = std::make_unique<WindowMenu>(w, GTK_BOX(content_), menus_);

    g_signal_connect(w, "close-request", G_CALLBACK(on_close_request), this);
    g_signal_connect(w, "realize", G_CALLBACK(on_realize), this);
    g_signal_connect(w, "map", G_CALLBACK(on_map), this);
    g_signal_connect(w, "unrealize", G_CALLBACK(+[](GtkWidget*, gpointer self) {
                       static_cast<Gtk4Window*>(self)->forget_surface();
                     }),
                     this);
    g_signal_connect(w, "notify::is-active", G_CALLBACK(on_active), this);
    g_signal_connect(w, "notify::scale-factor", G_CALLBACK(on_scale), this);
    settings_ = gtk_settings_get_default();
    last_theme_ = toolkit::theme_of(settings_);
    g_signal_connect(settings_, "notify::gtk-application-prefer-dark-theme", G_CALLBACK(on_theme),
                     this);
    g_signal_connect(settings_, "notify::gtk-theme-name", G_CALLBACK(on_theme), this);

    if (options_.maximized) gtk_window_maximize(w);
    if (options_.fullscreen) gtk_window_fullscreen(w);
    if (options_.visible) show();
    return {};
  }

  const std::string& label() const override { return options_.label; }

  Result<WebView*> add_web_view(WebViewOptions options) override {
    if (web_view_) return fail("window \"" + options_.label + "\" already has a web view");
    auto view = Gtk4WebView::create(std::move(options));
    if (!view) return std::unexpected(view.error());
    web_view_ = std::move(*view);
    gtk_box_append(GTK_BOX(content_), web_view_->widget());
    DownloadStrip::attach(window_.get(), GTK_BOX(content_));  // below the page
    // The window was shown before the view existed, so nothing has the
    // keyboard focus: give it to the page, where the user types.
    gtk_widget_grab_focus(web_view_->widget());
    return web_view_.get();
  }
  WebView* web_view() override { return web_view_.get(); }

  void show() override {
    if (options_.focus)
      gtk_window_present(window_.get());
    else
      gtk_widget_set_visible(GTK_WIDGET(window_.get()), TRUE);
  }
  void focus() override { gtk_window_present(window_.get()); }
  void present(std::string_view activation_token) override {
    if (destroyed_) return;
    present_window(window_.get(), activation_token);
  }
  // Goes through close-request, as the close button does.
  void request_close() override { gtk_window_close(window_.get()); }
  void destroy() override { destroy_now(); }

  double scale_factor() const override {
    return gtk_widget_get_scale_factor(GTK_WIDGET(window_.get()));
  }
  // The content's size: a title bar GTK draws itself (see
  // keep_title_bar_out_of_size) is the window's frame, as a window manager's
  // is.
  PhysicalSize inner_size() const override {
    GtkWidget* w = GTK_WIDGET(window_.get());
    if (!gtk_widget_get_realized(w)) {
      int width = 0;
      int height = 0;
      gtk_window_get_default_size(window_.get(), &width, &height);
      return physical(width, height - title_bar_height_);
    }
    if (gtk_widget_get_width(content_) > 0)
      return physical(gtk_widget_get_width(content_), gtk_widget_get_height(content_));
    return physical(gtk_widget_get_width(w), gtk_widget_get_height(w) - title_bar_height_);
  }
  // GTK 4 does not know the window manager's frame; X11 does. Elsewhere the
  // content's size is all there is to tell.
  PhysicalSize outer_size() const override {
    if (auto size = x11::frame_size(window_.get())) return {size->x, size->y};
    return inner_size();
  }
  PhysicalPosition inner_position() const override {
    if (auto at = x11::content_origin(window_.get())) return {at->x, at->y};
    return {};
  }
  PhysicalPosition outer_position() const override {
    if (auto at = x11::frame_origin(window_.get())) return {at->x, at->y};
    return {};
  }
  bool is_focused() const override { return gtk_window_is_active(window_.get()); }
  bool is_maximized() const override { return gtk_window_is_maximized(window_.get()); }
  bool is_fullscreen() const override { return gtk_window_is_fullscreen(window_.get()); }
  void iconify() override { gtk_window_minimize(window_.get()); }
  void toggle_maximize() override {
    if (is_maximized())
      gtk_window_unmaximize(window_.get());
    else
      gtk_window_maximize(window_.get());
  }
  void set_fullscreen(bool on) override {
    if (on)
      gtk_window_fullscreen(window_.get());
    else
      gtk_window_unfullscreen(window_.get());
  }

  std::string title() const override {
    const char* title = gtk_window_get_title(window_.get());
    return title ? title : "";
  }
  Result<void> set_title(std::string_view title) override {
    gtk_window_set_title(window_.get(), std::string(title).c_str());
    return {};
  }
  Result<void> set_maximized(bool on) override {
    if (on)
      gtk_window_maximize(window_.get());
    else
      gtk_window_unmaximize(window_.get());
    return {};
  }
  Result<void> set_outer_position(PhysicalPosition position) override {
    if (!x11::move(window_.get(), {position.x, position.y}))
      return fail("moving windows is not available on this platform");
    return {};
  }
  // Properties and changes of the page's window commands (window_state.cpp).
  bool trait(WindowTrait trait) const override {
    return window_trait(window_.get(), extras_, trait);
  }
  Result<void> set_trait(WindowTrait trait, bool on) override {
    return set_window_trait(window_.get(), extras_, trait, on);
  }
  Result<void> set_inner_size(PhysicalSize size) override {
    return resize_window(window_.get(), size);
  }
  Result<void> set_size_limits(std::optional<PhysicalSize> min,
                               std::optional<PhysicalSize> max) override {
    return set_window_size_limits(window_.get(), extras_, min, max);
  }
  Result<void> begin_move_drag() override {
    if (destroyed_) return fail("window \"" + options_.label + "\" is gone");
    return begin_window_move_drag(window_.get());
  }
  Result<void> set_icon(std::string_view rgba, int width, int height) override {
    WindowIcon image{std::string(rgba), width, height};
    if (!rgba.empty() &&
        (width <= 0 || height <= 0 ||
         rgba.size() != static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4))
      return fail("the icon's pixels do not match its size");
    icon_.clear();
    if (!rgba.empty()) icon_.push_back(std::move(image));
    apply_icon_images(window_.get(), icon_);
    return {};
  }

  Result<void> set_menu_bar(std::optional<MenuBar> menu,
                            MenuActivationHandler on_activate) override {
    if (destroyed_ || !menu_) return fail("window \"" + options_.label + "\" is gone");
    menu_->set_own(std::move(menu), std::move(on_activate));
    return {};
  }
  Result<void> popup_menu(MenuItem menu, std::optional<LogicalPosition> at,
                          MenuActivationHandler on_activate) override {
    if (destroyed_ || !menu_) return fail("window \"" + options_.label + "\" is gone");
    return menu_->popup(std::move(menu), at, std::move(on_activate));
  }

 private:
  PhysicalSize physical(int w, int h) const {
    const int s = gtk_widget_get_scale_factor(GTK_WIDGET(window_.get()));
    return {w * s, h * s};
  }

  static gboolean on_close_request(GtkWindow*, gpointer self_ptr) {
    auto* self = static_cast<Gtk4Window*>(self_ptr);
    const bool keep = self->callbacks_.on_close_requested && self->callbacks_.on_close_requested();
    if (!keep) self->destroy_now();
    return TRUE;  // handled here either way
  }
  // GTK 4 emits "destroy" only when the last reference goes, and this object
  // holds one, so the window's end is told from here, for a close and for
  // destroy() alike.
  void destroy_now() {
    if (destroyed_) return;
    destroyed_ = true;
    x11::unwatch_moves(window_.get(), move_watch_);
    x11::unwatch_moves(window_.get(), hints_watch_);
    move_watch_ = 0;
    hints_watch_ = 0;
    menu_.reset();
    forget_surface();
    gtk_window_destroy(window_.get());
    // The callback may drop this object: copy it and touch nothing after.
    auto destroyed = callbacks_.on_destroyed;
    if (destroyed) destroyed();
  }
  // The surface exists from here: its size changes come with its layout, and
  // under X11 the window is placed where asked and its moves are watched.
  // Where the compositor leaves decorations to the program (Wayland without
  // server-side decorations), GTK 4 draws a title bar inside the window and
  // counts it in the window's default size; GTK 3 adds its title bar to the
  // size asked for. The title bar, made at realize, is added here, so that
  // the content keeps the size the window was created with on both.
  void keep_title_bar_out_of_size() {
    GtkWidget* w = GTK_WIDGET(window_.get());
    int bar = 0;
    for (GtkWidget* c = gtk_widget_get_first_child(w); c; c = gtk_widget_get_next_sibling(c)) {
      if (c == content_ || !gtk_widget_get_visible(c) || GTK_IS_NATIVE(c)) continue;
      int minimum = 0;
      int natural = 0;
      gtk_widget_measure(c, GTK_ORIENTATION_VERTICAL, -1, &minimum, &natural, nullptr, nullptr);
      bar += natural;
    }
    if (bar == title_bar_height_) return;
    int width = 0;
    int height = 0;
    gtk_window_get_default_size(window_.get(), &width, &height);
    if (height > 0)
      gtk_window_set_default_size(window_.get(), width, height - title_bar_height_ + bar);
    title_bar_height_ = bar;
  }
  static void on_realize(GtkWidget* widget, gpointer self_ptr) {
    auto* self = static_cast<Gtk4Window*>(self_ptr);
    self->keep_title_bar_out_of_size();
    self->surface_ = gtk_native_get_surface(GTK_NATIVE(widget));
    if (self->surface_) g_signal_connect(self->surface_, "layout", G_CALLBACK(on_layout), self);
    if (self->options_.position) {
      const int s = gtk_widget_get_scale_factor(widget);
      x11::move(self->window_.get(),
                {whole(self->options_.position->x) * s, whole(self->options_.position->y) * s});
    }
    // None of its own: GTK's, from the icon name, stays.
    if (!self->icon_.empty()) apply_icon_images(self->window_.get(), self->icon_);
    x11::apply_hints(self->window_.get(), self->extras_.hints);
    if (self->hints_watch_ == 0)
      self->hints_watch_ = x11::keep_hints(self->window_.get(), &self->extras_.hints);
    self->move_watch_ = x11::watch_moves(self->window_.get(), [self](x11::Point at) {
      const PhysicalPosition position{at.x, at.y};
      if (position == self->last_position_) return;
      self->last_position_ = position;
      if (self->callbacks_.on_moved) self->callbacks_.on_moved(position);
    });
  }
  // GDK writes the window manager's state at map, dropping keep-above: the
  // hints go again once it has.
  // GDK writes the window manager's state at map, dropping keep-above: the
  // hints go again once it has.
  static void on_map(GtkWidget*, gpointer self_ptr) {
    auto* self = static_cast<Gtk4Window*>(self_ptr);
    x11::apply_hints(self->window_.get(), self->extras_.hints);
  }
  // GTK 4 caps the size it first gives a window at the monitor's work area
  // (and takes that as the default size from then on), where GTK 3 asks for
  // the size the window was created with and lets the window manager
  // decide: under X11 the window is resized to it at its first layout.
  void restore_created_size(int width, int height) {
    if (sized_once_) return;
    sized_once_ = true;
    GtkWindow* w = window_.get();
    if (options_.maximized || options_.fullscreen || gtk_window_is_maximized(w) ||
        gtk_window_is_fullscreen(w))
      return;
    const int want_width = whole(options_.inner_size.width);
    const int want_height = whole(options_.inner_size.height);
    if (width >= want_width && height >= want_height) return;
    const int s = gtk_widget_get_scale_factor(GTK_WIDGET(w));
    x11::resize(w, {std::max(width, want_width) * s, std::max(height, want_height) * s});
  }
  // The surface goes with the window's realization.
  void forget_surface() {
    if (surface_) g_signal_handlers_disconnect_by_data(surface_, this);
    surface_ = nullptr;
  }
  static void on_layout(GdkSurface*, int width, int height, gpointer self_ptr) {
    auto* self = static_cast<Gtk4Window*>(self_ptr);
    self->restore_created_size(width, height);
    const PhysicalSize size = self->physical(width, height);
    if (size == self->last_size_) return;
    self->last_size_ = size;
    if (self->callbacks_.on_resized) self->callbacks_.on_resized(size);
  }
  static void on_active(GObject*, GParamSpec*, gpointer self_ptr) {
    auto* self = static_cast<Gtk4Window*>(self_ptr);
    if (self->callbacks_.on_focus_changed)
      self->callbacks_.on_focus_changed(gtk_window_is_active(self->window_.get()));
  }
  static void on_scale(GObject*, GParamSpec*, gpointer self_ptr) {
    auto* self = static_cast<Gtk4Window*>(self_ptr);
    if (self->callbacks_.on_scale_changed) self->callbacks_.on_scale_changed(self->scale_factor());
  }
  static void on_theme(GObject*, GParamSpec*, gpointer self_ptr) {
    auto* self = static_cast<Gtk4Window*>(self_ptr);
    const Theme theme = toolkit::theme_of(self->settings_);
    if (theme == self->last_theme_) return;
    self->last_theme_ = theme;
    if (self->callbacks_.on_theme_changed) self->callbacks_.on_theme_changed(theme);
  }

  WindowOptions options_;
  WindowCallbacks callbacks_;
  MenuEnvironment* menus_;  // the platform's, outlives every window
  GObjectPtr<GtkWindow> window_;
  GtkWidget* content_ = nullptr;     // owned by the window
  GdkSurface* surface_ = nullptr;    // owned by the window, from realize on
  GtkSettings* settings_ = nullptr;  // process-wide, not owned
  std::unique_ptr<Gtk4WebView> web_view_;
  std::unique_ptr<WindowMenu> menu_;
  unsigned long move_watch_ = 0;
  unsigned long hints_watch_ = 0;
  WindowExtras extras_;
  IconImages icon_;
  bool destroyed_ = false;
  bool sized_once_ = false;
  int title_bar_height_ = 0;  // logical pixels, counted in the default size
  PhysicalSize last_size_;
  PhysicalPosition last_position_;
  Theme last_theme_ = Theme::light;
};

}  // namespace

Result<std::unique_ptr<Window>> create_gtk4_window(WindowOptions options, WindowCallbacks callbacks,
                                                   MenuEnvironment* menus) {
  auto window = std::make_unique<Gtk4Window>(std::move(options), std::move(callbacks), menus);
  if (auto built = window->build(); !built) return std::unexpected(built.error());
  return window;
}

}  // namespace vorlix::platform::gtk4
