# Checks that includes point only downward between the rooms of the house:
#
#   app/   the reader's program          tools/  (its commands)
#      |  \                                 |
#      |   +--------------------------->  start/  routes: one entry per side
#   reader/                                 |     (door/door_start.h, local/local_start.h,
#      |                                    |      browser/browser_start.h)
#   content/                                |
#      |               local/   door/   browser/   the sides; none includes another
#      |                  |       |       |
#      |               render/         keys/
#      |                  |              |
#      +------------->  dos/  <----------+
#
# The DOS console knows no terminal, no issue and no reader. The renderer
# and the keys know no side, and the keys know no renderer. A side knows no
# issue, no reader and no other side; each assembles itself behind one
# entry header, and the start, which only routes, includes those entries
# and nothing else of a side. The reader knows no side, no renderer, no keys
# and no start: its program (app/) picks the side through start/, and only
# it and the kit's commands include start/. The content tool is built before
# the issue's units, from the same files: it knows neither the built issue
# nor the reader, but for the reader's presentation; like the reader's
# program, its show command picks a side through start/. Its preview runs
# the reader itself over an issue loaded at run time: it fills the content
# model (content/issue.h) and calls the reader's entry (reader/main_menu.h),
# its opening at a place (reader/open_at.h, reader/place_keys.h) and its
# account of where it is (reader/place_tracking.h), and nothing more of either.
# The presentation header in turn includes only dos/.
#
# The kit's rooms stand one floor above another, and a room includes only
# its own and the floors below (units/, export/ and authoring/ share a
# floor and know nothing of each other):
#
#   commands/                      one file per command, the registry
#   units/  export/  authoring/    the C++ units; the exports; paginate, menus, the template
#   checks/                        the rules a text and the issue must keep
#   issue/                         the manifest, the fields, loading, the walk over the plan
#   draw/                          the console nobody watches, images, PNG, proof
#   base/                          faults, line index, encodings, writing files
# Run as: cmake -DSOURCE_DIR=... -P include_rooms.cmake
cmake_minimum_required(VERSION 3.20)
set(sides "local/;door/;browser/")
set(above_sides "start/;content/;reader/;tools/;app/")
set(forbidden_dos "render/;keys/;${sides};${above_sides}")
set(forbidden_render "keys/;${sides};${above_sides}")
set(forbidden_keys "render/;${sides};${above_sides}")
set(forbidden_local "door/;browser/;${above_sides}")
set(forbidden_door "local/;browser/;${above_sides}")
set(forbidden_browser "local/;door/;${above_sides}")
set(forbidden_start "render/;keys/;${sides};content/;reader/;tools/;app/")
set(forbidden_content "render/;keys/;${sides};start/;reader/;app/")
set(forbidden_reader "render/;keys/;${sides};start/;app/")
set(forbidden_app "render/;keys/;${sides};tools/")
set(forbidden_tools "content/;reader/;keys/;${sides};app/")
set(forbidden_presentation "render/;keys/;${sides};${above_sides}")
# Files a room may include although their folder is forbidden to it.
set(allowed_start "door/door_start.h;local/local_start.h;browser/browser_start.h")
set(allowed_tools "reader/presentation.h;content/issue.h;reader/main_menu.h;reader/open_at.h;reader/place_keys.h;reader/place_tracking.h")
# The kit's floors: what each of its rooms may not include.
set(kit_floor_commands "")
set(kit_floor_units "tools/commands/;tools/export/;tools/authoring/")
set(kit_floor_export "tools/commands/;tools/units/;tools/authoring/")
set(kit_floor_authoring "tools/commands/;tools/units/;tools/export/")
set(kit_floor_checks "tools/commands/;tools/units/;tools/export/;tools/authoring/")
set(kit_floor_issue "tools/checks/;${kit_floor_checks}")
set(kit_floor_draw "tools/issue/;${kit_floor_issue}")
set(kit_floor_base "tools/draw/;${kit_floor_draw}")
foreach(floor commands units export authoring checks issue draw base)
  set(forbidden_tools_${floor} ${forbidden_tools} ${kit_floor_${floor}})
  if(NOT floor STREQUAL "commands")
    list(APPEND forbidden_tools_${floor} "start/")  # only a command picks a side
  endif()
  set(allowed_tools_${floor} ${allowed_tools})
endforeach()
set(faults "")
foreach(room dos render keys local door browser start content reader app tools)
  file(GLOB_RECURSE files ${SOURCE_DIR}/${room}/*.h ${SOURCE_DIR}/${room}/*.cpp)
  foreach(f IN LISTS files)
    set(rule ${room})
    if(f MATCHES "/reader/presentation\\.h$")
      set(rule presentation)
    elseif(f MATCHES "/tools/[^/]*$")
      file(RELATIVE_PATH rel ${SOURCE_DIR} ${f})
      string(APPEND faults "${rel}: the kit's files stand in its rooms (tools/base/, tools/draw/, ...)\n")
    elseif(f MATCHES "/tools/([a-z]+)/[^/]*$")
      set(rule tools_${CMAKE_MATCH_1})
      if(NOT DEFINED forbidden_tools_${CMAKE_MATCH_1})
        file(RELATIVE_PATH rel ${SOURCE_DIR} ${f})
        string(APPEND faults "${rel}: tools/${CMAKE_MATCH_1}/ is not one of the kit's rooms\n")
      endif()
    endif()
    file(STRINGS ${f} lines REGEX "^[ \t]*#[ \t]*include[ \t]*\"")
    foreach(line IN LISTS lines)
      string(REGEX REPLACE "^[^\"]*\"([^\"]*)\".*$" "\\1" included "${line}")
      if(included IN_LIST allowed_${room} OR included IN_LIST allowed_${rule})
        continue()
      endif()
      foreach(bad IN LISTS forbidden_${rule})
        string(FIND "${included}" "${bad}" at)
        if(at EQUAL 0)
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
