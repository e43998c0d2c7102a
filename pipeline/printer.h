// The device object of one printer instance: its paper selection, cartridge
// inventory, the six setting bytes, the ink counters of the last page, the
// colour-table block (borrowed) and the formatter document. Every call into
// the formatter library is made here, with the document first. The printer
// does not track whether a document or page is open: the job layer calls the
// wrappers in order. Without a formatter document (its allocation failed) the
// wrappers take their "no document" path and make no formatter call.
#ifndef PELODRUN_PIPELINE_PRINTER_H
#define PELODRUN_PIPELINE_PRINTER_H

#include <stdint.h>

#include "api/pelodrun.h"
#include "pipeline/cartridge_set.h"
#include "pipeline/fc_document.h"
#include "pipeline/media.h"

constexpr uint32_t setting_Byte_Count = 6;

enum Open_Document_Status : uint32_t {
    open_Document_Done = 0,
    open_Document_Refused = 1,       // FCStartDoc refused
    open_Document_Mode_Refused = 2,  // job mode not allowed; nothing written
    open_Document_No_Document = 3,
};

enum Open_Page_Status : uint32_t {
    open_Page_Done = 0,
    open_Page_Refused = 1,  // FCStartPage refused
    open_Page_No_Document = 2,
};

enum Install_Cartridge_Status : uint32_t {
    install_Cartridge_Done = 0,
    install_Cartridge_No_Usage = 1,     // used cartridge, no usage on record (recorded)
    install_Cartridge_Used_Up = 2,      // used cartridge at its capacity (recorded)
    install_Cartridge_Not_Allowed = 3,  // type not allowed in the holder
    install_Cartridge_No_Document = 4,  // recorded, formatter not called
    install_Cartridge_Refused = 5,      // no such holder, or an unknown install mode
};

enum Set_Default_Mode_Status : uint32_t {
    set_Default_Mode_Done = 0,
    set_Default_Mode_Refused = 1,
};

enum Reopen_Document_Status : uint32_t {
    reopen_Document_Done = 0,
    reopen_Document_Refused = 1,  // FCStartDoc refused
    reopen_Document_No_Document = 2,
    reopen_Document_None_Opened = 3,  // no job on record to reopen
};

// The output callback the formatter calls: forwards (context, a, b) to the
// sink function and returns its answer. A missing sink or function answers 0.
uint32_t PELODRUN_CALL write_Callback(const Output_Sink* sink, uint32_t a, uint32_t b);

class Printer {
public:
    // color_Table: borrowed, stays mapped for the printer's life; table_Size:
    // its size in bytes, block_Size_Unknown for a block the front end supplied.
    // aux_Table: borrowed, may be null.
    Printer(const uint8_t* color_Table, const void* aux_Table, uint32_t table_Size);
    ~Printer();
    Printer(const Printer&) = delete;
    Printer& operator=(const Printer&) = delete;

    Media& get_Media() { return media; }
    const Media& get_Media() const { return media; }
    Cartridge_Set& get_Cartridge_Set() { return cartridge_Set; }
    const Cartridge_Set& get_Cartridge_Set() const { return cartridge_Set; }

    // Formatter calls.
    uint32_t open_Document(const Output_Sink* sink, uint32_t job_Mode, uint32_t job_Option);
    uint32_t open_Page(uint16_t top, uint16_t left, uint32_t width);
    void output_Strip(const uint8_t* planes, int16_t row, uint16_t first_Byte, uint16_t end_Byte);
    void close_Page();
    void close_Document();
    void abort_Document();
    uint32_t install_Cartridge(uint32_t holder, uint32_t type, uint32_t mode);
    void send_Cartridge_Home();
    uint32_t reopen_Document();

    // Resolutions of a job mode; 0 for a mode outside the table.
    uint32_t get_Input_Res_X(uint32_t job_Mode) const;
    uint32_t get_Input_Res_Y(uint32_t job_Mode) const;
    uint32_t get_Output_Res_X(uint32_t job_Mode) const;
    uint32_t get_Output_Res_Y(uint32_t job_Mode) const;

    uint32_t get_Default_Mode() const { return default_Mode; }
    uint32_t set_Default_Mode(uint32_t job_Mode);
    // Writes the allowed modes, ascending, into list (room for 5) and their count.
    void list_Allowed_Modes(uint32_t* count, uint32_t* list) const;
    uint32_t is_Mode_Allowed(uint32_t job_Mode) const;

    void set_Setting_Bytes(const uint8_t* six_Bytes);
    uint8_t get_Setting_Byte(uint32_t index) const;
    // The counter of an ink position 0..5 of the last page; 0 outside.
    uint32_t get_Ink_Used(uint32_t position) const;

    const uint8_t* get_Color_Table() const { return color_Table; }
    uint32_t get_Color_Table_Size() const { return color_Table_Size; }
    const void* get_Aux_Table() const { return aux_Table; }
    uint32_t get_Job_Mode() const { return job_Mode; }
    uint32_t get_Job_Option() const { return job_Option; }
    // The document record, null when it could not be allocated.
    const FC_Document* get_Document() const { return document; }

private:
    uint32_t mode_Flag(uint32_t job_Mode) const;
    void write_Setting_Bytes();

    Media media;
    Cartridge_Set cartridge_Set;
    // Reserved word of the device record, 0 from construction.
    uint32_t spare_Value;
    // The open document's mode as a resolution group (job mode 0..3: 1, 1, 2, 2)
    // and as a multiple of 300 dpi (1, 2, 4, 8), kept beside the mode itself; the
    // page pipeline takes its resolutions from the resolution table instead.
    uint32_t mode_Group;
    uint32_t mode_Factor;
    uint8_t setting_Bytes[setting_Byte_Count];
    uint32_t ink_Used[ink_Position_Count];
    const uint8_t* color_Table;  // not owned: colour-table block, mapped by the exported layer
    uint32_t color_Table_Size;
    const void* aux_Table;  // not owned
    uint32_t* mode_Flags;   // owned: copy of the built-in job-mode flags; may be null
    uint32_t default_Mode;
    uint32_t job_Mode;
    uint32_t job_Option;
    FC_Document* document;  // owned; null when its allocation failed
};

#endif
