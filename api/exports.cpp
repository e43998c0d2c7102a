// The nine exported functions. Each checks the control block, pushes the
// settings it names into the printer, calls one Print_Job operation and turns
// a non-zero status into false plus the fixed message for the error hook.
// The objects hang off the control block; nothing here is global.
#include "api/pelodrun.h"

#include <new>

#include "api/printer_settings.h"
#include "api/report_error.h"
#include "api/value_maps.h"
#include "colour/colour_table.h"
#include "pipeline/print_job.h"
#include "pipeline/printer.h"
#include "pipeline/rgb_image.h"
#include "platform/kernel_services.h"

namespace {

const char* const message_Create_Job = "Failure in Print_Job::Create_Job().";
const char* const message_Start_Page = "Error in Print_Job::Start_Page().";
const char* const message_Send_Image = "Error in Print_Job::Send_Image().";
const char* const message_End_Page = "Error in Print_Job::End_Page().";
const char* const message_End_Job = "Error in Print_Job::End_Job().";

// Holder, type and mode of the cartridge change the front end asks for.
constexpr uint32_t install_Holder = 1;
constexpr uint32_t install_Type = 1;
constexpr uint32_t install_Mode = install_New;

Printer* printer_Of(const IPC_Control* control) { return static_cast<Printer*>(control->printer); }
Print_Job* job_Of(const IPC_Control* control) { return static_cast<Print_Job*>(control->print_Job); }
// The image slot holds an Image_Source; the exported layer only ever puts an Rgb_Image there.
Rgb_Image* image_Of(const IPC_Control* control) {
    return static_cast<Rgb_Image*>(static_cast<Image_Source*>(control->image));
}

// A job call needs both objects: the job forwards to the printer.
bool has_Objects(const IPC_Control* control) { return control->print_Job != nullptr && control->printer != nullptr; }

bool result_Of(uint32_t code, const char* message) {
    if (code == 0) return true;
    report_Error(message, report_Module_Tag);
    return false;
}

// Loads the colour-table block of the data module at table_Path, with the
// resource's size (0 for an empty resource: such a block is refused when a
// page looks it up). On failure the module is freed again and data_Module
// cleared.
bool load_Color_Table(IPC_Control* control, uint32_t* table_Size) {
    platform::Module_Handle module =
        platform::LoadLibraryExA(control->table_Path, nullptr, platform::load_Library_As_Datafile);
    control->data_Module = module;
    if (!module) return false;
    platform::Resource_Handle resource = platform::FindResourceA(module, "#101", "CTABLEBLOCK");
    platform::Loaded_Resource loaded = resource ? platform::LoadResource(module, resource) : nullptr;
    const void* block = loaded ? platform::LockResource(loaded) : nullptr;
    if (!block) {
        platform::FreeLibrary(module);
        control->data_Module = nullptr;
        return false;
    }
    control->color_Table = static_cast<const uint8_t*>(block);
    *table_Size = platform::SizeofResource(module, resource);
    return true;
}

}  // namespace

extern "C" {

PELODRUN_API uint8_t PELODRUN_CALL IPCcreate_printer(IPC_Control* control) {
    if (!control) return 0;
    // A block the front end supplied comes without a size and is taken as given.
    uint32_t table_Size = block_Size_Unknown;
    if (!control->color_Table && !load_Color_Table(control, &table_Size)) return 0;
    control->aux_Table = nullptr;
    Printer* printer = new (std::nothrow) Printer(control->color_Table, control->aux_Table, table_Size);
    control->printer = printer;
    if (!printer) {
        control->print_Job = nullptr;
        return 0;
    }
    control->print_Job = new (std::nothrow) Print_Job(printer);
    return control->print_Job ? 1 : 0;
}

PELODRUN_API void PELODRUN_CALL IPCdestroy_printer(IPC_Control* control) {
    if (!control) return;
    if (control->color_Table) {
        platform::FreeLibrary(control->data_Module);
        control->color_Table = nullptr;
        control->aux_Table = nullptr;
    }
    if (control->aux_Table) {
        platform::FreeLibrary(control->data_Module);
        control->aux_Table = nullptr;
    }
    delete printer_Of(control);
    control->printer = nullptr;
    delete job_Of(control);
    control->print_Job = nullptr;
    delete static_cast<Image_Source*>(control->image);
    control->image = nullptr;
}

PELODRUN_API uint8_t PELODRUN_CALL IPCcreate_job(IPC_Control* control) {
    if (!control) return 0;
    const uint32_t mode = map_Job_Mode(control->job_Mode);
    const uint32_t option = map_Job_Option(control->job_Option);
    uint32_t code = create_Job_Refused;
    if (has_Objects(control)) {
        set_Setting_Bytes(printer_Of(control), control->settings);
        apply_Ink_Set(printer_Of(control), control->ink_Set);
        code = job_Of(control)->Create_Job(control->output_Sink, &control->job_Id, mode, option);
    }
    return result_Of(code, message_Create_Job);
}

PELODRUN_API uint8_t PELODRUN_CALL IPCstart_page(IPC_Control* control) {
    if (!control) return 0;
    uint32_t code = start_Page_No_Renderer;
    if (has_Objects(control)) {
        Printer* printer = printer_Of(control);
        set_Setting_Bytes(printer, control->settings);
        // Each refusal reports itself; the page goes on with the previous setting.
        set_Media_Size(printer, control->paper_Size);
        set_Media_Source(printer, control->paper_Source);
        set_Media_Type(printer, control->media_Type);
        apply_Ink_Set(printer, control->ink_Set);
        if (control->min_Top) printer->get_Media().set_Min_Top(control->min_Top);
        if (control->min_Left) printer->get_Media().set_Min_Left(control->min_Left);
        code = job_Of(control)->Start_Page(control->job_Id, map_Page_Method(control->page_Method));
    }
    return result_Of(code, message_Start_Page);
}

PELODRUN_API uint8_t PELODRUN_CALL IPCsend_rgb_image(IPC_Control* control) {
    if (!control) return 0;
    const Band_Descriptor band = {static_cast<uint16_t>(control->rows), static_cast<uint16_t>(control->width),
                                  static_cast<uint16_t>(control->bytes_Per_Row), control->pixels};
    uint32_t code = send_Image_No_Renderer;
    if (has_Objects(control)) {
        Rgb_Image* image = image_Of(control);
        if (!image) {
            image = new (std::nothrow) Rgb_Image(band);
            if (!image) return 0;
            control->image = static_cast<Image_Source*>(image);
        } else {
            image->reset_Image(band);
        }
        image->set_Color_Option(map_Color_Option(control->color_Option));
        code = job_Of(control)->Send_Image(control->job_Id, image, control->image_X, control->image_Y);
    }
    return result_Of(code, message_Send_Image);
}

PELODRUN_API uint8_t PELODRUN_CALL IPCend_page(IPC_Control* control) {
    if (!control) return 0;
    const uint32_t code = has_Objects(control) ? job_Of(control)->End_Page(control->job_Id) : end_Page_No_Renderer;
    delete static_cast<Image_Source*>(control->image);
    control->image = nullptr;
    if (!result_Of(code, message_End_Page)) return 0;
    copy_Ink_Used(printer_Of(control), control->ink_Set, control->ink_Used);
    return 1;
}

PELODRUN_API uint8_t PELODRUN_CALL IPCend_job(IPC_Control* control) {
    if (!control) return 0;
    const uint32_t code = has_Objects(control) ? job_Of(control)->End_Job(control->job_Id) : end_Job_No_Job;
    return result_Of(code, message_End_Job);
}

PELODRUN_API uint8_t PELODRUN_CALL IPCstart_cart_install(IPC_Control* control) {
    if (!IPCcreate_job(control)) return 0;
    // A refused install leaves the job open; IPCend_cart_install still closes it.
    job_Of(control)->Start_Cartridge_Install(control->job_Id, install_Holder, install_Type, install_Mode);
    return 1;
}

PELODRUN_API uint8_t PELODRUN_CALL IPCend_cart_install(IPC_Control* control) {
    if (!control) return 0;
    if (has_Objects(control)) job_Of(control)->End_Cartridge_Install(control->job_Id);
    return IPCend_job(control);
}

}  // extern "C"
