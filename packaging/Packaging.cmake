# SPDX-License-Identifier: GPL-3.0-or-later

# What a Debian user installs: `cpack -G DEB` in a build folder makes koravel_VERSION_ARCH.deb of
# everything installed under /usr, with the desktop's files, the documents Debian asks for, and the
# packages the program needs at run time. scripts/package builds one for release.
include(${CMAKE_CURRENT_LIST_DIR}/HicolorIcons.cmake)

set(KORAVEL_WEB_ADDRESS "https://koravel.org" CACHE STRING
    "Where Koravel is published: the homepage named by the package, with the screenshot at docs/main-window.png")
set(KORAVEL_PACKAGE_MAINTAINER "Koravel developers <feedback@koravel.org>" CACHE STRING
    "Maintainer of the Debian package, as 'Name <address>'")

set(packaging_dir ${CMAKE_CURRENT_LIST_DIR})
set(packaging_out ${CMAKE_BINARY_DIR}/packaging)

# koravel-cli needs the password key beside it as the program does, so it lives in the same folder
# and is reached on the PATH through a link; the link keeps its program folder the real one.
set(metainfo_binaries "    <binary>koravel</binary>")
if(TARGET koravel-cli)
    install(TARGETS koravel-cli RUNTIME DESTINATION ${CMAKE_INSTALL_LIBEXECDIR}/koravel)
    install(CODE "file(MAKE_DIRECTORY \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}\")
        file(CREATE_LINK ../${CMAKE_INSTALL_LIBEXECDIR}/koravel/koravel-cli
            \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}/koravel-cli\" SYMBOLIC)")
    string(APPEND metainfo_binaries "\n    <binary>koravel-cli</binary>")
endif()

set(KORAVEL_METAINFO_BINARIES ${metainfo_binaries})
configure_file(${packaging_dir}/org.koravel.koravel.metainfo.xml.in
    ${packaging_out}/org.koravel.koravel.metainfo.xml @ONLY)
install(FILES ${packaging_out}/org.koravel.koravel.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)

# Debian wants the changelog and the manual page compressed, without a time stamp in the gzip
# header so that the same sources make the same package.
function(koravel_compress source output)
    add_custom_command(OUTPUT ${output}
        COMMAND gzip --best --no-name --stdout ${source} > ${output}
        DEPENDS ${source})
endfunction()
configure_file(${packaging_dir}/changelog.in ${packaging_out}/changelog @ONLY)
koravel_compress(${packaging_out}/changelog ${packaging_out}/changelog.gz)
set(manual_pages ${packaging_out}/koravel.1.gz)
if(TARGET koravel-cli)
    list(APPEND manual_pages ${packaging_out}/koravel-cli.1.gz)
endif()
foreach(page IN LISTS manual_pages)
    get_filename_component(source ${page} NAME_WLE)
    koravel_compress(${packaging_dir}/${source} ${page})
endforeach()
add_custom_target(koravel_package_documents ALL DEPENDS ${packaging_out}/changelog.gz ${manual_pages})
install(FILES ${packaging_out}/changelog.gz ${packaging_dir}/copyright DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/koravel)
install(FILES ${manual_pages} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME koravel)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT ${KORAVEL_PACKAGE_MAINTAINER})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "catalogue of a private collection of antiques")
# Lines of at most 80 characters, as Debian asks for the users of 80-column terminals.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "Koravel keeps the catalogue of a private collection of antiques, porcelain,
bronzes, jade and paper objects. The owner sorts the items into a tree of
categories; each item has a record of twelve fields and any number of pictures.
One access password guards the program. Its interface is in Chinese.")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE ${KORAVEL_WEB_ADDRESS})
set(CPACK_DEBIAN_COMPRESSION_TYPE xz)
set(CPACK_STRIP_FILES ON)
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
# The shared libraries come from dpkg-shlibdeps. These the program loads at run time instead:
# Qt's TIFF and WebP readers, Qt's Chinese texts and the font the windows are drawn in. (Qt's X11
# window-system plugin comes with libqt6gui6; qt6-qpa-plugins holds only VNC and touch plugins.)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-image-formats-plugins, qt6-translations-l10n, fonts-noto-cjk")
include(CPack)
