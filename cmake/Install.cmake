# What `cmake --install` puts where: the game and its sounds, and what a desktop needs to list it
# (desktop entry, AppStream metainfo, icons in the hicolor theme, the manual page, the README, the
# changelog and the licence). The layout comes from GNUInstallDirs and QRX_INSTALL_DATADIR; the
# deb preset sets Debian's.

option(QRX_DEBIAN_PACKAGE "Lay out the documentation as the Debian package has it (compressed, with the Debian changelog)" OFF)
set(QRX_HOMEPAGE_URL "" CACHE STRING "The game's web page, named in the AppStream metainfo (none when empty)")
set(QRX_SCREENSHOT_BASE_URL "" CACHE STRING
    "Web folder holding docs/screenshots' title.png and game.png, shown in the AppStream metainfo (none when empty)")

# install_path_code(VAR DIR): in install code, DIR below the prefix the install runs with.
function(qrx_install_path_code var dir)
    if(IS_ABSOLUTE "${dir}")
        set(${var} "${dir}" PARENT_SCOPE)
    else()
        set(${var} "\${CMAKE_INSTALL_PREFIX}/${dir}" PARENT_SCOPE)
    endif()
endfunction()

if(TARGET quarrix)
    install(TARGETS quarrix RUNTIME DESTINATION "${CMAKE_INSTALL_BINDIR}")
    # A stripped install (cmake --install --strip, the Debian package) also drops the compiler's
    # version note, the .comment section, which nothing reads at run time.
    if(CMAKE_OBJCOPY)
        qrx_install_path_code(bindir "${CMAKE_INSTALL_BINDIR}")
        install(CODE "
            if(CMAKE_INSTALL_DO_STRIP)
                execute_process(COMMAND \"${CMAKE_OBJCOPY}\" --remove-section=.comment
                    \"\$ENV{DESTDIR}${bindir}/quarrix\" COMMAND_ERROR_IS_FATAL ANY)
            endif()")
    endif()
endif()
install(FILES ${QRX_SOUND_FILES} DESTINATION "${QRX_INSTALL_DATADIR}")

set(QRX_DESKTOP_DIR "${PROJECT_SOURCE_DIR}/resources/desktop")
install(FILES "${QRX_DESKTOP_DIR}/net.quarrix.Quarrix.desktop" DESTINATION "${CMAKE_INSTALL_DATADIR}/applications")

# The metainfo names a homepage and screenshots only when the build is told where they are.
function(qrx_xml_text var text)
    string(REPLACE "&" "&amp;" text "${text}")
    string(REPLACE "<" "&lt;" text "${text}")
    string(REPLACE ">" "&gt;" text "${text}")
    set(${var} "${text}" PARENT_SCOPE)
endfunction()
foreach(setting IN ITEMS QRX_HOMEPAGE_URL QRX_SCREENSHOT_BASE_URL)
    if(NOT "${${setting}}" STREQUAL "" AND NOT "${${setting}}" MATCHES "^https?://[^ \t\n]+$")
        message(FATAL_ERROR "${setting} must be an http:// or https:// address without blanks: '${${setting}}'")
    endif()
endforeach()
set(QRX_METAINFO_URLS "")
if(QRX_HOMEPAGE_URL)
    qrx_xml_text(url "${QRX_HOMEPAGE_URL}")
    string(APPEND QRX_METAINFO_URLS "  <url type=\"homepage\">${url}</url>\n")
endif()
if(QRX_SCREENSHOT_BASE_URL)
    string(REGEX REPLACE "/+$" "" base "${QRX_SCREENSHOT_BASE_URL}")
    qrx_xml_text(base "${base}")
    string(APPEND QRX_METAINFO_URLS
        "  <screenshots>\n"
        "    <screenshot type=\"default\">\n"
        "      <caption>The title screen</caption>\n"
        "      <caption xml:lang=\"de\">Der Titelbildschirm</caption>\n"
        "      <image>${base}/title.png</image>\n"
        "    </screenshot>\n"
        "    <screenshot>\n"
        "      <caption>A running game</caption>\n"
        "      <caption xml:lang=\"de\">Ein laufendes Spiel</caption>\n"
        "      <image>${base}/game.png</image>\n"
        "    </screenshot>\n"
        "  </screenshots>\n")
endif()
configure_file("${QRX_DESKTOP_DIR}/net.quarrix.Quarrix.metainfo.xml.in"
    "${CMAKE_BINARY_DIR}/net.quarrix.Quarrix.metainfo.xml" @ONLY)
install(FILES "${CMAKE_BINARY_DIR}/net.quarrix.Quarrix.metainfo.xml" DESTINATION "${CMAKE_INSTALL_DATADIR}/metainfo")

foreach(size IN ITEMS 16 22 24 32 48 64 128 256)
    install(FILES "${PROJECT_SOURCE_DIR}/resources/icons/QRXIcon-${size}.png"
        DESTINATION "${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps"
        RENAME net.quarrix.Quarrix.png)
endforeach()

# The manual page names the sound folder of the prefix the install runs with (cmake --install
# --prefix may differ from the configured one), so it is made at install time, in a work folder
# of its own for each prefix (installs into two prefixes may run side by side), removed after.
# It is installed compressed, as Debian's policy asks; -n leaves out name and time, so two builds
# give the same bytes.
qrx_install_path_code(datadir "${QRX_INSTALL_DATADIR}")
qrx_install_path_code(man6dir "${CMAKE_INSTALL_MANDIR}/man6")
install(CODE "
    set(PROJECT_VERSION \"${PROJECT_VERSION}\")
    set(QRX_DATA_DIR \"${datadir}\")
    string(MD5 qrx_prefix_hash \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}\")
    set(qrx_man_work \"${CMAKE_BINARY_DIR}/manual-page/\${qrx_prefix_hash}\")
    configure_file(\"${PROJECT_SOURCE_DIR}/docs/quarrix.6.in\" \"\${qrx_man_work}/quarrix.6\" @ONLY)
    execute_process(COMMAND gzip -9n -c quarrix.6 OUTPUT_FILE quarrix.6.gz
        WORKING_DIRECTORY \"\${qrx_man_work}\" COMMAND_ERROR_IS_FATAL ANY)
    file(INSTALL DESTINATION \"${man6dir}\" TYPE FILE FILES \"\${qrx_man_work}/quarrix.6.gz\")
    file(REMOVE_RECURSE \"\${qrx_man_work}\")")

# The documentation: the README, the changelog and the licence. The Debian package has them
# compressed as Debian's policy asks (changelogs always, other files over 4 KiB; never the
# copyright file); Package.cmake adds the Debian changelog.
set(QRX_DOC_DIR "${CMAKE_INSTALL_DATADIR}/doc/quarrix")
install(FILES "${PROJECT_SOURCE_DIR}/packaging/debian/copyright" DESTINATION "${QRX_DOC_DIR}")
if(QRX_DEBIAN_PACKAGE)
    set(QRX_DOC_FILES "")
    foreach(pair IN ITEMS "README.md:README.md.gz" "docs/changelog:changelog.gz")
        string(REPLACE ":" ";" parts "${pair}")
        list(GET parts 0 source)
        list(GET parts 1 packed)
        add_custom_command(OUTPUT "${CMAKE_BINARY_DIR}/${packed}"
            COMMAND sh -c "gzip -9n -c < \"$0\" > \"$1\"" "${PROJECT_SOURCE_DIR}/${source}" "${CMAKE_BINARY_DIR}/${packed}"
            DEPENDS "${PROJECT_SOURCE_DIR}/${source}"
            VERBATIM)
        list(APPEND QRX_DOC_FILES "${CMAKE_BINARY_DIR}/${packed}")
    endforeach()
    add_custom_target(qrx_doc_files ALL DEPENDS ${QRX_DOC_FILES})
    install(FILES ${QRX_DOC_FILES} DESTINATION "${QRX_DOC_DIR}")
else()
    install(FILES "${PROJECT_SOURCE_DIR}/README.md" DESTINATION "${QRX_DOC_DIR}")
    install(FILES "${PROJECT_SOURCE_DIR}/docs/changelog" DESTINATION "${QRX_DOC_DIR}")
endif()
