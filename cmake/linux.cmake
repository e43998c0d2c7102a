# Linux i386 build: libgarnotix.so (the substitute formatter), libpelodrun.so,
# the tools, the demo front end and the tests.

file(GLOB PELODRUN_LINUX_PLATFORM CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/platform/linux/*.cpp)
add_library(pelodrun_platform STATIC ${CMAKE_SOURCE_DIR}/platform/kernel_services.h ${PELODRUN_LINUX_PLATFORM})
set_target_properties(pelodrun_platform PROPERTIES LINKER_LANGUAGE CXX)
target_include_directories(pelodrun_platform PUBLIC ${CMAKE_SOURCE_DIR})

# The substitute formatter, loaded by its soname like any formatter with the same functions.
file(GLOB GARNOTIX_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/formatter/*.cpp)
if(GARNOTIX_SOURCES)
  add_library(garnotix SHARED ${GARNOTIX_SOURCES})
  target_include_directories(garnotix PUBLIC ${CMAKE_SOURCE_DIR})
  target_compile_definitions(garnotix PRIVATE "GARNOTIX_EXPORT=__attribute__((visibility(\"default\")))")
  set_target_properties(garnotix PROPERTIES CXX_VISIBILITY_PRESET hidden)
else()
  add_library(garnotix INTERFACE)
endif()

if(EXISTS ${CMAKE_SOURCE_DIR}/api/exports.cpp)
  add_library(pelodrun SHARED ${CMAKE_SOURCE_DIR}/api/report_error.cpp)
  target_link_libraries(pelodrun PRIVATE -Wl,--whole-archive pelodrun_core -Wl,--no-whole-archive pelodrun_platform garnotix)
  target_link_options(pelodrun PRIVATE -Wl,--version-script=${CMAKE_SOURCE_DIR}/platform/linux/exports.map -Wl,--no-undefined)
  set_target_properties(pelodrun PROPERTIES CXX_VISIBILITY_PRESET hidden LINK_DEPENDS ${CMAKE_SOURCE_DIR}/platform/linux/exports.map)
endif()

enable_testing()
if(EXISTS ${CMAKE_SOURCE_DIR}/tools/CMakeLists.txt)
  add_subdirectory(tools)
endif()

if(EXISTS ${CMAKE_SOURCE_DIR}/tests/CMakeLists.txt)
  add_subdirectory(tests)
endif()
