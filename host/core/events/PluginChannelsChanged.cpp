#include "host/core/events/PluginChannelsChanged.h"

#include "host/core/Engine.h"
#include "host/core/Logic.h"

namespace Ombix::Kelvane::Events {

void PluginChannelsChanged::Apply(Logic* logic) {
  logic->GetEngine()->FollowChannelChanges();
}

}  // namespace Ombix::Kelvane::Events
