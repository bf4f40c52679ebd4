/*
 * Keeps shared pointers to resources in numbered tables, with ids drawn from one counter that the
 * tables share. find() and close() search outwards from the caller: web view, window, application.
 * Removal moves objects out under mutex_ and lets them be destroyed after it is released, because
 * std::mutex is not recursive and a destructor that calls back in would deadlock.
 */
#include "shell/services/resource_table.hpp"

#include <vector>

namespace vorlix::shell {

std::string resource_not_found(ResourceId id) {
  return "resource id " + std::to_string(id) + " not found";
}

std::string ResourceTables::wrong_kind(ResourceId id, std::string_view kind,
                                       std::string_view wanted) {
  return "resource id " + std::to_string(id) + " is not " + std::string(wanted) +
         " (kind: " + std::string(kind) + ")";
}

// `resource` must not be null: find() takes a null pointer to mean that the id is absent. The
// limit is tested before an id is drawn, so a refusal leaves the counter unchanged.
Result<ResourceId> ResourceTables::add(Table& table, std::shared_ptr<Resource> resource) {
  // Called with mutex_ held.
  if (table.size() >= kMaxResourcesPerTable)
    return fail("too many resources: a table may hold at most " +
                std::to_string(kMaxResourcesPerTable) + "; close some first");
  // Skipping 0 and ids still in use keeps ids unique even after the counter
  // wraps.
  auto in_use = [&](ResourceId id) {
    if (id == 0 || app_.contains(id)) return true;
    for (const auto& [label, t] : windows_) {
      if (t.contains(id)) return true;
    }
    for (const auto& [label, t] : webviews_) {
      if (t.contains(id)) return true;
    }
    return false;
  };
  while (in_use(next_id_)) ++next_id_;
  // After id 4294967295 the unsigned counter wraps to 0, which the next call skips to reach 1. The
  // search above ends because using up the ids would take more than 429,000 full tables.
  const ResourceId id = next_id_++;
  table.emplace(id, std::move(resource));
  return id;
}

Result<ResourceId> ResourceTables::add_to_app(std::shared_ptr<Resource> resource) {
  std::lock_guard lock(mutex_);
  return add(app_, std::move(resource));
}

// The label's table is created on first use, and the label is not checked against open windows.
Result<ResourceId> ResourceTables::add_to_window(std::string_view label,
                                                 std::shared_ptr<Resource> resource) {
  std::lock_guard lock(mutex_);
  auto it = windows_.find(label);
  if (it == windows_.end()) it = windows_.emplace(std::string(label), Table{}).first;
  return add(it->second, std::move(resource));
}

Result<ResourceId> ResourceTables::add_to_webview(std::string_view label,
                                                  std::shared_ptr<Resource> resource) {
  std::lock_guard lock(mutex_);
  auto it = webviews_.find(label);
  if (it == webviews_.end()) it = webviews_.emplace(std::string(label), Table{}).first;
  return add(it->second, std::move(resource));
}

// The returned pointer shares ownership, so the resource stays alive for the caller even if
// another thread closes the id at once. An id held by another window or web view gives the same
// error as one that does not exist.
Result<std::shared_ptr<Resource>> ResourceTables::find(ResourceId id,
                                                       const ResourceOwner& owner) const {
  std::lock_guard lock(mutex_);
  auto in = [id](const Table& table) -> std::shared_ptr<Resource> {
    auto it = table.find(id);
    return it == table.end() ? nullptr : it->second;
  };
  if (auto it = webviews_.find(owner.webview_label); it != webviews_.end()) {
    if (auto r = in(it->second)) return r;
  }
  if (auto it = windows_.find(owner.window_label); it != windows_.end()) {
    if (auto r = in(it->second)) return r;
  }
  if (auto r = in(app_)) return r;
  return fail(resource_not_found(id));
}

Result<void> ResourceTables::close(ResourceId id, const ResourceOwner& owner) {
  std::shared_ptr<Resource> closed;  // destroyed after the lock is released
  {
    std::lock_guard lock(mutex_);
    auto take = [&](Table& table) {
      auto it = table.find(id);
      if (it == table.end()) return false;
      // Moving the pointer out first leaves erase() no resource to destroy while the lock is held.
      closed = std::move(it->second);
      table.erase(it);
      return true;
    };
    auto webview = webviews_.find(owner.webview_label);
    auto window = windows_.find(owner.window_label);
    // The || stops at the first table that yields the id, so at most one entry is removed.
    const bool found = (webview != webviews_.end() && take(webview->second)) ||
                       (window != windows_.end() && take(window->second)) || take(app_);
    if (!found) return fail(resource_not_found(id));
  }
  return {};
}

void ResourceTables::clear_app() {
  Table gone;
  {
    std::lock_guard lock(mutex_);
    gone = std::move(app_);
    // A moved-from map is only guaranteed to be valid, not empty, hence the clear().
    app_.clear();
  }
}

// Removes the label's entry as well as its resources; an unknown label is ignored.
void ResourceTables::clear_window(std::string_view label) {
  Table gone;
  {
    std::lock_guard lock(mutex_);
    if (auto it = windows_.find(label); it != windows_.end()) {
      gone = std::move(it->second);
      windows_.erase(it);
    }
  }
}

void ResourceTables::clear_webview(std::string_view label) {
  Table gone;
  {
    std::lock_guard lock(mutex_);
    if (auto it = webviews_.find(label); it != webviews_.end()) {
      gone = std::move(it->second);
      webviews_.erase(it);
    }
  }
}

void ResourceTables::clear_all() {
  // Destroyed in this order, each table after the lock is released.
  Table app;
  std::map<std::string, Table, std::less<>> windows;
  std::map<std::string, Table, std::less<>> webviews;
  {
    std::lock_guard lock(mutex_);
    app = std::move(app_);
    app_.clear();
    windows = std::move(windows_);
    windows_.clear();
    webviews = std::move(webviews_);
    webviews_.clear();
  }
  // These clears fix the order; left to the end of the scope, the locals would go in reverse, web
  // views first.
  app.clear();
  for (auto& [label, table] : windows) table.clear();
  for (auto& [label, table] : webviews) table.clear();
}

std::size_t ResourceTables::size() const {
  std::lock_guard lock(mutex_);
  std::size_t n = app_.size();
  for (const auto& [label, t] : windows_) n += t.size();
  for (const auto& [label, t] : webviews_) n += t.size();
  return n;
}

}  // namespace vorlix::shell
