# cmake -DBUILD_DIR=... -DPREFIX=... -DREADME=... -DVERSION=... -DVALIDATE=... -P CheckInstall.cmake
#
# Runs `cmake --install` into PREFIX and checks that the tree holds exactly the files that the
# install table of the file README (docs/development.md) lists, that both programs run and
# print the one version, that each icon has the size its folder names, and that the desktop
# entry is valid and names the installed program and icon.

cmake_minimum_required(VERSION 3.25)

set(failures "")
macro(fail message)
    string(APPEND failures "\n  ${message}")
endmacro()

file(REMOVE_RECURSE "${PREFIX}")
execute_process(COMMAND "${CMAKE_COMMAND}" --install "${BUILD_DIR}" --prefix "${PREFIX}"
                RESULT_VARIABLE result OUTPUT_QUIET ERROR_VARIABLE error)
if(NOT result EQUAL 0)
    message(FATAL_ERROR "cmake --install failed (${result}): ${error}")
endif()

# The rows "| `path` | ..." of the section "## Install..." (in docs/development.md).
file(STRINGS "${README}" lines ENCODING UTF-8)
set(inSection FALSE)
set(listed "")
foreach(line IN LISTS lines)
    if(line MATCHES "^## ")
        if(line MATCHES "^## Install")
            set(inSection TRUE)
        else()
            set(inSection FALSE)
        endif()
    elseif(inSection AND line MATCHES "^\\| `([^`]+)` \\|")
        list(APPEND listed "${CMAKE_MATCH_1}")
    endif()
endforeach()
if(NOT listed)
    message(FATAL_ERROR "${README} lists no installed file under \"## Install\"")
endif()
list(SORT listed)

file(GLOB_RECURSE installed LIST_DIRECTORIES FALSE RELATIVE "${PREFIX}" "${PREFIX}/*")
list(SORT installed)
foreach(path IN LISTS listed)
    if(NOT path IN_LIST installed)
        fail("listed in the README but not installed: ${path}")
    endif()
endforeach()
foreach(path IN LISTS installed)
    if(NOT path IN_LIST listed)
        fail("installed but not listed in the README: ${path}")
    endif()
endforeach()

# Both programs run from the tree and tell the same version.
foreach(program IN ITEMS korvan korvan-convert)
    execute_process(COMMAND "${PREFIX}/bin/${program}" --version RESULT_VARIABLE result
                    OUTPUT_VARIABLE out ERROR_VARIABLE err)
    if(NOT result EQUAL 0 OR NOT out STREQUAL "${program} ${VERSION}\n")
        fail("bin/${program} --version gave ${result}, \"${out}\" ${err}, not \"${program} ${VERSION}\"")
    endif()
endforeach()

# A PNG names its width and height in its header, bytes 16 to 23.
foreach(path IN LISTS installed)
    if(path MATCHES "^share/icons/hicolor/([0-9]+)x([0-9]+)/apps/korvan\\.png$")
        set(size "${CMAKE_MATCH_1}")
        file(READ "${PREFIX}/${path}" header LIMIT 24 HEX)
        string(SUBSTRING "${header}" 0 16 signature)
        string(SUBSTRING "${header}" 32 8 width)
        string(SUBSTRING "${header}" 40 8 height)
        math(EXPR width "0x${width}")
        math(EXPR height "0x${height}")
        if(NOT signature STREQUAL "89504e470d0a1a0a" OR NOT width EQUAL size
           OR NOT height EQUAL size)
            fail("${path} is no ${size}x${size} PNG (${signature}, ${width}x${height})")
        endif()
    endif()
endforeach()

set(entry "${PREFIX}/share/applications/korvan.desktop")
if(EXISTS "${entry}")
    if(NOT VALIDATE)
        fail("desktop-file-validate not found (Debian package desktop-file-utils)")
    else()
        execute_process(COMMAND "${VALIDATE}" "${entry}" RESULT_VARIABLE result
                        OUTPUT_VARIABLE out ERROR_VARIABLE err)
        if(NOT result EQUAL 0 OR NOT "${out}${err}" STREQUAL "")
            fail("desktop-file-validate: ${result} ${out}${err}")
        endif()
    endif()
    file(STRINGS "${entry}" exec REGEX "^Exec=")
    string(REGEX REPLACE "^Exec=([^ ]*).*$" "\\1" program "${exec}")
    if(program STREQUAL "" OR NOT EXISTS "${PREFIX}/bin/${program}")
        fail("the desktop entry's ${exec} names no installed program")
    endif()
    file(STRINGS "${entry}" icon REGEX "^Icon=")
    string(REGEX REPLACE "^Icon=" "" icon "${icon}")
    if(icon STREQUAL "" OR NOT EXISTS "${PREFIX}/share/icons/hicolor/48x48/apps/${icon}.png")
        fail("the desktop entry's icon \"${icon}\" is no 48x48 icon in the hicolor theme")
    endif()
endif()

if(failures)
    message(FATAL_ERROR "The install tree in ${PREFIX} is not what the README says:${failures}")
endif()
list(LENGTH installed count)
message(STATUS "${count} files installed as the README lists them")
