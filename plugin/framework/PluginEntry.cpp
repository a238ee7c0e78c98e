// The plug-in library's entry points. This file is compiled into every plug-in DLL itself (see
// cmake/VstPlugin.cmake), so that the linker keeps both and exports the entry under its two names.
#include "plugin/framework/PluginEntry.h"

#include "plugin/framework/AudioEffect.h"
#include "plugin/framework/HostOpcodes.h"
#include "plugin/framework/ModuleHandle.h"

namespace __gnu_cxx {
// The statically linked C++ runtime's own release of what it keeps for the life of the module: the
// emergency pool for exceptions thrown while memory runs out (72 KiB, taken by a static constructor).
void __freeres() noexcept;
}  // namespace __gnu_cxx

namespace {

// Set when the host frees the library while its process goes on. At the end of the process (and
// when the process is ended) nothing needs releasing, and nothing is.
bool freedByTheHost = false;

// Releases what the C++ runtime keeps once every other static object of the library is gone: built
// before all of them, it is destroyed after them, when no code of the library runs any more. Without
// it each load of the library would leave its pool behind in the process.
struct RuntimeRelease {
  RuntimeRelease() = default;
  RuntimeRelease(const RuntimeRelease&) = delete;
  RuntimeRelease& operator=(const RuntimeRelease&) = delete;
  ~RuntimeRelease() {
    if (freedByTheHost) __gnu_cxx::__freeres();
  }
};

RuntimeRelease runtimeRelease __attribute__((init_priority(101)));

}  // namespace

extern "C" AEffect* VSTPluginMain(audioMasterCallback audioMaster) {
  if (!audioMaster || audioMaster(nullptr, audioMasterVersion, 0, 0, nullptr, 0.0f) == 0) return nullptr;
  AudioEffect* const effect = createEffectInstance(audioMaster);
  return effect ? effect->getAeffect() : nullptr;
}

// Runs before the library's static objects are destroyed.
extern "C" BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID reserved) {
  hInstance = instance;
  if (reason == DLL_PROCESS_DETACH) freedByTheHost = reserved == nullptr;
  return TRUE;
}
