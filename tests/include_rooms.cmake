# Checks that includes point only downward between the rooms of the house:
#   reader/  ->  content/  ->  dos/  <-  terminal/
# The DOS console knows no terminal, no issue and no reader; the issue's
# content knows no terminal and no reader; the reader's logic knows no
# terminal (only its entry point, main.cpp, picks the terminal side). The
# content tool is built before the issue's units, from the same files: it
# knows neither the built issue nor the reader.
# Run as: cmake -DSOURCE_DIR=... -P include_rooms.cmake
set(forbidden_dos "terminal/;content/;reader/;tools/")
set(forbidden_content "terminal/;reader/")
set(forbidden_reader "terminal/")
set(forbidden_tools "content/;reader/")
set(faults "")
foreach(room dos content reader tools)
  file(GLOB_RECURSE files ${SOURCE_DIR}/${room}/*.h ${SOURCE_DIR}/${room}/*.cpp)
  foreach(f IN LISTS files)
    if(room STREQUAL "reader" AND f MATCHES "/reader/main\\.cpp$")
      continue()
    endif()
    file(STRINGS ${f} lines REGEX "^[ \t]*#[ \t]*include[ \t]*\"")
    foreach(line IN LISTS lines)
      foreach(bad IN LISTS forbidden_${room})
        if(line MATCHES "\"${bad}")
          file(RELATIVE_PATH rel ${SOURCE_DIR} ${f})
          string(APPEND faults "${rel}: ${line} (${room}/ may not include ${bad})\n")
        endif()
      endforeach()
    endforeach()
  endforeach()
endforeach()
if(faults)
  message(FATAL_ERROR "includes that point the wrong way:\n${faults}")
endif()
message(STATUS "every include points downward")
