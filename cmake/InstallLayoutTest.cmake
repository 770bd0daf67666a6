# Installs the build tree under a prefix into a DESTDIR scratch root and checks
# that exactly the expected files land there, under the prefix, and that the
# installed program runs.
#
#   cmake -DBUILD_DIR=<build> -DSOURCE_DIR=<source> -DMODULE_DIR=<lib/corvex> -P InstallLayoutTest.cmake

foreach(required BUILD_DIR SOURCE_DIR MODULE_DIR)
  if(NOT DEFINED ${required})
    message(FATAL_ERROR "${required} is not set")
  endif()
endforeach()

set(scratch ${BUILD_DIR}/install-layout-test)
set(prefix /opt/corvex-test)
file(REMOVE_RECURSE ${scratch})
file(MAKE_DIRECTORY ${scratch})

execute_process(
  COMMAND ${CMAKE_COMMAND} -E env DESTDIR=${scratch}/root
    ${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${prefix}
  RESULT_VARIABLE status OUTPUT_VARIABLE output ERROR_VARIABLE output)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "cmake --install failed (${status}):\n${output}")
endif()

set(root ${scratch}/root${prefix})
set(expected
  bin/corvex
  ${MODULE_DIR}/corvex-graph.so
  ${MODULE_DIR}/corvex-gtags.so
  ${MODULE_DIR}/corvex-pdf.so
  share/doc/corvex/corvex-index.schema.json
  share/man/man1/corvex.1
  share/bash-completion/completions/corvex
  share/zsh/vendor-completions/_corvex
  share/fish/vendor_completions.d/corvex.fish)
if(EXISTS ${SOURCE_DIR}/README.md)
  list(APPEND expected share/doc/corvex/README.md)
endif()
file(GLOB_RECURSE examples RELATIVE ${SOURCE_DIR}/examples
  ${SOURCE_DIR}/examples/*.pas ${SOURCE_DIR}/examples/*.inc
  ${SOURCE_DIR}/examples/*.PAS ${SOURCE_DIR}/examples/*.INC)
foreach(example IN LISTS examples)
  list(APPEND expected share/doc/corvex/examples/${example})
endforeach()

# Everything below the scratch root, so that a file outside the prefix shows up too.
file(GLOB_RECURSE installed LIST_DIRECTORIES false RELATIVE ${scratch}/root ${scratch}/root/*)
set(wanted "")
foreach(file IN LISTS expected)
  list(APPEND wanted ${prefix}/${file})
endforeach()
foreach(list installed wanted)
  string(REGEX REPLACE "^/" "" ${list} "${${list}}")
  string(REPLACE ";/" ";" ${list} "${${list}}")
  list(SORT ${list})
endforeach()
if(NOT installed STREQUAL wanted)
  string(REPLACE ";" "\n  " installed_lines "${installed}")
  string(REPLACE ";" "\n  " wanted_lines "${wanted}")
  message(FATAL_ERROR "installed files differ\nexpected:\n  ${wanted_lines}\ninstalled:\n  ${installed_lines}")
endif()

foreach(example IN LISTS examples)
  file(SHA256 ${SOURCE_DIR}/examples/${example} source_hash)
  file(SHA256 ${root}/share/doc/corvex/examples/${example} installed_hash)
  if(NOT source_hash STREQUAL installed_hash)
    message(FATAL_ERROR "installed example ${example} differs from the source")
  endif()
endforeach()

file(READ ${root}/share/man/man1/corvex.1 page)
execute_process(COMMAND ${root}/bin/corvex --version
  RESULT_VARIABLE status OUTPUT_VARIABLE version ERROR_VARIABLE errors)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "installed corvex --version failed (${status}): ${errors}")
endif()
string(STRIP "${version}" version)
if(NOT version MATCHES "^corvex [0-9]+\\.[0-9]+\\.[0-9]+$")
  message(FATAL_ERROR "unexpected --version output: '${version}'")
endif()
string(FIND "${page}" "\n.TH CORVEX 1 \"\" \"${version}\" " at)
if(at EQUAL -1)
  message(FATAL_ERROR "the installed manual page does not carry '${version}' in its .TH line")
endif()

# The installed program finds its PDF module under the prefix the tree was moved to.
file(WRITE ${scratch}/a.pas "x := 1;\r\n")
execute_process(COMMAND ${root}/bin/corvex --batch --pdf=a.pdf a.pas WORKING_DIRECTORY ${scratch}
  RESULT_VARIABLE status ERROR_VARIABLE errors)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "installed corvex did not write a PDF (${status}): ${errors}")
endif()
file(READ ${scratch}/a.pdf pdf_start LIMIT 8)
if(NOT pdf_start MATCHES "^%PDF-")
  message(FATAL_ERROR "installed corvex wrote no PDF document")
endif()

file(REMOVE_RECURSE ${scratch})
message(STATUS "install layout as expected under DESTDIR and ${prefix}")
