// Helpers for the data-module tests: a scratch directory, data modules made by
// the real resource compiler and linker (through tools/pack-data-module or an
// .rc file of the test's own), and whole-file reads and writes.
#ifndef PELODRUN_TESTS_PLATFORM_DATA_MODULE_SUPPORT_H
#define PELODRUN_TESTS_PLATFORM_DATA_MODULE_SUPPORT_H

#include <stdint.h>

#include <string>
#include <utility>
#include <vector>

namespace data_module {

using Bytes = std::vector<uint8_t>;

// A block of `size` bytes that differs from every other seed's.
Bytes make_Block(uint32_t size, uint32_t seed);

std::string source_Dir();

// A directory of its own under the build directory (or /tmp), removed with
// everything in it when the object goes.
class Scratch_Dir {
public:
    Scratch_Dir();
    ~Scratch_Dir();
    Scratch_Dir(const Scratch_Dir&) = delete;
    Scratch_Dir& operator=(const Scratch_Dir&) = delete;
    const std::string& path() const { return dir; }
    std::string file(const std::string& name) const { return dir + "/" + name; }

private:
    std::string dir;
};

bool write_File(const std::string& path, const Bytes& bytes);
Bytes read_File(const std::string& path);

// Packs `block` with tools/pack-data-module into `out`.
bool pack_Block(const Scratch_Dir& scratch, const Bytes& block, const std::string& out);
// Builds a resource-only DLL from .rc lines; each block goes to the file
// named with it, which the lines refer to. link_Options go to the linker
// (for instance "--file-alignment 16", which ends the file where the last
// resource's data ends).
bool build_Module(const Scratch_Dir& scratch, const std::vector<std::string>& rc_Lines,
                  const std::vector<std::pair<std::string, Bytes>>& files, const std::string& out,
                  const std::string& link_Options = "");

}  // namespace data_module

#endif
