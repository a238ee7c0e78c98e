#include "host/core/commands/PluginInjectMidi.h"

#include <cstdint>

#include "common/logging/Logger.h"
#include "host/core/Engine.h"
#include "host/core/audio/AudioEngine.h"
#include "host/core/audio/AudioPlugin.h"
#include "host/drivers/IAudioDriver.h"
#include "host/drivers/midi/PackedMidiEvent.h"

namespace Ombix::Kelvane::Commands {

PluginInjectMidi::PluginInjectMidi(int id, int firstMessage, int secondMessage)
    : id_(id), firstMessage_(firstMessage), secondMessage_(secondMessage) {}

void PluginInjectMidi::Execute(Engine* engine) {
  AudioEngine* audio = engine->GetAudioEngine();
  IAudioDriver* driver = audio->Driver();
  AudioPlugin* plugin = engine->FindPlugin(id_);
  if (!plugin) return;
  // While no block runs a message that would start sound is dropped, and one that ends sound waits
  // for the start of the next block: a note held when the audio stopped does not sound on after it.
  const bool running = driver && driver->IsRunning();
  const auto microseconds =
      running ? static_cast<std::uint64_t>(audio->BlockTimer().ElapsedMs() * 1000.0) : std::uint64_t{0};
  const PackedMidiEvent time = (microseconds & 0xFFFFFFFFu) << 32;
  const auto push = [&](int message) {
    const PackedMidiEvent word = time + static_cast<std::uint32_t>(message);
    if (running || ReleasesNotes(word)) plugin->PushMidi(word);
  };
  push(firstMessage_);
  if (secondMessage_ != 0) push(secondMessage_);
}

}  // namespace Ombix::Kelvane::Commands
