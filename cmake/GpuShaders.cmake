# GLSL shaders compiled to SPIR-V at build time with glslang, one module per entry point.
#
#   qv_compile_shaders(<out-var> <source-dir> <output-dir>)
#
# compiles every <module>.<entry>.<stage> file of <source-dir> (stage vert, frag or comp; the source's main() becomes
# the entry point <entry>) to <output-dir>/<module>.<entry>.spv for Vulkan 1.3, and sets <out-var> to the outputs.
# Files of <source-dir> may #include one another (GL_GOOGLE_include_directive); a change to an included file
# recompiles what includes it.

find_program(QV_GLSLANG glslangValidator REQUIRED)

function(qv_compile_shaders out source_dir output_dir)
  file(GLOB sources CONFIGURE_DEPENDS "${source_dir}/*.vert" "${source_dir}/*.frag" "${source_dir}/*.comp")
  set(outputs "")
  foreach(source IN LISTS sources)
    get_filename_component(name "${source}" NAME)
    if(NOT name MATCHES "^([A-Za-z0-9_]+)\\.([A-Za-z_][A-Za-z0-9_]*)\\.(vert|frag|comp)$")
      message(FATAL_ERROR "Shader ${source}: the name must be <module>.<entry>.<stage>")
    endif()
    set(entry "${CMAKE_MATCH_2}")
    set(spv "${output_dir}/${CMAKE_MATCH_1}.${CMAKE_MATCH_2}.spv")
    add_custom_command(
      OUTPUT "${spv}"
      COMMAND ${CMAKE_COMMAND} -E make_directory "${output_dir}"
      COMMAND ${QV_GLSLANG} -V --target-env vulkan1.3 -I${source_dir} -e ${entry} --source-entrypoint main
        --depfile "${spv}.d" -o "${spv}" "${source}"
      DEPENDS "${source}"
      DEPFILE "${spv}.d"
      COMMENT "Compiling shader ${name}"
      VERBATIM)
    list(APPEND outputs "${spv}")
  endforeach()
  set(${out} "${outputs}" PARENT_SCOPE)
endfunction()
