# The libFuzzer target over the whole batch run (configure with clang and
# -DCORVEX_FUZZ=ON; scripts/fuzz does both). The core library is built with coverage
# instrumentation and the sanitizers so that the fuzzer sees inside it, and with the
# library's own checks, so that an index past the end of a fixed table (which
# AddressSanitizer cannot see inside a record) stops the run too.
option(CORVEX_FUZZ "Build the libFuzzer target corvex_fuzz (needs clang)" OFF)

if(CORVEX_FUZZ)
  if(NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    message(FATAL_ERROR "CORVEX_FUZZ needs clang: configure with -DCMAKE_CXX_COMPILER=clang++")
  endif()
  set(CORVEX_FUZZ_FLAGS -fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=all
      -fno-omit-frame-pointer -D_GLIBCXX_ASSERTIONS)
  target_compile_options(corvex_core PRIVATE ${CORVEX_FUZZ_FLAGS})
  target_compile_options(corvex_shared PRIVATE ${CORVEX_FUZZ_FLAGS})
  target_link_options(corvex PRIVATE -fsanitize=address,undefined)
  if(TARGET corvex_tests)
    target_link_options(corvex_tests PRIVATE -fsanitize=address,undefined)
  endif()

  # The fuzzer opens the PDF module beside it, as the program does. The module is built
  # without the instrumentation (its own copy of the shared code): it is cairo's drawing,
  # and the page model it shares with the program is fuzzed inside the program.
  set_property(TARGET corvex_pdf PROPERTY SOURCES ${CORVEX_PDF_MODULE_SOURCES} ${CORVEX_SHARED_SOURCES})
  # It takes the C++ runtime the fuzzer has, not a copy of its own, so that memory taken
  # on one side and given back on the other is seen as one heap.
  set_property(TARGET corvex_pdf PROPERTY LINK_OPTIONS "")

  add_executable(corvex_fuzz ${CMAKE_SOURCE_DIR}/fuzz/listing_fuzz.cpp)
  add_dependencies(corvex_fuzz corvex_pdf)
  target_compile_options(corvex_fuzz PRIVATE ${CORVEX_FUZZ_FLAGS})
  target_link_options(corvex_fuzz PRIVATE -fsanitize=fuzzer,address,undefined)
  target_link_libraries(corvex_fuzz PRIVATE corvex_core)
endif()
