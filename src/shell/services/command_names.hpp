#pragma once
// The command table's names, as the shell's services use them unqualified.
#include "bridge/command_table.hpp"

namespace vorlix::shell {

using bridge::Command;
using bridge::command;
using bridge::CommandCall;
using bridge::NoArgs;
using bridge::read_no_args;
using bridge::run_command;

}  // namespace vorlix::shell
