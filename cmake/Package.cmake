# `make deb`: the Debian package, made by CPack's DEB generator from the install rules, in a build
# configured with the deb preset (prefix /usr, the game in /usr/games, its sounds in
# /usr/share/games/quarrix). dpkg-shlibdeps finds the libraries it depends on.
#
# Two builds of the same source give the same package, byte for byte: the compiler writes no build
# path (Quarrix.cmake), the compressed files carry no time, and every date in the package (the
# files' times in its archives, the Debian changelog's entry) is the source's date,
# SOURCE_DATE_EPOCH. Unless the environment sets it when the build is configured, it is the time
# of the last commit when the source is a git checkout, else midnight (UTC) of this version's
# release date in the metainfo.

set(QRX_PACKAGE_MAINTAINER "The Quarrix developers <maintainers@quarrix.net>" CACHE STRING
    "Maintainer named in the Debian package and its changelog")
set(QRX_DEBIAN_RELEASE 1)

function(qrx_source_date_epoch var)
    if(DEFINED ENV{SOURCE_DATE_EPOCH})
        if(NOT "$ENV{SOURCE_DATE_EPOCH}" MATCHES "^[0-9]+$")
            message(FATAL_ERROR "SOURCE_DATE_EPOCH must be a number of seconds since 1970: '$ENV{SOURCE_DATE_EPOCH}'")
        endif()
        set(${var} "$ENV{SOURCE_DATE_EPOCH}" PARENT_SCOPE)
        return()
    endif()
    find_package(Git QUIET)
    if(GIT_FOUND)
        # Only this project's own checkout counts, not a repository the source was unpacked in.
        execute_process(COMMAND "${GIT_EXECUTABLE}" rev-parse --show-toplevel
            WORKING_DIRECTORY "${PROJECT_SOURCE_DIR}"
            OUTPUT_VARIABLE top OUTPUT_STRIP_TRAILING_WHITESPACE RESULT_VARIABLE status ERROR_QUIET)
        file(REAL_PATH "${PROJECT_SOURCE_DIR}" source_dir)
        if(status EQUAL 0 AND top)
            file(REAL_PATH "${top}" top)
        endif()
        if(status EQUAL 0 AND top STREQUAL source_dir)
            execute_process(COMMAND "${GIT_EXECUTABLE}" log -1 --format=%ct
                WORKING_DIRECTORY "${PROJECT_SOURCE_DIR}"
                OUTPUT_VARIABLE seconds OUTPUT_STRIP_TRAILING_WHITESPACE RESULT_VARIABLE status ERROR_QUIET)
            if(status EQUAL 0 AND seconds MATCHES "^[0-9]+$")
                set(${var} "${seconds}" PARENT_SCOPE)
                return()
            endif()
        endif()
    endif()
    set(metainfo "${PROJECT_SOURCE_DIR}/resources/desktop/net.quarrix.Quarrix.metainfo.xml.in")
    string(REPLACE "." "\\." version "${PROJECT_VERSION}")
    file(STRINGS "${metainfo}" release REGEX "<release version=\"${version}\" date=\"[0-9]+-[0-9]+-[0-9]+\"")
    if(NOT release MATCHES "date=\"([0-9]+-[0-9]+-[0-9]+)\"")
        message(FATAL_ERROR "No git checkout and no release ${PROJECT_VERSION} with a date in ${metainfo}: set SOURCE_DATE_EPOCH")
    endif()
    execute_process(COMMAND date -u -d "${CMAKE_MATCH_1}" +%s
        OUTPUT_VARIABLE seconds OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
    set(${var} "${seconds}" PARENT_SCOPE)
endfunction()

if(QRX_DEBIAN_PACKAGE)
    qrx_source_date_epoch(QRX_SOURCE_DATE_EPOCH)
    message(STATUS "The package's date (SOURCE_DATE_EPOCH): ${QRX_SOURCE_DATE_EPOCH}")

    # string(TIMESTAMP) gives the time SOURCE_DATE_EPOCH names; the day and month names are
    # English whatever the locale, as the changelog's format asks.
    if(DEFINED ENV{SOURCE_DATE_EPOCH})
        string(TIMESTAMP QRX_CHANGELOG_DATE "%a, %d %b %Y %H:%M:%S +0000" UTC)
    else()
        set(ENV{SOURCE_DATE_EPOCH} "${QRX_SOURCE_DATE_EPOCH}")
        string(TIMESTAMP QRX_CHANGELOG_DATE "%a, %d %b %Y %H:%M:%S +0000" UTC)
        unset(ENV{SOURCE_DATE_EPOCH})
    endif()

    configure_file("${PROJECT_SOURCE_DIR}/packaging/debian/changelog.in" "${CMAKE_BINARY_DIR}/changelog.Debian" @ONLY)
    add_custom_command(OUTPUT "${CMAKE_BINARY_DIR}/changelog.Debian.gz"
        COMMAND sh -c "gzip -9n -c changelog.Debian > changelog.Debian.gz"
        DEPENDS "${CMAKE_BINARY_DIR}/changelog.Debian"
        WORKING_DIRECTORY "${CMAKE_BINARY_DIR}"
        VERBATIM)
    add_custom_target(qrx_debian_changelog ALL DEPENDS "${CMAKE_BINARY_DIR}/changelog.Debian.gz")
    install(FILES "${CMAKE_BINARY_DIR}/changelog.Debian.gz" DESTINATION "${CMAKE_INSTALL_DATADIR}/doc/quarrix")

    # cpack reads this file before it packs: CPack's DEB generator gives every file and archive
    # member the time in SOURCE_DATE_EPOCH, so the configured date is set for it there.
    file(WRITE "${CMAKE_BINARY_DIR}/CPackSourceDate.cmake"
        "set(ENV{SOURCE_DATE_EPOCH} \"${QRX_SOURCE_DATE_EPOCH}\")\n")
    set(CPACK_PROJECT_CONFIG_FILE "${CMAKE_BINARY_DIR}/CPackSourceDate.cmake")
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
# Loaded with dlopen when a face is first looked up through it, so the linker does not name it:
# said here, the libraries the program links follow from dpkg-shlibdeps.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libfontconfig1 (>= 2.12.6)")
# fontconfig finds another serif face when this one is missing.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS fonts-liberation2)
set(CPACK_STRIP_FILES ON)
# Installed under DESTDIR with the real prefix, so that what the install writes (the manual page's
# sound folder) names /usr, not CPack's staging folder.
set(CPACK_SET_DESTDIR ON)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
set(CPACK_PRE_BUILD_SCRIPTS "${PROJECT_SOURCE_DIR}/cmake/PackageDirectoryModes.cmake")
include(CPack)
