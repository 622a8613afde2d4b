# A Debian package of the installed program: cpack -G DEB in the build folder. The libraries it
# needs are found by dpkg-shlibdeps from the binary itself.
set(CPACK_PACKAGE_NAME quorva)
set(CPACK_PACKAGE_VENDOR "The Quorva developers")
set(CPACK_PACKAGE_CONTACT "The Quorva developers <quorva@quorva.example>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "write listings of files from your own templates")
# Lines of the long description stay within 80 columns, as Debian's tools show them.
set(CPACK_PACKAGE_DESCRIPTION
    "Quorva writes listings of files. You pick folders, write a Header, a Body and
a Footer template full of tags such as %filename or %filesizeKB, and Quorva
writes one list file, which it shows in a viewer. File-name transforms,
find-and-replace pairs, number, date and time formats, ID3v1 tags and picture
sizes are there, and a command line writes the same lists from scripts.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_RELEASE ${QUORVA_DEB_RELEASE})
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The picture formats beyond those built into Qt (ICO and more) and the icon come as plugins.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "qt6-image-formats-plugins, libqt6svg6")
if(NOT QUORVA_INSTALL_LAYOUT STREQUAL "gnu")
  message(STATUS "QUORVA_INSTALL_LAYOUT is ${QUORVA_INSTALL_LAYOUT}: a package made here is a program folder")
endif()
include(CPack)
