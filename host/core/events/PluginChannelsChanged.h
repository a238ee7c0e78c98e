#pragma once

#include "host/core/events/IEvent.h"

namespace Ombix::Kelvane::Events {

// A hosted plug-in said that its channels changed: the engine relinks it for its new channel counts.
class PluginChannelsChanged : public IEvent {
 public:
  void Apply(Logic* logic) override;
};

}  // namespace Ombix::Kelvane::Events
