# make install (cmake --install): the usual layout below the prefix.
#   bin/vis                    the viewer using the shared library (RUNPATH
#                              $ORIGIN/../lib)
#   lib/                       libbrelib10.so with its soname links, the
#                              static archive, pkgconfig/brelib10.pc
#   include/brelib10/          the library's headers
#   share/vis/                 vis.set, vis.hlp, vis.man (vis looks there
#                              after the folder of its executable)
#   share/man/man1/vis.1       the manual page
#   share/doc/vis/             readme.txt, license.doc, vis.doc, file_id.diz
install(TARGETS vis RUNTIME DESTINATION bin)
install(TARGETS brelib10 brelib10_static LIBRARY DESTINATION lib ARCHIVE DESTINATION lib)
file(GLOB BRELIB_HEADERS ${PROJECT_SOURCE_DIR}/lib/*.h)
install(FILES ${BRELIB_HEADERS} DESTINATION include/brelib10)
install(FILES ${PROJECT_SOURCE_DIR}/data/vis.set ${PROJECT_SOURCE_DIR}/data/vis.hlp
  ${PROJECT_SOURCE_DIR}/data/vis.man DESTINATION share/vis)
install(FILES ${PROJECT_SOURCE_DIR}/data/vis.1 DESTINATION share/man/man1)
install(FILES ${PROJECT_SOURCE_DIR}/data/readme.txt ${PROJECT_SOURCE_DIR}/data/license.doc
  ${PROJECT_SOURCE_DIR}/data/file_id.diz ${CMAKE_BINARY_DIR}/dist/Vistrel/vis.doc
  DESTINATION share/doc/vis)

# The pkg-config file names the prefix given at install time (cmake --install
# --prefix), which may differ from the one configured.
get_target_property(BRELIB_VERSION brelib10 VERSION)
install(CODE "
  set(pc \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/lib/pkgconfig/brelib10.pc\")
  message(STATUS \"Installing: \${pc}\")
  file(WRITE \${pc} \"prefix=\${CMAKE_INSTALL_PREFIX}
libdir=\\\${prefix}/lib
includedir=\\\${prefix}/include

Name: brelib10
Description: Vistrel/2 class library: strings, regular expressions, search, options, paths, directories, dates
Version: ${BRELIB_VERSION}
Cflags: -I\\\${includedir}/brelib10
Libs: -L\\\${libdir} -lbrelib10
Libs.private: -pthread
\")
  list(APPEND CMAKE_INSTALL_MANIFEST_FILES \${pc})
")
