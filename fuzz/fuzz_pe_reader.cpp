// The Linux PE reader on arbitrary file bytes: load the file as a data file,
// look up resources by id and by name, and read every byte of each resource
// found, so that a size or address that leaves the file shows as a read
// outside the reader's buffer of exactly the file's size.
#include <stddef.h>
#include <stdint.h>
#include <string.h>

#include "fuzz_support.h"
#include "platform/kernel_services.h"

namespace {

struct Look_Up {
    const char* name;
    const char* type;
};
const Look_Up look_Ups[] = {
    {"#101", "CTABLEBLOCK"},
    {"#102", "CTABLEBLOCK"},
    {"ctable", "ctableblock"},
    {"#101", "#300"},
    {"#0", "#0"},
    {"#65535", "#10"},
    {"#101", "CTABLEBLOC"},
    {"A", "B"},
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::write_Scratch(data, size);
    platform::Module_Handle module =
        platform::LoadLibraryExA(fuzz::scratch_Path().c_str(), nullptr, platform::load_Library_As_Datafile);
    fuzz::remove_Scratch();  // the reader holds the file's bytes from here on
    if (!module) return 0;
    volatile uint32_t sum = 0;
    for (const Look_Up& l : look_Ups) {
        platform::Resource_Handle resource = platform::FindResourceA(module, l.name, l.type);
        if (!resource) continue;
        platform::Loaded_Resource loaded = platform::LoadResource(module, resource);
        const uint8_t* bytes = static_cast<const uint8_t*>(platform::LockResource(loaded));
        fuzz::check(bytes != nullptr, "a resource found also loads");
        const uint32_t length = platform::SizeofResource(module, resource);
        fuzz::check(length <= size, "a resource is no larger than its file");
        for (uint32_t i = 0; i < length; ++i) sum = sum + bytes[i];
    }
    // Handles from nowhere are refused unread.
    uint8_t stray[16] = {};
    fuzz::check(platform::LoadResource(module, stray) == nullptr, "a stray handle is refused");
    fuzz::check(platform::SizeofResource(module, stray) == 0, "a stray handle has no size");
    fuzz::check(platform::FreeLibrary(module), "the module is freed");
    return 0;
}
