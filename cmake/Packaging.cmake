# Desktop integration (desktop entry, icons, AppStream metainfo) and the
# Debian package.

set(BRINDLOW_APP_ID "org.brindlow.Brindlow")

# The icons are drawn by the same code as the window icon, so they are made
# at build time rather than kept as binary files in the repository.
add_subdirectory(${PROJECT_SOURCE_DIR}/tools ${PROJECT_BINARY_DIR}/tools)

# The one list of icon sizes: the drawing tool, the install rules and
# scripts/checks/install.sh (through the cache) all take it from here.
set(BRINDLOW_ICON_SIZES 16 24 32 48 64 128 256 CACHE INTERNAL "icon sizes, in pixels")
# The ones the window icon is built from. Small on purpose: every top-level
# window sends each of its sizes to the X server before it is mapped (a
# 256-pixel image cost 2 ms per window, prompt included), and launchers and
# docks take the larger sizes from the icon theme instead.
set(BRINDLOW_WINDOW_ICON_SIZES 32 64)
list(JOIN BRINDLOW_WINDOW_ICON_SIZES "," brindlow_window_icon_list)
target_compile_definitions(brindlow PRIVATE BRINDLOW_WINDOW_ICON_SIZES=${brindlow_window_icon_list})
set(BRINDLOW_ICON_DIR ${PROJECT_BINARY_DIR}/icons/hicolor)
set(BRINDLOW_ICON_FILES "")
foreach(size IN LISTS BRINDLOW_ICON_SIZES)
    list(APPEND BRINDLOW_ICON_FILES ${BRINDLOW_ICON_DIR}/${size}x${size}/apps/${BRINDLOW_APP_ID}.png)
endforeach()
add_custom_command(
    OUTPUT ${BRINDLOW_ICON_FILES}
    COMMAND ${CMAKE_COMMAND} -E env QT_QPA_PLATFORM=offscreen
            $<TARGET_FILE:brindlow_icons> ${BRINDLOW_ICON_DIR} ${BRINDLOW_APP_ID}
            ${BRINDLOW_ICON_SIZES}
    DEPENDS brindlow_icons
    COMMENT "Drawing the program icons"
    VERBATIM)
add_custom_target(brindlow_icon_files ALL DEPENDS ${BRINDLOW_ICON_FILES})
# An install after building only the game still has its icons.
add_dependencies(brindlow brindlow_icon_files)
set(brindlow_window_icon_files "")
foreach(size IN LISTS BRINDLOW_WINDOW_ICON_SIZES)
    list(APPEND brindlow_window_icon_files ${BRINDLOW_ICON_DIR}/${size}x${size}/apps/${BRINDLOW_APP_ID}.png)
endforeach()
# The window icon is built in too: decoding small images at start-up is
# far cheaper than drawing them before the first frame.
qt_add_resources(brindlow brindlow_window_icons
    PREFIX "/icons"
    BASE ${BRINDLOW_ICON_DIR}
    FILES ${brindlow_window_icon_files})

# AppStream takes a screenshot only as a web URL, never as an installed
# file: with no web home for the game it stays out of the metainfo until one
# is given here.
set(BRINDLOW_SCREENSHOT_URL "" CACHE STRING
    "Web (https) URL of data/screenshots/table.png for the AppStream metainfo; empty leaves it out")
if(BRINDLOW_SCREENSHOT_URL)
    # The size from the PNG header (width and height at byte 16), so a new
    # screenshot cannot leave a stale size behind.
    file(READ ${PROJECT_SOURCE_DIR}/data/screenshots/table.png brindlow_png_size
         OFFSET 16 LIMIT 8 HEX)
    string(SUBSTRING ${brindlow_png_size} 0 8 brindlow_shot_width)
    string(SUBSTRING ${brindlow_png_size} 8 8 brindlow_shot_height)
    math(EXPR brindlow_shot_width "0x${brindlow_shot_width}")
    math(EXPR brindlow_shot_height "0x${brindlow_shot_height}")
    set(BRINDLOW_SCREENSHOTS_XML "  <screenshots>
    <screenshot type=\"default\">
      <caption>The table at the start of a game</caption>
      <image type=\"source\" width=\"${brindlow_shot_width}\" height=\"${brindlow_shot_height}\">${BRINDLOW_SCREENSHOT_URL}</image>
    </screenshot>
  </screenshots>")
else()
    set(BRINDLOW_SCREENSHOTS_XML "")
endif()
configure_file(${PROJECT_SOURCE_DIR}/data/${BRINDLOW_APP_ID}.metainfo.xml.in
               ${PROJECT_BINARY_DIR}/data/${BRINDLOW_APP_ID}.metainfo.xml @ONLY)

# Debian puts games in /usr/games; a user's or a local install keeps bin/.
# Decided at install time, since `cmake --install --prefix` may change the
# prefix after configuring. The program finds its data from either folder:
# both sit beside share/.
install(CODE [[
    if(CMAKE_INSTALL_PREFIX STREQUAL "/usr")
        set(brindlow_bindir games)
    else()
        set(brindlow_bindir bin)
    endif()
]])
install(TARGETS brindlow RUNTIME DESTINATION "\${brindlow_bindir}")
# A stripped install (the package's) also drops the compilers' notes, as
# Debian's own tools do.
install(CODE "
    if(CMAKE_INSTALL_DO_STRIP)
        execute_process(COMMAND \"${CMAKE_OBJCOPY}\" --remove-section=.comment
                        \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/\${brindlow_bindir}/brindlow\")
    endif()
")
# Debian builds programs with all relocations bound at start-up.
target_link_options(brindlow PRIVATE -Wl,-z,relro,-z,now)

# The manual page and the Debian changelog, compressed as Debian wants them:
# gzip -9n keeps neither name nor time, so each build gives the same bytes.
set(brindlow_gz_dir ${PROJECT_BINARY_DIR}/data/gz)
set(brindlow_gz_files "")
foreach(source brindlow.6 changelog.Debian)
    add_custom_command(
        OUTPUT ${brindlow_gz_dir}/${source}.gz
        COMMAND ${CMAKE_COMMAND} -E copy ${PROJECT_SOURCE_DIR}/data/${source} ${brindlow_gz_dir}/${source}
        COMMAND gzip -9nf ${brindlow_gz_dir}/${source}
        DEPENDS ${PROJECT_SOURCE_DIR}/data/${source}
        COMMENT "Compressing ${source}"
        VERBATIM)
    list(APPEND brindlow_gz_files ${brindlow_gz_dir}/${source}.gz)
endforeach()
add_custom_target(brindlow_gz_files ALL DEPENDS ${brindlow_gz_files})
add_dependencies(brindlow brindlow_gz_files)
install(FILES ${brindlow_gz_dir}/brindlow.6.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)
# share/doc/brindlow, not CMAKE_INSTALL_DOCDIR: that one takes the project's
# capitalised name.
install(FILES ${PROJECT_SOURCE_DIR}/data/copyright ${brindlow_gz_dir}/changelog.Debian.gz
        DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/brindlow)
install(FILES ${PROJECT_SOURCE_DIR}/data/lintian-overrides
        DESTINATION ${CMAKE_INSTALL_DATADIR}/lintian/overrides RENAME brindlow)
install(FILES ${PROJECT_SOURCE_DIR}/data/screenshots/table.png
        DESTINATION ${CMAKE_INSTALL_DATADIR}/brindlow/screenshots)

install(FILES ${PROJECT_SOURCE_DIR}/data/${BRINDLOW_APP_ID}.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${PROJECT_BINARY_DIR}/data/${BRINDLOW_APP_ID}.metainfo.xml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
foreach(size IN LISTS BRINDLOW_ICON_SIZES)
    install(FILES ${BRINDLOW_ICON_DIR}/${size}x${size}/apps/${BRINDLOW_APP_ID}.png
            DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps)
endforeach()

# `cpack -G DEB` in the build folder makes brindlow_<version>_<arch>.deb.
set(CPACK_GENERATOR "DEB")
set(CPACK_PACKAGE_NAME "brindlow")
set(CPACK_PACKAGE_VENDOR "Brindlow developers")
set(CPACK_PACKAGE_CONTACT "Brindlow developers <dev@brindlow.org>")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "patience card game with seven columns and jokers")
set(CPACK_PACKAGING_INSTALL_PREFIX "/usr")
# Stage with DESTDIR, so the install rules see the prefix /usr itself.
set(CPACK_SET_DESTDIR ON)
set(CPACK_INSTALL_PREFIX "/usr")
set(CPACK_STRIP_FILES ON)
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
# A Debian revision: the package is not native, its changelog is
# changelog.Debian.gz.
set(CPACK_DEBIAN_PACKAGE_RELEASE 1)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "Brindlow developers <dev@brindlow.org>")
set(CPACK_DEBIAN_PACKAGE_SECTION "games")
set(CPACK_DEBIAN_PACKAGE_PRIORITY "optional")
# The summary above is the synopsis; this is the long description.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "Brindlow deals seven columns of five face-up cards, a stock of nineteen
face-down cards and one foundation card from a pack of 52 cards and three
jokers. Cards go from the columns onto the foundation when their rank is one
above or one below it, whatever the suit; jokers go anywhere. The number of
games and the average score of every player are kept, with one high score.")
# The libraries come from dpkg-shlibdeps. The card faces are drawn in DejaVu,
# the window needs a Qt platform plugin and the game history Qt's SQLite
# driver; the program links none of them.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-dejavu-core, qt6-qpa-plugins, libqt6sql6-sqlite")
# Without it a Wayland desktop runs the game through XWayland, when it has one.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "qt6-wayland")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)

include(CPack)
