# Unity builds: each target's C++ sources are compiled in a few groups, one
# file per group that includes its members, so that the heavy headers
# (CLI11, JSON, GoogleTest, Qt) are parsed and their templates instantiated
# once per group, not once per source. A source's group follows from its name
# alone, so that adding or removing a file never moves the others; a new file
# whose file-local names clash with a member of its group goes into that
# target's list of sources compiled alone.
option(ROMLOOM_UNITY_BUILD "Compile each target's sources in a few unity groups" ON)
set(ROMLOOM_UNITY_GROUPS 4)

# Groups Target's sources; those named in SOLO and generated ones are compiled alone.
function(romloom_unity_groups target solo)
  get_target_property(sources ${target} SOURCES)
  get_target_property(folder ${target} SOURCE_DIR)
  foreach(source ${sources})
    cmake_path(ABSOLUTE_PATH source BASE_DIRECTORY ${folder})
    get_filename_component(name ${source} NAME)
    get_source_file_property(generated ${source} TARGET_DIRECTORY ${target} GENERATED)
    if(NOT name MATCHES "\\.cpp$" OR name IN_LIST solo OR generated)
      continue()
    endif()
    string(MD5 hash ${name})
    string(SUBSTRING ${hash} 0 4 hash)
    math(EXPR group "0x${hash} % ${ROMLOOM_UNITY_GROUPS}")
    set_source_files_properties(${source} TARGET_DIRECTORY ${target}
                                PROPERTIES UNITY_GROUP ${target}_${group})
  endforeach()
  set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_MODE GROUP)
  # GCC takes a test fixture in a source's anonymous namespace, included into
  # the group's file, for one a header would share between sources.
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    target_compile_options(${target} PRIVATE -Wno-subobject-linkage)
  endif()
endfunction()
