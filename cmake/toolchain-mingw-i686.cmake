# i686 mingw-w64: the 32-bit release build of the Win32 program.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR i686)
set(TAMSEL_MINGW_TRIPLE i686-w64-mingw32)
# Floating point in SSE2, as on x86_64: the x87 unit's extended precision
# would round some results (the progress percentages) differently from the
# 64-bit and Linux builds. Every CPU that runs a supported Windows has SSE2.
set(CMAKE_C_FLAGS_INIT "-msse2 -mfpmath=sse")
set(CMAKE_CXX_FLAGS_INIT "-msse2 -mfpmath=sse")
include(${CMAKE_CURRENT_LIST_DIR}/mingw-common.cmake)
