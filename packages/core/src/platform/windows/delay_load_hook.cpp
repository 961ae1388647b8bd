// The module imports Node-API from "node.exe" by name, through delay-loaded imports, and this hook
// binds that name to the program that loaded the module. Hosts that export Node-API under another
// file name (Electron, a renamed or embedded node.exe) then load the module too, and it never
// loads a second copy of node.exe found on the search path. CMake compiles it into the module
// itself, not the platform library, so that the linker always takes it over the C runtime's
// empty default hook.
#include <windows.h>

#include <delayimp.h>

namespace {

FARPROC WINAPI bind_node_to_host(unsigned event, PDelayLoadInfo info) {
  if (event != dliNotePreLoadLibrary || lstrcmpiA(info->szDll, "node.exe") != 0)
    return nullptr;
  return reinterpret_cast<FARPROC>(GetModuleHandleW(nullptr));
}

} // namespace

// delayimp.h declares it with C linkage.
PfnDliHook __pfnDliNotifyHook2 = bind_node_to_host;
