# The standard set every Korvan target gets: C++20, warnings, and exact double arithmetic.
#
# The results are compared digit by digit with published figures, so the compiler must
# evaluate doubles in the order written: no fused multiply-add (-ffp-contract=off), no
# fast-math of any kind, and trapping math kept on so that floating-point faults stay
# where the code puts them. The one relaxation: C++ maths calls need not set errno
# (-fno-math-errno), which changes no value; faults are read from the <cfenv> flags, and a
# square root becomes the processor's instruction with its flags on every system (with errno
# kept, a negative argument goes to the C library's sqrt, which on Windows raises no flag).
# Lets what links the library `target` include the headers of its source folder `folder` as
# "<folder>/Name.hpp", and no other folder of the tree: the library's include folder in the
# build tree holds a link to that one source folder. A target thus sees the folders of what it
# links (directly, or publicly through another library), and a missing link fails to compile.
function(korvan_library_headers target folder)
    set(root "${PROJECT_BINARY_DIR}/include/${target}")
    if(NOT IS_SYMLINK "${root}/${folder}")
        file(MAKE_DIRECTORY "${root}")
        file(CREATE_LINK "${PROJECT_SOURCE_DIR}/${folder}" "${root}/${folder}" SYMBOLIC)
    endif()
    target_include_directories(${target} PUBLIC $<BUILD_INTERFACE:${root}>)
endfunction()

function(korvan_target_settings target)
    target_compile_features(${target} PUBLIC cxx_std_20)
    set_target_properties(${target} PROPERTIES CXX_EXTENSIONS OFF)
    if(CMAKE_CXX_COMPILER_ID MATCHES "GNU|Clang")
        target_compile_options(${target} PRIVATE -Wall -Wextra -ffp-contract=off
                                                 -ftrapping-math -fno-fast-math
                                                 $<$<COMPILE_LANGUAGE:CXX>:-fno-math-errno>)
    endif()
endfunction()
