// Reads a PE32 file as a data file: the DOS header's pointer to the PE header,
// the COFF header, the PE32 optional header with its resource data directory,
// the section table, and the three-level resource directory. Offsets inside the
// resource directory count from its start; the data entry at its leaves gives
// the resource's RVA and size. Layout from the published PE/COFF format.
#include "platform/linux/pe_image.h"

#include <cstdio>
#include <new>

namespace platform {

namespace {

// Field positions and sizes of the PE/COFF format.
constexpr uint32_t dos_Header_Size = 64;
constexpr uint32_t dos_Pe_Offset = 0x3C;     // u32: file offset of "PE\0\0"
constexpr uint32_t coff_Header_Size = 20;    // after the 4-byte signature
constexpr uint32_t coff_Section_Count = 2;   // u16
constexpr uint32_t coff_Optional_Size = 16;  // u16
constexpr uint16_t pe32_Magic = 0x10B;
constexpr uint32_t optional_Rva_Count = 92;    // u32: number of data directories
constexpr uint32_t optional_Directories = 96;  // 8 bytes each: RVA, size
constexpr uint32_t resource_Directory_Index = 2;
constexpr uint32_t section_Header_Size = 40;
constexpr uint32_t section_Virtual_Size = 8;
constexpr uint32_t section_Virtual_Address = 12;
constexpr uint32_t section_Raw_Size = 16;
constexpr uint32_t section_Raw_Pointer = 20;
constexpr uint32_t directory_Size = 16;           // then the entries
constexpr uint32_t directory_Named_Count = 12;    // u16
constexpr uint32_t directory_Id_Count = 14;       // u16
constexpr uint32_t entry_Size = 8;                // u32 name or id, u32 value
constexpr uint32_t entry_High_Bit = 0x80000000u;  // name: string; value: subdirectory
constexpr uint32_t data_Entry_Size = 16;          // u32 RVA, u32 size, code page, reserved
constexpr uint64_t rva_Limit = 0x100000000ull;    // an RVA is a 32-bit value

uint16_t read_U16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }

uint32_t read_U32(const uint8_t* p) {
    return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) | (static_cast<uint32_t>(p[2]) << 16) |
           (static_cast<uint32_t>(p[3]) << 24);
}

uint32_t to_Upper(uint32_t c) { return (c >= 'a' && c <= 'z') ? c - ('a' - 'A') : c; }

// The whole file in a new buffer of exactly its size; null on any failure.
uint8_t* read_File(const char* path, uint32_t* size) {
    std::FILE* file = std::fopen(path, "rb");
    if (!file) return nullptr;
    uint8_t* bytes = nullptr;
    long length = -1;
    if (std::fseek(file, 0, SEEK_END) == 0) length = std::ftell(file);
    if (length > 0 && std::fseek(file, 0, SEEK_SET) == 0) {
        bytes = new (std::nothrow) uint8_t[static_cast<unsigned long>(length)];
        if (bytes && std::fread(bytes, 1, static_cast<size_t>(length), file) != static_cast<size_t>(length)) {
            delete[] bytes;
            bytes = nullptr;
        }
    }
    std::fclose(file);
    if (bytes) *size = static_cast<uint32_t>(length);
    return bytes;
}

}  // namespace

Pe_Image::Pe_Image(uint8_t* file_Bytes, uint32_t file_Size)
    : bytes(file_Bytes), size(file_Size), section_Table(0), section_Count(0), resource_Rva(0) {}

Pe_Image::~Pe_Image() { delete[] bytes; }

Pe_Image* Pe_Image::create_From_File(const char* path) {
    if (!path) return nullptr;
    uint32_t size = 0;
    uint8_t* bytes = read_File(path, &size);
    if (!bytes) return nullptr;
    Pe_Image* image = new (std::nothrow) Pe_Image(bytes, size);
    if (!image) {
        delete[] bytes;
        return nullptr;
    }
    if (!image->read_Headers()) {
        delete image;
        return nullptr;
    }
    return image;
}

bool Pe_Image::read_Headers() {
    const uint8_t* dos = view_File(0, dos_Header_Size);
    if (!dos || dos[0] != 'M' || dos[1] != 'Z') return false;
    const uint64_t pe = read_U32(dos + dos_Pe_Offset);
    const uint8_t* signature = view_File(pe, 4 + coff_Header_Size);
    if (!signature || signature[0] != 'P' || signature[1] != 'E' || signature[2] != 0 || signature[3] != 0)
        return false;
    const uint8_t* coff = signature + 4;
    const uint16_t optional_Size = read_U16(coff + coff_Optional_Size);
    const uint64_t optional_Offset = pe + 4 + coff_Header_Size;
    const uint8_t* optional = view_File(optional_Offset, optional_Size);
    if (!optional || optional_Size < optional_Directories || read_U16(optional) != pe32_Magic) return false;

    section_Count = read_U16(coff + coff_Section_Count);
    const uint64_t table = optional_Offset + optional_Size;
    if (!view_File(table, static_cast<uint64_t>(section_Count) * section_Header_Size)) return false;
    section_Table = static_cast<uint32_t>(table);

    // A file without a resource data directory still loads; it just holds no resources.
    const uint32_t directory_Count = read_U32(optional + optional_Rva_Count);
    const uint64_t resource_Entry = optional_Directories + resource_Directory_Index * 8ull;
    if (directory_Count > resource_Directory_Index && resource_Entry + 8 <= optional_Size)
        resource_Rva = read_U32(optional + resource_Entry);
    return true;
}

const uint8_t* Pe_Image::view_File(uint64_t offset, uint64_t length) const {
    if (offset > size || length > size - offset) return nullptr;
    return bytes + offset;
}

const uint8_t* Pe_Image::view_Rva(uint64_t rva, uint64_t length) const {
    if (rva >= rva_Limit || length >= rva_Limit) return nullptr;
    for (uint32_t i = 0; i < section_Count; ++i) {
        const uint8_t* header = bytes + section_Table + i * section_Header_Size;
        const uint64_t start = read_U32(header + section_Virtual_Address);
        const uint32_t virtual_Size = read_U32(header + section_Virtual_Size);
        uint64_t held = read_U32(header + section_Raw_Size);
        // Only the bytes that both the file and the mapped section hold.
        if (virtual_Size != 0 && virtual_Size < held) held = virtual_Size;
        if (rva < start || rva - start > held || length > held - (rva - start)) continue;
        return view_File(read_U32(header + section_Raw_Pointer) + (rva - start), length);
    }
    return nullptr;
}

const uint8_t* Pe_Image::view_Resource(uint64_t offset, uint64_t length) const {
    if (resource_Rva == 0) return nullptr;
    return view_Rva(resource_Rva + offset, length);
}

bool Pe_Image::parse_Key(const char* text, Resource_Key* key) {
    key->is_Id = false;
    key->id = 0;
    key->name = text;
    if (text[0] != '#') return true;
    uint32_t value = 0;
    const char* digit = text + 1;
    if (*digit == '\0') return false;
    for (; *digit; ++digit) {
        if (*digit < '0' || *digit > '9') return false;
        value = value * 10 + static_cast<uint32_t>(*digit - '0');
        if (value > 0xFFFF) return false;
    }
    key->is_Id = true;
    key->id = static_cast<uint16_t>(value);
    return true;
}

bool Pe_Image::matches_Name(uint32_t string_Offset, const char* name) const {
    // The stored name: a u16 count of UTF-16 code units, then the units.
    const uint8_t* length_Field = view_Resource(string_Offset, 2);
    if (!length_Field) return false;
    const uint32_t length = read_U16(length_Field);
    const uint8_t* units = view_Resource(static_cast<uint64_t>(string_Offset) + 2, length * 2ull);
    if (!units) return false;
    for (uint32_t i = 0; i < length; ++i) {
        const uint32_t c = static_cast<unsigned char>(name[i]);
        if (c == 0 || to_Upper(c) != to_Upper(read_U16(units + 2 * i))) return false;
    }
    return name[length] == '\0';
}

bool Pe_Image::find_Entry(uint32_t offset, const Resource_Key& key, uint32_t* value) const {
    const uint8_t* directory = view_Resource(offset, directory_Size);
    if (!directory) return false;
    const uint32_t count = read_U16(directory + directory_Named_Count) + read_U16(directory + directory_Id_Count);
    const uint8_t* entries = view_Resource(static_cast<uint64_t>(offset) + directory_Size, count * entry_Size);
    if (!entries) return false;
    for (uint32_t i = 0; i < count; ++i) {
        const uint32_t tag = read_U32(entries + i * entry_Size);
        const bool named = (tag & entry_High_Bit) != 0;
        if (named != !key.is_Id) continue;
        if (key.is_Id ? (tag & 0xFFFF) == key.id && (tag >> 16) == 0 : matches_Name(tag & ~entry_High_Bit, key.name)) {
            *value = read_U32(entries + i * entry_Size + 4);
            return true;
        }
    }
    return false;
}

bool Pe_Image::find_Language(uint32_t offset, uint32_t* value) const {
    const Resource_Key neutral = {true, 0, nullptr};
    if (find_Entry(offset, neutral, value)) return true;
    const uint8_t* directory = view_Resource(offset, directory_Size);
    if (!directory) return false;
    const uint32_t count = read_U16(directory + directory_Named_Count) + read_U16(directory + directory_Id_Count);
    const uint8_t* first = view_Resource(static_cast<uint64_t>(offset) + directory_Size, entry_Size);
    if (count == 0 || !first) return false;
    *value = read_U32(first + 4);
    return true;
}

const uint8_t* Pe_Image::find_Resource(const char* name, const char* type) const {
    if (!name || !type) return nullptr;
    Resource_Key name_Key;
    Resource_Key type_Key;
    if (!parse_Key(name, &name_Key) || !parse_Key(type, &type_Key)) return nullptr;
    // Exactly three levels: the first two must lead to subdirectories, the
    // third to a data entry. The fixed depth is what keeps a directory that
    // points back at itself or at its parent from looping.
    uint32_t value = 0;
    if (!find_Entry(0, type_Key, &value) || !(value & entry_High_Bit)) return nullptr;
    if (!find_Entry(value & ~entry_High_Bit, name_Key, &value) || !(value & entry_High_Bit)) return nullptr;
    if (!find_Language(value & ~entry_High_Bit, &value) || (value & entry_High_Bit)) return nullptr;
    const uint8_t* data_Entry = view_Resource(value, data_Entry_Size);
    if (!data_Entry) return nullptr;
    uint32_t data_Size = 0;
    return get_Resource_Data(data_Entry, &data_Size) ? data_Entry : nullptr;
}

bool Pe_Image::is_Data_Entry(const uint8_t* data_Entry) const {
    // Compared as addresses: a handle that does not point into this file is refused unread.
    const uintptr_t at = reinterpret_cast<uintptr_t>(data_Entry);
    const uintptr_t start = reinterpret_cast<uintptr_t>(bytes);
    return at >= start && at - start <= size && size - (at - start) >= data_Entry_Size;
}

const uint8_t* Pe_Image::get_Resource_Data(const uint8_t* data_Entry, uint32_t* data_Size) const {
    *data_Size = 0;
    if (!data_Entry || !is_Data_Entry(data_Entry)) return nullptr;
    const uint32_t length = read_U32(data_Entry + 4);
    const uint8_t* data = view_Rva(read_U32(data_Entry), length);
    if (!data) return nullptr;
    *data_Size = length;
    return data;
}

}  // namespace platform
