#include "app/run.hpp"

#include <cstdio>
#include <cstdlib>
#include <string>

#include "app/app_record.hpp"
#include "app/application_services.hpp"
#include "app/fatal.hpp"
#include "app/instance_check.hpp"
#include "app/panel_url.hpp"
#include "app/record_thread.hpp"
#include "platform/gtk/gtk_platform.hpp"
#include "platform/gtk/instance_claim.hpp"
#include "shell/app.hpp"
#include "shell/builder.hpp"
#include "shell/single_instance.hpp"

namespace vorlix {

RunOptions default_run_options() {
  return RunOptions{
      .build_record = [] { return app::build_record(EmbeddedAssets{}); },
      .make_platform =
          [] {
            if (app::kDeveloperTools)
              std::fputs(
                  "vorlix: developers' build: web inspector on (Ctrl+Shift+I), page console "
                  "messages on standard error\n",
                  stderr);
            return platform::gtk::create_platform_with({.developer_tools = app::kDeveloperTools});
          },
      .claim_instance = platform::gtk::claim_instance,
  };
}

void run_with(RunOptions options) {
  app::make_uncaught_exceptions_fatal();
  // The builder draws the invocation key.
  auto builder = shell::make_builder();
  if (!builder) app::fatal_stop(builder.error().message);
  if (!app::kFixedInvocationKey.empty())
    builder->invocation_key = std::string(app::kFixedInvocationKey);

  // The application's services (the opener) go first in the registry.
  for (auto& service : app::application_services())
    if (auto ok = builder->register_service(std::move(service)); !ok)
      app::fatal_stop(ok.error().message);  // "valid plugin: …"

  // The application's command handler replaces the shell's default.
  if (auto handler = app::command_handler()) builder->set_command_handler(std::move(handler));

  // The record, built on its own thread while this one waits.
  auto record = app::build_record_on_thread(options.build_record);
  if (!record && record.error().stage == app::RecordFailure::Stage::thread_start)
    app::fatal_stop("unable to create thread with 8MiB stack: " + record.error().error.message);
  if (!record) app::fatal_stop(app::kRecordFailedMessage);

  // One Vorlix per user, named by the record's identifier. A later launch
  // ends here: before the toolkit, any window or the web engine starts, and
  // before anything touches the web data folders.
  auto instance = app::claim_or_hand_over(options.claim_instance, record->settings.identifier);

  auto shell = shell::App::build(std::move(*builder), std::move(*record), options.make_platform);
  if (!shell) app::fatal_stop(std::string(app::kRunFailedMessage) + ": " + shell.error().message);
  if (instance) shell::present_on_activation(**shell, *instance);

  // An exception escaping a callback either ends in the terminate handler or,
  // where the toolkit's frames let it unwind, comes out of the loop here; both
  // end the same way.
  int code = 0;
  try {
    code = (*shell)->run();
  } catch (...) {
    app::fatal_stop(app::uncaught_message(std::current_exception()));
  }
  // The process ends here, the application still in place: a worker may be
  // blocked on an external program, and nothing needs tearing down before
  // the process goes.
  std::exit(code);
}

void run() { run_with(default_run_options()); }

}  // namespace vorlix
