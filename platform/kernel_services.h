// The kernel services the system needs to reach the colour tables of a data
// module: load a module as a data file, find, load and lock one resource, and
// free the module. On Windows these are kernel32's functions; on Linux a small
// reader of PE32 files stands in for them. Every function answers 0 / null on
// failure and never reads outside the file it was given.
#ifndef PELODRUN_PLATFORM_KERNEL_SERVICES_H
#define PELODRUN_PLATFORM_KERNEL_SERVICES_H

#include <stdint.h>

namespace platform {

using Module_Handle = void*;
using Resource_Handle = void*;
using Loaded_Resource = void*;

// Flag for LoadLibraryExA: map the module as a data file, run none of its code.
constexpr uint32_t load_Library_As_Datafile = 2;

Module_Handle LoadLibraryExA(const char* path, void* file, uint32_t flags);
// name and type: "#NNN" for a numeric id, else a name (compared case-insensitively).
Resource_Handle FindResourceA(Module_Handle module, const char* name, const char* type);
Loaded_Resource LoadResource(Module_Handle module, Resource_Handle resource);
const void* LockResource(Loaded_Resource loaded);
uint32_t SizeofResource(Module_Handle module, Resource_Handle resource);
bool FreeLibrary(Module_Handle module);

}  // namespace platform

#endif
