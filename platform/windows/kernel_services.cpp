// The kernel services on Windows: thin wrappers over kernel32's own functions,
// so that the system's code sees only platform/kernel_services.h and no
// Windows header. Handles pass through unchanged.
#include "platform/kernel_services.h"

#include <windows.h>

namespace platform {

Module_Handle LoadLibraryExA(const char* path, void* file, uint32_t flags) {
    return ::LoadLibraryExA(path, static_cast<HANDLE>(file), flags);
}

Resource_Handle FindResourceA(Module_Handle module, const char* name, const char* type) {
    if (!module) return nullptr;
    return ::FindResourceA(static_cast<HMODULE>(module), name, type);
}

Loaded_Resource LoadResource(Module_Handle module, Resource_Handle resource) {
    // kernel32 takes a null module as the program's own: not what a caller here means.
    if (!module || !resource) return nullptr;
    return ::LoadResource(static_cast<HMODULE>(module), static_cast<HRSRC>(resource));
}

const void* LockResource(Loaded_Resource loaded) {
    if (!loaded) return nullptr;
    return ::LockResource(static_cast<HGLOBAL>(loaded));
}

uint32_t SizeofResource(Module_Handle module, Resource_Handle resource) {
    if (!module || !resource) return 0;
    return ::SizeofResource(static_cast<HMODULE>(module), static_cast<HRSRC>(resource));
}

bool FreeLibrary(Module_Handle module) {
    if (!module) return false;
    return ::FreeLibrary(static_cast<HMODULE>(module)) != 0;
}

}  // namespace platform
