# Installs the build into a fresh prefix, checks that every file a desktop user needs is there,
# then starts the installed window (offscreen, in a scratch home) and checks that it found its
# data: it copies the shipped samples to the user's folder and stores the user's choices.
# Arguments: BUILD, PREFIX.
cmake_minimum_required(VERSION 3.22)
include("${CMAKE_CURRENT_LIST_DIR}/freshinstall.cmake")
pendrel_fresh_install("${PREFIX}/usr")

set(expected
    usr/bin/pendrel
    usr/bin/pendrel-cli
    usr/share/pendrel/HAND-M.CUR
    usr/share/pendrel/drag.ico
    usr/share/pendrel/x/o.cjs
    usr/share/doc/pendrel/index.html
    usr/share/doc/pendrel/content-naming.html
    usr/share/doc/pendrel/reporting.html
    usr/share/doc/pendrel/style.css
    usr/share/applications/pendrel.desktop
    usr/share/icons/hicolor/256x256/apps/pendrel.png)
foreach(path IN LISTS expected)
    if(NOT EXISTS "${PREFIX}/${path}")
        message(FATAL_ERROR "not installed: ${path}")
    endif()
endforeach()
file(GLOB samples "${PREFIX}/usr/share/pendrel/Samples/*.pdf")
list(LENGTH samples sampleCount)
if(sampleCount EQUAL 0)
    message(FATAL_ERROR "no sample PDFs in share/pendrel/Samples")
endif()
file(STRINGS "${PREFIX}/usr/share/applications/pendrel.desktop" desktop)
if(NOT "Exec=pendrel" IN_LIST desktop OR NOT "Icon=pendrel" IN_LIST desktop)
    message(FATAL_ERROR "the desktop entry does not start pendrel with its icon")
endif()

# Start the installed window. It keeps running until closed, so it is stopped after a while;
# what counts is what it did at start.
set(home "${PREFIX}/home")
foreach(sub config data runtime tmp)
    file(MAKE_DIRECTORY "${home}/${sub}")
endforeach()
file(CHMOD "${home}/runtime" "${home}/tmp" DIRECTORY_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE)
execute_process(
    COMMAND "${CMAKE_COMMAND}" -E env QT_QPA_PLATFORM=offscreen "HOME=${home}"
        "XDG_CONFIG_HOME=${home}/config" "XDG_DATA_HOME=${home}/data" "XDG_RUNTIME_DIR=${home}/runtime"
        "TEMP=${home}/tmp"
        timeout 5 "${PREFIX}/usr/bin/pendrel"
    RESULT_VARIABLE result)
if(NOT result EQUAL 124)
    message(FATAL_ERROR "the installed window did not keep running: ${result}")
endif()
file(GLOB copied "${home}/data/pendrel/Samples/*.pdf")
list(LENGTH copied copiedCount)
if(NOT copiedCount EQUAL sampleCount)
    message(FATAL_ERROR "the installed window copied ${copiedCount} of ${sampleCount} samples")
endif()
file(STRINGS "${home}/config/Marrowick.ini" ini)
foreach(line "[Pendrel]" "Combo1=0" "Text1=%Title%")
    if(NOT "${line}" IN_LIST ini)
        message(FATAL_ERROR "the installed window did not store ${line}: ${ini}")
    endif()
endforeach()
file(REMOVE_RECURSE "${PREFIX}")
