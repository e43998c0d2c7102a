// The halftone engine of one page: made, run once per row and unmade through
// three free functions. The page's line buffer is its only user. The engine
// holds the settings derived from its variant and resolution code, one error
// row, one running error and one dot counter per plane slot (0 to 5), and the
// position in the threshold noise; its kernels turn a row of contone planes
// (one byte per pixel, planes width bytes apart) into one-bit planes (most
// significant bit leftmost, planes plane_Bytes() apart). The two-drop kernels
// (variant 1 or 2 at res_Code 0, four and six inks) write a pair of one-bit
// planes, one drop and two drops, for each of their two-drop planes.
#ifndef PELODRUN_HALFTONE_HALFTONE_ENGINE_H
#define PELODRUN_HALFTONE_HALFTONE_ENGINE_H

#include <stdint.h>

class Halftone_Engine;

// Null when memory is exhausted or the engine refuses the combination of
// method, resolution code and ink set. aux_Table is accepted and ignored.
Halftone_Engine* create_Halftone_Engine(uint32_t ink_Set, uint32_t method, uint16_t width, uint32_t variant,
                                        uint32_t res_Code, const void* aux_Table);

// Halftones one row: in holds the contone planes (width bytes apart), out
// receives the one-bit planes. row is the page row modulo 4096. False, with
// nothing written, for a null engine or row, or for pixels outside the row.
// out must hold N x plane_Bytes() bytes, N the kernel's output planes: 1, 3,
// 4 or 6 by ink set, and for the two-drop kernels 7 (four inks), 9 (six inks,
// variant 1) or 12 (six inks, variant 2); plane_Bytes() is width x rep dot
// columns rounded up to whole bytes. The kernel clears all N planes first.
bool run_Halftone_Engine(Halftone_Engine* engine, const uint8_t* in, uint8_t* out, uint16_t row, uint16_t first_Pixel,
                         uint16_t pixel_Count);

// Accepts null.
void destroy_Halftone_Engine(Halftone_Engine* engine);

// The kernel that dispatch_Row hands a row to.
enum Halftone_Kernel : uint8_t {
    kernel_None = 0,
    kernel_One_Ink,
    kernel_Three_Inks,
    kernel_Four_Inks,
    kernel_Six_Inks,
    kernel_Four_Inks_Two_Drop,
    kernel_Six_Inks_Two_Drop,
    kernel_Six_Inks_All_Two_Drop,
};

// One level of the one-plane pass (one_plane_diffusion.h), each 16-bit value
// v held high, as v << 16, so that its sums wrap as 16-bit values for free.
// 64 bytes, so that a level indexes its record by a shift.
struct One_Plane_Level {
    uint32_t value;                         // L << shift, high
    int32_t base;                           // threshold base; for L = 0 one that no accumulation passes
    const int32_t* noise;                   // the level's noise row; null for plain diffusion
    uint32_t down_Terms[3], side_Terms[3];  // the class's masks of e/4, e/8 and e/16, high
    uint32_t unused[7];
};

// The fields are public so that tests can inspect the state between rows.
class Halftone_Engine {
public:
    Halftone_Engine(uint32_t ink_Set, uint32_t method, uint16_t width, uint32_t variant, uint32_t res_Code,
                    const void* ignored);
    ~Halftone_Engine();
    Halftone_Engine(const Halftone_Engine&) = delete;
    Halftone_Engine& operator=(const Halftone_Engine&) = delete;

    // Refuses the combinations no kernel serves, then allocates and clears the
    // error rows of the ink set's plane slots. False on a refusal or when an
    // allocation fails; rows already allocated stay with the engine.
    bool init_Buffers();

    // Sets the row's noise start and runs the ink set's kernel. Always true.
    bool dispatch_Row(const uint8_t* in, uint8_t* out, int16_t y, int16_t x0, int16_t count);
    Halftone_Kernel choose_Kernel() const;

    // The kernels: each clears its output planes, then halftones pixels
    // x0 .. x0 + count - 1 of row y by the engine's method. Always true.
    // They need 0 <= x0 and x0 + count <= width.
    bool halftone_One_Ink(const uint8_t* in, uint8_t* out, int16_t y, int16_t x0, int16_t count);
    bool halftone_Three_Inks(const uint8_t* in, uint8_t* out, int16_t y, int16_t x0, int16_t count);
    bool halftone_Four_Inks(const uint8_t* in, uint8_t* out, int16_t y, int16_t x0, int16_t count);
    bool halftone_Six_Inks(const uint8_t* in, uint8_t* out, int16_t y, int16_t x0, int16_t count);
    bool halftone_Four_Inks_Two_Drop(const uint8_t* in, uint8_t* out, int16_t y, int16_t x0, int16_t count);
    bool halftone_Six_Inks_Two_Drop(const uint8_t* in, uint8_t* out, int16_t y, int16_t x0, int16_t count);
    bool halftone_Six_Inks_All_Two_Drop(const uint8_t* in, uint8_t* out, int16_t y, int16_t x0, int16_t count);

    // Bytes of one output plane: width x rep dot columns, rounded up to whole bytes.
    int32_t plane_Bytes() const { return (int32_t(width) * rep + 7) / 8; }
    // Entries of one error row: width x rep dot columns and a margin at each end.
    int32_t err_Row_Entries() const { return int32_t(width) * rep + 2; }

    uint32_t ink_Set;                 // 0..3: 1, 3, 4 or 6 planes; above 3 no kernel and no error row
    uint32_t method;                  // 0 threshold-modulated, 1 plain diffusion, 2 and 3 ordered dither
    int16_t width;                    // pixels per row of each input plane
    uint32_t variant;                 // 0 one-bit planes; 1 and 2 two-drop planes
    uint32_t res_Code;                // 0..8, the pair of input and output resolutions
    const uint8_t (*dither)[16][16];  // not owned: the two Dither_Matrices
    uint32_t noise_Pos;               // 0..1023, set before every row
    int16_t* err_Row[6];              // owned, err_Row_Entries() each, or null
    int16_t err_Right[6];             // running error per slot
    int16_t table_Set;                // 1..7, which table sets the kernels use; 0 none
    int16_t both_Passes;              // non-zero: method 0 runs both directions on every row
    int16_t shift_Color;              // input shift of planes 0 to 2
    int16_t shift_Other;              // input shift of plane 3 (and of planes 4 and 5)
    int16_t rep;                      // dot columns per pixel: 1, 2 or 4
    uint32_t dot_Count[6];            // dots set per slot since construction
    // For tests and benchmarks: the passes that each road ran since
    // construction, one per plane and pass ([0] the scalar code, [1] the SSE2
    // road below), the passes of the one-ink kernel's one-plane pass, and the
    // dot columns that any of them ran as white (level 0 on every plane of a
    // pass: see diffusion.h).
    uint32_t road_Passes[2];
    uint32_t one_Plane_Passes;
    uint32_t white_Columns;
    // The diffused planes take the SSE2 road (vector_diffusion.h), the joint
    // pair with the alone planes in one group: set when the processor has
    // SSE2; false keeps every row on the scalar code. The two-drop kernels
    // always run on the scalar code.
    bool use_Vector;
    // Room for that road's lane tables, one per group of up to 4 planes: 256
    // levels x 4 lanes x 64 bytes each, from the first 16-byte boundary; the
    // group with the joint pair keeps its joint tables in the next group's room.
    // Cleared at construction; a lane's table is laid out again only when its
    // rule changes: lane_Set[g][i] and lane_Shift[g][i] tell which table set
    // (null: plain diffusion) at which input shift it holds, shift -1 none.
    // After them, the row-0 noise of each position in 8 lanes of 16 bits, and
    // again that of positions 0 .. noise_Lane_Spare - 1 after position 1023.
    static constexpr int lane_Groups = 2;
    static constexpr int lane_Table_Bytes = 256 * 4 * 64;
    static constexpr int noise_Lane_Spare = 8;
    static constexpr int noise_Lane_Bytes = (1024 + noise_Lane_Spare) * 16;
    uint8_t lane_Space[lane_Groups * lane_Table_Bytes + noise_Lane_Bytes + 15];
    const void* lane_Set[lane_Groups][4];
    int16_t lane_Shift[lane_Groups][4];
    // The levels of the one-ink kernel's one-plane pass, laid out again only
    // when its rule changes: one_Plane_Set and one_Plane_Shift tell which
    // table set (null: plain diffusion) at which input shift they hold, shift
    // -1 none.
    One_Plane_Level one_Plane_Levels[256];
    const void* one_Plane_Set;
    int16_t one_Plane_Shift;

private:
    void clear_Output(uint8_t* out, int planes) const;
};

#endif
