# The Windows resources of a program: the globe icon (desktop/icons/korvan.ico, drawn by
# scripts/make-icons.sh) and a version resource with the one project version, so that Explorer
# shows both. Does nothing on other systems.
#
#     korvan_windows_resources(<target> "<German file description>")
function(korvan_windows_resources target description)
    if(NOT WIN32)
        return()
    endif()
    set(korvan_rc_name ${target})
    set(korvan_rc_file ${target}.exe)
    set(korvan_rc_description "${description}")
    set(korvan_rc_icon ${PROJECT_SOURCE_DIR}/desktop/icons/korvan.ico)
    set(rc ${PROJECT_BINARY_DIR}/generated/${target}.rc)
    configure_file(${PROJECT_SOURCE_DIR}/cmake/KorvanWindowsResource.rc.in ${rc} @ONLY)
    target_sources(${target} PRIVATE ${rc})
endfunction()
