# SPDX-License-Identifier: GPL-3.0-or-later

cmake_minimum_required(VERSION 3.25)

# Fails when the layers are crossed: koravel_core, or a program built on it alone, reaching
# Qt Widgets, or a file of core/ or cli/ including GUI or program code, or a file of gui/
# including the program's composition in app/.
# Usage: cmake -DSOURCE_DIR=... -DCORE_LINKS=a|b -DWIDGETS_INCLUDES=a|b -DCORE_PROGRAMS=a|b
#              -DREADELF=... -P CheckLayers.cmake

set(problems "")

string(REPLACE "|" ";" core_links "${CORE_LINKS}")
foreach(library IN LISTS core_links)
    if(library MATCHES "Widgets")
        list(APPEND problems "koravel_core links ${library}")
    endif()
endforeach()

string(REPLACE "|" ";" core_programs "${CORE_PROGRAMS}")
foreach(program IN LISTS core_programs)
    execute_process(COMMAND ${READELF} --dynamic ${program} OUTPUT_VARIABLE dynamic RESULT_VARIABLE failed)
    if(failed)
        list(APPEND problems "cannot read the dynamic section of ${program}")
    elseif(dynamic MATCHES "libQt6Widgets")
        list(APPEND problems "${program}, built on koravel_core alone, needs Qt Widgets")
    endif()
endforeach()

# The names a QtWidgets include can take: <QWidget>, <qwidget.h>, <QtWidgets/...>.
string(REPLACE "|" ";" widgets_includes "${WIDGETS_INCLUDES}")
set(widgets_headers "")
foreach(folder IN LISTS widgets_includes)
    if(folder MATCHES "/QtWidgets/?$")
        file(GLOB widgets_headers RELATIVE "${folder}" "${folder}/*")
    endif()
endforeach()
if(NOT widgets_headers)
    list(APPEND problems "the QtWidgets headers were not found in: ${WIDGETS_INCLUDES}")
endif()

function(check_includes folder forbidden_prefixes forbid_widgets)
    file(GLOB_RECURSE files "${SOURCE_DIR}/${folder}/*.h" "${SOURCE_DIR}/${folder}/*.cpp")
    foreach(file IN LISTS files)
        file(STRINGS "${file}" includes REGEX "^[ \t]*#[ \t]*include")
        file(RELATIVE_PATH shown "${SOURCE_DIR}" "${file}")
        foreach(line IN LISTS includes)
            if(line MATCHES "include[ \t]*\"([^\"]+)\"")
                set(target "${CMAKE_MATCH_1}")
                foreach(prefix IN LISTS forbidden_prefixes)
                    if(target MATCHES "^${prefix}/")
                        list(APPEND problems "${shown} includes ${target}")
                    endif()
                endforeach()
            elseif(forbid_widgets AND line MATCHES "include[ \t]*<([^>]+)>")
                set(target "${CMAKE_MATCH_1}")
                if(target MATCHES "^QtWidgets/" OR target IN_LIST widgets_headers)
                    list(APPEND problems "${shown} includes the Qt Widgets header <${target}>")
                endif()
            endif()
        endforeach()
    endforeach()
    set(problems "${problems}" PARENT_SCOPE)
endfunction()

check_includes(core "gui;app;cli" TRUE)
check_includes(cli "gui;app" TRUE)
check_includes(gui "app;cli" FALSE)

if(problems)
    list(JOIN problems "\n  " text)
    message(FATAL_ERROR "The layers are crossed:\n  ${text}")
endif()
message(STATUS "koravel_core and the programs built on it alone stay clear of Qt Widgets and GUI code")
