cmake_minimum_required(VERSION 3.22)
# Fails when a part of the program includes a header of a part it may not reach.
#   cmake -DSOURCE_DIR=<tree> -P CheckLayout.cmake
# Each part lists the parts it may include besides itself; README's "How the code is laid out"
# draws the same arrows. Folders not named here (tests, bench, fuzz, tools) may include anything.
set(PARTS
    "common:"
    "probes:common"
    "engine/naming:common"
    "engine/plan:common"
    "engine/journal:engine/plan,common"
    "engine/tools:engine/naming,probes,common"
    "engine/passes:engine/naming,engine/plan,engine/journal,engine/tools,probes,common"
    "filelist:common"
    "ui:engine,filelist,probes,common"
    "cli:engine,filelist,probes,common"
    "app:ui,engine,filelist,probes,common"
)
set(KNOWN common probes engine filelist ui cli app)

if(NOT SOURCE_DIR)
    message(FATAL_ERROR "SOURCE_DIR is not set")
endif()

set(problems "")
foreach(entry IN LISTS PARTS)
    string(REPLACE ":" ";" pair "${entry}")
    list(GET pair 0 part)
    list(LENGTH pair n)
    set(allowed "${part}")
    if(n GREATER 1)
        list(GET pair 1 reach)
        string(REPLACE "," ";" reach "${reach}")
        list(APPEND allowed ${reach})
    endif()
    file(GLOB_RECURSE files RELATIVE ${SOURCE_DIR} ${SOURCE_DIR}/${part}/*.h ${SOURCE_DIR}/${part}/*.cpp)
    foreach(f IN LISTS files)
        file(STRINGS ${SOURCE_DIR}/${f} includes REGEX "^[ \t]*#[ \t]*include[ \t]*\"[^\"]+\"")
        foreach(line IN LISTS includes)
            string(REGEX REPLACE "^[^\"]*\"([^\"]+)\".*$" "\\1" header "${line}")
            string(REGEX MATCH "^[^/]+" top "${header}")
            if(NOT top IN_LIST KNOWN)
                continue()
            endif()
            set(ok FALSE)
            foreach(a IN LISTS allowed)
                string(FIND "${header}" "${a}/" at)
                if(at EQUAL 0)
                    set(ok TRUE)
                endif()
            endforeach()
            if(NOT ok)
                string(APPEND problems "  ${f} includes \"${header}\" (${part} may reach: ${allowed})\n")
            endif()
        endforeach()
    endforeach()
endforeach()

if(problems)
    message(FATAL_ERROR "A part reaches into a part it may not:\n${problems}")
endif()
