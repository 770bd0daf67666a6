# The style sheet and the script of the HTML listing are kept as files beside its code
# and built into the program, each with the SHA-256 digest that the page's
# Content-Security-Policy names it by.
function(corvex_html_asset source symbol)
  file(READ ${source} bytes HEX)
  string(REGEX REPLACE "([0-9a-f][0-9a-f])" "\\\\x\\1" escaped "${bytes}")
  file(SHA256 ${source} digest)
  set(CORVEX_ASSET_${symbol} "inline constexpr char k${symbol}[] = \"${escaped}\";\ninline constexpr char k${symbol}Sha256[] = \"${digest}\";\n" PARENT_SCOPE)
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${source})
endfunction()

corvex_html_asset(${CMAKE_SOURCE_DIR}/src/output/html/page.css PageStyle)
corvex_html_asset(${CMAKE_SOURCE_DIR}/src/output/html/page.js PageScript)
file(CONFIGURE OUTPUT ${CMAKE_BINARY_DIR}/generated/html_assets.h CONTENT
"#pragma once
// Made by cmake/HtmlAssets.cmake from src/output/html/page.css and page.js.
namespace corvex {
${CORVEX_ASSET_PageStyle}${CORVEX_ASSET_PageScript}}  // namespace corvex
" @ONLY)
