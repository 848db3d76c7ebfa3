# Turns each shaders/<name>.glsl into a string constant <NAME> of a generated header, so the
# shaders are edited as files and still built into the program.
#   cmake -DOUTPUT=<header> -DSHADERS=<a.glsl;b.glsl;...> -P EmbedShaders.cmake
set(constants "")
foreach(shader IN LISTS SHADERS)
  get_filename_component(name ${shader} NAME_WE)
  string(TOUPPER ${name} constant)
  file(READ ${shader} source)
  if(source MATCHES "\\)glsl\"")
    message(FATAL_ERROR "${shader} contains the raw string's end marker )glsl\"")
  endif()
  string(APPEND constants "inline constexpr const char* ${constant} = R\"glsl(${source})glsl\";\n")
endforeach()
set(header "#pragma once\n\n// Made by EmbedShaders.cmake from engine/gl/shaders; edit those files.\n\n")
string(APPEND header "namespace Engine::GlShaders {\n\n${constants}\n}  // namespace Engine::GlShaders\n")
# Only a changed header is written, so an unchanged shader set recompiles nothing.
if(EXISTS ${OUTPUT})
  file(READ ${OUTPUT} old)
  if(old STREQUAL header)
    return()
  endif()
endif()
file(WRITE ${OUTPUT} "${header}")
