# Windows build (mingw-w64, i686): pelodrun.dll and garnotix.dll.
