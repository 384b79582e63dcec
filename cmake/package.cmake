# The Debian package of an install under /usr: `./setup.sh package` configures a build folder of
# its own with this prefix and runs CPack, giving fragfield_VERSION_ARCH.deb.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME fragfield)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "The Fragfield developers")
set(CPACK_PACKAGE_CONTACT "The Fragfield developers <fragfield@example.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "real-time 2D arena shooter for up to ten fighters")
set(CPACK_PACKAGE_DESCRIPTION
    "Fragfield is a fast arena shooter on one 640 x 480 screen: walls, one-way\n"
    "platforms, sliding doors with buttons, health, armour, ten weapons and two\n"
    "power-ups. It has six game types with frag and time limits, computer players\n"
    "of five skill levels, two players on one keyboard, network play for up to\n"
    "four machines and a replay of every match.")
string(REPLACE ";" "" CPACK_PACKAGE_DESCRIPTION "${CPACK_PACKAGE_DESCRIPTION}")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# The libraries the programs link come from dpkg-shlibdeps; the font and SDL_image are opened at
# run time.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-liberation2, libsdl2-image-2.0-0")
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "ffmpeg")
set(CPACK_STRIP_FILES ON)
# The package needs only what it installs, not the tests and benchmarks of `all`.
set(CMAKE_SKIP_INSTALL_ALL_DEPENDENCY ON)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
include(CPack)
