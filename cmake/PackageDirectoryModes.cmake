# Run by cpack after the install into its staging folder (CPACK_PRE_BUILD_SCRIPTS): every folder
# there gets mode 755 whatever the umask of the build, since the install's mkdir honours the
# umask and dpkg creates the package's new folders with the modes the package gives them.
if(NOT IS_DIRECTORY "${CPACK_TEMPORARY_INSTALL_DIRECTORY}")
    message(FATAL_ERROR "No staging folder to set folder modes in: '${CPACK_TEMPORARY_INSTALL_DIRECTORY}'")
endif()
file(CHMOD_RECURSE "${CPACK_TEMPORARY_INSTALL_DIRECTORY}"
    DIRECTORY_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
