#pragma once

#include "host/core/commands/ICommand.h"

namespace Ombix::Kelvane::Commands {

// The host's idle tick for a plug-in (the user interface sends it while the plug-in is shown, with or
// without an editor): gives its editor idle time and follows a change of its channels.
class PluginWindowIdle : public ICommand {
 public:
  explicit PluginWindowIdle(int id);
  void Execute(Engine* engine) override;

 private:
  const int id_;
};

}  // namespace Ombix::Kelvane::Commands
