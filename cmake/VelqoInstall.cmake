# Installing the application: the binary and the layer libraries it loads (private, under
# <libdir>/velqo, found through a relative RUNPATH so the tree works wherever it is installed),
# the desktop entry, the icon in the hicolor theme and the AppStream metainfo, where desktops
# and software centres look for them. The Debian package (cpack -G DEB) is made from the same
# rules. Included at the end of the top-level CMakeLists, once every layer target exists.
include(GNUInstallDirs)

# The application id: the desktop entry's name, the icon's name, the Wayland app id and the X11
# WM_CLASS instance the windows report (main.cpp sets it as QGuiApplication::desktopFileName).
set(VELQO_APP_ID velqo)
set(VELQO_BINARY_NAME velqo)
# The AppStream component id: reverse-DNS, as software centres require. The deployment's own
# domain belongs here; the desktop entry keeps the app id above.
# AppStream ids are lower case (appstreamcli validate --pedantic refuses capitals).
set(VELQO_APPSTREAM_ID "com.velqo.velqo" CACHE STRING "AppStream component id")
set(VELQO_PRIVATE_LIBDIR ${CMAKE_INSTALL_LIBDIR}/velqo)

# The installed binary is named after the app id (its X11 WM_CLASS instance is the binary's
# name); the build's own velqo-app, which the tests and scripts/run start, stays as it is.
add_executable(velqo-bin src/app/main.cpp)
target_link_libraries(velqo-bin PRIVATE velqo_app)
velqo_warnings(velqo-bin)
set_target_properties(velqo-bin PROPERTIES
  OUTPUT_NAME ${VELQO_BINARY_NAME}
  INSTALL_RPATH "$ORIGIN/../${VELQO_PRIVATE_LIBDIR}")
install(TARGETS velqo-bin RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})

get_property(velqo_layer_targets GLOBAL PROPERTY VELQO_LAYER_TARGETS)
foreach(t ${velqo_layer_targets})
  get_target_property(type ${t} TYPE)
  if(type STREQUAL "SHARED_LIBRARY")
    set_target_properties(${t} PROPERTIES INSTALL_RPATH "$ORIGIN")
    install(TARGETS ${t} LIBRARY DESTINATION ${VELQO_PRIVATE_LIBDIR} NAMELINK_SKIP)
  endif()
endforeach()

set(velqo_dist ${CMAKE_BINARY_DIR}/dist)
configure_file(packaging/velqo.desktop.in ${velqo_dist}/${VELQO_APP_ID}.desktop @ONLY)
configure_file(packaging/velqo.metainfo.xml.in ${velqo_dist}/${VELQO_APPSTREAM_ID}.metainfo.xml @ONLY)
install(FILES ${velqo_dist}/${VELQO_APP_ID}.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${velqo_dist}/${VELQO_APPSTREAM_ID}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
# The licence statement every Debian package carries, in /usr/share/doc/velqo.
install(FILES packaging/copyright DESTINATION ${CMAKE_INSTALL_DOCDIR})

# The icon: the SVG as the scalable one, and PNGs of the usual sizes drawn from it at build time
# (librsvg's rsvg-convert, else ImageMagick) for desktops that prefer bitmaps.
set(velqo_icon_svg ${CMAKE_SOURCE_DIR}/resources/app/velqo.svg)
install(FILES ${velqo_icon_svg} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps
  RENAME ${VELQO_APP_ID}.svg)
set(VELQO_ICON_SIZES 16 22 24 32 48 64 128 256 512)
find_program(VELQO_RSVG_CONVERT rsvg-convert)
find_program(VELQO_IM_CONVERT convert)
set(velqo_icon_pngs "")
foreach(size ${VELQO_ICON_SIZES})
  set(png ${velqo_dist}/icons/${size}x${size}/${VELQO_APP_ID}.png)
  if(VELQO_RSVG_CONVERT)
    set(draw ${VELQO_RSVG_CONVERT} -w ${size} -h ${size} -o ${png} ${velqo_icon_svg})
  elseif(VELQO_IM_CONVERT)
    set(draw ${VELQO_IM_CONVERT} -background none -density 600 ${velqo_icon_svg} -resize ${size}x${size} ${png})
  else()
    break()
  endif()
  add_custom_command(OUTPUT ${png}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${velqo_dist}/icons/${size}x${size}
    COMMAND ${draw}
    DEPENDS ${velqo_icon_svg} VERBATIM)
  list(APPEND velqo_icon_pngs ${png})
  install(FILES ${png} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps)
endforeach()
if(velqo_icon_pngs)
  add_custom_target(velqo_icons ALL DEPENDS ${velqo_icon_pngs})
else()
  message(WARNING "Neither rsvg-convert nor ImageMagick found: only the scalable icon is installed")
endif()

# ---------------------------------------------------------------- Debian package
set(CPACK_PACKAGE_NAME velqo)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "Velqo")
set(CPACK_PACKAGE_CONTACT "Velqo <support@velqo.invalid>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Desktop translation assistant")
set(CPACK_PACKAGE_DESCRIPTION
  "Live subtitles and translation of the computer's own sound or of the microphone, meeting\n\
translation, interpretation into headphones, speech recognition, screen-region, picture and\n\
document translation, an AI chat and interview assistant, and a local history of sessions.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "")
# Debian 12's packages, by name: the libraries the binary and the engines it loads link (as
# dpkg-shlibdeps would find them; the velqo_install test checks each library's package is named
# here), the Qt plug-ins it loads at run time, and the data it reads (fonts, recognition packs,
# the certificate authorities the speech client checks the service against).
set(CPACK_DEBIAN_PACKAGE_DEPENDS "\
libc6, libstdc++6, libgcc-s1, libgomp1, \
libqt6core6 (>= 6.4), libqt6gui6 (>= 6.4), libqt6widgets6 (>= 6.4), libqt6network6 (>= 6.4), \
libqt6dbus6 (>= 6.4), libqt6websockets6 (>= 6.4), libqt6webenginewidgets6 (>= 6.4), \
libqt6webenginecore6 (>= 6.4), libqt6webchannel6 (>= 6.4), libqt6svg6 (>= 6.4), \
libqt6svgwidgets6 (>= 6.4), libqt6concurrent6 (>= 6.4), libqt6opengl6 (>= 6.4), \
qt6-qpa-plugins, qt6-image-formats-plugins, \
libssl3, ca-certificates, libsqlite3-0, libpulse0, libsndfile1, libtesseract5, liblept5, libqrencode4, \
libxcb1, libxcb-keysyms1, libicu72, libsecret-1-0, libglib2.0-0, \
tesseract-ocr-eng, tesseract-ocr-chi-sim, fonts-noto-cjk, \
libmd4c0")
# Wayland sessions: the native platform plug-in and the desktop portal (screenshots, shortcuts).
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "qt6-wayland, xdg-desktop-portal, pipewire-pulse | pulseaudio")
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "tesseract-ocr-chi-tra, tesseract-ocr-jpn, tesseract-ocr-kor")
include(CPack)
