# The distribution tree build/dist/, which the installer installs from:
#   install                        the installer
#   Vistrel/                       the data files and texts
#   Vistrel/Linux/                 the viewer with the library built in, vis.1
#   Vistrel/Linux/DLL/             the viewer using the shared library, and
#                                  the library with its soname links
# The dynamic viewer is linked once more for the tree: it finds the library
# beside itself or in dll/ beside itself (RUNPATH $ORIGIN), or through
# LD_LIBRARY_PATH, never in the build directory.
set(DIST_DIR ${CMAKE_BINARY_DIR}/dist)
set(DIST_VISTREL ${DIST_DIR}/Vistrel)
set(DIST_LINUX ${DIST_VISTREL}/Linux)
set(DIST_DLL ${DIST_LINUX}/DLL)

add_executable(vis_dist ${PROJECT_SOURCE_DIR}/viewer/app/main.cpp $<TARGET_OBJECTS:vis_core>)
vis_warnings(vis_dist)
target_link_libraries(vis_dist PRIVATE brelib10 platform console)
target_include_directories(vis_dist PRIVATE ${PROJECT_SOURCE_DIR} ${PROJECT_SOURCE_DIR}/lib)
set_target_properties(vis_dist PROPERTIES OUTPUT_NAME vis
  RUNTIME_OUTPUT_DIRECTORY ${DIST_DLL}
  BUILD_WITH_INSTALL_RPATH ON
  INSTALL_RPATH "\$ORIGIN:\$ORIGIN/dll")
target_link_options(vis_dist PRIVATE -Wl,--enable-new-dtags)
vis_cxx_runtime_inside(vis_dist)

# The programs and the library of the tree go without their debugging
# information (a quarter of the size); the build's own keep it.
if(CMAKE_STRIP)
  set(DIST_STRIP ${CMAKE_STRIP})
  add_custom_command(TARGET vis_dist POST_BUILD COMMAND ${CMAKE_STRIP} $<TARGET_FILE:vis_dist>)
endif()

set(dist_files)
# dist_copy(source destination [STRIP] [DEPENDS ...]): one file of the tree.
function(dist_copy source destination)
  cmake_parse_arguments(C "STRIP" "" "DEPENDS" ${ARGN})
  if(C_STRIP AND DIST_STRIP)
    set(command ${DIST_STRIP} -o ${destination} ${source})
  else()
    set(command ${CMAKE_COMMAND} -E copy ${source} ${destination})
  endif()
  get_filename_component(folder ${destination} DIRECTORY)
  add_custom_command(OUTPUT ${destination}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${folder}
    COMMAND ${command}
    DEPENDS ${source} ${C_DEPENDS})
  set(dist_files ${dist_files} ${destination} PARENT_SCOPE)
endfunction()

dist_copy($<TARGET_FILE:installer> ${DIST_DIR}/install STRIP DEPENDS installer)
foreach(name file_id.diz license.doc vis.hlp vis.man vis.set readme.txt)
  dist_copy(${PROJECT_SOURCE_DIR}/data/${name} ${DIST_VISTREL}/${name})
endforeach()
dist_copy(${PROJECT_SOURCE_DIR}/data/vis.1 ${DIST_LINUX}/vis.1)
dist_copy($<TARGET_FILE:vis_static> ${DIST_LINUX}/vis STRIP DEPENDS vis_static)

add_custom_command(OUTPUT ${DIST_VISTREL}/vis.doc
  COMMAND ${CMAKE_COMMAND} -DIN=${PROJECT_SOURCE_DIR}/data/vis.man -DOUT=${DIST_VISTREL}/vis.doc
          -P ${PROJECT_SOURCE_DIR}/cmake/ManualToText.cmake
  DEPENDS ${PROJECT_SOURCE_DIR}/data/vis.man ${PROJECT_SOURCE_DIR}/cmake/ManualToText.cmake)
list(APPEND dist_files ${DIST_VISTREL}/vis.doc)

# The library by its real name, the soname link the viewer asks the loader
# for, and the name a program links with.
if(DIST_STRIP)
  set(copy_library ${DIST_STRIP} --strip-unneeded -o ${DIST_DLL}/$<TARGET_FILE_NAME:brelib10>
    $<TARGET_FILE:brelib10>)
else()
  set(copy_library ${CMAKE_COMMAND} -E copy $<TARGET_FILE:brelib10> ${DIST_DLL}/)
endif()
add_custom_command(OUTPUT ${DIST_DLL}/libbrelib10.so
  COMMAND ${CMAKE_COMMAND} -E make_directory ${DIST_DLL}
  COMMAND ${copy_library}
  COMMAND ${CMAKE_COMMAND} -E create_symlink $<TARGET_FILE_NAME:brelib10>
          ${DIST_DLL}/$<TARGET_SONAME_FILE_NAME:brelib10>
  COMMAND ${CMAKE_COMMAND} -E create_symlink $<TARGET_SONAME_FILE_NAME:brelib10>
          ${DIST_DLL}/$<TARGET_LINKER_FILE_NAME:brelib10>
  DEPENDS brelib10)
list(APPEND dist_files ${DIST_DLL}/libbrelib10.so)

add_custom_target(dist ALL DEPENDS ${dist_files} vis_dist)
