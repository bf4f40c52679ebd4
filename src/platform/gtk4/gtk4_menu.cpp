/*
 * Turns menu descriptions into GTK menu models, actions and shortcuts, and carries out an item
 * when it is activated. refresh() for the bar and popup() for a context menu each set up a Build
 * and pass it through build_menu and append_item, which give each ordinary or check item an action
 * with its own ItemData; activation then runs from on_action to carry_out. The two kinds live in
 * separate action groups of the window, "menu" and "popup", so neither replaces the other. A
 * window's own menu wins over the application's, and a change of either rebuilds the bar from
 * scratch. Once the window's "destroy" has been seen, window_gone_ keeps WindowMenu from touching
 * it or its widgets.
 */
#include "platform/gtk4/gtk4_menu.hpp"

#include <webkit/webkit.h>

#include <string>

#include "platform/glib/gobject_ptr.hpp"
#include "platform/glib/menu_label.hpp"

namespace vorlix::platform::gtk4 {
namespace {

using glib::GObjectPtr;

// What an item needs when it is activated; shared by its action.
struct ItemData {
  // A bare pointer; the item takes no reference to the window.
  GtkWindow* window;  // the window whose menu holds the item
  MenuEnvironment* environment;
  MenuAction action;
  std::string id;
  // Shared by the items of one build, so it lives on with them after a later menu has brought
  // another handler.
  std::shared_ptr<MenuActivationHandler> handler;
  std::shared_ptr<const AboutInfo> about;  // of the menu the item belongs to
};

// Depth first, the widget itself before its children: with several web views the first in child
// order is found. Null when there is none.
WebKitWebView* find_web_view(GtkWidget* widget) {
  if (WEBKIT_IS_WEB_VIEW(widget)) return WEBKIT_WEB_VIEW(widget);
  for (GtkWidget* c = gtk_widget_get_first_child(widget); c; c = gtk_widget_get_next_sibling(c))
    if (WebKitWebView* found = find_web_view(c)) return found;
  return nullptr;
}

// Null unless the buffer is exactly width * height * 4 bytes, since GDK reads that many: a 32 x 32
// icon needs 4096. The first factor is widened to size_t so that the product is not formed in a
// narrower type.
GdkTexture* texture_of(const MenuIcon& icon) {
  if (icon.width == 0 || icon.height == 0 ||
      icon.rgba.size() != std::size_t{icon.width} * icon.height * 4)
    return nullptr;
  // g_bytes_new copies the pixels, so the texture does not depend on the icon's lifetime.
  GBytes* bytes = g_bytes_new(icon.rgba.data(), icon.rgba.size());
  GdkTexture* texture =
      gdk_memory_texture_new(static_cast<int>(icon.width), static_cast<int>(icon.height),
                             GDK_MEMORY_R8G8B8A8, bytes, icon.width * 4);
  g_bytes_unref(bytes);
  return texture;
}

void show_about(GtkWindow* parent, const AboutInfo& about) {
  GtkWidget* dialog = gtk_about_dialog_new();
  GtkAboutDialog* d = GTK_ABOUT_DIALOG(dialog);
  gtk_about_dialog_set_program_name(d, about.name.c_str());
  if (about.version) gtk_about_dialog_set_version(d, about.version->c_str());
  if (about.copyright) gtk_about_dialog_set_copyright(d, about.copyright->c_str());
  if (!about.authors.empty()) {
    // GTK wants a null-terminated array. The pointers borrow from about.authors, which outlives
    // the call.
    std::vector<const char*> authors;
    for (const auto& a : about.authors) authors.push_back(a.c_str());
    authors.push_back(nullptr);
    gtk_about_dialog_set_authors(d, authors.data());
  }
  if (about.icon) {
    if (GdkTexture* logo = texture_of(*about.icon)) {
      gtk_about_dialog_set_logo(d, GDK_PAINTABLE(logo));
      g_object_unref(logo);
    }
  }
  gtk_window_set_transient_for(GTK_WINDOW(dialog), parent);
  // Closing destroys the dialog instead of hiding it: each call makes a new one, and hidden ones
  // would pile up.
  gtk_window_set_hide_on_close(GTK_WINDOW(dialog), FALSE);
  gtk_window_present(GTK_WINDOW(dialog));
}

// Does nothing when the window holds no web view.
void editing_command(GtkWindow* window, const char* command) {
  if (WebKitWebView* view = find_web_view(GTK_WIDGET(window)))
    webkit_web_view_execute_editing_command(view, command);
}

void carry_out(const ItemData& item) {
  GtkWindow* w = item.window;
  switch (item.action) {
    case MenuAction::none:
      // Two tests: the shared pointer may be null, and the function in it may be empty, which
      // would throw if called.
      if (item.handler && *item.handler) (*item.handler)(item.id);
      return;
    case MenuAction::about:
      show_about(w, item.about ? *item.about : AboutInfo{});
      return;
    case MenuAction::hide: {
      // Hide the application: every one of its shown windows.
      GListModel* windows = gtk_window_get_toplevels();
      for (guint i = 0; i < g_list_model_get_n_items(windows); ++i) {
        // g_list_model_get_item returns a new reference, which adopt takes over and drops at the
        // end of each turn. The list itself belongs to GTK and is not released.
        auto t = GObjectPtr<GtkWindow>::adopt(GTK_WINDOW(g_list_model_get_item(windows, i)));
        if (gtk_widget_get_visible(GTK_WIDGET(t.get()))) gtk_window_minimize(t.get());
      }
      return;
    }
    case MenuAction::hide_others:
    case MenuAction::services:
      return;  // no Linux meaning; shown disabled
    case MenuAction::quit:
      item.environment->quit();
      return;
    case MenuAction::close_window:
      // Through close-request, as the close button: a page that listens for
      // close requests keeps the window.
      gtk_window_close(w);
      return;
    case MenuAction::minimize:
      gtk_window_minimize(w);
      return;
    case MenuAction::zoom:
      if (gtk_window_is_maximized(w))
        gtk_window_unmaximize(w);
      else
        gtk_window_maximize(w);
      return;
    case MenuAction::toggle_fullscreen:
      if (gtk_window_is_fullscreen(w))
        gtk_window_unfullscreen(w);
      else
        gtk_window_fullscreen(w);
      return;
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

// An item's action name. GTK 4's accessibility tree lists the window's
// actions by name, and a menu's items only while it is open: a standard
// action keeps the name of what it does, so that "menu.quit" says it there.
// The shell's own items are numbered.
std::string action_name(MenuAction action, int number) {
  switch (action) {
    case MenuAction::none:
      break;
    case MenuAction::about:
      return "about";
    case MenuAction::hide:
      return "hide";
    case MenuAction::hide_others:
      return "hide-others";
    case MenuAction::services:
      return "services";
    case MenuAction::quit:
      return "quit";
    case MenuAction::close_window:
      return "close-window";
    case MenuAction::minimize:
      return "minimize";
    case MenuAction::zoom:
      return "zoom";
    case MenuAction::toggle_fullscreen:
      return "toggle-full-screen";
    case MenuAction::undo:
      return "undo";
    case MenuAction::redo:
      return "redo";
    case MenuAction::cut:
      return "cut";
    case MenuAction::copy:
      return "copy";
    case MenuAction::paste:
      return "paste";
    case MenuAction::select_all:
      return "select-all";
  }
  // The number counts all actions of the build, not just the numbered ones: a shell item, Quit and
  // another shell item become "i0", "quit" and "i2".
  return "i" + std::to_string(number);
}

// False for the actions carry_out does nothing for; append_item disables them even when the item
// says enabled.
bool meaningful(MenuAction action) {
  return action != MenuAction::hide_others && action != MenuAction::services;
}

// "<Control><Shift>q": GTK's accelerator text, or empty when the key has no
// name GTK knows.
std::string accelerator_text(const Accelerator& a) {
  // The key must be a GDK key name: "comma", not ",".
  if (gdk_keyval_from_name(a.key.c_str()) == GDK_KEY_VoidSymbol) return {};
  std::string text;
  // Primary and Control are the same key here, so an accelerator with both still gets a single
  // "<Control>".
  if (a.modifiers & (accel::kPrimary | accel::kControl)) text += "<Control>";
  if (a.modifiers & accel::kShift) text += "<Shift>";
  if (a.modifiers & accel::kAlt) text += "<Alt>";
  return text + a.key;
}

// One menu tree's model, actions and shortcuts under construction.
struct Build {
  GtkWindow* window;
  MenuEnvironment* environment;
  std::shared_ptr<MenuActivationHandler> handler;
  std::shared_ptr<const AboutInfo> about;
  std::string prefix;                // the action group's name in the window ("menu", "popup")
  // Borrowed: the caller holds the reference while the tree is built.
  GSimpleActionGroup* group;         // the actions
  GtkShortcutController* shortcuts;  // null for context menus
  // Submenus share it, as Build is passed by reference, so a number is not used twice within one
  // group.
  int next = 0;
};

void on_action(GSimpleAction* action, GVariant*, gpointer data) {
  // A check item turns over before its action is carried out.
  if (GVariant* state = g_action_get_state(G_ACTION(action))) {
    // Only the action's state changes, not MenuItem::checked, so a rebuilt menu starts again from
    // the description's value. Plain items have no state and skip this.
    g_simple_action_set_state(action, g_variant_new_boolean(!g_variant_get_boolean(state)));
    g_variant_unref(state);
  }
  carry_out(*static_cast<const ItemData*>(data));
}

// Declared ahead because append_item and build_menu call each other for nested submenus.
GMenu* build_menu(const std::vector<MenuItem>& items, Build& b);

// Appends `item` to `menu`; separators start a new section.
void append_item(GMenu*& section, GMenu* menu, const MenuItem& item, Build& b) {
  if (item.kind == MenuItem::Kind::separator) {
    // `section` is the caller's own pointer, so the items that follow land in the new section:
    // Cut, separator, Paste gives two sections of one item each. The menu's reference keeps it
    // valid after the unref below.
    section = g_menu_new();
    g_menu_append_section(menu, nullptr, G_MENU_MODEL(section));
    g_object_unref(section);
    return;
  }
  const std::string label = glib::mnemonic_label(item.label);
  if (item.kind == MenuItem::Kind::submenu) {
    GMenu* sub = build_menu(item.items, b);
    g_menu_append_submenu(section, label.c_str(), G_MENU_MODEL(sub));
    g_object_unref(sub);
    return;
  }
  std::string name = action_name(item.action, b.next);
  // A standard action in two places (Close Window in File and in Window)
  // gets a second name.
  if (g_action_map_lookup_action(G_ACTION_MAP(b.group), name.c_str()))
    name += "-" + std::to_string(b.next);
  // Counted up for named actions too, which keeps the suffix above unique: a second Close Window
  // reached at 7 becomes "close-window-7".
  ++b.next;
  GSimpleAction* action =
      item.kind == MenuItem::Kind::check
          ? g_simple_action_new_stateful(name.c_str(), nullptr, g_variant_new_boolean(item.checked))
          : g_simple_action_new(name.c_str(), nullptr);
  g_simple_action_set_enabled(action, item.enabled && meaningful(item.action));
  // Owned by the signal connection: the lambda below deletes it when the closure is finalized, so
  // it lives as long as the action can call on_action.
  auto* data = new ItemData{b.window, b.environment, item.action, item.id, b.handler, b.about};
  g_signal_connect_data(
      action, "activate", G_CALLBACK(on_action), data,
      [](gpointer p, GClosure*) { delete static_cast<ItemData*>(p); },
      static_cast<GConnectFlags>(0));
  g_action_map_add_action(G_ACTION_MAP(b.group), G_ACTION(action));
  g_object_unref(action);

  // The prefix must equal the name the group is inserted under in the window, or GTK finds no
  // action and the item stays insensitive.
  const std::string detailed = b.prefix + "." + name;
  GMenuItem* entry = g_menu_item_new(label.c_str(), detailed.c_str());
  if (item.accelerator) {
    const std::string accel = accelerator_text(*item.accelerator);
    if (!accel.empty()) {
      // This attribute only shows the key beside the label; the shortcut added below is what makes
      // it work. A context menu has no controller, so its keys are shown only.
      g_menu_item_set_attribute(entry, "accel", "s", accel.c_str());
      if (b.shortcuts)
        gtk_shortcut_controller_add_shortcut(
            b.shortcuts, gtk_shortcut_new(gtk_shortcut_trigger_parse_string(accel.c_str()),
                                          gtk_named_action_new(detailed.c_str())));
    }
  }
  g_menu_append_item(section, entry);
  g_object_unref(entry);
}

// The caller owns the returned menu. It starts with one section, so that append_item has somewhere
// to put items before the first separator.
GMenu* build_menu(const std::vector<MenuItem>& items, Build& b) {
  GMenu* menu = g_menu_new();
  GMenu* section = g_menu_new();
  g_menu_append_section(menu, nullptr, G_MENU_MODEL(section));
  g_object_unref(section);  // the menu holds it
  for (const auto& item : items) append_item(section, menu, item, b);
  return menu;
}

}  // namespace

void MenuEnvironment::set_app_menu(MenuBar menu, MenuActivationHandler on_activate) {
  // Menu and handler are both in place before the windows refresh, because refresh() reads the two
  // together.
  app_menu_ = std::move(menu);
  app_handler_ = std::make_shared<MenuActivationHandler>(std::move(on_activate));
  for (WindowMenu* w : windows_) w->refresh();
}

WindowMenu::WindowMenu(GtkWindow* window, GtkBox* content, MenuEnvironment* environment)
    : window_(window), content_(content), environment_(environment) {
  // The destructor takes it out again through the same pointer, so the environment must outlive
  // this object.
  if (environment_) environment_->windows_.insert(this);
  g_signal_connect(window_, "destroy", G_CALLBACK(+[](GtkWidget*, gpointer self) {
                     static_cast<WindowMenu*>(self)->window_gone_ = true;
                   }),
                   this);
  // Shows an application menu that was set before this window existed.
  refresh();
}

WindowMenu::~WindowMenu() {
  if (environment_) environment_->windows_.erase(this);
  // After "destroy" the window pointer may dangle, so neither the handlers nor the widgets are
  // touched.
  if (!window_gone_) {
    g_signal_handlers_disconnect_by_data(window_, this);
    clear();
  }
}

void WindowMenu::clear() {
  if (window_gone_) return;
  // The window owned the controller and the box the bar, so removal drops those references and the
  // pointers are reset.
  if (shortcuts_) gtk_widget_remove_controller(GTK_WIDGET(window_), shortcuts_);
  shortcuts_ = nullptr;
  if (bar_) gtk_box_remove(content_, bar_);
  bar_ = nullptr;
  gtk_widget_insert_action_group(GTK_WIDGET(window_), "menu", nullptr);
}

// An empty `menu` brings the application's menu back, with its handler.
void WindowMenu::set_own(std::optional<MenuBar> menu, MenuActivationHandler on_activate) {
  own_ = std::move(menu);
  own_handler_ = std::make_shared<MenuActivationHandler>(std::move(on_activate));
  refresh();
}

void WindowMenu::refresh() {
  if (window_gone_) return;
  clear();
  // An own menu wins even when it lists no menus.
  const MenuBar* menu = own_ ? &*own_ : nullptr;
  std::shared_ptr<MenuActivationHandler> handler = own_handler_;
  if (!menu && environment_ && environment_->app_menu()) {
    menu = &*environment_->app_menu();
    handler = environment_->app_handler();
  }
  if (!menu) return;
  auto group = GObjectPtr<GSimpleActionGroup>::adopt(g_simple_action_group_new());
  GtkEventController* shortcuts = gtk_shortcut_controller_new();
  // Local scope, bubble phase: after the focused web view had the key.
  gtk_shortcut_controller_set_scope(GTK_SHORTCUT_CONTROLLER(shortcuts), GTK_SHORTCUT_SCOPE_LOCAL);
  gtk_event_controller_set_propagation_phase(shortcuts, GTK_PHASE_BUBBLE);
  // One Build serves the whole bar, so action names are unique across its top menus. The About
  // information is copied, so items do not depend on the MenuBar staying in place.
  Build b{window_,
          environment_,
          handler,
          std::make_shared<const AboutInfo>(menu->about),
          "menu",
          group.get(),
          GTK_SHORTCUT_CONTROLLER(shortcuts)};
  GMenu* model = g_menu_new();
  for (const auto& top : menu->menus) {
    if (top.kind != MenuItem::Kind::submenu) continue;  // a bar holds submenus only
    GMenu* sub = build_menu(top.items, b);
    g_menu_append_submenu(model, glib::mnemonic_label(top.label).c_str(), G_MENU_MODEL(sub));
    g_object_unref(sub);
  }
  gtk_widget_insert_action_group(GTK_WIDGET(window_), "menu", G_ACTION_GROUP(group.get()));
  // The window takes ownership of the controller, so shortcuts_ needs no unref.
  gtk_widget_add_controller(GTK_WIDGET(window_), shortcuts);
  shortcuts_ = shortcuts;
  bar_ = gtk_popover_menu_bar_new_from_model(G_MENU_MODEL(model));
  g_object_unref(model);
  gtk_box_prepend(content_, bar_);
}

// `at` is in window coordinates; without it the menu opens at the pointer. Success means the menu
// was shown: the choice comes later, through on_activate.
Result<void> WindowMenu::popup(MenuItem menu, std::optional<LogicalPosition> at,
                               MenuActivationHandler on_activate) {
  if (window_gone_) return fail("the window is gone");
  auto handler = std::make_shared<MenuActivationHandler>(std::move(on_activate));
  // The About information of a context menu: the application's, if any.
  auto about = std::make_shared<const AboutInfo>(
      environment_ && environment_->app_menu() ? environment_->app_menu()->about : AboutInfo{});
  auto group = GObjectPtr<GSimpleActionGroup>::adopt(g_simple_action_group_new());
  Build b{window_, environment_, handler, about, "popup", group.get(), nullptr};
  GMenu* model = build_menu(menu.items, b);
  // Replaces the group of an earlier context menu, if any. The window keeps its own reference
  // after `group` goes out of scope.
  gtk_widget_insert_action_group(GTK_WIDGET(window_), "popup", G_ACTION_GROUP(group.get()));
  GtkWidget* popover = gtk_popover_menu_new_from_model(G_MENU_MODEL(model));
  g_object_unref(model);
  // A popover parented by hand must also be unparented by hand, which the "closed" handler below
  // sees to.
  gtk_widget_set_parent(popover, GTK_WIDGET(content_));
  gtk_popover_set_has_arrow(GTK_POPOVER(popover), FALSE);
  gtk_widget_set_halign(popover, GTK_ALIGN_START);
  double x = 0;
  double y = 0;
  if (at) {
    x = at->x;
    y = at->y;
  } else if (GdkSurface* surface = gtk_native_get_surface(GTK_NATIVE(window_))) {
    GdkSeat* seat = gdk_display_get_default_seat(gtk_widget_get_display(GTK_WIDGET(window_)));
    if (GdkDevice* pointer = seat ? gdk_seat_get_pointer(seat) : nullptr)
      gdk_surface_get_device_position(surface, pointer, &x, &y, nullptr);
  }
  // Window coordinates into the content column's.
  double cx = x;
  double cy = y;
  // The popover points into its parent, the content box: with that box 30 pixels below the
  // window's origin, (100, 50) becomes (100, 20).
  gtk_widget_translate_coordinates(GTK_WIDGET(window_), GTK_WIDGET(content_), x, y, &cx, &cy);
  GdkRectangle rect{static_cast<int>(cx), static_cast<int>(cy), 1, 1};
  gtk_popover_set_pointing_to(GTK_POPOVER(popover), &rect);
  // Unparented once closed, from the loop: an item's action runs after the
  // popover has closed.
  g_signal_connect(popover, "closed", G_CALLBACK(+[](GtkPopover* p, gpointer) {
                     g_idle_add(
                         [](gpointer w) -> gboolean {
                           gtk_widget_unparent(GTK_WIDGET(w));
                           // Runs once: a second unparent would act on a popover already let go.
                           return G_SOURCE_REMOVE;
                         },
                         p);
                   }),
                   nullptr);
  gtk_popover_popup(GTK_POPOVER(popover));
  return {};
}

}  // namespace vorlix::platform::gtk4
