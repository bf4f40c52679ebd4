#include "platform/gtk/instance_claim.hpp"

#include <gio/gio.h>

#include <string>

#include "base/main_thread_check.hpp"
#include "platform/gtk/bus_instance.hpp"
#include "platform/gtk/gobject_ptr.hpp"
#include "platform/gtk/instance_handover.hpp"
#include "platform/gtk/quirks.hpp"
#include "platform/gtk/web_data_lock.hpp"

namespace vorlix::platform::gtk {
namespace {

// A running instance that ends between our request for the name and our call
// frees the name again; a few rounds settle any such race.
constexpr int kClaimRounds = 3;

// The claim of an instance the bus cannot reach: later launches find the
// lock and stop, so no request ever comes.
class LockOnlyInstance final : public InstanceClaim {
 public:
  void on_activation(std::function<void(Activation)>) override {}
};

// A connection of our own rather than the process's shared one: the shared
// one ends the process when the bus goes away, and this one must outlive a
// bus that stops (the lock still guards the data then).
GObjectPtr<GDBusConnection> session_bus() {
  GCharPtr address(g_dbus_address_get_for_bus_sync(G_BUS_TYPE_SESSION, nullptr, nullptr));
  if (!address) return {};
  GDBusConnection* bus = g_dbus_connection_new_for_address_sync(
      address.get(),
      static_cast<GDBusConnectionFlags>(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                        G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
      nullptr, nullptr, nullptr);
  return GObjectPtr<GDBusConnection>::adopt(bus);
}

struct BusClaim {
  enum class State { owned, handed_over, no_answer, no_bus } state = State::no_bus;
  std::unique_ptr<BusInstance> instance;
};

BusClaim claim_on_bus(const std::string& name) {
  BusClaim claim;
  if (!g_dbus_is_name(name.c_str()) || g_dbus_is_unique_name(name.c_str())) return claim;
  auto bus = session_bus();
  if (!bus) return claim;
  const std::string path = object_path_for(name);
  auto served = BusInstance::serve(bus, path);
  if (!served) return claim;
  for (int round = 0; round < kClaimRounds; ++round) {
    auto request = (*served)->request_name(name);
    // The bus refuses the name (its policy): as if there were no bus.
    if (!request) return claim;
    if (*request == BusInstance::NameRequest::owned) {
      claim.state = BusClaim::State::owned;
      claim.instance = std::move(*served);
      return claim;
    }
    switch (hand_over(bus.get(), name, path)) {
      case HandOver::done:
        claim.state = BusClaim::State::handed_over;
        return claim;
      case HandOver::no_answer:
        claim.state = BusClaim::State::no_answer;
        return claim;
      case HandOver::owner_gone:
        break;  // claim the freed name in the next round
    }
  }
  claim.state = BusClaim::State::no_answer;
  return claim;
}

}  // namespace

ClaimResult claim_instance(std::string_view identifier) {
  ClaimResult result;
  // Off the main thread start-up goes on to create_platform, which refuses
  // with its own message; nothing here may run first.
  if (!on_main_thread()) return result;
  // Both change process-wide state and must happen while this is the only
  // thread; the bus connection below starts GLib's worker thread. Doing them
  // again in create_platform changes nothing.
  quirks::set_program_name_before_init();
  quirks::clear_inspector_environment();

  BusClaim bus = claim_on_bus(std::string(identifier));
  switch (bus.state) {
    case BusClaim::State::handed_over:
      result.outcome = ClaimResult::Outcome::handed_over;
      return result;
    case BusClaim::State::no_answer:
      result.outcome = ClaimResult::Outcome::no_answer;
      return result;
    case BusClaim::State::owned:
    case BusClaim::State::no_bus:
      break;
  }

  // The bus name tells launches of one session apart; the lock also covers
  // launches the bus cannot see (no bus, or sessions with buses of their own
  // sharing one home folder), so the owner of the name takes it too.
  WebDataLock lock = lock_web_data();
  switch (lock.state) {
    case WebDataLock::State::held:
      break;
    case WebDataLock::State::in_use:
      result.outcome = ClaimResult::Outcome::in_use;
      result.data_folder = lock.folder;
      return result;
    case WebDataLock::State::unavailable:
      // Nothing can be stored there either; start, and say so.
      result.warning = "vorlix: the web data folder " + lock.folder +
                       " cannot be locked against a second Vorlix: " + lock.error;
      break;
  }
  result.outcome = ClaimResult::Outcome::claimed;
  if (bus.instance)
    result.claim = std::move(bus.instance);
  else
    result.claim = std::make_unique<LockOnlyInstance>();
  return result;
}

}  // namespace vorlix::platform::gtk
