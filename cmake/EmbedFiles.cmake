# Embeds files in the program: tyn_embed_files(target output.cpp files...)
# writes a source that defines kBuiltinFiles (name, bytes, size per file) and
# kBuiltinFileCount (render/BuiltinImages.h) and adds it to the target;
# tyn_embed_files(target output.cpp TABLE name COUNT name files...) names the
# table and its count otherwise. Run as a script (cmake -P) it writes the
# source itself.
if(CMAKE_SCRIPT_MODE_FILE)
  if(NOT EMBED_TABLE)
    set(EMBED_TABLE kBuiltinFiles)
  endif()
  if(NOT EMBED_COUNT)
    set(EMBED_COUNT kBuiltinFileCount)
  endif()
  set(text "// Written by the build from the files it embeds; do not edit.\n")
  string(APPEND text "#include \"render/BuiltinImages.h\"\n\nnamespace {\n")
  set(table "")
  set(index 0)
  string(REPLACE "|" ";" files "${EMBED_FILES}")
  foreach(file ${files})
    get_filename_component(name ${file} NAME)
    file(READ ${file} hex HEX)
    string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
    string(APPEND text "const unsigned char kFile${index}[] = {\n${bytes}};\n")
    string(APPEND table "    {\"${name}\", kFile${index}, sizeof(kFile${index})},\n")
    math(EXPR index "${index} + 1")
  endforeach()
  string(APPEND text "}  // namespace\n\nextern const cEmbeddedFile ${EMBED_TABLE}[];\n")
  string(APPEND text "extern const unsigned int ${EMBED_COUNT};\n")
  string(APPEND text "const cEmbeddedFile ${EMBED_TABLE}[] = {\n${table}};\n")
  string(APPEND text "const unsigned int ${EMBED_COUNT} = ${index};\n")
  file(WRITE ${EMBED_OUTPUT}.new "${text}")
  file(COPY_FILE ${EMBED_OUTPUT}.new ${EMBED_OUTPUT} ONLY_IF_DIFFERENT)
  file(REMOVE ${EMBED_OUTPUT}.new)
  return()
endif()

set(TYN_EMBED_SCRIPT ${CMAKE_CURRENT_LIST_FILE})

function(tyn_embed_files target output)
  cmake_parse_arguments(EMBED "" "TABLE;COUNT" "" ${ARGN})
  set(files ${EMBED_UNPARSED_ARGUMENTS})
  list(SORT files)
  # The list goes to the script with "|" between the files.
  string(REPLACE ";" "|" file_list "${files}")
  add_custom_command(
    OUTPUT ${output}
    COMMAND ${CMAKE_COMMAND} "-DEMBED_FILES=${file_list}" -DEMBED_OUTPUT=${output}
            "-DEMBED_TABLE=${EMBED_TABLE}" "-DEMBED_COUNT=${EMBED_COUNT}" -P ${TYN_EMBED_SCRIPT}
    DEPENDS ${files} ${TYN_EMBED_SCRIPT}
    COMMENT "Embedding ${target}'s files"
    VERBATIM)
  target_sources(${target} PRIVATE ${output})
endfunction()
