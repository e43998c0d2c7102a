// Printer: the device object, the formatter document and every formatter call.
#include "pipeline/printer.h"

#include <new>

#include "pipeline/cartridge_tables.h"
#include "pipeline/formatter_api.h"
#include "pipeline/paper_tables.h"
#include "pipeline/printer_tables.h"

namespace {

// Formatter results: only the low 16 bits tell acceptance.
bool formatter_Accepted(uint32_t result) { return (result & 0xFFFFu) != 0; }

// Modes 0, 1 and 2 have codes of their own, which reopen_Document turns back into modes. Mode 3
// and everything above share 5, so that code cannot be turned back. A change here needs the
// matching change there.
uint8_t job_Mode_Code(uint32_t job_Mode) {
    switch (job_Mode) {
        case 0: return 0;
        case 1: return 2;
        case 2: return 4;
        case 3: return 5;
        default: return 5;
    }
}

// An unknown option is not refused; it gets code 2, the same as option 0.
uint8_t job_Option_Code(uint32_t job_Option) {
    switch (job_Option) {
        case 0: return 2;
        case 1: return 1;
        case 2: return 0;
        default: return 2;
    }
}

}  // namespace

// Stored in the document record as the formatter's way to the sink. reopen_Document also compares
// against its address to tell whether a document was ever opened.
uint32_t PELODRUN_CALL write_Callback(const Output_Sink* sink, uint32_t a, uint32_t b) {
    if (!sink || !sink->sink) return 0;
    return sink->sink(sink->context, a, b);
}

Printer::Printer(const uint8_t* table, const void* aux, uint32_t table_Size)
    : media(builtin_Size_Flags, builtin_Type_Flags, builtin_Source_Flags, builtin_Size_Records),
      cartridge_Set(builtin_Holder_Count, builtin_Allowed_Types, builtin_Cartridge_Types, builtin_Initial_Types),
      spare_Value(0),
      mode_Group(0),
      mode_Factor(0),
      setting_Bytes{7, 7, 7, 7, 0, 0},
      ink_Used{0, 0, 0, 0, 0, 0},
      color_Table(table),
      color_Table_Size(table_Size),
      aux_Table(aux),
      mode_Flags(nullptr),
      default_Mode(1),
      job_Mode(0),
      job_Option(0),
      document(nullptr) {
    // Cleared so that no byte the printer leaves unwritten hands heap contents to the formatter.
    document = new (std::nothrow) FC_Document();
    // A failed allocation is tolerated: mode_Flag then reads the built-in flags.
    mode_Flags = new (std::nothrow) uint32_t[job_Mode_Flag_Count];
    if (mode_Flags) {
        for (uint32_t m = 0; m < job_Mode_Flag_Count; ++m) mode_Flags[m] = builtin_Mode_Flags[m];
    }
}

// Frees just the two blocks allocated by the constructor. The colour table and the auxiliary table
// are borrowed.
Printer::~Printer() {
    delete[] mode_Flags;
    delete document;
}

// A mode past the flags gives 0, which open_Document refuses because it asks for exactly 1.
uint32_t Printer::mode_Flag(uint32_t mode) const {
    if (mode >= job_Mode_Flag_Count) return 0;
    // The copy never differs from the built-in flags; without it they are read directly.
    return mode_Flags ? mode_Flags[mode] : builtin_Mode_Flags[mode];
}

// Uses document without a null check, so callers must check first, as open_Document and open_Page
// do.
void Printer::write_Setting_Bytes() {
    document->setting_0 = setting_Bytes[0];
    document->setting_1 = setting_Bytes[1];
    document->setting_2 = setting_Bytes[2];
    document->setting_3 = setting_Bytes[3];
    document->setting_4 = setting_Bytes[4];
    document->setting_5 = setting_Bytes[5];
}

// The document and mode checks come before any write, so those refusals leave the record and the
// stored mode as they were. A refusal by the formatter comes after the writes, and job_Mode and
// job_Option then already hold the new values.
uint32_t Printer::open_Document(const Output_Sink* sink, uint32_t mode, uint32_t option) {
    if (!document) return open_Document_No_Document;
    if (mode_Flag(mode) != 1) return open_Document_Mode_Refused;
    job_Mode = mode;
    job_Option = option;
    static const uint32_t groups[resolution_Mode_Count] = {1, 1, 2, 2};
    static const uint32_t factors[resolution_Mode_Count] = {1, 2, 4, 8};
    // Mode 2, for example, gives group 2 and factor 4, that is 1200 dpi. The range check keeps the
    // index inside the two tables, which can be shorter than the list of mode flags.
    if (mode < resolution_Mode_Count) {
        mode_Group = groups[mode];
        mode_Factor = factors[mode];
    }

    document->constant_00 = 0;
    // Only the pointer is stored, and reopen_Document reads it back later, so the sink must
    // outlive the document and any reopening of it.
    document->sink = sink;
    document->left_Bound = 0;
    document->row_Dots = 2400;
    document->constant_10 = 0;
    write_Setting_Bytes();
    document->constant_1C = 1;
    document->plane_Count = static_cast<uint8_t>(ink_Count(cartridge_Set.get_Ink_Set()));
    document->constant_1E = 1;
    document->job_Option_Code = job_Option_Code(option);
    document->ink_Set_Mark = 1;
    // Size, source and type are start values for the document; open_Page replaces them with the
    // current media selection before each page.
    document->media_Size_Code = 0;
    document->paper_Source_Code = 0;
    document->media_Type_Code = 1;
    document->job_Mode_Code = job_Mode_Code(mode);
    document->constant_26 = 3;
    document->constant_27 = 0;
    document->callback = write_Callback;

    // A result of 0x10000 counts as refused, since its low 16 bits are 0; 0x00001 counts as
    // accepted.
    if (!formatter_Accepted(FCStartDoc(document))) return open_Document_Refused;
    return open_Document_Done;
}

// Top bound and width are unnamed because nothing here uses them; only the left bound reaches the
// record.
uint32_t Printer::open_Page(uint16_t, uint16_t left, uint32_t) {
    const uint32_t ink_Set = cartridge_Set.get_Ink_Set();
    if (!document) return open_Page_No_Document;
    if (ink_Set == 3) {
        document->ink_Set_Mark = 2;
        document->constant_26 = 3;
    }
    // Setting bytes and plane count are written again for each page, so a change of settings or
    // cartridges between pages takes effect without a new document.
    write_Setting_Bytes();
    document->plane_Count = static_cast<uint8_t>(ink_Count(ink_Set));
    document->media_Type_Code = static_cast<uint8_t>(media.get_Type());
    const uint32_t size = media.get_Size();
    // The check keeps an out-of-range size from reading past the code table; such a size gets code
    // 0.
    document->media_Size_Code = size < paper_Size_Count ? builtin_Media_Size_Codes[size] : 0;
    // Source 0 becomes code 1, and any other source becomes 3.
    document->paper_Source_Code = media.get_Source() == 0 ? 1 : 3;
    document->constant_10 = 0;
    document->left_Bound = left;

    if (!formatter_Accepted(FCStartPage(document))) return open_Page_Refused;
    return open_Page_Done;
}

void Printer::output_Strip(const uint8_t* planes, int16_t row, uint16_t first_Byte, uint16_t end_Byte) {
    if (!document) return;
    // The row is signed and widens with its sign, so -1 arrives as -1 and not 65535.
    FCOutputStrip(document, planes, static_cast<int32_t>(row), first_Byte, end_Byte);
}

void Printer::close_Page() {
    if (!document) return;
    FCEndPage(document);
    // Zeroed first, so a position the formatter does not fill counts as no ink used.
    uint32_t u[ink_Position_Count] = {0, 0, 0, 0, 0, 0};
    FCGetInkUsage(document, u);
    switch (cartridge_Set.get_Ink_Set()) {
        case 0:
            // With this ink set the single count belongs at position 3, not 0: u[0] = 120 gives 0,
            // 0, 0, 120, 0, 0. The other sets keep the formatter's order and clear the positions
            // they do not use.
            for (uint32_t& counter : ink_Used) counter = 0;
            ink_Used[3] = u[0];
            break;
        case 1:
            for (uint32_t k = 0; k < ink_Position_Count; ++k) ink_Used[k] = k < 3 ? u[k] : 0;
            break;
        case 2:
            for (uint32_t k = 0; k < ink_Position_Count; ++k) ink_Used[k] = k < 4 ? u[k] : 0;
            break;
        case 3:
            for (uint32_t k = 0; k < ink_Position_Count; ++k) ink_Used[k] = u[k];
            break;
        default: break;  // no ink set: the counters of the page before stay
    }
}

void Printer::close_Document() {
    if (!document) return;
    FCEndDoc(document);
}

// The formatter gets the same end call as for a finished document. What sets an abort apart
// happens earlier, when the job layer discards the open page.
void Printer::abort_Document() { close_Document(); }

uint32_t Printer::install_Cartridge(uint32_t holder, uint32_t type, uint32_t mode) {
    // The inventory is updated before the formatter hears of the change, and FCInstallCartridge is
    // called only when the set answers done. The other answers return with no formatter call.
    switch (cartridge_Set.set_Cartridge(holder, type, mode)) {
        case set_Cartridge_Done:
            if (!document) return install_Cartridge_No_Document;
            FCInstallCartridge(document);
            return install_Cartridge_Done;
        case set_Cartridge_No_Usage: return install_Cartridge_No_Usage;
        case set_Cartridge_Used_Up: return install_Cartridge_Used_Up;
        case set_Cartridge_Not_Allowed: return install_Cartridge_Not_Allowed;
        default: return install_Cartridge_Refused;
    }
}

void Printer::send_Cartridge_Home() {
    if (!document) return;
    FCSendCartridgeHome(document);
}

// Ends the recorded document and opens a new one with the same sink and mode. The checks come
// before the close, so a record that cannot be reopened is left alone.
uint32_t Printer::reopen_Document() {
    if (!document) return reopen_Document_No_Document;
    // Every opened document carries the callback; a record without it never held a job.
    if (document->callback != write_Callback) return reopen_Document_None_Opened;
    uint32_t mode = 0;
    // clang-format off
    switch (document->job_Mode_Code) {
        // The reverse of job_Mode_Code: code 4, for example, gives mode 2. Code 5 stands for
        // several modes and falls to the default.
        case 0: mode = 0; break;
        case 2: mode = 1; break;
        case 4: mode = 2; break;
        default: return reopen_Document_None_Opened;
    }
    // clang-format on
    const Output_Sink* sink = document->sink;
    close_Document();
    // The option is 0 whatever the earlier document used, and job_Option changes with it.
    switch (open_Document(sink, mode, 0)) {
        case open_Document_Done: return reopen_Document_Done;
        case open_Document_Refused: return reopen_Document_Refused;
        default: return reopen_Document_None_Opened;
    }
}

uint32_t Printer::get_Input_Res_X(uint32_t mode) const {
    return mode < resolution_Mode_Count ? builtin_Resolutions[mode].input_X : 0;
}

uint32_t Printer::get_Input_Res_Y(uint32_t mode) const {
    return mode < resolution_Mode_Count ? builtin_Resolutions[mode].input_Y : 0;
}

uint32_t Printer::get_Output_Res_X(uint32_t mode) const {
    return mode < resolution_Mode_Count ? builtin_Resolutions[mode].output_X : 0;
}

uint32_t Printer::get_Output_Res_Y(uint32_t mode) const {
    return mode < resolution_Mode_Count ? builtin_Resolutions[mode].output_Y : 0;
}

uint32_t Printer::set_Default_Mode(uint32_t mode) {
    // A refused mode leaves the former default in place. Create_Default_Job takes this value as
    // the mode of its pages.
    if (is_Mode_Allowed(mode) != 1) return set_Default_Mode_Refused;
    default_Mode = mode;
    return set_Default_Mode_Done;
}

void Printer::list_Allowed_Modes(uint32_t* count, uint32_t* list) const {
    uint32_t n = 0;
    for (uint32_t m = 0; m < job_Mode_Flag_Count; ++m) {
        // Entries are packed without gaps: flags 1, 0, 1, 0, 0 would give modes 0 and 2 and a
        // count of 2. Slots past the count are not written.
        if (builtin_Mode_Flags[m] == 1) list[n++] = m;
    }
    *count = n;
}

uint32_t Printer::is_Mode_Allowed(uint32_t mode) const {
    return mode < job_Mode_Flag_Count ? builtin_Mode_Flags[mode] : 0;
}

// Reads six bytes, so the caller must supply that many. The values reach the formatter's record at
// the next open_Document or open_Page.
void Printer::set_Setting_Bytes(const uint8_t* six_Bytes) {
    for (uint32_t i = 0; i < setting_Byte_Count; ++i) setting_Bytes[i] = six_Bytes[i];
}

uint8_t Printer::get_Setting_Byte(uint32_t index) const {
    return index < setting_Byte_Count ? setting_Bytes[index] : 0;
}

// Positions follow the layout close_Page stored, so with ink set 0 the count is found at position
// 3.
uint32_t Printer::get_Ink_Used(uint32_t position) const {
    return position < ink_Position_Count ? ink_Used[position] : 0;
}
