# The lighting assets the core embeds in "data_assets":
#
#   qv_lighting_assets(<out>)
#
# sets <out> to the files made at build time: the environment "newport_loft.hdr" and the matcaps "1.png" to "32.png"
# that tools/ibl/environment_assets.cpp draws, and "newport_loft.ibl", the image-based lighting that
# tools/ibl/ibl_bake_main.cpp bakes from that environment (layout in src/render/webgpu/ibl_bake_format.h). Each step
# runs again only when its tool or its input changes. The bake is heavy arithmetic, so its code is optimised and
# left uninstrumented in every build type, the sanitizer build included.

function(_qv_optimised_tool target)
  set_property(TARGET ${target} PROPERTY COMPILE_OPTIONS -O2 -Wall -Wextra)
  if(QV_WERROR)
    set_property(TARGET ${target} APPEND PROPERTY COMPILE_OPTIONS -Werror)
  endif()
  set_property(TARGET ${target} PROPERTY LINK_OPTIONS "")
endfunction()

if(NOT TARGET qv_ibl_bake)
  add_executable(qv_environment_assets ${CMAKE_SOURCE_DIR}/tools/ibl/environment_assets.cpp)
  target_link_libraries(qv_environment_assets PRIVATE PkgConfig::STB)
  _qv_optimised_tool(qv_environment_assets)
  # The bake itself, a library of its own so that the tests hold it to its formulas.
  add_library(qv_ibl_bake_core STATIC ${CMAKE_SOURCE_DIR}/tools/ibl/ibl_bake.cpp)
  target_include_directories(qv_ibl_bake_core PUBLIC ${CMAKE_SOURCE_DIR}/tools/ibl ${CMAKE_SOURCE_DIR}/src)
  target_link_libraries(qv_ibl_bake_core PUBLIC Threads::Threads)
  _qv_optimised_tool(qv_ibl_bake_core)
  add_executable(qv_ibl_bake ${CMAKE_SOURCE_DIR}/tools/ibl/ibl_bake_main.cpp)
  target_link_libraries(qv_ibl_bake PRIVATE qv_ibl_bake_core PkgConfig::STB)
  _qv_optimised_tool(qv_ibl_bake)
endif()

function(qv_lighting_assets out)
  set(folder "${CMAKE_CURRENT_BINARY_DIR}/qv_assets/lighting")
  set(environment "${folder}/newport_loft.hdr")
  set(drawn "${environment}")
  foreach(k RANGE 1 32)
    list(APPEND drawn "${folder}/${k}.png")
  endforeach()
  add_custom_command(
    OUTPUT ${drawn}
    COMMAND ${CMAKE_COMMAND} -E make_directory "${folder}"
    COMMAND qv_environment_assets "${folder}"
    DEPENDS qv_environment_assets
    COMMENT "Drawing the environment and the matcaps"
    VERBATIM)
  set(baked "${folder}/newport_loft.ibl")
  add_custom_command(
    OUTPUT "${baked}"
    COMMAND qv_ibl_bake "${environment}" "${baked}"
    DEPENDS qv_ibl_bake "${environment}"
    COMMENT "Baking the image-based lighting of newport_loft.hdr"
    VERBATIM)
  set(${out} ${drawn} "${baked}" PARENT_SCOPE)
endfunction()
