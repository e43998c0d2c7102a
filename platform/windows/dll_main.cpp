// The entry callback of pelodrun.dll. Loading the library sets nothing up:
// the system keeps no global state, so every reason is answered TRUE at once.
#include <windows.h>

extern "C" BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID reserved) {
    (void)instance;
    (void)reason;
    (void)reserved;
    return TRUE;
}
