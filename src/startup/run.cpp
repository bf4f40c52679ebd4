#include "startup/run.hpp"

#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/glib/instance_claim.hpp"
#include "shell/builder.hpp"
#include "shell/shell.hpp"
#include "shell/single_instance.hpp"
#include "startup/application_services.hpp"
#include "startup/fatal.hpp"
#include "startup/instance_check.hpp"
#include "startup/panel_url.hpp"
#include "startup/product_record.hpp"
#include "startup/record_thread.hpp"
#include "startup/toolkit.hpp"

namespace vorlix {

RunOptions default_run_options() {
  return RunOptions{
      .build_record = [] { return startup::build_record(EmbeddedAssets{}); },
      .make_platform =
          [] {
            if (startup::kDeveloperTools)
              std::fputs(
                  "vorlix: developers' build: web inspector on (Ctrl+Shift+I), page console "
                  "messages on standard error\n",
                  stderr);
            return startup::create_toolkit_platform(startup::kDeveloperTools);
          },
      .claim_instance = platform::glib::claim_instance,
  };
}

void run_with(RunOptions options) {
  startup::make_uncaught_exceptions_fatal();
  // The builder draws the invocation key.
  auto builder = shell::make_builder();
  if (!builder) startup::fatal_stop(builder.error().message);
  if (!startup::kFixedInvocationKey.empty())
    builder->invocation_key = std::string(startup::kFixedInvocationKey);

  // The application's services (the opener) go first in the registry.
  for (auto& service : startup::application_services())
    if (auto ok = builder->register_service(std::move(service)); !ok)
      startup::fatal_stop(ok.error().message);  // "valid plugin: …"

  // The application's command handler replaces the shell's default.
  if (auto handler = startup::application_commands())
    builder->set_application_commands(std::move(handler));

  // The record, built on its own thread while this one waits.
  auto record = startup::build_record_on_thread(options.build_record);
  if (!record && record.error().stage == startup::RecordFailure::Stage::thread_start)
    startup::fatal_stop("unable to create thread with 8MiB stack: " + record.error().error.message);
  if (!record) startup::fatal_stop(startup::kRecordFailedMessage);

  // One Vorlix per user, named by the record's identifier. A later launch
  // ends here: before the toolkit, any window or the web engine starts, and
  // before anything touches the web data folders.
  auto instance = startup::claim_or_hand_over(options.claim_instance, record->settings.identifier);

  auto shell = shell::Shell::build(std::move(*builder), std::move(*record), options.make_platform);
  if (!shell)
    startup::fatal_stop(std::string(startup::kRunFailedMessage) + ": " + shell.error().message);
  if (instance) shell::present_on_activation(**shell, *instance);

  // An exception escaping a callback either ends in the terminate handler or,
  // where the toolkit's frames let it unwind, comes out of the loop here; both
  // end the same way.
  int code = 0;
  try {
    code = (*shell)->run();
  } catch (...) {
    startup::fatal_stop(startup::uncaught_message(std::current_exception()));
  }
  // The process ends here, the application still in place: a worker may be
  // blocked on an external program, and nothing needs tearing down before
  // the process goes.
  std::exit(code);
}

void run() { run_with(default_run_options()); }

}  // namespace vorlix
