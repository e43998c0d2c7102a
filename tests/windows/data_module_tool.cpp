// data_module_tool: built twice from this one file, as a Windows program over
// kernel32's loader and as a Linux program over the project's PE reader, so
// that the two loaders can be compared on the same data modules.
//
//   data_module_tool dump-each LIST OUTDIR
//       LIST holds one look-up a line: module path, resource name, resource
//       type, separated by tabs. For look-up n the module is loaded as a data
//       file and the resource written to OUTDIR/n.bin; one line per look-up
//       says "found SIZE", "no module" or "no resource".
//   data_module_tool make-block SEED OUT.bin
//       writes the seeded colour-table block of the inked test page
//       (tests/support/inked_page.h).
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <vector>

#include "platform/kernel_services.h"
#include "tests/support/inked_page.h"

namespace {

bool write_File(const char* path, const void* bytes, size_t size) {
    FILE* file = fopen(path, "wb");
    if (!file) return false;
    const bool written = fwrite(bytes, 1, size, file) == size;
    return fclose(file) == 0 && written;
}

// One look-up: the line it prints, and the resource written to `out`.
void dump_Resource(const char* module_Path, const char* name, const char* type, const char* out) {
    platform::Module_Handle module = platform::LoadLibraryExA(module_Path, nullptr, platform::load_Library_As_Datafile);
    if (!module) {
        printf("%s %s %s: no module\n", module_Path, name, type);
        return;
    }
    platform::Resource_Handle resource = platform::FindResourceA(module, name, type);
    platform::Loaded_Resource loaded = resource ? platform::LoadResource(module, resource) : nullptr;
    const void* block = loaded ? platform::LockResource(loaded) : nullptr;
    if (!block) {
        printf("%s %s %s: no resource\n", module_Path, name, type);
    } else {
        const uint32_t size = platform::SizeofResource(module, resource);
        printf("%s %s %s: found %u%s\n", module_Path, name, type, static_cast<unsigned>(size),
               write_File(out, block, size) ? "" : " (not written)");
    }
    platform::FreeLibrary(module);
}

int dump_Each(const char* list_Path, const char* out_Dir) {
    FILE* list = fopen(list_Path, "r");
    if (!list) return 2;
    char line[1024];
    for (unsigned n = 0; fgets(line, sizeof line, list); ++n) {
        line[strcspn(line, "\r\n")] = '\0';
        char* name = strchr(line, '\t');
        char* type = name ? strchr(name + 1, '\t') : nullptr;
        if (!type) continue;
        *name++ = '\0';
        *type++ = '\0';
        char out[1200];
        snprintf(out, sizeof out, "%s/%u.bin", out_Dir, n);
        dump_Resource(line, name, type, out);
    }
    fclose(list);
    return 0;
}

int make_Block(uint32_t seed, const char* out) {
    const std::vector<uint8_t> block = inked_page::make_Block(seed);
    return write_File(out, block.data(), block.size()) ? 0 : 2;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 4 && strcmp(argv[1], "dump-each") == 0) return dump_Each(argv[2], argv[3]);
    if (argc == 4 && strcmp(argv[1], "make-block") == 0)
        return make_Block(static_cast<uint32_t>(strtoul(argv[2], nullptr, 10)), argv[3]);
    fprintf(stderr, "usage: data_module_tool dump-each LIST OUTDIR | make-block SEED OUT.bin\n");
    return 2;
}
