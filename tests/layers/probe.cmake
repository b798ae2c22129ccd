# Builds one probe of tests/layers and checks the compiler's verdict on its include.
#   -DBUILD=<build tree> -DTARGET=<probe> -DHEADER=<layer/file.h> -DEXPECT=includes|cannot_include
execute_process(COMMAND ${CMAKE_COMMAND} --build ${BUILD} --target ${TARGET}
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE out)
string(FIND "${out}" "${HEADER}" named)
# gcc: "fatal error: room/x.h: No such file or directory"; clang: "'room/x.h' file not found".
string(REGEX MATCH "No such file or directory|file not found" missing "${out}")
if(EXPECT STREQUAL "includes")
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "${HEADER} does not compile where it should:\n${out}")
  endif()
elseif(rc EQUAL 0)
  message(FATAL_ERROR "${HEADER} compiled where the layers forbid it")
elseif(named EQUAL -1 OR NOT missing)
  message(FATAL_ERROR "${HEADER} was found where the layers forbid it (it failed otherwise):\n${out}")
endif()
