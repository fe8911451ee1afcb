# Writes the page scripts into a header as raw string literals, so the program
# carries them and the sources stay plain JavaScript files (the lint layer
# checks them). Run by the build: cmake -DOUT=… -DBRIDGE=… -DBRIDGE_PORT=… -DLINK_WATCHER=… -P embed.cmake
set(delimiter "VELMORAJS")
set(text "// Generated from host/app/page_scripts/*.js by embed.cmake; do not edit.\n#pragma once\n\n#include <string_view>\n\nnamespace velmora::page_script_sources {\n")
foreach(pair "kBridge;${BRIDGE}" "kBridgePort;${BRIDGE_PORT}" "kLinkWatcher;${LINK_WATCHER}")
  list(GET pair 0 name)
  list(GET pair 1 file)
  file(READ "${file}" source)
  string(FIND "${source}" ")${delimiter}\"" clash)
  if(NOT clash EQUAL -1)
    message(FATAL_ERROR "${file} contains the raw string delimiter )${delimiter}\"")
  endif()
  string(APPEND text "inline constexpr std::string_view ${name} = R\"${delimiter}(${source})${delimiter}\";\n")
endforeach()
string(APPEND text "}  // namespace velmora::page_script_sources\n")
file(WRITE "${OUT}.tmp" "${text}")
file(COPY_FILE "${OUT}.tmp" "${OUT}" ONLY_IF_DIFFERENT)
file(REMOVE "${OUT}.tmp")
