# Debian package of the installed tree: `cpack -G DEB` in a build tree.
# The package holds what `cmake --install` installs (program, catalogues,
# pixmap folder, desktop entry, icons, metainfo, manual page, copyright file
# and changelog) under /usr; tests and benchmarks have no install rules and
# stay out of it. Its dependencies come from the shared libraries the program
# links (dpkg-shlibdeps): GTK+ 2, PortAudio, ALSA, the sound server's client
# library (libpulse0) and FFTW's single-precision
# library (libfftw3-single3) among them. The maintainer and home page are ONDULO_MAINTAINER
# and ONDULO_HOMEPAGE (data/), which a distributor sets.

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME ondulo)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "The Ondulo developers")
set(CPACK_PACKAGE_CONTACT "${ONDULO_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${ONDULO_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "${ONDULO_HOMEPAGE}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "two-channel oscilloscope on the sound card's input")
set(CPACK_PACKAGE_DESCRIPTION
"Ondulo turns a computer's sound card into a two-channel oscilloscope. It
captures one or two input channels through PortAudio and every 40 ms draws
a triggered screen with up to three traces: channel 1, channel 2 and a math
channel (C1+C2, C1-C2, C2-C1, -C1 or -C2). Time and volts per division,
trace positions, colours and the grid can be set, and the screen can be
saved as a PNG, JPEG or BMP picture. The interface is in Turkish and
English.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
# A stripped install (the package's, or `cmake --install --strip`) also drops
# the compilers' version notes, as Debian's own tools do.
install(CODE "
  if(CMAKE_INSTALL_DO_STRIP)
    execute_process(COMMAND \"${CMAKE_OBJCOPY}\" --remove-section=.comment
                            \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}/ondulo\"
                    RESULT_VARIABLE failed)
    if(failed)
      message(FATAL_ERROR \"objcopy failed on the installed program\")
    endif()
  endif()")

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION sound)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The desktop and icon caches are refreshed by the triggers of
# desktop-file-utils and hicolor-icon-theme; no maintainer scripts needed.

include(CPack)

# The installed-tree tests drive the installed program through a GTK
# module; build it with the tests unless the test folder already does.
if(ONDULO_TESTS AND NOT TARGET ondulo_label_probe
   AND EXISTS ${CMAKE_SOURCE_DIR}/tests/install/probe/CMakeLists.txt)
  add_subdirectory(${CMAKE_SOURCE_DIR}/tests/install/probe ${CMAKE_BINARY_DIR}/tests/install/probe)
endif()
