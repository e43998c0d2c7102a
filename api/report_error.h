// The error-report hook: the one channel for the exported layer's messages.
// It must not abort or throw; callers learn of failures from the false result.
#ifndef PELODRUN_API_REPORT_ERROR_H
#define PELODRUN_API_REPORT_ERROR_H

// Module tag handed with every message.
constexpr const char* report_Module_Tag = "varnok.DLL";

void report_Error(const char* message, const char* module_Tag);

#endif
