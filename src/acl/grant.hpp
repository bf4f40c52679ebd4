#pragma once
// The compiled grant of this application: the permission manifests and the
// capability resolved from them into the tables the access check reads.
#include "base/error.hpp"
#include "config/access_data.hpp"

namespace vorlix::acl {

// Builds the manifests and resolves this application's capability against
// them. Called once, while the configuration record is built; the tables are
// computed from the manifests rather than written out so they cannot drift.
Result<AccessData> build_access_data();

}  // namespace vorlix::acl
