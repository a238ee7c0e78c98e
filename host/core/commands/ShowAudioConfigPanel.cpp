#include "host/core/commands/ShowAudioConfigPanel.h"

#include "common/logging/Logger.h"
#include "common/system/threading/ScopedLock.h"
#include "host/core/Engine.h"
#include "host/core/audio/AudioEngine.h"
#include "host/drivers/IAudioDriver.h"

namespace Ombix::Kelvane::Commands {

void ShowAudioConfigPanel::Execute(Engine* engine) {
  Common::Logging::theLogger.Info("=> ShowAudioConfigPanel\n");
  AudioEngine* audio = engine->GetAudioEngine();
  Common::System::Threading::ScopedLock hold(audio->Lock());
  IAudioDriver* driver = audio->Driver();
  if (driver == nullptr) return;
  // The panel may change the device under a running driver: it is shown with the driver stopped,
  // and a driver that played before plays again afterwards, with whatever the panel changed.
  const bool wasRunning = driver->IsRunning();
  driver->Stop();
  driver->ShowControlPanel();
  if (wasRunning) audio->StartDriver();
}

}  // namespace Ombix::Kelvane::Commands
