/*
 * Turns menu descriptions into GTK menu bars and context menus, and carries out the items the user
 * activates. A window shows its own menu if it has one, else the application's; a change to either
 * rebuilds the bar from scratch instead of editing it. Items carry their own copy of what they
 * need, with the handler and About data shared, so they do not point into the description they
 * were built from. Window menus register with the environment so that a new application menu
 * reaches them, and stop touching the window once it is destroyed.
 */
#include "platform/gtk/gtk_menu.hpp"

#include <webkit2/webkit2.h>

#include <string>

#include "base/main_thread_check.hpp"
#include "platform/glib/menu_label.hpp"

namespace vorlix::platform::gtk {
namespace {

// What an item needs when it is activated. Owned by the item widget.
struct ItemData {
  GtkWindow* window;  // the window whose menu holds the item; outlives it
  MenuEnvironment* environment;
  MenuAction action;
  std::string id;
  std::shared_ptr<MenuActivationHandler> handler;
  std::shared_ptr<const AboutInfo> about;  // of the menu the item belongs to
};

// Searches depth first and returns the first view found, or null. The type test comes before the
// container test because a web view is itself a container. The child list is a fresh copy whose
// elements are not owned, so only the list is freed.
WebKitWebView* find_web_view(GtkWidget* widget) {
  if (WEBKIT_IS_WEB_VIEW(widget)) return WEBKIT_WEB_VIEW(widget);
  if (!GTK_IS_CONTAINER(widget)) return nullptr;
  GList* children = gtk_container_get_children(GTK_CONTAINER(widget));
  WebKitWebView* found = nullptr;
  for (GList* c = children; c && !found; c = c->next) found = find_web_view(GTK_WIDGET(c->data));
  g_list_free(children);
  return found;
}

// Expects tightly packed RGBA rows: a 16 by 16 icon must have 16 * 16 * 4 = 1024 bytes, with 64
// bytes per row. Empty or mismatched icons give null, as GTK would otherwise read past the data.
// The caller owns the returned pixbuf.
GdkPixbuf* pixbuf_of(const MenuIcon& icon) {
  if (icon.width == 0 || icon.height == 0 ||
      icon.rgba.size() != std::size_t{icon.width} * icon.height * 4)
    return nullptr;
  // g_bytes_new copies the pixels and the pixbuf keeps its own reference to them, so the icon need
  // not outlive this call.
  GBytes* bytes = g_bytes_new(icon.rgba.data(), icon.rgba.size());
  GdkPixbuf* pixbuf =
      gdk_pixbuf_new_from_bytes(bytes, GDK_COLORSPACE_RGB, TRUE, 8, static_cast<int>(icon.width),
                                static_cast<int>(icon.height), static_cast<int>(icon.width * 4));
  g_bytes_unref(bytes);
  return pixbuf;
}

// Does not block: the dialog is shown and destroys itself on its response. GTK copies the texts
// and the author list and takes its own reference to the logo, so the local ones can go.
void show_about(GtkWindow* parent, const AboutInfo& about) {
  GtkWidget* dialog = gtk_about_dialog_new();
  GtkAboutDialog* d = GTK_ABOUT_DIALOG(dialog);
  gtk_about_dialog_set_program_name(d, about.name.c_str());
  if (about.version) gtk_about_dialog_set_version(d, about.version->c_str());
  if (about.copyright) gtk_about_dialog_set_copyright(d, about.copyright->c_str());
  if (!about.authors.empty()) {
    std::vector<const char*> authors;
    for (const auto& a : about.authors) authors.push_back(a.c_str());
    authors.push_back(nullptr);
    gtk_about_dialog_set_authors(d, authors.data());
  }
  if (about.icon) {
    if (GdkPixbuf* logo = pixbuf_of(*about.icon)) {
      gtk_about_dialog_set_logo(d, logo);
      g_object_unref(logo);
    }
  }
  gtk_window_set_transient_for(GTK_WINDOW(dialog), parent);
  g_signal_connect(dialog, "response", G_CALLBACK(gtk_widget_destroy), nullptr);
  gtk_widget_show(dialog);
}

void editing_command(GtkWindow* window, const char* command) {
  if (WebKitWebView* view = find_web_view(GTK_WIDGET(window)))
    webkit_web_view_execute_editing_command(view, command);
}

void carry_out(const ItemData& item) {
  GtkWindow* w = item.window;
  switch (item.action) {
    case MenuAction::none:
      if (item.handler && *item.handler) (*item.handler)(item.id);
      return;
    case MenuAction::about:
      show_about(w, item.about ? *item.about : AboutInfo{});
      return;
    case MenuAction::hide: {
      // Hide the application: every one of its toplevel windows.
      GList* windows = gtk_window_list_toplevels();
      for (GList* l = windows; l; l = l->next) {
        GtkWindow* t = GTK_WINDOW(l->data);
        // Popup windows such as open menus are skipped. So are hidden windows, because iconifying
        // one would make it come up minimized when it is next shown.
        if (gtk_window_get_window_type(t) == GTK_WINDOW_TOPLEVEL &&
            gtk_widget_get_visible(GTK_WIDGET(t)))
          gtk_window_iconify(t);
      }
      g_list_free(windows);
      return;
    }
    case MenuAction::hide_others:
    case MenuAction::services:
      return;  // no Linux meaning; shown disabled
    case MenuAction::quit:
      item.environment->quit();
      return;
    case MenuAction::close_window:
      // Through delete-event, as the close button: a page that listens for
      // close requests keeps the window.
      gtk_window_close(w);
      return;
    case MenuAction::minimize:
      gtk_window_iconify(w);
      return;
    case MenuAction::zoom:
      if (gtk_window_is_maximized(w))
        gtk_window_unmaximize(w);
      else
        gtk_window_maximize(w);
      return;
    case MenuAction::toggle_fullscreen: {
      // Null until the window is realized; it then counts as not fullscreen, and GTK applies the
      // request when the window is shown.
      GdkWindow* g = gtk_widget_get_window(GTK_WIDGET(w));
      if (g && (gdk_window_get_state(g) & GDK_WINDOW_STATE_FULLSCREEN))
        gtk_window_unfullscreen(w);
      else
        gtk_window_fullscreen(w);
      return;
    }
    case MenuAction::undo:
      return editing_command(w, WEBKIT_EDITING_COMMAND_UNDO);
    case MenuAction::redo:
      return editing_command(w, WEBKIT_EDITING_COMMAND_REDO);
    case MenuAction::cut:
      return editing_command(w, WEBKIT_EDITING_COMMAND_CUT);
    case MenuAction::copy:
      return editing_command(w, WEBKIT_EDITING_COMMAND_COPY);
    case MenuAction::paste:
      return editing_command(w, WEBKIT_EDITING_COMMAND_PASTE);
    case MenuAction::select_all:
      return editing_command(w, WEBKIT_EDITING_COMMAND_SELECT_ALL);
  }
}

// Context for building one menu tree.
struct Build {
  // Used only while a tree is built; build_item copies the fields into each item's data.
  GtkWindow* window;
  MenuEnvironment* environment;
  std::shared_ptr<MenuActivationHandler> handler;
  GtkAccelGroup* accels;  // null for context menus
  std::shared_ptr<const AboutInfo> about;
};

void on_activate(GtkMenuItem*, gpointer data) {
  VORLIX_ASSERT_MAIN_THREAD();
  carry_out(*static_cast<const ItemData*>(data));
}

bool meaningful(MenuAction action) {
  return action != MenuAction::hide_others && action != MenuAction::services;
}

// Declared early because build_item and build_menu call each other for nested submenus.
GtkWidget* build_menu(const std::vector<MenuItem>& items, const Build& b);

GtkWidget* build_item(const MenuItem& item, const Build& b) {
  if (item.kind == MenuItem::Kind::separator) return gtk_separator_menu_item_new();
  const std::string label = glib::mnemonic_label(item.label);
  GtkWidget* widget = nullptr;
  if (item.kind == MenuItem::Kind::check) {
    widget = gtk_check_menu_item_new_with_mnemonic(label.c_str());
    // Set before the activate handler is connected, since changing the tick emits "activate" and
    // would run the action while the menu is being built. A later click flips the tick in the
    // widget only; a rebuild goes back to the description's `checked`.
    gtk_check_menu_item_set_active(GTK_CHECK_MENU_ITEM(widget), item.checked);
  } else {
    widget = gtk_menu_item_new_with_mnemonic(label.c_str());
  }
  gtk_widget_set_sensitive(widget, item.enabled && meaningful(item.action));
  if (!item.id.empty()) gtk_widget_set_name(widget, item.id.c_str());
  if (item.kind == MenuItem::Kind::submenu) {
    // A submenu's own entry ends here: it opens its children and gets neither an accelerator nor
    // an action.
    gtk_menu_item_set_submenu(GTK_MENU_ITEM(widget), build_menu(item.items, b));
    return widget;
  }
  if (item.accelerator && b.accels) {
    const Accelerator& a = *item.accelerator;
    const guint key = gdk_keyval_from_name(a.key.c_str());
    // For example, key "s" with kPrimary and kShift becomes Ctrl+Shift+S. A key name GDK does not
    // know yields GDK_KEY_VoidSymbol, and the item is then built without a shortcut.
    unsigned mods = 0;
    // One Control key on Linux: the main modifier and Control are the same.
    if (a.modifiers & (accel::kPrimary | accel::kControl)) mods |= GDK_CONTROL_MASK;
    if (a.modifiers & accel::kShift) mods |= GDK_SHIFT_MASK;
    if (a.modifiers & accel::kAlt) mods |= GDK_MOD1_MASK;
    if (key != GDK_KEY_VoidSymbol && key != 0)
      gtk_widget_add_accelerator(widget, "activate", b.accels, key,
                                 static_cast<GdkModifierType>(mods), GTK_ACCEL_VISIBLE);
  }
  auto* data = new ItemData{b.window, b.environment, item.action, item.id, b.handler, b.about};
  // Freed when the widget is finalized, not when it is destroyed. A running signal holds a
  // reference to its widget, so a handler that replaces the menu it was called from does not free
  // the item data under itself.
  g_object_set_data_full(G_OBJECT(widget), "vorlix-item", data,
                         [](gpointer p) { delete static_cast<ItemData*>(p); });
  g_signal_connect(widget, "activate", G_CALLBACK(on_activate), data);
  return widget;
}

GtkWidget* build_menu(const std::vector<MenuItem>& items, const Build& b) {
  GtkWidget* menu = gtk_menu_new();
  if (b.accels) gtk_menu_set_accel_group(GTK_MENU(menu), b.accels);
  for (const auto& item : items) gtk_menu_shell_append(GTK_MENU_SHELL(menu), build_item(item, b));
  return menu;
}

}  // namespace

// The menu and its handler are both stored before the refresh, which reads them. Windows with a
// menu of their own are rebuilt too, but keep showing that one.
void MenuEnvironment::set_app_menu(MenuBar menu, MenuActivationHandler on_activate) {
  VORLIX_ASSERT_MAIN_THREAD();
  app_menu_ = std::move(menu);
  app_handler_ = std::make_shared<MenuActivationHandler>(std::move(on_activate));
  for (WindowMenu* w : windows_) w->refresh();
}

WindowMenu::WindowMenu(GtkWindow* window, GtkBox* content, MenuEnvironment* environment)
    : window_(window), content_(content), environment_(environment) {
  VORLIX_ASSERT_MAIN_THREAD();
  if (environment_) environment_->windows_.insert(this);
  g_signal_connect(window_, "destroy", G_CALLBACK(on_window_destroy), this);
  g_signal_connect(window_, "key-press-event", G_CALLBACK(on_key_press), this);
  refresh();
}

WindowMenu::~WindowMenu() {
  VORLIX_ASSERT_MAIN_THREAD();
  if (environment_) environment_->windows_.erase(this);
  // After the window's destruction `window_` may dangle, so the handlers and the bar are left
  // alone and the members just release their references.
  if (!window_gone_) {
    g_signal_handlers_disconnect_by_data(window_, this);
    clear();
  }
}

// Only sets the flag; GTK destroys the bar along with the window, and the other methods check the
// flag before using `window_`.
void WindowMenu::on_window_destroy(GtkWidget*, gpointer self) {
  static_cast<WindowMenu*>(self)->window_gone_ = true;
}

// GTK's own order is accelerators and mnemonics first, then the focused
// widget, so a page would never see Ctrl+A, Ctrl+Z or Ctrl+Q. Here the
// focused widget goes first. The web view claims every key at once and asks
// the page; when the page does not cancel it (and the engine has no use for
// it) WebKit re-dispatches the same event to this window, and this time the
// view declines it, so the accelerators get their turn exactly once. The
// signal must then end here: GTK's default handler would hand the key to
// the view again, which would ask the page again, without end.
gboolean WindowMenu::on_key_press(GtkWidget* widget, GdkEventKey* event, gpointer) {
  GtkWindow* window = GTK_WINDOW(widget);
  if (gtk_window_propagate_key_event(window, event)) return TRUE;
  if (gtk_window_activate_key(window, event)) return TRUE;
  // Returning TRUE skips GTK's default handler, which would also have run the window's own key
  // bindings, such as Tab moving the focus, so they are run here.
  gtk_bindings_activate_event(G_OBJECT(widget), event);
  return TRUE;
}

// Harmless when nothing has been built yet. The accelerator group must leave the window as well,
// or the old shortcuts would stay attached beside those of the next bar.
void WindowMenu::clear() {
  if (accels_ && !window_gone_) gtk_window_remove_accel_group(window_, accels_.get());
  if (bar_ && !window_gone_) gtk_widget_destroy(bar_.get());
  bar_.reset();
  accels_.reset();
}

// Without a menu the window falls back to the application's. A menu bar with no entries still
// counts as the window's own and hides the application's.
void WindowMenu::set_own(std::optional<MenuBar> menu, MenuActivationHandler on_activate) {
  VORLIX_ASSERT_MAIN_THREAD();
  own_ = std::move(menu);
  own_handler_ = std::make_shared<MenuActivationHandler>(std::move(on_activate));
  refresh();
}

void WindowMenu::refresh() {
  if (window_gone_) return;
  clear();
  // Points into `own_` or the environment and is used only during this build. The handler is
  // chosen together with the menu, so the application's items never report to the window's
  // handler.
  const MenuBar* menu = own_ ? &*own_ : nullptr;
  std::shared_ptr<MenuActivationHandler> handler = own_handler_;
  if (!menu && environment_ && environment_->app_menu()) {
    menu = &*environment_->app_menu();
    handler = environment_->app_handler();
  }
  if (!menu) return;
  accels_ = glib::GObjectPtr<GtkAccelGroup>::adopt(gtk_accel_group_new());
  gtk_window_add_accel_group(window_, accels_.get());
  Build b{window_, environment_, handler, accels_.get(),
          std::make_shared<const AboutInfo>(menu->about)};
  GtkWidget* bar = gtk_menu_bar_new();
  for (const auto& top : menu->menus)
    gtk_menu_shell_append(GTK_MENU_SHELL(bar), build_item(top, b));
  bar_ = glib::GObjectPtr<GtkWidget>::ref(bar);
  gtk_box_pack_start(content_, bar, FALSE, FALSE, 0);
  // Packing puts the bar after what the box already holds; moving it to position 0 keeps it on
  // top, also when it is rebuilt later.
  gtk_box_reorder_child(content_, bar, 0);
  gtk_widget_show_all(bar);
}

// Returns as soon as the menu is up; the user's choice arrives later through `on_activate`, or not
// at all if the menu is dismissed.
Result<void> WindowMenu::popup(MenuItem menu, std::optional<LogicalPosition> at,
                               MenuActivationHandler on_activate) {
  VORLIX_ASSERT_MAIN_THREAD();
  if (window_gone_) return fail("the window is gone");
  auto handler = std::make_shared<MenuActivationHandler>(std::move(on_activate));
  // The About information of a context menu: the application's, if any.
  auto about = std::make_shared<const AboutInfo>(
      environment_ && environment_->app_menu() ? environment_->app_menu()->about : AboutInfo{});
  // The null accelerator group leaves context menu items without shortcuts, even where their
  // description names one.
  Build b{window_, environment_, handler, nullptr, about};
  GtkWidget* popup = build_menu(menu.items, b);
  gtk_menu_attach_to_widget(GTK_MENU(popup), GTK_WIDGET(window_), nullptr);
  // Destroyed once closed, from the loop: an item's activate signal comes
  // after the menu has been deactivated.
  g_signal_connect(popup, "deactivate", G_CALLBACK(+[](GtkMenuShell* shell, gpointer) {
                     g_idle_add(
                         [](gpointer m) -> gboolean {
                           gtk_widget_destroy(GTK_WIDGET(m));
                           return G_SOURCE_REMOVE;
                         },
                         shell);
                   }),
                   nullptr);
  gtk_widget_show_all(popup);
  GdkWindow* gdk = gtk_widget_get_window(GTK_WIDGET(window_));
  if (at && gdk) {
    // Positions are relative to the window and lose their fraction: (120.7, 40.2) puts the menu's
    // top left corner at (120, 40). Without a position, or before the window is realized, the menu
    // opens at the pointer.
    GdkRectangle rect{static_cast<int>(at->x), static_cast<int>(at->y), 1, 1};
    gtk_menu_popup_at_rect(GTK_MENU(popup), gdk, &rect, GDK_GRAVITY_NORTH_WEST,
                           GDK_GRAVITY_NORTH_WEST, nullptr);
  } else {
    gtk_menu_popup_at_pointer(GTK_MENU(popup), nullptr);
  }
  return {};
}

}  // namespace vorlix::platform::gtk
