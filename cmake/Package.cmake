# `make deb`: the Debian package, made by CPack's DEB generator from the install rules, in a build
# configured with the deb preset (prefix /usr, the game in /usr/games, its sounds in
# /usr/share/games/quarrix). dpkg-shlibdeps finds the libraries it depends on.

option(QRX_DEBIAN_PACKAGE "Install the Debian changelog with the documentation (the deb preset)" OFF)
set(QRX_PACKAGE_MAINTAINER "The Quarrix developers <maintainers@quarrix.net>" CACHE STRING
    "Maintainer named in the Debian package and its changelog")
set(QRX_DEBIAN_RELEASE 1)

if(QRX_DEBIAN_PACKAGE)
    configure_file("${PROJECT_SOURCE_DIR}/packaging/debian/changelog.in" "${CMAKE_BINARY_DIR}/changelog.Debian" @ONLY)
    add_custom_command(OUTPUT "${CMAKE_BINARY_DIR}/changelog.Debian.gz"
        COMMAND sh -c "gzip -9n -c changelog.Debian > changelog.Debian.gz"
        DEPENDS "${CMAKE_BINARY_DIR}/changelog.Debian"
        WORKING_DIRECTORY "${CMAKE_BINARY_DIR}"
        VERBATIM)
    add_custom_target(qrx_debian_changelog ALL DEPENDS "${CMAKE_BINARY_DIR}/changelog.Debian.gz")
    install(FILES "${CMAKE_BINARY_DIR}/changelog.Debian.gz" DESTINATION "${CMAKE_INSTALL_DATADIR}/doc/quarrix")
endif()

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME quarrix)
set(CPACK_PACKAGE_VERSION "${PROJECT_VERSION}")
set(CPACK_PACKAGE_CONTACT "${QRX_PACKAGE_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "ball-and-paddle game with a sliding wall of bricks")
# CPack puts the summary on the Description line and this text below it.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "A wall of bricks slides down the playfield, faster and faster, and new
rows keep coming. Keep one ball alive with the mouse or a joystick, break
bricks for points and hit the coin, ruby and diamond for big bonuses. The
game speaks English and German.")
set(CPACK_DEBIAN_PACKAGE_RELEASE "${QRX_DEBIAN_RELEASE}")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# fontconfig finds another serif face when this one is missing.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS fonts-liberation2)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
include(CPack)
