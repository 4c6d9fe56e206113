# suite_transcripts(<program> <folder>): one test per case folder under <folder> (a folder with
# an expected/ subfolder). A case may name another executable in program.txt (a build variant).
function(suite_transcripts program folder)
  file(GLOB cases LIST_DIRECTORIES true CONFIGURE_DEPENDS ${folder}/*)
  foreach(case ${cases})
    if(IS_DIRECTORY ${case}/expected)
      get_filename_component(name ${case} NAME)
      set(exe ${program})
      if(EXISTS ${case}/program.txt)
        file(STRINGS ${case}/program.txt exe LIMIT_COUNT 1)
      endif()
      add_test(NAME ${program}/${name}
        COMMAND ${CMAKE_SOURCE_DIR}/tests/transcript.sh $<TARGET_FILE:${exe}> ${case})
    endif()
  endforeach()
endfunction()
