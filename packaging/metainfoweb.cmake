# The web part of the AppStream entry: the home page and the screenshot served from the site of
# whoever ships Pendrel; nothing without a site.
function(pendrel_metainfo_web site out)
    set(web "")
    if(site)
        string(REGEX REPLACE "/+$" "" site "${site}")
        string(CONCAT web
            "  <url type=\"homepage\">${site}/</url>\n"
            "  <screenshots>\n"
            "    <screenshot type=\"default\">\n"
            "      <caption>The sample files and a preview of their new names</caption>\n"
            "      <image type=\"source\" width=\"536\" height=\"558\">${site}/screenshots/main-window.png</image>\n"
            "    </screenshot>\n"
            "  </screenshots>\n")
    endif()
    set(${out} "${web}" PARENT_SCOPE)
endfunction()
