# Renders both manual pages and fails on any warning of man/groff, then checks that the page of
# pendrel-cli shows every option and every exit status that the program's --help names.
# Arguments: CLI (the pendrel-cli program), MANDIR (the folder of the built pages).
cmake_minimum_required(VERSION 3.22)

function(render page out)
    execute_process(
        COMMAND ${CMAKE_COMMAND} -E env LC_ALL=C.UTF-8 MANWIDTH=100 man --warnings -l "${MANDIR}/${page}.1.gz"
        OUTPUT_VARIABLE text ERROR_VARIABLE warnings RESULT_VARIABLE result)
    if(NOT result EQUAL 0 OR NOT warnings STREQUAL "")
        message(FATAL_ERROR "${page}(1) does not render cleanly (${result}):\n${warnings}")
    endif()
    set(${out} "${text}" PARENT_SCOPE)
endfunction()

render(pendrel window)
render(pendrel-cli manual)

execute_process(COMMAND "${CLI}" --help OUTPUT_VARIABLE help RESULT_VARIABLE result)
if(NOT result EQUAL 0)
    message(FATAL_ERROR "pendrel-cli --help failed: ${result}")
endif()

string(REGEX MATCHALL "\n  +--[a-z][a-z0-9-]*[^\n]*" optionLines "${help}")
string(REGEX MATCHALL "--[a-z][a-z0-9-]*" options "${optionLines}")
if(NOT options)
    message(FATAL_ERROR "no options found in --help:\n${help}")
endif()
foreach(option IN LISTS options)
    string(FIND "${manual}" "${option}" at)
    if(at EQUAL -1)
        message(FATAL_ERROR "pendrel-cli(1) does not show ${option}")
    endif()
endforeach()

string(REGEX MATCH "Exit status:[^\n]*(\n[^\n]+)*" exits "${help}")
string(REGEX MATCHALL "(:|;) ([0-9]+) " codes "${exits}")
string(REGEX REPLACE "(:|;) ([0-9]+) " "\\2" codes "${codes}")
# The section runs from its heading to the next line that is not indented.
string(FIND "${manual}" "\nEXIT STATUS\n" start)
set(section "")
if(start GREATER -1)
    math(EXPR start "${start} + 13")
    string(SUBSTRING "${manual}" ${start} -1 rest)
    string(REGEX MATCH "^(([ \t][^\n]*)?\n)*" section "${rest}")
    string(PREPEND section "\n")
endif()
if(NOT codes OR section STREQUAL "")
    message(FATAL_ERROR "no exit statuses in --help or in pendrel-cli(1)")
endif()
foreach(code IN LISTS codes)
    if(NOT section MATCHES "\n +${code} ")
        message(FATAL_ERROR "the EXIT STATUS of pendrel-cli(1) does not describe ${code}:\n${section}")
    endif()
endforeach()
