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

  add_executable(corvex_fuzz ${CMAKE_SOURCE_DIR}/fuzz/listing_fuzz.cpp)
  target_compile_options(corvex_fuzz PRIVATE ${CORVEX_FUZZ_FLAGS})
  target_link_options(corvex_fuzz PRIVATE -fsanitize=fuzzer,address,undefined)
  target_link_libraries(corvex_fuzz PRIVATE corvex_core)
endif()
