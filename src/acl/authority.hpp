#pragma once
// The access check: the one run-time holder of the grant. Every bridge request
// passes check() before dispatch.
#include <expected>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "acl/channel_fetch_key.hpp"
#include "acl/scope_store.hpp"
#include "base/url/url.hpp"
#include "config/access_data.hpp"

namespace vorlix::acl {

// The shell's own protocol for content served by the application itself.
inline constexpr std::string_view kAppProtocolUrl = "vorlix://localhost";

enum class OriginKind { local, remote };

// A classified source URL. It refers to the URL, which must outlive it: a
// check classifies the request's own source once and copies nothing.
struct Origin {
  OriginKind kind = OriginKind::remote;
  const Url* url = nullptr;
};

// Schemes that services register as protocols of their own. A local origin
// may come from any of them. Services may add one while pages are being
// checked, hence the lock.
class SchemeRegistry {
 public:
  void add(std::string scheme);
  bool contains(std::string_view scheme) const;

 private:
  mutable std::mutex mutex_;
  std::set<std::string, std::less<>> schemes_;
};

// "Command " + key + " not allowed by ACL", the key exactly as sent.
std::string denial_text(std::string_view key);

class Authority {
 public:
  // base_url: the frontend location of the configuration record.
  Authority(AccessData data, Url base_url);
  Authority(const Authority&) = delete;
  Authority& operator=(const Authority&) = delete;

  Origin classify(const Url& source) const;

  // Entries of the grant that serve this caller, or nothing.
  std::optional<AccessResult> resolve(std::string_view key, std::string_view window_label,
                                      std::string_view webview_label, const Origin& origin) const;

  // The whole check of one request. Passing application commands and channel
  // fetches carry an empty access result; a refusal carries the denial text.
  Result<AccessResult> check(std::string_view key, std::string_view window_label,
                             std::string_view webview_label, const Url& source) const;

  // Internally synchronised; the caches fill on first use.
  ScopeStore& scopes() const { return scopes_; }
  SchemeRegistry& schemes() { return schemes_; }

 private:
  Url base_url_;
  std::optional<Url> app_protocol_url_;
  SchemeRegistry schemes_;

  // The grant is filled by the constructor and only read after it: any
  // thread may check at once without a lock. Whatever may change later (the
  // scope caches, the registered schemes) keeps its own lock.
  std::map<std::string, Manifest> manifests_;  // carried, not read
  std::map<std::string, std::vector<GrantEntry>, std::less<>> allowed_;
  std::map<std::string, std::vector<GrantEntry>, std::less<>> denied_;
  bool has_app_manifest_ = false;

  mutable ScopeStore scopes_;
};

}  // namespace vorlix::acl
