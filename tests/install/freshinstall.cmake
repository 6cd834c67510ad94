# pendrel_fresh_install(DESTINATION): empties PREFIX, then installs the build BUILD into
# DESTINATION (PREFIX or a folder below it); the test fails when the install does.
function(pendrel_fresh_install destination)
    file(REMOVE_RECURSE "${PREFIX}")
    execute_process(COMMAND "${CMAKE_COMMAND}" --install "${BUILD}" --prefix "${destination}"
        RESULT_VARIABLE result OUTPUT_QUIET)
    if(NOT result EQUAL 0)
        message(FATAL_ERROR "install failed: ${result}")
    endif()
endfunction()
