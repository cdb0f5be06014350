# Turns the committed data files into a C++ source that the chunk store reads.
#   data/pictures/NAME.jpg       -> chunk NAME (e.g. M01_IMAGE)
#   data/testprog/testprog.bin   -> chunk TESTPROG (each machine's Mnn_TEST with a test program)
#   data/openmenu/NAME.bin       -> chunk NAME (our open menu standing in for firmware chunks)

set(ROMLOOM_EMBED_SCRIPT ${CMAKE_CURRENT_LIST_DIR}/EmbedChunksRun.cmake)

function(romloom_embedded_chunks OUT_VAR)
  set(data ${CMAKE_SOURCE_DIR}/data)
  file(GLOB pictures CONFIGURE_DEPENDS ${data}/pictures/*.jpg)
  set(entries "")
  set(inputs "")
  foreach(picture IN LISTS pictures)
    get_filename_component(name ${picture} NAME_WE)
    list(APPEND entries "${name}=${picture}")
    list(APPEND inputs ${picture})
  endforeach()
  set(testprog ${data}/testprog/testprog.bin)
  if(EXISTS ${testprog})
    list(APPEND entries "TESTPROG=${testprog}")
    list(APPEND inputs ${testprog})
  endif()
  file(GLOB menus CONFIGURE_DEPENDS ${data}/openmenu/*.bin)
  foreach(menu IN LISTS menus)
    get_filename_component(name ${menu} NAME_WE)
    list(APPEND entries "${name}=${menu}")
    list(APPEND inputs ${menu})
  endforeach()
  set(output ${CMAKE_BINARY_DIR}/generated/BuiltInChunks.cpp)
  string(REPLACE ";" "|" entry_arg "${entries}")
  add_custom_command(
    OUTPUT ${output}
    COMMAND ${CMAKE_COMMAND} "-DENTRIES=${entry_arg}" -DOUTPUT=${output} -P ${ROMLOOM_EMBED_SCRIPT}
    DEPENDS ${inputs} ${ROMLOOM_EMBED_SCRIPT}
    COMMENT "Embedding data chunks"
    VERBATIM)
  set(${OUT_VAR} ${output} PARENT_SCOPE)
endfunction()
