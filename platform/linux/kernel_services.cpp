// The kernel services on Linux: a module handle is a Pe_Image that owns the
// file's bytes; a resource handle points at the resource's data entry inside
// them, and the loaded and locked resource is the data itself. Everything stays
// valid until FreeLibrary releases the module. Only loading as a data file is
// offered: nothing of a module is ever run.
#include "platform/kernel_services.h"

#include "platform/linux/pe_image.h"

namespace platform {

namespace {

Pe_Image* to_Image(Module_Handle module) { return static_cast<Pe_Image*>(module); }

}  // namespace

Module_Handle LoadLibraryExA(const char* path, void* file, uint32_t flags) {
    if (file || !(flags & load_Library_As_Datafile)) return nullptr;
    return Pe_Image::create_From_File(path);
}

Resource_Handle FindResourceA(Module_Handle module, const char* name, const char* type) {
    if (!module) return nullptr;
    return const_cast<uint8_t*>(to_Image(module)->find_Resource(name, type));
}

Loaded_Resource LoadResource(Module_Handle module, Resource_Handle resource) {
    if (!module) return nullptr;
    uint32_t size = 0;
    return const_cast<uint8_t*>(to_Image(module)->get_Resource_Data(static_cast<const uint8_t*>(resource), &size));
}

const void* LockResource(Loaded_Resource loaded) { return loaded; }

uint32_t SizeofResource(Module_Handle module, Resource_Handle resource) {
    if (!module) return 0;
    uint32_t size = 0;
    to_Image(module)->get_Resource_Data(static_cast<const uint8_t*>(resource), &size);
    return size;
}

bool FreeLibrary(Module_Handle module) {
    if (!module) return false;
    delete to_Image(module);
    return true;
}

}  // namespace platform
