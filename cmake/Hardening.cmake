# The hardening a distribution builds its packages with, as Debian's
# dpkg-buildflags gives them with hardening=+all: position-independent
# executables, the stack protector and stack clash protection, control-flow
# protection, fortified libc calls, and relocations read-only and bound at
# start-up. The package preset turns it on; everyday and sanitizer builds
# leave it off (fortified calls would hide memory errors from the sanitizers).
option(BARDOLEX_HARDENING "Build with the distribution's hardening flags" OFF)
if(NOT BARDOLEX_HARDENING)
  return()
endif()

include(CheckPIESupported)
check_pie_supported(LANGUAGES CXX)
set(CMAKE_POSITION_INDEPENDENT_CODE ON)

include(CheckCXXCompilerFlag)
foreach(flag -fstack-protector-strong -fstack-clash-protection -fcf-protection)
  string(MAKE_C_IDENTIFIER "BARDOLEX_HAS${flag}" has_flag)
  check_cxx_compiler_flag(${flag} ${has_flag})
  if(${has_flag})
    add_compile_options(${flag})
  endif()
endforeach()
add_compile_options(-Wformat -Werror=format-security)
# Fortification needs optimisation; some compilers define it already.
add_compile_options($<$<NOT:$<CONFIG:Debug>>:-U_FORTIFY_SOURCE>
                    $<$<NOT:$<CONFIG:Debug>>:-D_FORTIFY_SOURCE=2>)
add_link_options(LINKER:-z,relro LINKER:-z,now)
