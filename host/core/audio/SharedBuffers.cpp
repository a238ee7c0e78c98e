/*
 * Keeps one process-wide set of audio buffers in a function-local static: a silence buffer,
 * kScratchBufferCount scratch buffers, and the addresses they had before the last resize. Only
 * ResizeSharedBuffers allocates; the accessors hand out raw pointers that change with each resize.
 */
#include "host/core/audio/SharedBuffers.h"

#include <algorithm>
#include <array>
#include <memory>

namespace Ombix::Kelvane {

namespace {

struct Buffers {
  int frames = 0;
  std::unique_ptr<float[]> silence;
  std::array<std::unique_ptr<float[]>, kScratchBufferCount> scratch;
  const float* previousSilence = nullptr;
  std::array<const float*, kScratchBufferCount> previousScratch{};
};

Buffers& Shared() {
  static Buffers buffers;
  return buffers;
}

}  // namespace

void ResizeSharedBuffers(int frames) {
  Buffers& buffers = Shared();
  // The same size returns early, so pointers that holders already have stay valid.
  if (frames == buffers.frames) return;
  // The new buffers are made before the old ones are freed, so no new address equals an old one.
  std::unique_ptr<float[]> silence;
  std::array<std::unique_ptr<float[]>, kScratchBufferCount> scratch;
  // For zero or negative frames the buffers stay null, so the accessors return null.
  if (frames > 0) {
    // make_unique<float[]> zero-fills, so a new silence buffer starts silent.
    silence = std::make_unique<float[]>(static_cast<std::size_t>(frames));
    for (auto& buffer : scratch) buffer = std::make_unique<float[]>(static_cast<std::size_t>(frames));
  }
  buffers.previousSilence = buffers.silence.get();
  buffers.silence = std::move(silence);
  for (int i = 0; i < kScratchBufferCount; ++i) {
    buffers.previousScratch[i] = buffers.scratch[i].get();
    buffers.scratch[i] = std::move(scratch[i]);
  }
  buffers.frames = frames;
}

int SharedBufferSize() {
  return Shared().frames;
}

float* SilenceBuffer() {
  return Shared().silence.get();
}

void ClearSilenceBuffer() {
  Buffers& buffers = Shared();
  if (buffers.silence) std::fill_n(buffers.silence.get(), buffers.frames, 0.0f);
}

float* ScratchBuffer(int channel) {
  // Channels share buffers by remainder: channel 17 and channel 1 both get scratch 1.
  return Shared().scratch[static_cast<std::size_t>(channel % kScratchBufferCount)].get();
}

const float* PreviousSilenceBuffer() {
  return Shared().previousSilence;
}

const float* PreviousScratchBuffer(int channel) {
  return Shared().previousScratch[static_cast<std::size_t>(channel % kScratchBufferCount)];
}

}  // namespace Ombix::Kelvane
