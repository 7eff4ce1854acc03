# The interface's fonts and icon sheets, which the core embeds in "data_assets" under the names its 2D layer asks for:
#
#   qv_interface_assets(<out>)
#
# sets <out> to the files made at build time: each font copied from the installed Debian packages (fonts-open-sans,
# fonts-karla, fonts-hack, fonts-inter; scripts/install-deps.sh) under the name the interface knows it by, where a
# face the packages lack is stood in for by one they have, and the two icon sheets that tools/assets/icon_sheets.py
# draws. A font missing from the machine stops the configuration with the package to install.

set(QV_INTERFACE_FONTS
  # embedded name | installed file
  "OpenSans-Regular.ttf|/usr/share/fonts/truetype/open-sans/OpenSans-Regular.ttf"
  "OpenSans-Bold.ttf|/usr/share/fonts/truetype/open-sans/OpenSans-Bold.ttf"
  "Ruda-Bold.ttf|/usr/share/fonts/truetype/karla/Karla-Bold.otf"
  "Karla-Regular.ttf|/usr/share/fonts/truetype/karla/Karla-Regular.otf"
  "Karla-Bold.ttf|/usr/share/fonts/truetype/karla/Karla-Bold.otf"
  "SourceCodePro-Regular.ttf|/usr/share/fonts/truetype/hack/Hack-Regular.ttf"
  "SourceSans3-Regular.ttf|/usr/share/fonts/truetype/open-sans/OpenSans-Regular.ttf"
  "InterDisplay-Regular.ttf|/usr/share/fonts/opentype/inter/InterDisplay-Regular.otf"
  "InterDisplay-Bold.ttf|/usr/share/fonts/opentype/inter/InterDisplay-Bold.otf"
  "InterDisplay-Black.ttf|/usr/share/fonts/opentype/inter/InterDisplay-Black.otf")

function(qv_interface_assets out)
  set(folder "${CMAKE_CURRENT_BINARY_DIR}/qv_assets/interface")
  set(made "")
  foreach(entry IN LISTS QV_INTERFACE_FONTS)
    string(REPLACE "|" ";" parts "${entry}")
    list(GET parts 0 name)
    list(GET parts 1 installed)
    if(NOT EXISTS "${installed}")
      message(FATAL_ERROR "Interface font ${installed} is missing: run scripts/install-deps.sh "
        "(fonts-open-sans fonts-karla fonts-hack fonts-inter)")
    endif()
    add_custom_command(
      OUTPUT "${folder}/${name}"
      COMMAND ${CMAKE_COMMAND} -E make_directory "${folder}"
      COMMAND ${CMAKE_COMMAND} -E copy "${installed}" "${folder}/${name}"
      DEPENDS "${installed}"
      COMMENT "Copying the interface font ${name}"
      VERBATIM)
    list(APPEND made "${folder}/${name}")
  endforeach()
  set(generator "${CMAKE_SOURCE_DIR}/tools/assets/icon_sheets.py")
  set(sheets "${folder}/icons_96dpi.png" "${folder}/icons_192dpi.png")
  add_custom_command(
    OUTPUT ${sheets}
    COMMAND ${QV_PYTHON3} "${generator}" "${folder}"
    DEPENDS "${generator}"
    COMMENT "Drawing the interface icon sheets"
    VERBATIM)
  list(APPEND made ${sheets})
  set(${out} "${made}" PARENT_SCOPE)
endfunction()
