// corvine, when it is due.
#include "publisher/run/corvine.h"

#include "common/platform_process.h"
#include "publisher/run/console.h"
#include "publisher/run/one_area.h"

namespace publisher {

std::optional<EarlyEnd> RunCorvine(const Settings& settings) {
  const std::string corvine = FindProgram("corvine", settings.options.bin_dir);
  if (corvine.empty()) {
    return UsageEnd(
        "cannot find the program corvine (give its folder with -b)");
  }
  // The configuration is named as config_arg and corvine starts in the work folder, so a relative
  // name is resolved from there.
  platform::ChildCommand command;
  command.program = corvine;
  command.args = {settings.config_arg};
  command.cwd = settings.work;
  command.extra_env = settings.corvine_env;
  const platform::ChildEnd finished = platform::RunChild(command);
  // Looked at before the exit code: a call that failed by itself is reported in its own words,
  // without any output of corvine.
  if (finished.error != 0) {
    return FailureEnd(CallFailure("run", corvine, finished.error).words);
  }
  if (finished.exit_code == 0) return std::nullopt;
  EarlyEnd end =
      FailureEnd("corvine failed (exit " + std::to_string(finished.exit_code) +
                 ") on " + settings.options.config + ":");
  // The headline names the exit code and the configuration; what corvine said goes below it,
  // indented, so the two stay apart.
  end.detail = Indented(AfterBanner(finished.output));
  return end;
}

}  // namespace publisher
