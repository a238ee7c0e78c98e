/*
 * Owns the audio engine, the plug-in factory and the map of hosted plug-in containers, and carries
 * host news to the GUI thread through a queue. Any thread may post to the queue under eventLock_,
 * and the GUI thread drains it in order. Changes to the container map happen under containerLock_.
 * The relay thread turns lock-free channel-change requests into a PluginChannelsChanged event. The
 * destructor stops the loaders before taking any lock, then frees the parts and deletes any events
 * still queued.
 */
#include "host/core/Engine.h"

#include "common/system/threading/ScopedLock.h"
#include "host/core/audio/AudioEngine.h"
#include "host/core/audio/AudioPlugin.h"
#include "host/core/events/IEvent.h"
#include "host/core/events/PluginChannelsChanged.h"
#include "host/core/events/PluginCreated.h"
#include "host/core/events/PluginDisposed.h"
#include "host/hosting/PluginFactory.h"

namespace Ombix::Kelvane {

using Common::System::Threading::ScopedLock;

Engine::Engine(HWND mainWindow, const std::string& vendor, const std::string& product, int vendorVersion)
    : audioEngine_(new AudioEngine(mainWindow, this)),
      factory_(new PluginFactory(0, vendor, product, vendorVersion)),
      channelFollowUp_(std::make_unique<Common::System::Threading::RelayThread>(
          [this] { PostEvent(new Events::PluginChannelsChanged); })) {}

Engine::~Engine() {
  // The loaders are stopped without any lock held: a loading thread may need the container-map lock
  // or the engine lock to finish.
  factory_->StopLoaders();
  factory_->Drain();
  {
    ScopedLock hold(containerLock_);
    delete factory_;
    factory_ = nullptr;
    delete audioEngine_;
    audioEngine_ = nullptr;
    // No plug-in can ask for a follow-up any more.
    channelFollowUp_.reset();
    // The relay thread is already gone at this point, so nothing can post into the queue once it
    // has been emptied.
    ClearEvents();
  }
}

void Engine::PostEvent(Events::IEvent* event) {
  {
    ScopedLock hold(eventLock_);
    events_.push_back(event);
  }
  // The queue lock is released before this fires, so EventsPending's slots run without holding it.
  EventsPending();
}

void Engine::DispatchEvents() {
  // One event is taken at a time and the lock is dropped during Dispatch, so events a handler
  // posts are dispatched in this same call. The loop returns only once the queue is empty.
  for (;;) {
    Events::IEvent* event = nullptr;
    {
      ScopedLock hold(eventLock_);
      if (events_.empty()) return;
      event = events_.front();
      events_.pop_front();
    }
    Dispatch(event);
    delete event;
  }
}

void Engine::ClearEvents() {
  ScopedLock hold(eventLock_);
  for (Events::IEvent* event : events_) delete event;
  events_.clear();
}

void Engine::RequestChannelFollowUp() {
  // Only the first request since the last follow-up wakes the relay. For example, three requests
  // before the GUI thread runs cause one Wake, because the second and third see true.
  if (!channelFollowUpPending_.exchange(true)) channelFollowUp_->Wake();
}

void Engine::FollowChannelChanges() {
  // Before the plug-ins are looked at: what one says after this point asks for another follow-up.
  channelFollowUpPending_ = false;
  ScopedLock hold(containerLock_);
  for (const auto& entry : containers_) entry.second->FollowChannelChange();
}

AudioPlugin* Engine::CreatePlugin(const std::string& path) {
  auto* plugin = new AudioPlugin(factory_, audioEngine_, this);
  PostEvent(new Events::PluginCreated(plugin->Id(), path));
  ScopedLock hold(containerLock_);
  containers_[plugin->Id()] = plugin;
  plugin->SetPath(path);
  return plugin;
}

void Engine::DisposePlugin(int id) {
  ScopedLock hold(containerLock_);
  const auto found = containers_.find(id);
  if (found == containers_.end()) return;
  AudioPlugin* plugin = found->second;
  // The plug-in is erased before Dispose while the lock is still held, so FindPlugin cannot hand
  // it out while it is being disposed.
  containers_.erase(found);
  PostEvent(new Events::PluginDisposed(id));
  plugin->Dispose();
}

void Engine::OpenPluginWindow(void* parentWindow, int id) {
  ScopedLock map(containerLock_);
  ScopedLock audio(audioEngine_->Lock());
  if (AudioPlugin* plugin = FindPlugin(id)) plugin->OpenEditor(parentWindow);
}

AudioPlugin* Engine::FindPlugin(int id) {
  // Reads the map without locking; OpenPluginWindow calls it with the container lock held.
  const auto found = containers_.find(id);
  return found == containers_.end() ? nullptr : found->second;
}

}  // namespace Ombix::Kelvane
