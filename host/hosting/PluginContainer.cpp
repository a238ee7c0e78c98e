/*
 * Runs one plug-in slot's life. Setting a path or asking for a reload queues the container with
 * the factory's loader, which takes the path, hands back a processor and reports the load
 * finished; disposal drops the processor and lets the last load delete the container. Most public
 * steps run under the container's own lock through Hold, which nests, so a direct loader may call
 * back on the same thread. The audio lock guards what a block touches: deleting the processor, the
 * editor calls, and the injected-MIDI queue, which is merged into each block's device events.
 */
#include "host/hosting/PluginContainer.h"

#include <algorithm>

#include "common/logging/Logger.h"
#include "common/system/threading/ScopedLock.h"
#include "host/hosting/PluginFactory.h"
#include "host/hosting/PluginLoader.h"

namespace Ombix::Kelvane {

namespace {

using Common::System::Threading::CriticalSection;
using Common::System::Threading::ScopedLock;

// Ids are handed out from 0 upwards under a lock of their own, so containers made on different
// threads never share one.
int NextContainerId() {
  static CriticalSection idLock;
  static int nextId = 0;
  ScopedLock hold(&idLock);
  return nextId++;
}

}  // namespace

// Holds the container's own lock for a scope. When the container was disposed and its last load has
// finished, the outermost hold deletes it after releasing the lock, so no caller ever touches the lock
// of a deleted container.
class PluginContainer::Hold {
 public:
  explicit Hold(PluginContainer& container) : container_(container) {
    container_.lock_.Lock();
    ++container_.lockDepth_;
  }
  ~Hold() {
    // The depth is lowered and the decision read while the lock is still held; after Unlock only
    // the local flag decides whether to delete.
    const bool deleteNow = --container_.lockDepth_ == 0 && container_.deleteOnRelease_;
    container_.lock_.Unlock();
    if (deleteNow) {
      container_.deleteOnRelease_ = false;
      delete &container_;
    }
  }
  Hold(const Hold&) = delete;
  Hold& operator=(const Hold&) = delete;

 private:
  PluginContainer& container_;
};

PluginContainer::PluginContainer(PluginFactory* factory, Common::System::Threading::ILockable* audioLock)
    : id_(NextContainerId()), factory_(factory), audioLock_(audioLock) {
  midiQueue_.reserve(kInitialMidiCapacity);
}

PluginContainer::~PluginContainer() {
  // The owner's part is gone already: no notification can reach it any more.
  if (processor_) {
    ScopedLock audio(audioLock_);
    processor_.reset();
  }
}

// While a load runs, the new path waits for that load to finish. While the container is only
// queued, nothing more is asked, because the queued load reads the newest path when it starts.
void PluginContainer::SetPath(const std::string& path) {
  Hold hold(*this);
  OnLoading();
  loadPath_ = path;
  if (loading_) {
    reloadWanted_ = true;
  } else if (!queued_) {
    RequestLoad();
  }
}

void PluginContainer::RequestLoad() {
  Hold hold(*this);
  // A load already queued or running is not doubled; the flag makes LoadFinished ask for one more
  // load afterwards.
  if (queued_ || loading_) {
    reloadWanted_ = true;
    return;
  }
  reloadWanted_ = false;
  HandToLoader();
}

void PluginContainer::HandToLoader() {
  queued_ = true;
  Common::Logging::theLogger.Info("Enqueuing container");
  // With no loader threads the load runs here, on the caller's thread and inside its hold, so the
  // loader's calls on this container nest on the same lock.
  if (factory_->LoaderThreadCount() == 0) {
    Common::Logging::theLogger.Info(" => Direct\n");
    factory_->DirectLoader().Load(this);
  } else {
    Common::Logging::theLogger.Info(" => Threaded\n");
    factory_->Enqueue(this);
  }
}

std::string PluginContainer::TakeLoadPath() {
  Hold hold(*this);
  // From here the container counts as loading rather than queued; a dying container gets an empty
  // path.
  queued_ = false;
  loading_ = true;
  return dying_ ? std::string() : loadPath_;
}

void PluginContainer::DeleteProcessor() {
  // The owner hears of the deactivation before the processor goes, and of the unloading after it.
  OnDeactivated();
  {
    ScopedLock audio(audioLock_);
    processor_.reset();
  }
  OnUnloaded();
}

void PluginContainer::SetPlugin(std::unique_ptr<IAudioProcessor> processor) {
  Hold hold(*this);
  if (processor_) DeleteProcessor();
  processor_ = std::move(processor);
  // A processor handed to a dying container is kept, unconnected and unopened, until LoadFinished
  // deletes it.
  if (dying_) return;
  if (!processor_) {
    OnUnloaded();
    return;
  }
  processor_->SizeChanged.connect([this](int width, int height) { OnSizeChanged(width, height); });
  processor_->UpdateDisplay.connect([this] { OnUpdateDisplay(); });
  processor_->ProgramListChanged.connect([this] { RefreshPrograms(); });
  // If Open throws, the exception leaves with the processor stored and connected but with no name,
  // counts or activation sent; Hold still releases the lock on the way out.
  processor_->ChannelsChanged = [this] { OnChannelsChanged(); };
  processor_->Open(blockSize_, sampleRate_);
  // The name reads as the product, a dash, then the vendor.
  name_ = processor_->ProductString() + " - " + processor_->VendorString();
  OnNameChanged();
  SetInputCount(processor_->NumInputs());
  SetOutputCount(processor_->NumOutputs());
  OnActivated();
  RefreshPrograms();
}

void PluginContainer::LoadFinished() {
  Hold hold(*this);
  loading_ = false;
  if (dying_) {
    // A processor a dying load handed over goes first; the container is then deleted when the
    // outermost Hold on this thread ends.
    if (processor_) DeleteProcessor();
    deleteOnRelease_ = true;
  } else if (reloadWanted_) {
    // Neither queued nor loading any more, so RequestLoad hands the container to the loader again.
    RequestLoad();
  }
}

void PluginContainer::Dispose() {
  Hold hold(*this);
  if (dying_) return;
  dying_ = true;
  // SetPlugin deletes the processor with its notifications, then stops at the dying check.
  if (processor_) SetPlugin(nullptr);
  DisposeSelf();
  if (!queued_ && !loading_) HandToLoader();  // the loader finds the container dying and deletes it
}

void PluginContainer::RefreshPrograms() {
  // Indexes whose name the processor does not give are left out, so a program's place in the list
  // need not match its index.
  programs_.clear();
  if (processor_) {
    const int count = processor_->NumPrograms();
    for (int i = 0; i < count; ++i) {
      PatchInfo patch;
      if (processor_->ProgramName(static_cast<unsigned>(i), patch)) programs_.push_back(std::move(patch));
    }
  }
  OnPatchesChanged();
}

void PluginContainer::OpenEditor(void* parentWindow) {
  Hold hold(*this);
  // The flag is kept even without a processor; Deliver reads it to echo note keys while the editor
  // is open.
  editorOpen_ = true;
  if (processor_) {
    ScopedLock audio(audioLock_);
    processor_->OpenEditor(parentWindow);
  }
}

void PluginContainer::CloseEditor() {
  Hold hold(*this);
  editorOpen_ = false;
  if (processor_) {
    ScopedLock audio(audioLock_);
    processor_->CloseEditor();
  }
}

void PluginContainer::EditorIdle() {
  Hold hold(*this);
  if (processor_) processor_->EditorIdle();
}

void PluginContainer::FollowChannelChange() {
  using ChannelChange = IAudioProcessor::ChannelChange;
  Hold hold(*this);
  // Looked at without the audio lock, which the audio thread needs for every block.
  if (!processor_ || dying_ || !processor_->ChannelChangeSaid()) return;
  ChannelChange change;
  int inputs = 0;
  int outputs = 0;
  {
    // Under the audio lock no block runs between the new counts and the links made for them.
    ScopedLock audio(audioLock_);
    change = processor_->TakeChannelChange();
    if (change == ChannelChange::Taken) {
      // The counts are copied so that the log line after the lock needs no processor call.
      inputs = processor_->NumInputs();
      outputs = processor_->NumOutputs();
      SetInputCount(inputs);
      SetOutputCount(outputs);
      OnActivated();
    }
  }
  // Logged with the audio lock free again.
  if (change == ChannelChange::Taken) {
    Common::Logging::theLogger.Info("Plugin changed its channels: %d inputs, %d outputs\n", inputs, outputs);
  } else if (change == ChannelChange::Refused) {
    Common::Logging::theLogger.Critical(
        "Plugin now has more than %d inputs or outputs: it is not processed\n",
        IAudioProcessor::kMaxChannels);
  }
}

void PluginContainer::PushMidi(PackedMidiEvent word) {
  ScopedLock audio(audioLock_);
  // Growth happens only when full: capacity doubles from at least 8 (8, 16, ... 4096) until
  // kMaxQueuedMidi words are held. After that each new word is dropped, and only the first drop is
  // logged until a block next takes queued words.
  if (midiQueue_.size() == midiQueue_.capacity()) {
    if (midiQueue_.size() >= static_cast<std::size_t>(kMaxQueuedMidi)) {
      if (!midiDropWarned_) Common::Logging::theLogger.Warning("MIDI queue full: dropping injected events\n");
      midiDropWarned_ = true;
      return;
    }
    midiQueue_.reserve(std::max<std::size_t>(midiQueue_.capacity() * 2, kInitialMidiCapacity));
  }
  midiQueue_.push_back(word);
}

void PluginContainer::MergeQueuedMidi(int count, PackedMidiEvent* events, int capacity) {
  const int queued = static_cast<int>(midiQueue_.size());
  // With nothing queued, the device events go through untouched, and an empty block makes no
  // ProcessEvents call.
  if (queued == 0) {
    if (count > 0) Deliver(count, events);
    return;
  }
  midiDropWarned_ = false;
  // With no device events, the queue's own storage is delivered and then emptied, keeping its
  // capacity.
  if (count == 0) {
    Deliver(queued, midiQueue_.data());
    midiQueue_.clear();
    return;
  }
  // Only what fits after the device events is moved; the rest stays queued, in order, for the next
  // block. For example, capacity 16, 12 device events and 10 queued words give a room of 4: 16
  // words are delivered and 6 stay queued.
  const int room = capacity - count;
  const int moved = std::clamp(queued, 0, std::max(room, 0));
  std::copy(midiQueue_.begin(), midiQueue_.begin() + moved, events + count);
  midiQueue_.erase(midiQueue_.begin(), midiQueue_.begin() + moved);
  Deliver(count + moved, events);
}

void PluginContainer::Deliver(int count, const PackedMidiEvent* events) {
  if (!processor_) return;
  if (editorOpen_) {
    for (int i = 0; i < count; ++i) {
      // The word holds the status in its low byte, the note in the next and the velocity in the
      // third. The channel is masked off, and a note-on with velocity 0 counts as a key up. For
      // example, 0x00403C90 reports key 60 down.
      const int status = static_cast<int>(events[i] & 0xF0);
      const int note = static_cast<int>((events[i] >> 8) & 0xFF);
      const bool velocity = ((events[i] >> 16) & 0xFF) != 0;
      if (status == 0x90) OnMidiKey(note, velocity);
      if (status == 0x80) OnMidiKey(note, false);
    }
  }
  processor_->ProcessEvents(count, events);
}

}  // namespace Ombix::Kelvane
