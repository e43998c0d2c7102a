# Windows build (mingw-w64, i686): pelodrun.dll and garnotix.dll from the same
# sources as the Linux build, and the tests that run them under wine
# (tests/windows/). The C++ runtime is linked statically, so the DLLs need
# nothing but each other and Windows' own DLLs.

set(CMAKE_RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bin)
set(CMAKE_LIBRARY_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/lib)
set(CMAKE_ARCHIVE_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/lib)
set(PELODRUN_STATIC_RUNTIME -static -static-libgcc -static-libstdc++)

# The kernel services: kernel32's, behind platform/kernel_services.h. Only
# platform/windows/ includes a Windows header.
file(GLOB PELODRUN_WINDOWS_PLATFORM CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/platform/windows/*.cpp)
list(FILTER PELODRUN_WINDOWS_PLATFORM EXCLUDE REGEX ".*/dll_main\\.cpp$")
add_library(pelodrun_platform STATIC ${CMAKE_SOURCE_DIR}/platform/kernel_services.h ${PELODRUN_WINDOWS_PLATFORM})
target_include_directories(pelodrun_platform PUBLIC ${CMAKE_SOURCE_DIR})

# The substitute formatter as garnotix.dll: the C calling convention, plain names.
file(GLOB GARNOTIX_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/formatter/*.cpp)
if(GARNOTIX_SOURCES)
  add_library(garnotix SHARED ${GARNOTIX_SOURCES})
  target_include_directories(garnotix PUBLIC ${CMAKE_SOURCE_DIR})
  target_compile_definitions(garnotix PRIVATE "GARNOTIX_EXPORT=__declspec(dllexport)")
  target_link_options(garnotix PRIVATE ${PELODRUN_STATIC_RUNTIME})
  set_target_properties(garnotix PROPERTIES PREFIX "" IMPORT_PREFIX "")
endif()

# pelodrun.dll: the nine exports at their ordinals (stdcall, undecorated names).
if(EXISTS ${CMAKE_SOURCE_DIR}/api/exports.cpp AND TARGET garnotix)
  add_library(pelodrun SHARED
    ${CMAKE_SOURCE_DIR}/api/report_error.cpp
    ${CMAKE_SOURCE_DIR}/platform/windows/dll_main.cpp
    ${CMAKE_SOURCE_DIR}/platform/windows/pelodrun.def)
  target_link_libraries(pelodrun PRIVATE -Wl,--whole-archive pelodrun_core -Wl,--no-whole-archive pelodrun_platform garnotix)
  target_link_options(pelodrun PRIVATE ${PELODRUN_STATIC_RUNTIME} -Wl,--kill-at)
  set_target_properties(pelodrun PROPERTIES PREFIX "" IMPORT_PREFIX "")
  # The linker's own import library names the plain symbols; a front end that
  # includes api/pelodrun.h calls the stdcall ones (__imp__IPCcreate_printer@4).
  # dlltool makes that import library from the same .def file, in its place.
  find_program(PELODRUN_DLLTOOL ${PELODRUN_MINGW_PREFIX}-dlltool REQUIRED)
  add_custom_command(TARGET pelodrun POST_BUILD
    COMMAND ${PELODRUN_DLLTOOL} --input-def ${CMAKE_SOURCE_DIR}/platform/windows/pelodrun.def
            --dllname pelodrun.dll --kill-at --output-lib $<TARGET_LINKER_FILE:pelodrun>
    VERBATIM)
endif()

enable_testing()
add_subdirectory(${CMAKE_SOURCE_DIR}/tests/windows ${CMAKE_BINARY_DIR}/tests/windows)
