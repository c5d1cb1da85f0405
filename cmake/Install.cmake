# What `cmake --install` puts where: the game and its sounds, and what a desktop needs to list it
# (desktop entry, AppStream metainfo, icons in the hicolor theme, the manual page, the licence).
# The layout comes from GNUInstallDirs and QRX_INSTALL_DATADIR; the deb preset sets Debian's.

if(TARGET quarrix)
    install(TARGETS quarrix RUNTIME DESTINATION "${CMAKE_INSTALL_BINDIR}")
endif()
install(FILES ${QRX_SOUND_FILES} DESTINATION "${QRX_INSTALL_DATADIR}")

set(QRX_DESKTOP_DIR "${PROJECT_SOURCE_DIR}/resources/desktop")
install(FILES "${QRX_DESKTOP_DIR}/net.quarrix.Quarrix.desktop" DESTINATION "${CMAKE_INSTALL_DATADIR}/applications")
install(FILES "${QRX_DESKTOP_DIR}/net.quarrix.Quarrix.metainfo.xml" DESTINATION "${CMAKE_INSTALL_DATADIR}/metainfo")
foreach(size IN ITEMS 16 22 24 32 48 64 128 256)
    install(FILES "${PROJECT_SOURCE_DIR}/resources/icons/QRXIcon-${size}.png"
        DESTINATION "${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps"
        RENAME net.quarrix.Quarrix.png)
endforeach()

# The manual page names the data folder of this build. It is installed compressed, as Debian's
# policy asks; -n leaves out name and time, so two builds give the same bytes.
configure_file("${PROJECT_SOURCE_DIR}/docs/quarrix.6.in" "${CMAKE_BINARY_DIR}/quarrix.6" @ONLY)
add_custom_command(OUTPUT "${CMAKE_BINARY_DIR}/quarrix.6.gz"
    COMMAND sh -c "gzip -9n -c quarrix.6 > quarrix.6.gz"
    DEPENDS "${CMAKE_BINARY_DIR}/quarrix.6"
    WORKING_DIRECTORY "${CMAKE_BINARY_DIR}"
    VERBATIM)
add_custom_target(qrx_manual_page ALL DEPENDS "${CMAKE_BINARY_DIR}/quarrix.6.gz")
install(FILES "${CMAKE_BINARY_DIR}/quarrix.6.gz" DESTINATION "${CMAKE_INSTALL_MANDIR}/man6")

install(FILES "${PROJECT_SOURCE_DIR}/packaging/debian/copyright" DESTINATION "${CMAKE_INSTALL_DATADIR}/doc/quarrix")
