#pragma once

#include <windows.h>

#include <atomic>
#include <boost/signals2/signal.hpp>
#include <deque>
#include <map>
#include <memory>
#include <string>

#include "common/system/threading/CriticalSection.h"
#include "common/system/threading/RelayThread.h"

namespace Ombix::Kelvane {

class AudioEngine;
class AudioPlugin;
class PluginFactory;
namespace Events {
class IEvent;
}

// What commands act on: owns the audio engine, the plug-in factory and the hosted plug-ins'
// containers, and holds the queue of events through which the host reports to the Logic.
class Engine {
 public:
  Engine(HWND mainWindow, const std::string& vendor, const std::string& product, int vendorVersion);
  // The Logic has disposed every plug-in before; events still queued are deleted unapplied.
  virtual ~Engine();
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;

  // Fires on the posting thread after an event was queued.
  boost::signals2::signal<void()> EventsPending;
  // Fires on the GUI thread once for each event being dispatched.
  boost::signals2::signal<void(Events::IEvent*)> Dispatch;

  // Any thread: queues the event (the engine owns it from now on) and fires EventsPending.
  void PostEvent(Events::IEvent* event);
  // GUI thread: dispatches and deletes every queued event in order, also those posted meanwhile.
  void DispatchEvents();
  void ClearEvents();

  // Any thread, the audio thread too: has the hosted plug-ins' channel changes followed on the GUI
  // thread soon. Neither allocates nor locks: the engine's relay thread posts the event, one until
  // the GUI thread has followed it, however often a plug-in says it meanwhile (a modal loop may keep
  // the GUI thread from its events for long).
  void RequestChannelFollowUp();
  // GUI thread: relinks every hosted plug-in that has said that its channels changed; a change said
  // from now on is followed up anew.
  void FollowChannelChanges();

  AudioPlugin* CreatePlugin(const std::string& path);
  void DisposePlugin(int id);
  void OpenPluginWindow(void* parentWindow, int id);
  // The container of an id, or null; a lookup leaves nothing behind.
  AudioPlugin* FindPlugin(int id);

  AudioEngine* GetAudioEngine() { return audioEngine_; }
  PluginFactory* Factory() { return factory_; }
  Common::System::Threading::CriticalSection& ContainerLock() { return containerLock_; }

 private:
  AudioEngine* audioEngine_;
  std::map<int, AudioPlugin*> containers_;
  Common::System::Threading::CriticalSection containerLock_;
  PluginFactory* factory_;
  std::deque<Events::IEvent*> events_;
  Common::System::Threading::CriticalSection eventLock_;
  // Posts into the queue above: ended before it goes.
  std::unique_ptr<Common::System::Threading::RelayThread> channelFollowUp_;
  // A follow-up was asked for and the GUI thread has not begun it yet.
  std::atomic<bool> channelFollowUpPending_{false};
};

}  // namespace Ombix::Kelvane
