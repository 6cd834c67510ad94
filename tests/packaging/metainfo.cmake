# The AppStream entry validates both as built here (no web site: no web addresses) and as built by
# someone who ships Pendrel with a site (its home page and the screenshot served from it).
include(${SOURCE_DIR}/metainfoweb.cmake)
file(MAKE_DIRECTORY "${WORK}")
foreach(site "" "https://pendrel.example.org")
    pendrel_metainfo_web("${site}" PENDREL_METAINFO_WEB)
    set(out "${WORK}/org.pendrel.pendrel.metainfo.xml")
    configure_file("${SOURCE_DIR}/org.pendrel.pendrel.metainfo.xml.in" "${out}" @ONLY)
    execute_process(COMMAND appstreamcli validate --no-net "${out}" RESULT_VARIABLE rc)
    if(NOT rc EQUAL 0)
        message(FATAL_ERROR "the AppStream entry with the site '${site}' does not validate")
    endif()
endforeach()
