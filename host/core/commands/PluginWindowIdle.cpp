/*
 * Runs a plug-in's idle tick under the engine's container lock. It finds the plug-in by id, gives
 * its editor idle time, and then lets it follow a channel change; an unknown id does nothing.
 */
#include "host/core/commands/PluginWindowIdle.h"

#include "common/logging/Logger.h"
#include "common/system/threading/ScopedLock.h"
#include "host/core/Engine.h"
#include "host/core/audio/AudioPlugin.h"

namespace Ombix::Kelvane::Commands {

PluginWindowIdle::PluginWindowIdle(int id) : id_(id) {}

void PluginWindowIdle::Execute(Engine* engine) {
  Common::System::Threading::ScopedLock hold(engine->ContainerLock());
  if (AudioPlugin* plugin = engine->FindPlugin(id_)) {
    plugin->EditorIdle();
    plugin->FollowChannelChange();
  }
}

}  // namespace Ombix::Kelvane::Commands
