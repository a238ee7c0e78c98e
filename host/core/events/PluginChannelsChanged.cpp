#include "host/core/events/PluginChannelsChanged.h"

#include "common/logging/Logger.h"
#include "host/core/Engine.h"
#include "host/core/Logic.h"

namespace Ombix::Kelvane::Events {

void PluginChannelsChanged::Apply(Logic* logic) {
  Common::Logging::theLogger.Info("<= PluginChannelsChanged\n");
  logic->GetEngine()->FollowChannelChanges();
}

}  // namespace Ombix::Kelvane::Events
