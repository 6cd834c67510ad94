# Installs the build into a fresh prefix and checks that the example files ship in
# share/pendrel/Samples. Arguments: BUILD, PREFIX, FILES (a ;-list of names).
include("${CMAKE_CURRENT_LIST_DIR}/freshinstall.cmake")
pendrel_fresh_install("${PREFIX}")
foreach(name IN LISTS FILES)
    if(NOT EXISTS "${PREFIX}/share/pendrel/Samples/${name}")
        message(FATAL_ERROR "not installed: share/pendrel/Samples/${name}")
    endif()
endforeach()
file(REMOVE_RECURSE "${PREFIX}")
