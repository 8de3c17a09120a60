# The Debian package of what `cmake --install` installs: cpack -G DEB in the build folder.
# Its dependencies come from the shared libraries that the programs link (dpkg-shlibdeps,
# from dpkg-dev), so they follow whatever Qt and C++ library the build used.
set(CPACK_PACKAGE_NAME korvan)
set(CPACK_PACKAGE_VENDOR "Korvan")
set(CPACK_PACKAGE_CONTACT "Korvan maintainers <maintainers@users.noreply.c-seed-2e725609.example>"
    CACHE STRING "Maintainer of the packages")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
    "Gauss-Krueger (Bessel) and WGS84 coordinate conversion with a datum shift")
string(CONCAT CPACK_PACKAGE_DESCRIPTION
    "Korvan converts points between Gauss-Krueger grid coordinates (3-degree zones on the\n"
    "Bessel ellipsoid) and WGS84 latitude, longitude and ellipsoidal height, both ways,\n"
    "through a seven-parameter datum shift that the user edits, fills from four regional\n"
    "presets and keeps in GPS.ini. German user interface (Qt 6 Widgets).\n"
    "\n"
    "The package holds the program korvan with its menu entry and icon, the batch tool\n"
    "korvan-convert for whole point files, and the official German grids in GeoTIFF\n"
    "(BeTA2007, HeTA2010, SeTa2016, NTv2gridTH, GCG2016) with their publishers' licences.")
set(CPACK_PACKAGE_INSTALL_DIRECTORY Korvan)

# The official grids and each publisher's README with its licence, in
# /usr/share/korvan/grids of the package (in every build, so that the installed tree is the
# one that docs/development.md lists; only a build with the grid method reads them).
install(DIRECTORY ${KORVAN_SOURCE_GRIDS}/ DESTINATION ${KORVAN_INSTALL_GRIDS}
        FILES_MATCHING PATTERN "*.tif" PATTERN "*README.txt")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION science)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
if(KORVAN_WITH_GRID)
    # The grid BETA2007.gsb of the grid method; the libraries come with SHLIBDEPS, except PROJ
    # where it is loaded only when a grid is used: dpkg-shlibdeps does not see that one, so its
    # package is named here (libproj.so.25 is in libproj25).
    set(CPACK_DEBIAN_PACKAGE_DEPENDS "proj-data")
    if(KORVAN_PROJ_SONAME MATCHES "^lib(.+)\\.so\\.([0-9]+)$")
        string(APPEND CPACK_DEBIAN_PACKAGE_DEPENDS ", lib${CMAKE_MATCH_1}${CMAKE_MATCH_2}")
    endif()
endif()
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${CPACK_PACKAGE_CONTACT}")

include(CPack)
