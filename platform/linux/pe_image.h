// A PE32 file held in memory and read as a data file: its headers, its section
// table and its resource directory (type, then name or id, then language).
// Every read goes through a bounds-checked view of the file's bytes, and every
// relative virtual address (RVA) is translated through the section table with
// the sums formed in 64 bits, so a file that is truncated, or whose offsets
// point outside it, yields "not found" and never a read outside the file.
#ifndef PELODRUN_PLATFORM_LINUX_PE_IMAGE_H
#define PELODRUN_PLATFORM_LINUX_PE_IMAGE_H

#include <stdint.h>

namespace platform {

class Pe_Image {
public:
    // Reads the whole file into memory and checks its headers; null when the
    // file cannot be read, is not a PE32 file or its headers leave the file.
    static Pe_Image* create_From_File(const char* path);
    ~Pe_Image();
    Pe_Image(const Pe_Image&) = delete;
    Pe_Image& operator=(const Pe_Image&) = delete;

    // The 16-byte data entry of resource `name` of `type` ("#NNN" for a
    // numeric id, else a name compared case-insensitively), whose data lies
    // inside the file; null when there is none.
    const uint8_t* find_Resource(const char* name, const char* type) const;
    // The data and size of a data entry that find_Resource gave; null and 0
    // for anything else.
    const uint8_t* get_Resource_Data(const uint8_t* data_Entry, uint32_t* size) const;

private:
    // What a directory entry is looked up by.
    struct Resource_Key {
        bool is_Id;
        uint16_t id;
        const char* name;
    };

    Pe_Image(uint8_t* bytes, uint32_t size);
    bool read_Headers();
    // `length` bytes at file offset `offset`, or null when they leave the file.
    const uint8_t* view_File(uint64_t offset, uint64_t length) const;
    // `length` bytes at `rva`, or null when no section holds them in the file.
    const uint8_t* view_Rva(uint64_t rva, uint64_t length) const;
    // `length` bytes at `offset` from the start of the resource directory.
    const uint8_t* view_Resource(uint64_t offset, uint64_t length) const;
    static bool parse_Key(const char* text, Resource_Key* key);
    bool matches_Name(uint32_t string_Offset, const char* name) const;
    // The entry value (offset of a subdirectory or data entry, with its
    // subdirectory bit) that `key` names in the directory at `offset`.
    bool find_Entry(uint32_t offset, const Resource_Key& key, uint32_t* value) const;
    // The entry value of the preferred language in the directory at `offset`:
    // language-neutral when present, else the first.
    bool find_Language(uint32_t offset, uint32_t* value) const;
    bool is_Data_Entry(const uint8_t* data_Entry) const;

    uint8_t* bytes;  // owned: the whole file
    uint32_t size;
    uint32_t section_Table;  // file offset of the first section header
    uint16_t section_Count;
    uint32_t resource_Rva;  // 0: the file has no resource directory
};

}  // namespace platform

#endif
