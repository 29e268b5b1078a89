# The aarch64 Linux test host, cross-built here and run under qemu-aarch64.
# TOVALIN_ARM64_SYSROOT holds the arm64 libraries Debian has no cross package
# for (libBlocksRuntime, libplist), unpacked from their :arm64 packages.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(CMAKE_C_COMPILER aarch64-linux-gnu-gcc)
set(CMAKE_CXX_COMPILER aarch64-linux-gnu-g++)
# Calls into shared libraries go through the GOT, not a PLT stub: under the
# emulator each stub is one more indirect jump to look up (a tenth of a
# scrolling tick's time).
set(CMAKE_C_FLAGS_INIT -fno-plt)
set(CMAKE_CXX_FLAGS_INIT -fno-plt)

set(TOVALIN_ARM64_SYSROOT "" CACHE PATH "arm64 libraries unpacked from Debian's packages")
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES TOVALIN_ARM64_SYSROOT)
if(NOT TOVALIN_ARM64_SYSROOT)
  message(FATAL_ERROR "set TOVALIN_ARM64_SYSROOT (./tovalin setup makes one in build/)")
endif()

set(CMAKE_FIND_ROOT_PATH /usr/aarch64-linux-gnu ${TOVALIN_ARM64_SYSROOT})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
set(CMAKE_LIBRARY_ARCHITECTURE aarch64-linux-gnu)

# pkg-config reads the sysroot's own .pc files and prefixes their paths.
set(ENV{PKG_CONFIG_LIBDIR} "${TOVALIN_ARM64_SYSROOT}/usr/lib/aarch64-linux-gnu/pkgconfig")
set(ENV{PKG_CONFIG_SYSROOT_DIR} "${TOVALIN_ARM64_SYSROOT}")

# The statically linked emulator starts in half the time of the other (10 ms
# against 20 here), which first links some twenty host libraries: every test
# is a process of its own.
find_program(QEMU_AARCH64 NAMES qemu-aarch64-static qemu-aarch64 REQUIRED)
set(CMAKE_CROSSCOMPILING_EMULATOR ${QEMU_AARCH64} -L /usr/aarch64-linux-gnu)
# The programs find the unpacked libraries through their run path.
set(CMAKE_BUILD_RPATH ${TOVALIN_ARM64_SYSROOT}/usr/lib/aarch64-linux-gnu)
