# Hardening of everything the tree builds, in every build type: the flags a
# distribution builds its packages with (Debian's hardening=+all), so that
# the program is as hard to exploit from a developer's build as from the
# package. `hardening-check` on the installed program reports each of them.
#
#   position-independent executable        -fPIE / -pie
#   stack protector                        -fstack-protector-strong
#   stack clash protection                 -fstack-clash-protection
#   control-flow protection (x86)          -fcf-protection
#   checked libc calls                     -D_FORTIFY_SOURCE=2, needs -O1 or more
#   full RELRO, immediate binding          -Wl,-z,relro -Wl,-z,now
#
# The sanitizers replace the libc calls that _FORTIFY_SOURCE checks with
# their own interceptors and report more than it does, so a sanitizer build
# leaves it out; the other flags stay.

include(CheckCXXCompilerFlag)
include(CheckPIESupported)

check_pie_supported(LANGUAGES C CXX)
set(CMAKE_POSITION_INDEPENDENT_CODE ON)

add_compile_options(-fstack-protector-strong)
foreach(flag -fstack-clash-protection -fcf-protection)
  string(MAKE_C_IDENTIFIER "ONDULO_HAS${flag}" has_flag)
  check_cxx_compiler_flag(${flag} ${has_flag})
  if(${has_flag})
    add_compile_options(${flag})
  endif()
endforeach()
add_link_options(LINKER:-z,relro LINKER:-z,now)

# _FORTIFY_SOURCE works only in optimised code. A build type that brings no
# optimisation of its own (Debug, or None without CXXFLAGS) gets -Og, the
# level that keeps the code as debuggable as -O0 does. A distributor who
# sets _FORTIFY_SOURCE in the flags keeps that setting.
if(NOT ONDULO_SANITIZE)
  string(TOUPPER "${CMAKE_BUILD_TYPE}" build_type)
  set(given_flags "${CMAKE_CXX_FLAGS} ${CMAKE_CXX_FLAGS_${build_type}}")
  string(REGEX MATCHALL "(^| )-O[^ ]*" levels "${given_flags}")
  list(POP_BACK levels last_level)
  if(NOT last_level OR last_level MATCHES "-O0$")
    add_compile_options(-Og)
  endif()
  if(NOT given_flags MATCHES "_FORTIFY_SOURCE")
    # -U first: some compilers predefine another level.
    add_compile_options(-U_FORTIFY_SOURCE -D_FORTIFY_SOURCE=2)
  endif()
endif()
