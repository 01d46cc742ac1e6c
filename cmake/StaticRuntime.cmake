# vis_cxx_runtime_inside(target): the C++ run-time (libstdc++) and libgcc are
# linked into the target from their archives rather than loaded at run time.
# Loading and relocating libstdc++.so, libgcc_s and libm is most of what the
# shared viewer spends before main(); with the run-time inside, the viewer
# loads brelib10, ncursesw and the C library only. Into a shared library the
# run-time goes hidden (--exclude-libs): nothing of it is exported, so a
# program linked against the library keeps its own run-time and never binds
# to the library's copy.
function(vis_cxx_runtime_inside target)
  # The sanitizers bring shared run-times of their own.
  if(VIS_SANITIZE OR VIS_TSAN OR VIS_FUZZ)
    return()
  endif()
  target_link_options(${target} PRIVATE -static-libstdc++ -static-libgcc)
  get_target_property(type ${target} TYPE)
  if(type STREQUAL "SHARED_LIBRARY")
    target_link_options(${target} PRIVATE LINKER:--exclude-libs,ALL)
  endif()
endfunction()

# vis_static_runtime(target): the program carries the C++ run-time, libgcc
# and ncursesw inside, so that it needs no more than the C library, libm and
# the loader at run time (and a terminfo database). The console library
# names the shared ncursesw for everyone else; here the archives come right
# behind it on the link line, so its references are settled by them first,
# and --as-needed drops the shared libraries that are then unused.
find_library(VIS_NCURSESW_ARCHIVE NAMES libncursesw.a)
find_library(VIS_TINFO_ARCHIVE NAMES libtinfo.a)

function(vis_static_runtime target)
  # The sanitizers bring shared run-times of their own.
  if(VIS_SANITIZE)
    return()
  endif()
  if(NOT VIS_NCURSESW_ARCHIVE)
    message(FATAL_ERROR "libncursesw.a not found (Debian: libncurses-dev)")
  endif()
  set(archives ${VIS_NCURSESW_ARCHIVE})
  if(VIS_TINFO_ARCHIVE)
    list(APPEND archives ${VIS_TINFO_ARCHIVE})
  endif()
  target_link_libraries(${target} PRIVATE console ${archives})
  target_link_options(${target} PRIVATE -static-libstdc++ -static-libgcc LINKER:--as-needed)
endfunction()
