#pragma once
// Scopes of the grant and their conversion into a service's own scope entries.
// Each scope is converted at most once per process (per service for the
// global scope, per id for command scopes) and cached behind one lock.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <typeindex>
#include <utility>
#include <vector>

#include "base/error.hpp"
#include "config/access_data.hpp"

namespace vorlix::acl {

// Copies of the grant entries that matched one caller, in table order.
struct AccessResult {
  std::vector<GrantEntry> entries;
};

template <class Entry>
struct ScopeEntries {
  std::vector<Entry> allow;
  std::vector<Entry> deny;
};

// What a scoped command sees: the part from its access result's scope ids and
// the global part of its service. allow()/deny() give command entries first.
template <class Entry>
struct CommandScope {
  std::vector<std::shared_ptr<const ScopeEntries<Entry>>> command;  // one per scope id, in order
  std::shared_ptr<const ScopeEntries<Entry>> global;  // null when the service has none

  std::vector<Entry> allow() const { return collect(&ScopeEntries<Entry>::allow); }
  std::vector<Entry> deny() const { return collect(&ScopeEntries<Entry>::deny); }

 private:
  std::vector<Entry> collect(std::vector<Entry> ScopeEntries<Entry>::*list) const {
    std::vector<Entry> out;
    for (const auto& part : command)
      out.insert(out.end(), ((*part).*list).begin(), ((*part).*list).end());
    if (global) out.insert(out.end(), ((*global).*list).begin(), ((*global).*list).end());
    return out;
  }
};

// Key under which an application command (no "plugin:" prefix) finds its
// global scope.
inline constexpr std::string_view kAppScopeKey = "__app-acl__";

class ScopeStore {
 public:
  template <class Entry>
  using Converter = Result<Entry> (*)(const ScopeValue&);

  ScopeStore() = default;
  ScopeStore(std::map<std::uint64_t, ResolvedScope> command_scopes,
             std::map<std::string, ResolvedScope> global_scopes);
  ScopeStore(const ScopeStore&) = delete;
  ScopeStore& operator=(const ScopeStore&) = delete;

  // The scope of one command of `service`, converted with `convert`. The first
  // value that fails conversion ends the call with the converter's error.
  template <class Entry>
  Result<CommandScope<Entry>> scope_for(std::string_view service, const AccessResult& access,
                                        Converter<Entry> convert) {
    const auto type = std::type_index(typeid(Entry));
    auto erase = [convert](const ResolvedScope& scope) -> Result<Erased> {
      auto entries = std::make_shared<ScopeEntries<Entry>>();
      for (const auto& v : scope.allow) {
        auto e = VORLIX_TRY(convert(v));
        entries->allow.push_back(std::move(e));
      }
      for (const auto& v : scope.deny) {
        auto e = VORLIX_TRY(convert(v));
        entries->deny.push_back(std::move(e));
      }
      return Erased(std::move(entries));
    };
    auto parts = VORLIX_TRY(scope_parts(service, access, type, erase));
    CommandScope<Entry> out;
    for (auto& p : parts.command)
      out.command.push_back(std::static_pointer_cast<const ScopeEntries<Entry>>(std::move(p)));
    if (parts.global)
      out.global = std::static_pointer_cast<const ScopeEntries<Entry>>(std::move(parts.global));
    return out;
  }

  const ResolvedScope* global_scope(std::string_view service) const;
  const ResolvedScope* command_scope(std::uint64_t id) const;

 private:
  using Erased = std::shared_ptr<const void>;
  using Erase = std::function<Result<Erased>(const ResolvedScope&)>;
  struct Parts {
    std::vector<Erased> command;
    Erased global;
  };
  Result<Parts> scope_parts(std::string_view service, const AccessResult& access,
                            std::type_index type, const Erase& erase);

  // Read-only after construction.
  std::map<std::uint64_t, ResolvedScope> command_scopes_;
  std::map<std::string, ResolvedScope, std::less<>> global_scopes_;

  // Guards both caches; held while a scope is looked up, converted and stored.
  std::mutex cache_mutex_;
  std::map<std::pair<std::string, std::type_index>, Erased> by_service_;
  std::map<std::pair<std::uint64_t, std::type_index>, Erased> by_id_;
};

}  // namespace vorlix::acl
