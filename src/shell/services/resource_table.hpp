#pragma once
// Objects handed out to page script by number (images, menus, menu items):
// one table for the application, one per window and one per web view. The
// page keeps only the id; the object lives here until the page closes it or
// its table is cleared.
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>

#include "base/error.hpp"

namespace vorlix::shell {

using ResourceId = std::uint32_t;

// How many resources one table (the application's, a window's, a web view's)
// may hold. A panel holds tens (a menu bar's nodes, a few images); the limit
// stops a page that creates them in a loop.
inline constexpr std::size_t kMaxResourcesPerTable = 10000;

class Resource {
 public:
  virtual ~Resource() = default;
  // What the page is told it holds: "image", "menu", "menu item", ...
  virtual std::string_view kind() const = 0;
};

// Who is asking: a command's source labels.
struct ResourceOwner {
  std::string window_label;
  std::string webview_label;
};

// Thread-safe: one lock guards every table. Resources are destroyed outside
// the lock, so a destructor may call back into the tables.
class ResourceTables {
 public:
  ResourceTables() = default;
  ResourceTables(const ResourceTables&) = delete;
  ResourceTables& operator=(const ResourceTables&) = delete;

  // Ids are unique across all tables for the life of the process, so a stale
  // id never reaches a newer resource. Refused when the table holds
  // kMaxResourcesPerTable resources.
  Result<ResourceId> add_to_app(std::shared_ptr<Resource> resource);
  Result<ResourceId> add_to_window(std::string_view label, std::shared_ptr<Resource> resource);
  Result<ResourceId> add_to_webview(std::string_view label, std::shared_ptr<Resource> resource);

  // Looks in the caller's web-view table, then its window's, then the
  // application's. Error: "resource id N not found".
  Result<std::shared_ptr<Resource>> find(ResourceId id, const ResourceOwner& owner) const;

  // find() narrowed to one type; `wanted` names it with its article ("an
  // image"). Error for another kind: "resource id N is not an image (kind:
  // menu)".
  template <class T>
  Result<std::shared_ptr<T>> find_as(ResourceId id, const ResourceOwner& owner,
                                     std::string_view wanted) const {
    const auto found = VORLIX_TRY(find(id, owner));
    if (auto typed = std::dynamic_pointer_cast<T>(found)) return typed;
    return fail(wrong_kind(id, found->kind(), wanted));
  }

  // Removes the resource from the first table that holds it, in find()'s
  // order. Error as find().
  Result<void> close(ResourceId id, const ResourceOwner& owner);

  // The application's own table (the exit clean-up's first step).
  void clear_app();
  // A window or web view is gone: its table goes with it.
  void clear_window(std::string_view label);
  void clear_webview(std::string_view label);
  // At exit: the application's table, then each window's, then each web
  // view's.
  void clear_all();

  std::size_t size() const;

 private:
  using Table = std::map<ResourceId, std::shared_ptr<Resource>>;
  Result<ResourceId> add(Table& table, std::shared_ptr<Resource> resource);
  static std::string wrong_kind(ResourceId id, std::string_view kind, std::string_view wanted);

  mutable std::mutex mutex_;
  ResourceId next_id_ = 1;  // guarded by mutex_
  Table app_;
  std::map<std::string, Table, std::less<>> windows_;
  std::map<std::string, Table, std::less<>> webviews_;
};

std::string resource_not_found(ResourceId id);

}  // namespace vorlix::shell
