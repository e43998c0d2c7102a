// Scratch directories and data modules built with Debian's mingw-w64 binutils.
#include "data_module_support.h"

#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>

namespace data_module {

// A linear congruential generator: the seed sets the starting state, and each byte is the top
// eight bits, because the low bits of a generator modulo 2^32 repeat after short periods. The same
// size and seed give the same block again.
Bytes make_Block(uint32_t size, uint32_t seed) {
    Bytes block(size);
    uint32_t state = 0x9E3779B9u ^ (seed * 0x85EBCA6Bu);
    for (uint32_t i = 0; i < size; ++i) {
        state = state * 1664525u + 1013904223u;
        block[i] = static_cast<uint8_t>(state >> 24);
    }
    return block;
}

std::string source_Dir() {
    // This file lives in <source>/tests/support/.
    std::string path = __FILE__;
    // Each pass drops one path component: /p/tests/support/x.cpp becomes /p/tests/support,
    // /p/tests, then /p. Moving this file to another depth means changing the count.
    for (int level = 0; level < 3; ++level) path = path.substr(0, path.find_last_of('/'));
    return path;
}

Scratch_Dir::Scratch_Dir() {
    const char* build = std::getenv("PELODRUN_BUILD_DIR");
    std::string pattern = std::string(build && *build ? build : "/tmp") + "/data-module-XXXXXX";
    // mkdtemp overwrites the six X's in place, so it needs a writable, null-terminated copy. If it
    // fails, dir stays empty and the destructor runs no command.
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    if (mkdtemp(name.data())) dir = name.data();
}

Scratch_Dir::~Scratch_Dir() {
    if (!dir.empty()) std::system(("rm -rf '" + dir + "'").c_str());
}

bool write_File(const std::string& path, const Bytes& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    // A failed open also ends here as false, since the stream keeps its error state and the write
    // does nothing.
    return static_cast<bool>(out);
}

Bytes read_File(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

bool pack_Block(const Scratch_Dir& scratch, const Bytes& block, const std::string& out) {
    const std::string block_Path = scratch.file("pack-input.bin");
    if (!write_File(block_Path, block)) return false;
    const std::string command = "'" + source_Dir() + "/tools/pack-data-module' '" + block_Path + "' '" + out + "'";
    return std::system(command.c_str()) == 0;
}

bool build_Module(const Scratch_Dir& scratch, const std::vector<std::string>& rc_Lines,
                  const std::vector<std::pair<std::string, Bytes>>& files, const std::string& out,
                  const std::string& link_Options) {
    for (const auto& file : files)
        if (!write_File(scratch.file(file.first), file.second)) return false;
    std::string rc;
    for (const std::string& line : rc_Lines) rc += line + "\n";
    if (!write_File(scratch.file("module.rc"), Bytes(rc.begin(), rc.end()))) return false;
    // Changing into the scratch directory lets the .rc lines name their files without a path; a
    // relative `out` would therefore land there too. The && skips linking when windres fails, and
    // link_Options stays unquoted so that it can hold several options.
    const std::string command = "cd '" + scratch.path() +
                                "' && i686-w64-mingw32-windres -O coff -i module.rc -o module.res.o"
                                " && i686-w64-mingw32-ld --dll -e 0 -s " +
                                link_Options + " -o '" + out + "' module.res.o";
    return std::system(command.c_str()) == 0;
}

}  // namespace data_module
