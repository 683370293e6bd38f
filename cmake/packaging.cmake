# Packages made with CPack: a Debian package of the Linux build
# (cpack -G DEB) and a zip of the Windows build (cpack -G ZIP).
set(CPACK_PACKAGE_NAME temperatura)
set(CPACK_PACKAGE_VENDOR "temperatura developers")
set(CPACK_PACKAGE_CONTACT "temperatura developers <temperatura@localhost>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "convert a temperature between degrees Celsius and Fahrenheit")
set(CPACK_PACKAGE_DESCRIPTION
    "An interactive console program that reads a scale and a temperature and\n"
    "prints it converted to the other scale, every digit the exact result of\n"
    "its single- and double-precision steps.")
string(JOIN "" CPACK_PACKAGE_DESCRIPTION ${CPACK_PACKAGE_DESCRIPTION})
set(CPACK_STRIP_FILES ON)

# The Debian way of naming and filing it; the static binary depends on nothing.
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS OFF)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "")
if(TEMPERATURA_DEBIAN_ARCH)
  set(CPACK_DEBIAN_PACKAGE_ARCHITECTURE ${TEMPERATURA_DEBIAN_ARCH})  # not the build machine's
endif()

if(WIN32)
  set(CPACK_SYSTEM_NAME win64)
  set(CPACK_GENERATOR ZIP)
else()
  set(CPACK_GENERATOR DEB)
endif()
include(CPack)
