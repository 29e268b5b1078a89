# The sanitizer build: library, substrate, hostkit, the demo and the tests
# under AddressSanitizer (leak detection on) and UndefinedBehaviorSanitizer,
# where any finding ends the process. Built with clang, it also makes the
# libFuzzer targets (tests/fuzz).
add_compile_options(-fsanitize=address,undefined -fno-sanitize-recover=undefined
                    -fno-omit-frame-pointer)
add_link_options(-fsanitize=address,undefined)
# The sanitizer runtime is linked into the executables; a shared library's
# references to it are resolved when it is loaded.
set(TOVALIN_NO_UNDEFINED)

if(CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
  # GCC's libobjc headers live in GCC's own include directory, which clang does
  # not search. Searched after clang's own, so that only objc/ comes from there.
  execute_process(COMMAND g++ -print-file-name=include OUTPUT_VARIABLE gcc_include
                  OUTPUT_STRIP_TRAILING_WHITESPACE)
  add_compile_options(-idirafter ${gcc_include})
  # A message is a call through a pointer typed by the sender, who declares
  # its own types for the method (the library cannot share the toolkit's
  # headers): the ABI must match, the C++ type names never do. clang's
  # function-type check compares the names, so it is left out.
  add_compile_options(-fno-sanitize=function)
  set(TOVALIN_FUZZ ON)
  # The library and hostkit report the paths they take to libFuzzer; other
  # executables run the same code with the runtime's empty callbacks.
  set(TOVALIN_FUZZ_COVERAGE -fsanitize=fuzzer-no-link)
else()
  set(TOVALIN_FUZZ OFF)
endif()
