/*
 * Decides whether a page may run a command. check() first classifies the source URL as local or
 * remote, then has resolve() look the key up in the denied and allowed tables and collect the
 * entries that fit the origin and a label. It then adds the cases that pass without an entry, and
 * turns whatever is left into a denial text. The scheme set can grow while checks run, so it is
 * read and written under its own lock.
 */
#include "acl/authority.hpp"

#include "acl/origin_match.hpp"

namespace vorlix::acl {
namespace {

constexpr std::string_view kServicePrefix = "plugin:";

// Null means the table has no such key; otherwise the pointer refers into the map itself, so
// nothing is copied.
template <class Map>
const std::vector<GrantEntry>* find_entries(const Map& table, std::string_view key) {
  const auto it = table.find(key);
  return it == table.end() ? nullptr : &it->second;
}

}  // namespace

void SchemeRegistry::add(std::string scheme) {
  std::lock_guard lock(mutex_);
  schemes_.insert(std::move(scheme));
}

bool SchemeRegistry::contains(std::string_view scheme) const {
  std::lock_guard lock(mutex_);
  return schemes_.contains(scheme);
}

std::string denial_text(std::string_view key) {
  std::string text = "Command ";
  text.append(key).append(" not allowed by ACL");
  return text;
}

Authority::Authority(AccessData data, Url base_url)
    : base_url_(std::move(base_url)),
      manifests_(std::move(data.manifests)),
      allowed_(std::make_move_iterator(data.allowed.begin()),
               std::make_move_iterator(data.allowed.end())),
      denied_(std::make_move_iterator(data.denied.begin()),
              std::make_move_iterator(data.denied.end())),
      has_app_manifest_(data.has_app_manifest),
      scopes_(std::move(data.command_scopes), std::move(data.global_scopes)) {
  // If the parse fails the member stays empty, and classify() skips its first test.
  if (auto app = Url::parse(kAppProtocolUrl)) app_protocol_url_ = std::move(*app);
}

Origin Authority::classify(const Url& source) const {
  // The order matters only for which test is cheapest; any one that holds
  // makes the origin local.
  if (app_protocol_url_ && source.scheme() == app_protocol_url_->scheme() &&
      source.has_host() == app_protocol_url_->has_host() &&
      source.hostname() == app_protocol_url_->hostname())
    return {OriginKind::local, &source};
  if (is_under_base(source, base_url_)) return {OriginKind::local, &source};
  if (schemes_.contains(source.scheme())) return {OriginKind::local, &source};
  return {OriginKind::remote, &source};
}

std::optional<AccessResult> Authority::resolve(std::string_view key, std::string_view window_label,
                                               std::string_view webview_label,
                                               const Origin& origin) const {
  // Denials come first and compare the origin alone, so one fitting entry refuses the key whatever
  // the labels are.
  if (const auto* denied = find_entries(denied_, key))
    for (const GrantEntry& e : *denied)
      if (origin_context_matches(e.origin, origin)) return std::nullopt;

  const auto* allowed = find_entries(allowed_, key);
  if (!allowed) return std::nullopt;
  AccessResult result;
  for (const GrantEntry& e : *allowed) {
    if (!origin_context_matches(e.origin, origin)) continue;
    // Either label is enough. With window patterns {"main"} and no web-view patterns, the first
    // test is false and the window label "main" decides.
    if (any_label_pattern_matches(e.webview_patterns, webview_label) ||
        any_label_pattern_matches(e.window_patterns, window_label))
      result.entries.push_back(e);
  }
  if (result.entries.empty()) return std::nullopt;
  return result;
}

Result<AccessResult> Authority::check(std::string_view key, std::string_view window_label,
                                      std::string_view webview_label, const Url& source) const {
  const Origin origin = classify(source);
  std::optional<AccessResult> result = resolve(key, window_label, webview_label, origin);

  // Without a manifest of its own, the application's commands (greet) are
  // open to its own pages; the dispatcher answers unknown names.
  const bool app_command = !key.starts_with(kServicePrefix);
  if (app_command && origin.kind == OriginKind::local && !has_app_manifest_)
    return result ? std::move(*result) : AccessResult{};
  // The channel fetch key starts with "plugin:" as well, so it is no application command and needs
  // its own case below.
  if (result) return std::move(*result);
  // Channel data is fetched by whichever page was handed the channel id.
  if (key == kChannelFetchKey) return AccessResult{};
  return fail(denial_text(key));
}

}  // namespace vorlix::acl
