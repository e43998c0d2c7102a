// What the fuzz targets share: a data module written in memory (a PE32 file
// with one .rsrc section that holds resource 101 of type CTABLEBLOCK, laid
// out as the mingw-w64 resource compiler and linker lay it out), a scratch
// file per process to hand it to the loader by path, and a check that aborts
// with a message so that libFuzzer keeps the input.
#ifndef PELODRUN_FUZZ_FUZZ_SUPPORT_H
#define PELODRUN_FUZZ_FUZZ_SUPPORT_H

#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <string>
#include <vector>

namespace fuzz {

using Bytes = std::vector<uint8_t>;

// Aborts with the message when ok is false: the fuzzer records the input.
inline void check(bool ok, const char* what) {
    if (ok) return;
    fprintf(stderr, "fuzz check failed: %s\n", what);
    abort();
}

inline void put_U16(Bytes& b, size_t at, uint32_t v) {
    b[at] = uint8_t(v);
    b[at + 1] = uint8_t(v >> 8);
}
inline void put_U32(Bytes& b, size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) b[at + i] = uint8_t(v >> (8 * i));
}

// A resource-only DLL whose resource 101 of type CTABLEBLOCK holds `block`.
// The section's virtual size ends with the block, as the linker makes it;
// `tail` follows in the file (inside the section's raw data), so a reader
// that trusts anything but the resource's size would find those bytes.
inline Bytes make_Module(const Bytes& block, const Bytes& tail) {
    constexpr uint32_t pe = 0x40, optional = pe + 24, optional_Size = 224;
    constexpr uint32_t section_Header = optional + optional_Size, raw = 0x200, rva = 0x1000;
    // The resource directory: type (named), name (id 101), language (0x409), data entry, type name, data.
    constexpr uint32_t type_Dir = 0, name_Dir = 24, language_Dir = 48, data_Entry = 72, type_Name = 88;
    constexpr uint32_t data = 112;
    const char* const name = "CTABLEBLOCK";
    const uint32_t virtual_Size = data + uint32_t(block.size());
    uint32_t raw_Size = virtual_Size + uint32_t(tail.size());
    raw_Size = (raw_Size + 15) & ~15u;

    Bytes file(raw + raw_Size, 0);
    file[0] = 'M';
    file[1] = 'Z';
    put_U32(file, 0x3C, pe);
    file[pe] = 'P';
    file[pe + 1] = 'E';
    put_U16(file, pe + 4, 0x14C);  // i386
    put_U16(file, pe + 6, 1);      // one section
    put_U16(file, pe + 20, optional_Size);
    put_U16(file, pe + 22, 0x2102);                                          // executable image, 32-bit, DLL
    put_U16(file, optional, 0x10B);                                          // PE32
    put_U32(file, optional + 28, 0x10000000);                                // image base
    put_U32(file, optional + 32, 0x1000);                                    // section alignment
    put_U32(file, optional + 36, 16);                                        // file alignment
    put_U32(file, optional + 56, rva + ((virtual_Size + 0xFFF) & ~0xFFFu));  // size of image
    put_U32(file, optional + 60, raw);                                       // size of headers
    put_U32(file, optional + 92, 16);                                        // data directories
    put_U32(file, optional + 96 + 2 * 8, rva);
    put_U32(file, optional + 96 + 2 * 8 + 4, virtual_Size);
    const char section_Name[8] = {'.', 'r', 's', 'r', 'c', 0, 0, 0};
    for (int i = 0; i < 8; ++i) file[section_Header + i] = uint8_t(section_Name[i]);
    put_U32(file, section_Header + 8, virtual_Size);
    put_U32(file, section_Header + 12, rva);
    put_U32(file, section_Header + 16, raw_Size);
    put_U32(file, section_Header + 20, raw);
    put_U32(file, section_Header + 36, 0x40000040);  // initialised data, readable

    const size_t s = raw;
    put_U16(file, s + type_Dir + 12, 1);  // one named entry
    put_U32(file, s + type_Dir + 16, 0x80000000u | type_Name);
    put_U32(file, s + type_Dir + 20, 0x80000000u | name_Dir);
    put_U16(file, s + name_Dir + 14, 1);  // one id entry
    put_U32(file, s + name_Dir + 16, 101);
    put_U32(file, s + name_Dir + 20, 0x80000000u | language_Dir);
    put_U16(file, s + language_Dir + 14, 1);
    put_U32(file, s + language_Dir + 16, 0x409);
    put_U32(file, s + language_Dir + 20, data_Entry);
    put_U32(file, s + data_Entry, rva + data);
    put_U32(file, s + data_Entry + 4, uint32_t(block.size()));
    put_U16(file, s + type_Name, 11);
    for (int i = 0; i < 11; ++i) put_U16(file, s + type_Name + 2 + 2 * i, uint8_t(name[i]));
    std::copy(block.begin(), block.end(), file.begin() + long(s + data));
    std::copy(tail.begin(), tail.end(), file.begin() + long(s + data + block.size()));
    return file;
}

// A file of this process's own, on a memory file system where there is one.
inline const std::string& scratch_Path() {
    static const std::string path = [] {
        const char* dir = access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp";
        atexit([] { remove(scratch_Path().c_str()); });
        return std::string(dir) + "/pelodrun-fuzz-" + std::to_string(getpid()) + ".dll";
    }();
    return path;
}

// Removed after every input too: a worker that libFuzzer ends leaves no file behind.
inline void remove_Scratch() { remove(scratch_Path().c_str()); }

inline void write_Scratch(const uint8_t* bytes, size_t size) {
    FILE* file = fopen(scratch_Path().c_str(), "wb");
    check(file != nullptr, "the scratch file opens");
    check(fwrite(bytes, 1, size, file) == size, "the scratch file is written");
    fclose(file);
}

}  // namespace fuzz

#endif
