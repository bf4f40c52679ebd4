/*
 * Holds the resolved scopes and hands them out in the form a caller's erase function converts them
 * to. scope_parts() takes each entry's scope from the cache or converts and stores it, then does
 * the same for the service's global scope. The caches are used under the lock, while the two plain
 * lookups take none.
 */
#include "acl/scope_store.hpp"

namespace vorlix::acl {

ScopeStore::ScopeStore(std::map<std::uint64_t, ResolvedScope> command_scopes,
                       std::map<std::string, ResolvedScope> global_scopes)
    : command_scopes_(std::move(command_scopes)),
      global_scopes_(std::make_move_iterator(global_scopes.begin()),
                     std::make_move_iterator(global_scopes.end())) {}

const ResolvedScope* ScopeStore::global_scope(std::string_view service) const {
  const auto it = global_scopes_.find(service);
  return it == global_scopes_.end() ? nullptr : &it->second;
}

const ResolvedScope* ScopeStore::command_scope(std::uint64_t id) const {
  const auto it = command_scopes_.find(id);
  return it == command_scopes_.end() ? nullptr : &it->second;
}

Result<ScopeStore::Parts> ScopeStore::scope_parts(std::string_view service,
                                                  const AccessResult& access, std::type_index type,
                                                  const Erase& erase) {
  Parts parts;
  // One lock for the whole lookup-convert-store, so two workers asking at the
  // same moment convert a scope once, not twice.
  std::lock_guard lock(cache_mutex_);

  for (const GrantEntry& entry : access.entries) {
    if (!entry.scope_id) continue;
    // The type is part of the key because one scope may be asked for in several converted forms.
    const auto key = std::pair{*entry.scope_id, type};
    if (const auto hit = by_id_.find(key); hit != by_id_.end()) {
      parts.command.push_back(hit->second);
      continue;
    }
    const ResolvedScope* scope = command_scope(*entry.scope_id);
    if (!scope) continue;  // an id without a scope restricts nothing
    // A failed conversion returns before the emplace, so the next call tries it again; parts
    // converted earlier stay cached.
    auto converted = VORLIX_TRY(erase(*scope));
    by_id_.emplace(key, converted);
    parts.command.push_back(std::move(converted));
  }

  const auto key = std::pair{std::string(service), type};
  if (const auto hit = by_service_.find(key); hit != by_service_.end()) {
    parts.global = hit->second;
  } else if (const ResolvedScope* scope = global_scope(service)) {
    // A service without a global scope gets here with no match, and parts.global keeps its initial
    // value.
    auto converted = VORLIX_TRY(erase(*scope));
    by_service_.emplace(key, converted);
    parts.global = std::move(converted);
  }
  return parts;
}

}  // namespace vorlix::acl
