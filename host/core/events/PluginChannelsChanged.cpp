#include "host/core/events/PluginChannelsChanged.h"

#include "host/core/Engine.h"
#include "host/core/Logic.h"

namespace Ombix::Kelvane::Events {

// Logs nothing itself: a plug-in may say it in every block (its latency changing), and the relink
// logs the channels it took.
void PluginChannelsChanged::Apply(Logic* logic) {
  logic->GetEngine()->FollowChannelChanges();
}

}  // namespace Ombix::Kelvane::Events
