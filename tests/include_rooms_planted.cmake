# Plants one include that points the wrong way at a time in a small tree of
# its own and checks that the include rule fails on it, naming the file; a
# tree whose includes all point downward passes.
# Run as: cmake -DRULE=<include_rooms.cmake> -DWORK=<an empty folder> -P include_rooms_planted.cmake
cmake_minimum_required(VERSION 3.20)
# file that includes | what it includes
set(planted
  "tools/base/fault.h|tools/commands/commands.h"
  "tools/issue/manifest.cpp|tools/checks/text_rules.h"
  "tools/export/issue_site.cpp|tools/authoring/paginate.h"
  "door/door_session.cpp|local/local_session.h"
  "browser/browser_session.cpp|door/telnet_filter.h"
  "dos/console.cpp|render/renderer.h"
  "start/start_console.cpp|door/telnet_filter.h"
  "start/start_console.cpp|local/local_session.h"
  "start/start_console.cpp|keys/raw_modes.h"
  "reader/pager.cpp|start/start_console.h"
  "app/main.cpp|door/door_start.h"
  "tools/export/issue_site.cpp|start/start_console.h")
set(failures "")
foreach(entry IN LISTS planted)
  string(REPLACE "|" ";" parts "${entry}")
  list(GET parts 0 file)
  list(GET parts 1 included)
  file(REMOVE_RECURSE ${WORK})
  file(WRITE ${WORK}/${file} "#include \"${included}\"\n")
  execute_process(COMMAND ${CMAKE_COMMAND} -DSOURCE_DIR=${WORK} -P ${RULE}
    RESULT_VARIABLE result OUTPUT_VARIABLE said ERROR_VARIABLE said)
  string(FIND "${said}" "${file}" named)
  if(result EQUAL 0)
    string(APPEND failures "${file} including ${included} passed the rule\n")
  elseif(named EQUAL -1)
    string(APPEND failures "${file} including ${included} failed without being named:\n${said}\n")
  endif()
endforeach()
# every include downward: the kit's floors, a side, the start's routing
file(REMOVE_RECURSE ${WORK})
file(WRITE ${WORK}/tools/commands/check_command.cpp "#include \"tools/checks/text_rules.h\"\n#include \"tools/base/fault.h\"\n")
file(WRITE ${WORK}/tools/checks/text_rules.cpp "#include \"tools/issue/manifest.h\"\n#include \"dos/screen.h\"\n")
file(WRITE ${WORK}/door/door_session.cpp "#include \"keys/key_pump.h\"\n#include \"render/renderer.h\"\n")
file(WRITE ${WORK}/start/start_console.cpp "#include \"door/door_start.h\"\n#include \"local/local_start.h\"\n#include \"browser/browser_start.h\"\n")
file(WRITE ${WORK}/app/main.cpp "#include \"start/start_console.h\"\n#include \"reader/main_menu.h\"\n")
file(WRITE ${WORK}/tools/commands/show_command.cpp "#include \"start/start_console.h\"\n")
file(WRITE ${WORK}/door/serial_line.cpp "#include \"keys/raw_modes.h\"\n")
execute_process(COMMAND ${CMAKE_COMMAND} -DSOURCE_DIR=${WORK} -P ${RULE}
  RESULT_VARIABLE result OUTPUT_VARIABLE said ERROR_VARIABLE said)
if(NOT result EQUAL 0)
  string(APPEND failures "a tree whose includes point downward failed:\n${said}\n")
endif()
file(REMOVE_RECURSE ${WORK})
if(failures)
  message(FATAL_ERROR "${failures}")
endif()
message(STATUS "every planted include was caught")
