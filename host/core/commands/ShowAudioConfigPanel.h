#pragma once

#include "host/core/commands/ICommand.h"

namespace Ombix::Kelvane::Commands {

// Shows the driver's own settings window with the driver stopped, and starts a driver that was
// playing again once the window has closed.
class ShowAudioConfigPanel : public ICommand {
 public:
  void Execute(Engine* engine) override;
};

}  // namespace Ombix::Kelvane::Commands
