/*
 * Builds the default application menu as plain data, without touching a toolkit. A local helper
 * turns a list of item kinds into a submenu, and the main builder assembles six of these plus the
 * About information. The overload for a configuration record only fills in the inputs and
 * delegates.
 */
#include "menu/default_menu.hpp"

#include <initializer_list>
#include <utility>

#include "base/semver.hpp"
#include "menu/menu_id.hpp"
#include "menu/predefined_item.hpp"

namespace vorlix::menu {

namespace {

// Items are created in list order and each takes a fresh identifier, separators included; an empty
// list, as for Help, gives a submenu without items.
Submenu submenu(std::string id, std::string_view title, std::initializer_list<ItemKind> kinds,
                std::string_view app_name) {
  Submenu result;
  result.id = std::move(id);
  result.title = std::string(title);
  for (ItemKind kind : kinds) result.items.push_back(predefined_item(kind, app_name));
  return result;
}

}  // namespace

Menu build_default_menu(const DefaultMenuInputs& inputs) {
  using K = ItemKind;
  const std::string_view name = inputs.running_app_name;

  AboutInfo about;
  about.name = std::string(inputs.product_name);
  about.version = std::string(inputs.version);
  about.copyright = inputs.copyright;
  if (inputs.publisher) about.authors.push_back(*inputs.publisher);

  // Built in this order (not display order) so that the fresh identifiers
  // follow the same sequence on every platform.
  Submenu window = submenu(std::string(kWindowMenuId), "Window",
                           {K::minimize, K::zoom, K::separator, K::close_window}, name);
  Submenu help = submenu(std::string(kHelpMenuId), "Help", {}, name);
  // next_menu_id() runs before the helper's body, so a submenu's identifier precedes those of its
  // items: with the counter at 0, Window's four items take 0 to 3, this submenu 4 and its items 5
  // to 12.
  Submenu application = submenu(next_menu_id(), inputs.product_name,
                                {K::about, K::separator, K::services, K::separator, K::hide,
                                 K::hide_others, K::separator, K::quit},
                                name);
  Submenu file = submenu(next_menu_id(), "File", {K::close_window}, name);
  Submenu edit =
      submenu(next_menu_id(), "Edit",
              {K::undo, K::redo, K::separator, K::cut, K::copy, K::paste, K::select_all}, name);
  Submenu view = submenu(next_menu_id(), "View", {K::toggle_full_screen}, name);

  Menu menu;
  menu.about = std::move(about);
  menu.submenus.push_back(std::move(application));
  menu.submenus.push_back(std::move(file));
  menu.submenus.push_back(std::move(edit));
  menu.submenus.push_back(std::move(view));
  menu.submenus.push_back(std::move(window));
  menu.submenus.push_back(std::move(help));
  return menu;
}

Menu build_default_menu(const ConfigRecord& record, std::string_view running_app_name) {
  // Must stay a named local: inputs.version is only a view of it, and the builder copies the text
  // before this function returns.
  const std::string version = to_string(record.package.version);
  DefaultMenuInputs inputs;
  inputs.product_name = record.package.name;
  inputs.version = version;
  inputs.running_app_name = running_app_name;
  return build_default_menu(inputs);
}

}  // namespace vorlix::menu
