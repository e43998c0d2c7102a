// Writes the seed inputs of the fuzz targets that are not data modules made
// by the toolchain: colour-table blocks with their page settings for
// fuzz_colour_block, modules of the targets' own layout for fuzz_pe_reader,
// and a few byte strings for fuzz_exports.
// Usage: fuzz_seeds OUTDIR   (writes OUTDIR/colour_block/*, OUTDIR/pe_reader/*, OUTDIR/exports/*)
#include <stdint.h>
#include <stdio.h>

#include <string>
#include <vector>

#include "fuzz_support.h"
#include "tests/support/inked_page.h"

namespace {

using fuzz::Bytes;

bool write(const std::string& path, const Bytes& bytes) {
    FILE* file = fopen(path.c_str(), "wb");
    if (!file) return false;
    const bool ok = fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    return fclose(file) == 0 && ok;
}

void put(Bytes& b, uint32_t v) {
    for (int i = 0; i < 4; ++i) b.push_back(uint8_t(v >> (8 * i)));
}

// A block of dimensions (4, 6, 2, 4, 2) whose entries all point at one
// section of six grids, so that every ink set finds enough bytes.
Bytes shared_Section_Block() {
    Bytes b;
    const uint32_t entries = 4 * 6 * 2 * 4 * 2;
    put(b, 4 + 4 * 5 + 8 * entries);
    put(b, 5);
    for (uint32_t d : {4u, 6u, 2u, 4u, 2u}) put(b, d);
    for (uint32_t e = 0; e < entries; ++e) put(b, 0);
    for (uint32_t e = 0; e < entries; ++e) put(b, 6 * 4913);
    for (uint32_t i = 0; i < 6 * 4913; ++i) b.push_back(uint8_t(i * 31 + (i >> 9)));
    return b;
}

// The input of fuzz_colour_block: settings, block length, pixels, block, tail.
Bytes colour_Input(const uint8_t (&settings)[6], const Bytes& block, const Bytes& tail) {
    Bytes in(settings, settings + 6);
    put(in, uint32_t(block.size()));
    for (int i = 0; i < 24; ++i) in.push_back(uint8_t(i * 41));
    in.insert(in.end(), block.begin(), block.end());
    in.insert(in.end(), tail.begin(), tail.end());
    return in;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        fprintf(stderr, "usage: %s OUTDIR\n", argv[0]);
        return 2;
    }
    const std::string out = argv[1];
    const Bytes whole = inked_page::make_Block(inked_page::block_Seed);
    const Bytes shared = shared_Section_Block();
    const Bytes cut(shared.begin(), shared.begin() + 3000);
    const uint8_t settings[][6] = {{2, 0, 1, 0, 1, 0}, {3, 1, 4, 1, 2, 3}, {1, 2, 6, 2, 4, 9}, {4, 0, 0, 0, 0, 0}};
    bool ok = true;
    int n = 0;
    for (const auto& s : settings) {
        ok = ok && write(out + "/colour_block/shared-" + std::to_string(n), colour_Input(s, shared, {}));
        ok = ok && write(out + "/colour_block/cut-" + std::to_string(n), colour_Input(s, cut, shared));
        ++n;
    }
    ok = ok && write(out + "/colour_block/whole", colour_Input(settings[0], whole, {}));
    ok = ok && write(out + "/colour_block/empty-with-tail", colour_Input(settings[0], {}, shared));
    ok = ok && write(out + "/pe_reader/own-layout", fuzz::make_Module(cut, {}));
    ok = ok && write(out + "/pe_reader/own-layout-empty", fuzz::make_Module({}, cut));
    uint32_t state = 12345;
    for (int i = 0; i < 8; ++i) {
        Bytes b(64u << i);
        for (uint8_t& byte : b) byte = uint8_t((state = state * 1664525u + 1013904223u) >> 24);
        ok = ok && write(out + "/exports/random-" + std::to_string(i), b);
    }
    return ok ? 0 : 1;
}
