# Embedding of resource groups: files become read-only byte arrays inside a target, found at run time through the
# resource library (src/foundation/resources/resource_library.h).
#
#   qv_embed_resource_group(<target> GROUP <name> [DIR <dir>] [FLAT] [FILES <file>...])
#
# DIR embeds every file below <dir> under its path relative to <dir> ('/'-separated), or under its bare file name
# with FLAT, leaving out names that begin with '.', __pycache__ folders and the paths EXCLUDE <regex> matches; FILES
# adds the files it names under their
# bare names. Relative paths are taken from the calling directory. An alias given twice in one group stops the
# configuration. The target gains a generated source that defines Quorvel::Resources::registerGroup_<name>() and
# unregisterGroup_<name>(); nothing registers the group until one of them is called.
#
#   qv_add_resource_groups(<target>)
#
# embeds the core's own groups "data_assets", "data_python" and "data_shaders" from resources/. "data_assets" also
# holds "human.zip", the built-in human figure, which tools/assets/human_figure.py writes at build time, and the
# interface's fonts and icon sheets (cmake/InterfaceAssets.cmake), and the environment, its baked image-based lighting
# and the matcaps (cmake/LightingAssets.cmake).
# "data_shaders" holds SPIR-V, one module per entry point under "<module>.<entry>.spv", compiled at build time from
# the GLSL sources of resources/shaders/ (cmake/GpuShaders.cmake), which are not embedded themselves.
#
# A host tool does the generation because CMake's string commands are far too slow for megabyte assets. Globs use
# CONFIGURE_DEPENDS, so adding or removing a file rewrites the group's manifest; the generated source depends on the
# manifest, on every embedded file and on the tool, so any change regenerates exactly the groups it touches.

include(${CMAKE_CURRENT_LIST_DIR}/GpuShaders.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/InterfaceAssets.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/LightingAssets.cmake)

if(NOT TARGET qv_embed)
  add_executable(qv_embed ${CMAKE_SOURCE_DIR}/tools/embed/embed_resources.cpp)
endif()

# Files below <dir> that are embedded: hidden names and Python caches at any depth are left out.
function(_qv_resource_glob dir out)
  file(GLOB_RECURSE found CONFIGURE_DEPENDS LIST_DIRECTORIES false "${dir}/*")
  set(kept "")
  foreach(path IN LISTS found)
    file(RELATIVE_PATH rel "${dir}" "${path}")
    if(NOT rel MATCHES "(^|/)\\." AND NOT rel MATCHES "(^|/)__pycache__/")
      list(APPEND kept "${path}")
    endif()
  endforeach()
  set(${out} "${kept}" PARENT_SCOPE)
endfunction()

function(qv_embed_resource_group target)
  cmake_parse_arguments(PARSE_ARGV 1 ARG "FLAT" "GROUP;DIR;EXCLUDE" "FILES")
  if(ARG_UNPARSED_ARGUMENTS)
    message(FATAL_ERROR "qv_embed_resource_group: unexpected arguments: ${ARG_UNPARSED_ARGUMENTS}")
  endif()
  if(NOT ARG_GROUP MATCHES "^[A-Za-z_][A-Za-z0-9_]*$")
    message(FATAL_ERROR "qv_embed_resource_group: group name '${ARG_GROUP}' must be a C++ identifier")
  endif()
  if(NOT DEFINED ARG_DIR AND NOT DEFINED ARG_FILES)
    message(FATAL_ERROR "qv_embed_resource_group(${ARG_GROUP}): give DIR, FILES or both")
  endif()

  set(aliases "")
  set(paths "")
  if(DEFINED ARG_DIR)
    get_filename_component(dir "${ARG_DIR}" ABSOLUTE BASE_DIR "${CMAKE_CURRENT_SOURCE_DIR}")
    if(NOT IS_DIRECTORY "${dir}")
      message(FATAL_ERROR "qv_embed_resource_group(${ARG_GROUP}): ${dir} is not a directory")
    endif()
    _qv_resource_glob("${dir}" found)
    foreach(path IN LISTS found)
      if(DEFINED ARG_EXCLUDE AND path MATCHES "${ARG_EXCLUDE}")
        continue()
      endif()
      if(ARG_FLAT)
        get_filename_component(alias "${path}" NAME)
      else()
        file(RELATIVE_PATH alias "${dir}" "${path}")
      endif()
      list(APPEND aliases "${alias}")
      list(APPEND paths "${path}")
    endforeach()
  endif()
  foreach(file IN LISTS ARG_FILES)
    get_filename_component(path "${file}" ABSOLUTE BASE_DIR "${CMAKE_CURRENT_SOURCE_DIR}")
    get_filename_component(alias "${path}" NAME)
    list(APPEND aliases "${alias}")
    list(APPEND paths "${path}")
  endforeach()

  set(manifest "")
  set(seen "")
  foreach(alias path IN ZIP_LISTS aliases paths)
    if(alias MATCHES "[\t\r\n]")
      message(FATAL_ERROR "Resource group ${ARG_GROUP}: the name of ${path} holds a control character")
    endif()
    list(FIND seen "${alias}" earlier)
    if(NOT earlier EQUAL -1)
      list(GET paths ${earlier} first)
      message(FATAL_ERROR
        "Resource group ${ARG_GROUP}: alias '${alias}' occurs twice, for ${first} and ${path}")
    endif()
    list(APPEND seen "${alias}")
    string(APPEND manifest "${alias}\t${path}\n")
  endforeach()

  # Rewritten only when its content changes, so a reconfigure alone regenerates nothing.
  set(work "${CMAKE_CURRENT_BINARY_DIR}/qv_resources")
  file(WRITE "${work}/${ARG_GROUP}.list.new" "${manifest}")
  file(COPY_FILE "${work}/${ARG_GROUP}.list.new" "${work}/${ARG_GROUP}.list" ONLY_IF_DIFFERENT)
  file(REMOVE "${work}/${ARG_GROUP}.list.new")

  set(output "${work}/${ARG_GROUP}.cpp")
  add_custom_command(
    OUTPUT "${output}"
    COMMAND qv_embed ${ARG_GROUP} "${work}/${ARG_GROUP}.list" "${output}"
    DEPENDS qv_embed "${work}/${ARG_GROUP}.list" ${paths}
    COMMENT "Embedding resource group ${ARG_GROUP}"
    VERBATIM)
  target_sources(${target} PRIVATE "${output}")
endfunction()

function(qv_add_resource_groups target)
  set(root "${CMAKE_SOURCE_DIR}/resources")
  _qv_resource_glob("${root}/templates" templates)
  find_program(QV_PYTHON3 NAMES python3.11 python3 REQUIRED)
  set(human_generator "${CMAKE_SOURCE_DIR}/tools/assets/human_figure.py")
  set(human "${CMAKE_CURRENT_BINARY_DIR}/qv_assets/human.zip")
  add_custom_command(
    OUTPUT "${human}"
    COMMAND ${QV_PYTHON3} "${human_generator}" "${human}"
    DEPENDS "${human_generator}"
    COMMENT "Generating the built-in human figure"
    VERBATIM)
  qv_interface_assets(interface)
  qv_lighting_assets(lighting)
  qv_embed_resource_group(${target} GROUP data_assets DIR "${root}/assets" FLAT FILES "${human}" ${interface}
    ${lighting})
  qv_embed_resource_group(${target} GROUP data_python DIR "${root}/python" FILES ${templates})
  qv_compile_shaders(spirv "${root}/shaders" "${CMAKE_CURRENT_BINARY_DIR}/qv_shaders")
  qv_embed_resource_group(${target} GROUP data_shaders DIR "${root}/shaders" FLAT EXCLUDE "\\.(vert|frag|comp|glsl)$"
    FILES ${spirv})
endfunction()
