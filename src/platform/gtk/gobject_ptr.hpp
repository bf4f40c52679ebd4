#pragma once
// The shared owning handles (platform/glib/gobject_ptr.hpp), named in this
// backend's namespace, where most of its files use them unqualified.
#include "platform/glib/gobject_ptr.hpp"

namespace vorlix::platform::gtk {

using glib::GBytesPtr;
using glib::GCharPtr;
using glib::GErrorPtr;
using glib::GObjectPtr;

}  // namespace vorlix::platform::gtk
