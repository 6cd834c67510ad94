# Installs the build into a fresh prefix and checks that the example files ship in
# share/pendrel/Samples. Arguments: BUILD, PREFIX, FILES (a ;-list of names).
file(REMOVE_RECURSE "${PREFIX}")
execute_process(COMMAND "${CMAKE_COMMAND}" --install "${BUILD}" --prefix "${PREFIX}"
    RESULT_VARIABLE result OUTPUT_QUIET)
if(NOT result EQUAL 0)
    message(FATAL_ERROR "install failed: ${result}")
endif()
foreach(name IN LISTS FILES)
    if(NOT EXISTS "${PREFIX}/share/pendrel/Samples/${name}")
        message(FATAL_ERROR "not installed: share/pendrel/Samples/${name}")
    endif()
endforeach()
file(REMOVE_RECURSE "${PREFIX}")
