# Runs in CPack between staging the files and packing them (CPACK_PRE_BUILD_SCRIPTS), for
# each package, so that the same staged files give the same package whenever and
# wherever they are packed:
# - folders and programs (what has its owner's execute bit) take mode 0755, every other
#   file 0644, whatever the umask they were made under;
# - every file and folder takes the time SOURCE_DATE_EPOCH names (the release's commit),
#   not the time it was built, copied or stripped, which the zip would keep;
# - the installer's uninstaller deletes the files in the order of their names. CPack
#   lists them in the order the file system hands them out, which differs from one file
#   system to another.
set(stage ${CPACK_TEMPORARY_DIRECTORY})
file(GLOB_RECURSE entries LIST_DIRECTORIES true RELATIVE ${stage} ${stage}/*)
list(SORT entries)

foreach(modes "-type;d;-exec;chmod;0755" "-type;f;-perm;-u+x;-exec;chmod;0755"
              "-type;f;!;-perm;-u+x;-exec;chmod;0644")
  execute_process(COMMAND find . ${modes} {} + WORKING_DIRECTORY ${stage} RESULT_VARIABLE set)
  if(NOT set EQUAL 0)
    message(FATAL_ERROR "could not set the staged files' modes: ${set}")
  endif()
endforeach()

if(DEFINED ENV{SOURCE_DATE_EPOCH})
  if(NOT "$ENV{SOURCE_DATE_EPOCH}" MATCHES "^[0-9]+$")
    message(FATAL_ERROR "SOURCE_DATE_EPOCH is '$ENV{SOURCE_DATE_EPOCH}', not a number of seconds")
  endif()
  execute_process(COMMAND touch -h -d @$ENV{SOURCE_DATE_EPOCH} -- . ${entries}
                  WORKING_DIRECTORY ${stage} RESULT_VARIABLE touched)
  if(NOT touched EQUAL 0)
    message(FATAL_ERROR "could not set the staged files' times: ${touched}")
  endif()
endif()

if(CPACK_GENERATOR STREQUAL "NSIS")
  set(delete_files "")
  set(delete_dirs "")
  foreach(entry IN LISTS entries)
    string(REPLACE "/" "\\" name "${entry}")
    if(IS_DIRECTORY ${stage}/${entry})
      # Deepest first: in reverse name order a folder comes before the one holding it.
      string(PREPEND delete_dirs "  RMDir \"$INSTDIR\\${name}\"\n")
    else()
      string(APPEND delete_files "  Delete \"$INSTDIR\\${name}\"\n")
    endif()
  endforeach()
  set(CPACK_NSIS_DELETE_FILES "${delete_files}")
  set(CPACK_NSIS_DELETE_DIRECTORIES "${delete_dirs}")
endif()
