// Opens the real plug-in of the folder given and closes it, which writes its settings file there,
// once that folder holds a file "go"; a file "ready" there tells that the plug-in is open. In between,
// settings_write_failure.sh limits what this process may write.

#include <windows.h>

#include <cstdio>
#include <string>

#include "RecordingHost.h"

namespace {

constexpr int patienceMs = 60000;

bool exists(const std::string& path) {
  return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: settings_write_check <folder>\n");
    return 2;
  }
  const std::string folder = std::string(argv[1]) + "\\";
  RecordingHost host(folder + "zintara3.dll");
  if (!host.effect()) {
    std::fprintf(stderr, "settings_write_check: the plug-in in %s did not open\n", argv[1]);
    return 1;
  }
  const HANDLE ready = CreateFileA((folder + "ready").c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                   FILE_ATTRIBUTE_NORMAL, nullptr);
  if (ready == INVALID_HANDLE_VALUE) return 1;
  CloseHandle(ready);
  for (int waited = 0; !exists(folder + "go"); waited += 10) {
    if (waited >= patienceMs) {
      std::fprintf(stderr, "settings_write_check: no go within %d ms\n", patienceMs);
      return 1;
    }
    Sleep(10);
  }
  host.close();
  return 0;
}
