# The run-time options of a sanitized build, as NAME=value entries; scripts/sanitizers.sh sets
# the same ones for the build itself, where test discovery already runs the test programs.
# Children started by a test (pendrel-cli, the tools) inherit them.
set(PENDREL_SANITIZER_ENV
    "ASAN_OPTIONS=detect_leaks=1:check_initialization_order=1:strict_init_order=1:detect_stack_use_after_return=1:print_stacktrace=1"
    "UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1"
    "LSAN_OPTIONS=suppressions=${CMAKE_CURRENT_LIST_DIR}/lsan.supp:print_suppressions=0"
)

# Run as a script (cmake -P), it prints them as shell exports.
if(CMAKE_SCRIPT_MODE_FILE)
    foreach(entry IN LISTS PENDREL_SANITIZER_ENV)
        execute_process(COMMAND ${CMAKE_COMMAND} -E echo "export ${entry}")
    endforeach()
endif()
