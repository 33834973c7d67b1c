# Runs every content tool once more into a fresh folder and fails unless it
# writes the same files, byte for byte, as the build's run of the tools did.
#   cmake -DPYTHON=python3 -DTOOLS=<source>/tools -DCONTENT=<build>/content
#         -DICON=<build>/Icon.ico -DWORK=<folder> -P Reproducible.cmake
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})
foreach(command
    "${TOOLS}/images/make_images.py;--out;${WORK}/content;--sheet;${WORK}/content/contact_sheet.png"
    "${TOOLS}/sounds/make_sounds.py;--out;${WORK}/content"
    "${TOOLS}/fonts/make_fonts.py;--out;${WORK}/content"
    "${TOOLS}/models/make_models.py;${WORK}/content/model"
    "${TOOLS}/shaders/make_shaders.py;${WORK}/content/shader"
    "${TOOLS}/icon/make_icon.py;--out;${WORK}/Icon.ico")
  execute_process(COMMAND ${PYTHON} ${command} RESULT_VARIABLE result)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "${command} failed: ${result}")
  endif()
endforeach()
file(GLOB_RECURSE written RELATIVE ${WORK}/content ${WORK}/content/*)
list(SORT written)
list(LENGTH written count)
if(count LESS 61)
  message(FATAL_ERROR "Only ${count} files were written: ${written}")
endif()
foreach(file ${written})
  execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${WORK}/content/${file} ${CONTENT}/${file}
    RESULT_VARIABLE differ)
  if(differ)
    message(FATAL_ERROR "${file} differs from the build's")
  endif()
endforeach()
execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${WORK}/Icon.ico ${ICON} RESULT_VARIABLE differ)
if(differ)
  message(FATAL_ERROR "Icon.ico differs from the build's")
endif()
file(REMOVE_RECURSE ${WORK})
message(STATUS "${count} content files and the icon, the same bytes as the build's")
