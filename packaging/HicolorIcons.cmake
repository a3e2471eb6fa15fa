# SPDX-License-Identifier: GPL-3.0-or-later

# The program's icon for the desktop: the SVG itself as the scalable icon, and PNGs drawn from it
# at build time in the sizes of the hicolor theme, so that they can never drift from the SVG.
find_program(KORAVEL_RSVG_CONVERT rsvg-convert REQUIRED)

set(KORAVEL_ICON_SVG ${PROJECT_SOURCE_DIR}/resources/koravel.svg)
set(KORAVEL_ICON_SIZES 16 22 24 32 48 64 128 256)

set(icon_files)
foreach(size IN LISTS KORAVEL_ICON_SIZES)
    set(icon ${CMAKE_BINARY_DIR}/icons/hicolor/${size}x${size}/apps/koravel.png)
    add_custom_command(OUTPUT ${icon}
        COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/icons/hicolor/${size}x${size}/apps
        COMMAND ${KORAVEL_RSVG_CONVERT} --width=${size} --height=${size} --output=${icon} ${KORAVEL_ICON_SVG}
        DEPENDS ${KORAVEL_ICON_SVG}
        COMMENT "Drawing the ${size} px icon")
    list(APPEND icon_files ${icon})
    install(FILES ${icon} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps)
endforeach()
add_custom_target(koravel_icons ALL DEPENDS ${icon_files})
