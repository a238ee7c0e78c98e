#include "host/core/audio/AudioWorker.h"

#include "host/core/audio/AudioEngine.h"
#include "host/core/audio/AudioPlugin.h"
#include "host/core/audio/SharedBuffers.h"

namespace Ombix::Kelvane {

bool AudioWorker::ProcessJobs() {
  while (AudioPlugin* plugin = Pop()) {
    plugin->MergeQueuedMidi(plugin->MidiCount(), plugin->MidiEvents(), engine_->MidiCapacity());
    // What a plug-in is given as silence is silence, whatever a plug-in wrote into it before.
    ClearSilenceBuffer();
    plugin->ProcessBlock(engine_->BlockSize());
  }
  return true;
}

}  // namespace Ombix::Kelvane
