# Checks that includes point only downward between the rooms of the house:
#   reader/  ->  content/  ->  dos/  <-  terminal/
# The DOS console knows no terminal, no issue and no reader; the issue's
# content knows no terminal and no reader; the reader's logic knows no
# terminal (only its entry point, main.cpp, picks the terminal side). The
# content tool is built before the issue's units, from the same files: it
# knows neither the built issue nor the reader, save the reader's
# presentation (reader/presentation.h): how the reader draws on the console,
# which the tool draws the same way. That header in turn includes only dos/.
# Run as: cmake -DSOURCE_DIR=... -P include_rooms.cmake
cmake_policy(SET CMP0057 NEW)  # if(... IN_LIST ...)
set(forbidden_dos "terminal/;content/;reader/;tools/")
set(forbidden_content "terminal/;reader/")
set(forbidden_reader "terminal/")
set(forbidden_tools "content/;reader/")
set(allowed_tools "reader/presentation.h")
set(forbidden_presentation "terminal/;content/;reader/;tools/")
set(faults "")
foreach(room dos content reader tools)
  file(GLOB_RECURSE files ${SOURCE_DIR}/${room}/*.h ${SOURCE_DIR}/${room}/*.cpp)
  foreach(f IN LISTS files)
    if(room STREQUAL "reader" AND f MATCHES "/reader/main\\.cpp$")
      continue()
    endif()
    set(rules ${room})
    set(who "${room}/")
    if(f MATCHES "/reader/presentation\\.h$")
      set(rules presentation)
      set(who "reader/presentation.h")
    endif()
    file(STRINGS ${f} lines REGEX "^[ \t]*#[ \t]*include[ \t]*\"")
    foreach(line IN LISTS lines)
      string(REGEX REPLACE "^[^\"]*\"([^\"]*)\".*$" "\\1" target "${line}")
      if(target IN_LIST allowed_${rules})
        continue()
      endif()
      foreach(bad IN LISTS forbidden_${rules})
        if(line MATCHES "\"${bad}")
          file(RELATIVE_PATH rel ${SOURCE_DIR} ${f})
          string(APPEND faults "${rel}: ${line} (${who} may not include ${bad})\n")
        endif()
      endforeach()
    endforeach()
  endforeach()
endforeach()
if(faults)
  message(FATAL_ERROR "includes that point the wrong way:\n${faults}")
endif()
message(STATUS "every include points downward")
