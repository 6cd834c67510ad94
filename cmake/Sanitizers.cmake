# PENDREL_SANITIZE=address,undefined builds every target with those sanitizers. Any report ends
# the program, so a test cannot pass over undefined behaviour that was merely printed.
set(PENDREL_SANITIZE "" CACHE STRING "Comma-separated sanitizers to build with, e.g. address,undefined")
if(PENDREL_SANITIZE)
    add_compile_options(-fsanitize=${PENDREL_SANITIZE} -fno-sanitize-recover=all -fno-omit-frame-pointer)
    add_link_options(-fsanitize=${PENDREL_SANITIZE} -fno-sanitize-recover=all)
endif()
